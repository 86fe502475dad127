// quorvane-admin faturamento as a laboratory runs it: the month's billing of
// one plan or in general written as CSV and read back, and its refusals.
#include "billingfixture.h"
#include "testregistry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// code stays -1 when the process does not finish in time, so a hung run fails every exit-code
// check.
struct AdminRun {
    int code = -1;
    QString out, err;
};

} // namespace

class BillingAdminTest : public QObject {
    Q_OBJECT

    // quorvane-admin with the test's connection closed (the embedded engine
    // gives the file to one process at a time).
    static AdminRun faturamento(qvtest::BillingLab &lab, const QStringList &args)
    {
        lab.t.database().close();
        QProcess p;
        p.start(QStringLiteral(QV_ADMIN_EXE), QStringList{QStringLiteral("faturamento"), lab.t.settings().target()} + args);
        AdminRun r;
        if (p.waitForFinished(300000))
            r.code = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        lab.t.database().open(lab.t.settings());
        return r;
    }

private Q_SLOTS:
    // The month of one plan (by code, found by its present name) and in
    // general, each line of the file read back.
    void writesTheMonth_data()
    {
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("totals");
        // Plan 002 leaves out 02-0000000002, filed under the old name, while the general run
        // includes it. Both leave out 02-0000000001, marked not billed, and THOR, dated December.
        // SINAL 10,35 + 0,29 + 1,00 reads 11,64 with no cent lost.
        QTest::newRow("plan 002") << QStringList{"--convenio", "002"}
                                  << QStringList{"01-0000000001", "01-0000000002", "01-0000000004"}
                                  << "Total;3 requisições;;3;50,5;97,50;5,00;11,64;81,86";
        QTest::newRow("general") << QStringList{}
                                 << QStringList{"01-0000000001", "01-0000000002", "01-0000000004", "02-0000000002"}
                                 << "Total;4 requisições;;4;55,5;105,10;5,00;19,24;81,86";
    }

    void writesTheMonth()
    {
        QFETCH(QStringList, plan);
        QFETCH(QStringList, codes);
        QFETCH(QString, totals);
        qvtest::BillingLab lab;
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("novembro.csv"));
        const AdminRun r = faturamento(lab, QStringList{"--de", "01/11/2026", "--ate", "30/11/2026", "--csv", csv,
                                                        "--usuario", "ANA"}
                                                + plan);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("%1 requisições gravadas em").arg(codes.size())), qPrintable(r.out));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The byte order mark is stripped and lines are split on CRLF, so the file must use those
        // endings. Empty pieces are dropped, so a final line break adds no line.
        QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xfeff)).split(QStringLiteral("\r\n"),
                                                                                       Qt::SkipEmptyParts);
        // One header, one line per requisition, one totals line.
        QCOMPARE(lines.size(), codes.size() + 2);
        QVERIFY2(lines.first().startsWith(QStringLiteral("Data;Código;Paciente;Convênio;Exames;US;Valor")),
                 qPrintable(lines.first()));
        for (int i = 0; i < codes.size(); ++i)
            QCOMPARE(lines[i + 1].section(u';', 1, 1), codes[i]);
        // The totals line's first field, the date, is empty, hence the leading semicolon.
        QCOMPARE(lines.last(), u';' + totals);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QStringList month{"--de", "01/11/2026", "--ate", "30/11/2026"};
        // Exit 64 marks a wrong command line (no output file, both formats), an unreadable date or
        // a reversed period. Exit 1 marks a refusal from the data or from the rights check.
        QTest::newRow("no file") << month + QStringList{"--usuario", "ANA"} << 64 << "uso: quorvane-admin faturamento";
        QTest::newRow("csv and xlsx") << month + QStringList{"--csv", "a.csv", "--xlsx", "a.xlsx"} << 64
                                      << "uso: quorvane-admin faturamento";
        QTest::newRow("31/02") << QStringList{"--de", "31/02/2026", "--ate", "30/11/2026", "--csv", "a.csv"} << 64
                               << "'31/02/2026' não é uma data válida";
        QTest::newRow("reversed") << QStringList{"--de", "30/11/2026", "--ate", "01/11/2026", "--csv", "a.csv"} << 64
                                  << "A data inicial 30/11/2026 é posterior à data final 01/11/2026.";
        QTest::newRow("unknown plan") << month + QStringList{"--convenio", "999", "--csv", "a.csv", "--usuario", "ANA"}
                                      << 1 << "Convênio 999 não cadastrado.";
        // No --usuario here, so the run is refused although ANA holds the billing right.
        QTest::newRow("no right") << month + QStringList{"--csv", "a.csv"} << 1 << "Usuário sem acesso a esta função!";
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        qvtest::BillingLab lab;
        QTemporaryDir dir;
        // Relative file names are moved into the temporary directory, so the emptiness check below
        // sees any file a refused run left.
        for (QString &a : args)
            if (a.endsWith(QLatin1String(".csv")) || a.endsWith(QLatin1String(".xlsx")))
                a = dir.filePath(a);
        const AdminRun r = faturamento(lab, args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refused run must write nothing.
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};
QV_TEST(BillingAdminTest)

#include "tst_admin.moc"
