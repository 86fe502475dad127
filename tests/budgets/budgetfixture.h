#pragma once
// A small laboratory for the budget tests: a fresh database with a user
// holding the right "ORCAMENTO" (ORCA) and one without it (BANCADA), the
// plan "001" on price table T1 at 2,00 a unit, and helpers that write exams
// and read what was stored.
#include "dbfixture.h"

#include "data/intake/budgets.h"
#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"

#include <QLocale>
#include <QVariantMap>

namespace qvtest {

class BudgetLab {
public:
    BudgetLab() : m_context(m_db.database())
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        run("insert into senhas (usuario, senha, orcamento, cadastro) values ('ORCA', 'x', 'S', 'N')");
        run("insert into senhas (usuario, senha, orcamento, cadastro) values ('BANCADA', 'x', 'N', 'S')");
        run("insert into convenio (c_conv, nome, c_tab, v_us) values ('001', 'PET SAUDE', 'T1', 2.00)");
        m_context.setUser(QStringLiteral("ORCA"));
    }

    QSqlDatabase db() const { return m_db.db(); }
    TempDatabase &database() { return m_db; }
    qv::ui::AppContext &context() { return m_context; }
    qv::data::Session &session() { return m_context.session(); }

    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }
    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    int count(const QString &sql, const qv::data::Binds &binds = {}) const { return value(sql, binds).toInt(); }

    // An exam priced in slot 1 of table T1 with `units`, delivered in `prazo` days.
    void exam(const QString &code, const QString &name, double units, int prazo = 1) const
    {
        run("insert into exame (c_exame, nome, prazo, tab1, ch1) values (:vc, :vn, :vp, 'T1', :vu)",
            {{":vc", code}, {":vn", name}, {":vp", prazo}, {":vu", units}});
    }

    void setBudgetCounter(int next) const { run("update codigos set orcam = :v", {{":v", next}}); }
    int budgetCounter() const { return value("select orcam from codigos").toInt(); }

    // The stored header's money, in cents: PRECO, DESCONTO, SALDO.
    std::array<qint64, 3> storedMoney(qint64 number) const
    {
        QSqlQuery q = qv::data::exec(db(), "select preco, desconto, saldo from pacorcam where c_paciente = :v",
                                     {{":v", double(number)}});
        if (!q.next())
            return {-1, -1, -1};
        return {qRound64(q.value(0).toDouble() * 100), qRound64(q.value(1).toDouble() * 100),
                qRound64(q.value(2).toDouble() * 100)};
    }

private:
    TempDatabase m_db;
    qv::ui::AppContext m_context;
};

} // namespace qvtest
