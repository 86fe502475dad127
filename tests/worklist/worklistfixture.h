#pragma once
// The demonstration laboratory with three requisitions moved to a day of
// their own, in the states the day list tells apart:
//   ready    released, paid, all results entered, with an "ABO" exam
//   unpaid   released, entered, not paid
//   blocked  blocked, paid, entered
// and the users TECNICO (results, no release right) and RECEPCAO (no results).
#include "dbfixture.h"

#include "data/demo/demo.h"
#include "data/sql.h"

#include <QDate>
#include <QTest>
#include <QWidget>

namespace qvtest {

// Shows a screen and makes it the active window, as opening it does.
inline bool shownActive(QWidget &screen)
{
    screen.show();
    screen.activateWindow();
    return QTest::qWaitForWindowActive(&screen);
}

// The screen active again after a box or dialog over it closed (the desktop
// gives it back the focus), with what its activation does done.
inline bool backOn(QWidget &screen)
{
    if (!screen.isActiveWindow())
        screen.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&screen);
    QCoreApplication::processEvents();
    return active;
}

struct WorklistLab {
    TempDatabase lab;
    QDate day = QDate::currentDate().addDays(20); // after every demo requisition
    QString ready, unpaid, blocked;

    QSqlDatabase db() const { return lab.db(); }
    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }
    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    QString of(const QString &column, const QString &code) const
    {
        return qv::data::text(value(QStringLiteral("select %1 from paciente where codigo_int = :v").arg(column),
                                    {{QStringLiteral(":v"), code}}));
    }
    int printedLogRows(const QString &code) const
    {
        return value("select count(*) from logs where codint = :v and atividade = 'Imprimiu resultados do paciente'",
                     {{QStringLiteral(":v"), code}})
            .toInt();
    }

    WorklistLab()
    {
        qv::data::demo::DemoOptions options;
        options.reportsDir = QStringLiteral(QV_REPORTS_DIR);
        options.requisitions = 30;
        qv::data::demo::writeDemo(db(), options);
        const QStringList codes = [&] {
            QStringList c;
            QSqlQuery q = qv::data::exec(db(), "select first 3 p.codigo_int from paciente p where exists (select 1 "
                                               "from result r where r.codigo_int = p.codigo_int) order by p.codigo_int");
            while (q.next())
                c << q.value(0).toString();
            return c;
        }();
        if (codes.size() != 3)
            qFatal("the demonstration laboratory has too few requisitions with results");
        ready = codes[0];
        unpaid = codes[1];
        blocked = codes[2];
        reset();
        if (value("select count(*) from resultdia where codigo_int = :v and c_exame = 'ABO'", {{":v", ready}}).toInt()
            == 0) {
            run("insert into resultdia (codigo_int, c_exame, descricao, data, controle) values (:v, 'ABO', "
                "'TIPAGEM SANGUINEA', :d, 990000)",
                {{":v", ready}, {":d", day}});
            run("insert into result (codigo_int, c_exame, resultado, controle) values (:v, 'ABO', 'DEA 1.1', 990001)",
                {{":v", ready}});
            run("insert into result (codigo_int, c_exame, resultado, controle) values (:v, 'ABO', 'POSITIVO', 990002)",
                {{":v", ready}});
        }
        run("insert into senhas (usuario, resultado, lib_resultado) values ('TECNICO', 'S', 'N')");
        run("insert into senhas (usuario, resultado, lib_resultado) values ('RECEPCAO', 'N', 'S')");
    }

    // The three requisitions back in their states, unprinted and unmarked,
    // and no log rows of prints.
    void reset() const
    {
        auto set = [&](const QString &code, const char *liberado, const char *pago, const char *nome) {
            run("update paciente set d_cadastro = :d, liberado = :l, pago = :p, lancado = 'X', impresso = null, "
                "nome = :n, email = 'cliente@example.com' where codigo_int = :v",
                {{":d", day}, {":l", QString::fromLatin1(liberado)}, {":p", QString::fromLatin1(pago)},
                 {":n", QString::fromLatin1(nome)}, {":v", code}});
            run("update resultdia set data = :d, net = null where codigo_int = :v", {{":d", day}, {":v", code}});
            run("update result set net = null where codigo_int = :v", {{":v", code}});
        };
        set(ready, "S", "SIM", "BOLINHA");
        set(unpaid, "S", "NAO", "AMORA");
        set(blocked, "N", "SIM", "CACAU");
        run("delete from logs where atividade = 'Imprimiu resultados do paciente'");
    }
};

} // namespace qvtest
