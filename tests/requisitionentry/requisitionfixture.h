#pragma once
// A small laboratory for requisition entry: a fresh database with a user
// holding "CADASTRO", one plan, and helpers that write exams, layout lines,
// groups, requisitions with their lines and cash-book entries.
#include "dbfixture.h"

#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"

#include <QDate>
#include <QLocale>
#include <QVariantMap>

namespace qvtest {

class RequisitionDb {
public:
    // The requisition every test works on.
    static inline const QString kCode = QStringLiteral("01-0000000007");

    explicit RequisitionDb(qvtest::TempDatabase::Where where = qvtest::TempDatabase::Where::Embedded)
        : m_db(where), m_context(m_db.database())
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        insert("senhas", {{"USUARIO", "ANA"}, {"SENHA", "x"}, {"CADASTRO", "S"}});
        insert("convenio", {{"C_CONV", "P1"}, {"NOME", "PARTICULAR"}, {"C_TAB", "T1"}, {"TABELATISS", "01"},
                            {"V_US", 0.5}, {"FATURA", "N"}});
        m_context.setUser(QStringLiteral("ANA"));
    }

    QSqlDatabase db() const { return m_db.db(); }
    const qv::data::ConnectionSettings &settings() const { return m_db.settings(); }
    qv::ui::AppContext &context() { return m_context; }
    qv::data::Session &session() { return m_context.session(); }

    void insert(const QString &table, const QVariantMap &row) const
    {
        QStringList names, params;
        qv::data::Binds binds;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            names << it.key();
            params << ":v" + it.key();
            binds.emplace_back(params.back(), it.value());
        }
        qv::data::exec(db(), "insert into " + table + " (" + names.join(", ") + ") values (" + params.join(", ") + ")",
                       binds);
    }

    // An exam with `defines` layout lines (defaults "D1", "D2", ...) and
    // `columns` added or replacing the defaults (TAB3, CH3, PRAZO, ...).
    void exam(const QString &code, const QString &name, const QVariantMap &columns = {}, int defines = 1) const
    {
        QVariantMap row{{"C_EXAME", code}, {"NOME", name}, {"C_SECAO", "BIO"}, {"IMPRESSAO", 0},
                        {"COD", "AMB" + code}, {"COD2", "SUS" + code}, {"COD3", "LAB" + code}};
        for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
            row.insert(it.key(), it.value());
        insert("exame", row);
        for (int i = 1; i <= defines; ++i)
            insert("define", {{"C_EXAME", code}, {"DEFINE", QString("D%1").arg(i)}, {"TEXTO", QString("LINHA %1").arg(i)},
                              {"UNIDADE", "mg/dL"}, {"APARECE", 1}});
    }

    // The requisition kCode: PRECO and its money as given, no lines.
    void requisition(const QVariantMap &columns = {}) const
    {
        QVariantMap row{{"CODIGO_INT", kCode}, {"LAB", "01"}, {"C_PACIENTE", "0000000007"}, {"PACIENTE", "LAB000001"},
                        {"NOME", "REX"}, {"IDADE", "3 A"}, {"SEXO", "M"}, {"C_CONV", "P1"}, {"D_CONV", "PARTICULAR"},
                        {"CRM", "123"}, {"NO_USUARIO", "JOAO"}, {"D_CADASTRO", QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
                        {"PRECO", 0.0}, {"US", 0.0}, {"T_EXAME", 0}, {"ENTREGA", 0}, {"SINAL", 0.0},
                        {"DESCONTO", 0.0}, {"SALDO", 0.0}, {"FATURADO", "N"}};
        for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
            row.insert(it.key(), it.value());
        insert("paciente", row);
    }

    // The requisition kCode holding one exam line ("GLI") of `preco`, its
    // PRECO the same, and its other columns as given.
    void pricedRequisition(double preco, QVariantMap columns = {}) const
    {
        columns.insert("PRECO", preco);
        requisition(columns);
        line("GLI", "GLICOSE", preco, 2 * preco);
    }

    // The requisition kCode of 60,00: GLICOSE 45,00 and HEMOGRAMA 15,00.
    void sixtyInTwoExams(const QString &faturado = "N") const
    {
        requisition({{"PRECO", 60.0}, {"FATURADO", faturado}});
        line("GLI", "GLICOSE", 45.0, 90);
        line("HEM", "HEMOGRAMA", 15.0, 30);
    }

    // An exam line already in kCode, with one result row and one long text.
    void line(const QString &exam, const QString &name, double valor, double us) const
    {
        insert("resultdia", {{"CODIGO_INT", kCode}, {"PACIENTE", "LAB000001"}, {"LAB", "01"}, {"C_EXAME", exam},
                             {"DESCRICAO", name}, {"VALOR", valor}, {"US", us}});
        insert("result", {{"CODIGO_INT", kCode}, {"PACIENTE", "LAB000001"}, {"LAB", "01"}, {"C_EXAME", exam},
                          {"CONTROLE", 1}});
        insert("texto", {{"CODIGO_INT", kCode}, {"LAB", "01"}, {"C_EXAME", exam}, {"TEXTO", "obs"}});
    }

    void cash(const QString &doc, double credito) const
    {
        insert("caixa", {{"DATA", QDateTime(QDate(2026, 12, 1), QTime(10, 0))}, {"DOC", doc}, {"HISTORICO", "REX"},
                         {"FORMA", "DI"}, {"CREDITO", credito}});
    }

    void group(const QString &name, const QStringList &members) const
    {
        insert("grupos", {{"GRUPO", name}, {"DESCRICAO", name}});
        for (const QString &m : members)
            insert("grupo", {{"GRUPO", name}, {"C_EXAME", m}, {"DESCRICAO", "NOME " + m}});
    }

    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    int count(const QString &sql, const qv::data::Binds &binds = {}) const { return value(sql, binds).toInt(); }
    // A column of the requisition.
    QVariant column(const QString &name) const
    {
        return value("select " + name + " from paciente where codigo_int = :vcod", {{":vcod", kCode}});
    }
    // Rows of a table that belong to kCode (and to one exam when named).
    int rowsOf(const QString &table, const QString &exam = QString()) const
    {
        if (exam.isEmpty())
            return count("select count(*) from " + table + " where codigo_int = :vcod", {{":vcod", kCode}});
        return count("select count(*) from " + table + " where codigo_int = :vcod and c_exame = :vexame",
                     {{":vcod", kCode}, {":vexame", exam}});
    }

private:
    TempDatabase m_db;
    qv::ui::AppContext m_context;
};

} // namespace qvtest
