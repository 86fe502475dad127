/*
 * Creates a fresh database with two users: ANA with cash, cash-deletion, register and billing
 * rights, and BIA with cash and an explicit 'N' on deletion. It adds the laboratory row and logs
 * in as ANA. Tests add rows through insert, which binds a column map into one insert statement.
 * entry writes one cash-book credit and returns the highest rid as its key. value and count read
 * single scalars back.
 */
#pragma once
// A small laboratory for the cash register: a fresh database, the user ANA
// with "CAIXA", "EXCLUIR_CAIXA", "CADASTRO" and "FATURAMENTO", the user BIA
// with "CAIXA" only, the laboratory row, and cash-book entries written as
// the counter writes them.
#include "dbfixture.h"

#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"

#include <QDate>
#include <QLocale>
#include <QVariantMap>

namespace qvtest {

class MoneyDb {
public:
    // Members are built in declaration order, so m_db exists before the context takes its
    // database.
    MoneyDb() : m_context(m_db.database())
    {
        // Sets Brazilian Portuguese as the default locale, so locale-formatted figures use the
        // comma as decimal separator, as in "150,30".
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        insert("senhas", {{"USUARIO", "ANA"}, {"SENHA", "x"}, {"CAIXA", "S"}, {"EXCLUIR_CAIXA", "S"}, {"CADASTRO", "S"},
                          {"FATURAMENTO", "S"}});
        insert("senhas", {{"USUARIO", "BIA"}, {"SENHA", "x"}, {"CAIXA", "S"}, {"EXCLUIR_CAIXA", "N"}});
        // Inserts only into an empty table, so there is exactly one laboratory row either way.
        if (count("select count(*) from laborato") == 0)
            insert("laborato", {{"TITULO1", "LABORATÓRIO MODELO"}});
        m_context.setUser(QStringLiteral("ANA"));
    }

    QSqlDatabase db() const { return m_db.db(); }
    qv::ui::AppContext &context() { return m_context; }
    qv::data::Session &session() { return m_context.session(); }

    // Becomes another user, rights read again.
    void logIn(const QString &user) { m_context.setUser(user); }

    // QVariantMap iterates by key, so the columns come out in alphabetical order. Each column is
    // bound as ":v" plus its name, for example ":vUSUARIO". The table name and keys are pasted
    // into the SQL text.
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

    // One cash-book entry; returns its key.
    QVariant entry(const QDateTime &when, const QString &doc, const QString &historico, const QString &forma,
                   double credito, const QDateTime &dataPre = {}) const
    {
        // Every entry is a credit with DEBITO 0 and FATURADO 'N'. Without a pre-date, DATA_PRE is
        // bound as a null typed as QDateTime.
        insert("caixa", {{"DATA", when}, {"DOC", doc}, {"HISTORICO", historico}, {"FORMA", forma}, {"CREDITO", credito},
                         {"DEBITO", 0.0}, {"FATURADO", "N"},
                         {"DATA_PRE", dataPre.isValid() ? QVariant(dataPre) : QVariant(QMetaType(QMetaType::QDateTime))}});
        // The newest row is taken to be the one with the highest rid.
        return value("select max(rid) from caixa");
    }

    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    int count(const QString &sql, const qv::data::Binds &binds = {}) const { return value(sql, binds).toInt(); }

private:
    TempDatabase m_db;
    qv::ui::AppContext m_context;
};

// The month defaults to December 2026 and the hour to midnight; at(30, 0, 11) is 30/11/2026 00:00.
inline QDateTime at(int day, int hour = 0, int month = 12)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

} // namespace qvtest
