// The demonstration laboratory and the benchmark generator, on fresh
// embedded databases.
#include "testregistry.h"

#include "dbfixture.h"

#include "core/pricing.h"
#include "data/demo/catalog.h"
#include "data/demo/demo.h"
#include "data/passwords.h"
#include "data/requisitionwriter.h"
#include "data/sql.h"
#include "data/statistics.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

using namespace qv::data;

namespace {

// Checks the demonstration laboratory writer and the benchmark generator, each on fresh temporary
// databases. initTestCase writes one demo laboratory with a fixed today, and most slots only read
// it. The slots that write make their own TempDatabase, so the shared one stays as written;
// refusesADatabaseWithRequisitions is the exception, and it expects a refusal that leaves the row
// count unchanged. Most checks are SQL counts read through this helper, compared either with the
// summary the writer returned or with zero. Of the two data-driven sets of conditions, each
// condition in the first must match at least one requisition and each in the second must match
// none.
qint64 count(const QSqlDatabase &db, const QString &sql)
{
    return scalar(db, sql).toLongLong();
}

// Fixed so that dates are reproducible; the literals '2024-06-14', '2023-06-14' and '2015-06-14'
// in the queries below are this date, one year back and nine years back, so they must change with
// it.
const QDate kToday(2024, 6, 14);

} // namespace

class TestDemo : public QObject {
    Q_OBJECT

private:
    // One demonstration laboratory serves the tests that only read it.
    std::unique_ptr<qvtest::TempDatabase> m_demo;
    // Counts returned by writeDemo; moneyAddsUp checks that its requisition count equals the rows
    // in paciente.
    demo::LoadSummary m_summary;

    // Dereferences m_demo, so it is only valid between initTestCase and cleanupTestCase.
    QSqlDatabase db() const { return m_demo->db(); }

private Q_SLOTS:
    void initTestCase()
    {
        // QV_REPORTS_DIR is a compile-time path; laboratoryAndUsers later only checks that the
        // stored reports folder ends in '/'.
        m_demo = std::make_unique<qvtest::TempDatabase>();
        demo::DemoOptions o;
        o.reportsDir = QStringLiteral(QV_REPORTS_DIR);
        o.today = kToday;
        m_summary = demo::writeDemo(db(), o);
    }

    void cleanupTestCase() { m_demo.reset(); }

    void laboratoryAndUsers()
    {
        // Exactly one laboratory row is expected, so the second next() must fail.
        QSqlQuery q = exec(db(), QStringLiteral("select titulo1, codnet, relatorios from laborato"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("LABORATÓRIO VETERINÁRIO DEMONSTRAÇÃO"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("DM"));
        QVERIFY(q.value(2).toString().endsWith(QLatin1Char('/')));
        QVERIFY(!q.next());
        QVERIFY(count(db(), QStringLiteral("select count(*) from exame")) >= 55);
        QCOMPARE(count(db(), QStringLiteral("select count(*) from posto")), qint64(3));

        // The lowercase check only passes if a demo password differs from its lowercase form, so
        // each demo password needs at least one uppercase letter, and the verification must be
        // case-sensitive.
        for (const demo::DemoUser &u : demo::kDemoUsers) {
            const QString stored = scalar(db(), QStringLiteral("select senha from senhas where usuario = :v"),
                                          {{":v", QString::fromLatin1(u.name)}})
                                       .toString();
            QVERIFY2(isPasswordHash(stored), u.name);
            QVERIFY(verifyPassword(stored, QString::fromLatin1(u.password)));
            QVERIFY(!verifyPassword(stored, QString::fromLatin1(u.password).toLower()));
        }
        // The right's name is spliced into the column list, so only the fixed literal names below
        // may be passed.
        const auto rights = [this](const char *user, const char *right) {
            return scalar(db(), QStringLiteral("select %1 from senhas where usuario = :v").arg(QLatin1String(right)),
                          {{":v", QString::fromLatin1(user)}})
                .toString();
        };
        for (const char *r : {"CADASTRO", "RESULTADO", "SENHAS", "LIB_RESULTADO", "EXCLUIR_CAIXA"})
            QCOMPARE(rights("ADMIN", r), QStringLiteral("S"));
        QCOMPARE(rights("RECEPCAO", "CADASTRO"), QStringLiteral("S"));
        QCOMPARE(rights("RECEPCAO", "RESULTADO"), QStringLiteral("N"));
        QCOMPARE(rights("BANCADA", "RESULTADO"), QStringLiteral("S"));
        QCOMPARE(rights("BANCADA", "CADASTRO"), QStringLiteral("N"));
    }

    // Each row is a WHERE fragment appended to a count over paciente; each must match at least one
    // requisition, so the demo covers every state a screen may show.
    void requisitionsInEveryState_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("open") << "pago is null and t_exame > 0";
        QTest::newRow("cashed in full") << "pago = 'SIM'";
        QTest::newRow("cashed in part") << "pago = 'NÃO' and saldo > 0";
        QTest::newRow("discount") << "desconto > 0";
        QTest::newRow("plan billed") << "faturado = 'S' and pago = 'SIM'";
        QTest::newRow("results pending") << "lancado = 'P' and exists (select 1 from resultdia d where "
                                            "d.codigo_int = paciente.codigo_int and d.dep = 'P')";
        QTest::newRow("entered, not released") << "lancado = 'X' and liberado is null";
        QTest::newRow("released") << "liberado = 'S' and impresso is null";
        QTest::newRow("blocked") << "liberado = 'N'";
        QTest::newRow("printed") << "impresso = 'S' and pago = 'SIM' and liberado = 'S'";
        QTest::newRow("registered today") << "d_cadastro = '2024-06-14'";
        QTest::newRow("returning animal") << "exists (select 1 from paciente p2 where p2.paciente = "
                                             "paciente.paciente and p2.codigo_int <> paciente.codigo_int)";
        // AND binds tighter than OR here: the test matches (labpardini 'SIM' and envpardini 'NAO')
        // or labdb 'SIM'.
        QTest::newRow("support laboratory") << "labpardini = 'SIM' and envpardini = 'NAO' or labdb = 'SIM'";
    }

    void requisitionsInEveryState()
    {
        QFETCH(QString, condition);
        QVERIFY2(count(db(), QStringLiteral("select count(*) from paciente where ") + condition) > 0,
                 qPrintable(condition));
    }

    // Each row describes a state that must never occur; "is distinct from" also counts a null as a
    // mismatch, so a printed requisition with a null liberado is a violation.
    void statesAreConsistent_data()
    {
        QTest::addColumn<QString>("violation");
        QTest::newRow("printed but not released or not paid")
            << "impresso = 'S' and (liberado is distinct from 'S' or pago is distinct from 'SIM')";
        QTest::newRow("released before all results") << "liberado is not null and lancado is distinct from 'X'";
        QTest::newRow("pending without a pending exam")
            << "lancado = 'P' and not exists (select 1 from resultdia d where d.codigo_int = paciente.codigo_int "
               "and d.dep = 'P')";
        QTest::newRow("pending exam in a complete requisition")
            << "lancado is distinct from 'P' and exists (select 1 from resultdia d where d.codigo_int = "
               "paciente.codigo_int and d.dep = 'P')";
        // Only rows that have both limits must hold a value; rows without limits may stay empty in
        // an entered requisition.
        QTest::newRow("entered without values")
            << "lancado = 'X' and exists (select 1 from result r where r.codigo_int = paciente.codigo_int and "
               "r.lim is not null and r.lsm is not null and r.resultado is null)";
    }

    void statesAreConsistent()
    {
        QFETCH(QString, violation);
        QCOMPARE(count(db(), QStringLiteral("select count(*) from paciente where ") + violation), qint64(0));
    }

    void moneyAddsUp()
    {
        QVERIFY(m_summary.requisitions >= 300);
        QCOMPARE(count(db(), QStringLiteral("select count(*) from paciente")), m_summary.requisitions);
        // Columns 8 to 10 are the sum of the exam lines' values, the number of lines and the cash
        // credited to the requisition's code.
        QSqlQuery q = exec(db(), QStringLiteral(
            "select p.codigo_int, p.preco, p.desconto, p.sinal, p.saldo, p.pago, p.t_exame, p.faturado, "
            "(select coalesce(sum(d.valor), 0) from resultdia d where d.codigo_int = p.codigo_int), "
            "(select count(*) from resultdia d where d.codigo_int = p.codigo_int), "
            "(select coalesce(sum(c.credito), 0) from caixa c where c.doc = p.codigo_int) from paciente p"));
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QString code = q.value(0).toString();
            // Amounts are compared in whole cents, so sums of doubles do not fail on float
            // rounding.
            const qint64 preco = qv::core::toCents(q.value(1).toDouble());
            QCOMPARE(preco, qv::core::toCents(q.value(8).toDouble()));
            // T_EXAME must equal the number of exam lines.
            QCOMPARE(q.value(6).toInt(), q.value(9).toInt());
            const qint64 net = preco - qv::core::toCents(q.value(2).toDouble());
            const qint64 sinal = qv::core::toCents(q.value(3).toDouble());
            const qint64 saldo = qv::core::toCents(q.value(4).toDouble());
            const QString pago = q.value(5).toString();
            // An open requisition (pago null or empty) must have no money in the cash book and is
            // not held to the balance rules.
            if (pago.isEmpty()) {
                QCOMPARE(qv::core::toCents(q.value(10).toDouble()), qint64(0));
                continue;
            }
            // For example, preco 100.00, desconto 10.00 and sinal 50.00 give net 9000 cents and
            // saldo 4000 cents, so pago must be kPaidInPart; with sinal 90.00, saldo is 0 and pago
            // must be kPaidInFull.
            QCOMPARE(saldo, net - sinal);
            QCOMPARE(pago, saldo > 0 ? qv::core::kPaidInPart : qv::core::kPaidInFull);
            // every real received is in the cash book
            QVERIFY2(qv::core::toCents(q.value(10).toDouble()) == sinal, qPrintable(code));
        }
        QCOMPARE(rows, static_cast<int>(m_summary.requisitions));
        // At least one cash entry has a history starting with 'Acerto PG - '.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from caixa where historico starting with 'Acerto PG - '"))
                     > 0,
                 true);
    }

    void hemogramRowsFollowTheLayout()
    {
        QStringList layout;
        // The hemogram layout is read in controle order and must have more than 20 lines.
        QSqlQuery d = exec(db(), QStringLiteral("select texto from define where c_exame = 'HEMO' order by controle"));
        while (d.next())
            layout << d.value(0).toString();
        QVERIFY(layout.size() > 20);

        QSqlQuery req = exec(db(), QStringLiteral("select codigo_int from resultdia where c_exame = 'HEMO'"));
        int checked = 0;
        while (req.next()) {
            const QString code = req.value(0).toString();
            // rows as inserted (RID) must already be in layout order, numbered from 1
            QSqlQuery r = exec(db(), QStringLiteral("select controle, texto from result where codigo_int = :v and "
                                                    "c_exame = 'HEMO' order by rid"),
                               {{":v", code}});
            QStringList texts;
            int expected = 0;
            while (r.next()) {
                // CONTROLE must run 1, 2, 3, … in insertion order, with no gaps.
                QCOMPARE(r.value(0).toInt(), ++expected);
                texts << r.value(1).toString();
            }
            // The row texts must match the layout one for one, in the same order.
            QCOMPARE(texts, layout);
            ++checked;
        }
        QVERIFY(checked > 20);
    }

    void formulaLinesAreComputed()
    {
        // In entered hemograms VCM is HT / HE * 10, rounded to one decimal.
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        QSqlQuery q = exec(db(), QStringLiteral(
            "select he.resultado, ht.resultado, vcm.resultado from result vcm "
            "join result he on he.codigo_int = vcm.codigo_int and he.c_exame = vcm.c_exame and he.variavel = 'HE' "
            "join result ht on ht.codigo_int = vcm.codigo_int and ht.c_exame = vcm.c_exame and ht.variavel = 'HT' "
            "where vcm.c_exame = 'HEMO' and vcm.texto = 'VCM' and he.resultado is not null"));
        int checked = 0;
        while (q.next()) {
            bool okHe = false, okHt = false, okVcm = false;
            // Results are stored with a decimal comma, so they are parsed with the Brazilian
            // locale; with the C locale "69,2" would fail to parse.
            const double he = br.toDouble(q.value(0).toString(), &okHe);
            const double ht = br.toDouble(q.value(1).toString(), &okHt);
            const double vcm = br.toDouble(q.value(2).toString(), &okVcm);
            QVERIFY(okHe && okHt && okVcm);
            // Rounding to one decimal moves the value by at most 0.05, and the extra 0.001 covers
            // float error; for example HT 45 and HE 6.5 give 69.23…, stored as 69,2, a difference
            // of 0.03.
            QVERIFY(qAbs(vcm - ht / he * 10) <= 0.051);
            QVERIFY(vcm > 40 && vcm < 110); // a plausible red-cell volume
            ++checked;
        }
        QVERIFY(checked > 10);
    }

    void refusesADatabaseWithRequisitions()
    {
        // A second writeDemo on a database that already has requisitions must throw Refusal and
        // add no rows.
        const qint64 before = count(db(), QStringLiteral("select count(*) from paciente"));
        demo::DemoOptions o;
        o.today = kToday;
        QVERIFY_THROWS_EXCEPTION(Refusal, demo::writeDemo(db(), o));
        QCOMPARE(count(db(), QStringLiteral("select count(*) from paciente")), before);
    }

    void generatorShape()
    {
        qvtest::TempDatabase fx;
        demo::GenerateOptions o;
        o.requisitions = 600;
        o.today = kToday;
        // Commits every 100 requisitions, so the 600 are written in six commits; the last progress
        // value reported must be 100.
        o.commitEvery = 100;
        int lastPercent = 0;
        o.progress = [&lastPercent](int p) { lastPercent = p; };
        const demo::LoadSummary s = demo::generate(fx.db(), o);
        QCOMPARE(lastPercent, 100);
        QCOMPARE(s.requisitions, qint64(600));

        const qint64 reqs = count(fx.db(), QStringLiteral("select count(*) from paciente"));
        const qint64 lines = count(fx.db(), QStringLiteral("select count(*) from resultdia"));
        const qint64 results = count(fx.db(), QStringLiteral("select count(*) from result"));
        QCOMPARE(reqs, qint64(600));
        QCOMPARE(lines, s.examLines);
        QCOMPARE(results, s.resultRows);
        // These ratios keep a small run representative of the full-size load named in the comment
        // below.
        const double linesPerReq = double(lines) / double(reqs);
        const double rowsPerLine = double(results) / double(lines);
        // 300,000 requisitions: about 1.2 million lines and 7 million rows
        QVERIFY2(linesPerReq > 3.5 && linesPerReq < 4.5, qPrintable(QString::number(linesPerReq)));
        QVERIFY2(rowsPerLine > 5.0 && rowsPerLine < 6.7, qPrintable(QString::number(rowsPerLine)));

        // Requisition codes are unique, and no requisition holds the same exam twice.
        QCOMPARE(count(fx.db(), QStringLiteral("select count(distinct codigo_int) from paciente")), reqs);
        QCOMPARE(count(fx.db(), QStringLiteral("select count(*) from (select codigo_int, c_exame from resultdia "
                                               "group by codigo_int, c_exame having count(*) > 1)")),
                 qint64(0));
        // every exam line has one result row per line of its exam's layout
        QCOMPARE(count(fx.db(), QStringLiteral(
                     "select count(*) from resultdia d where (select count(*) from result r where r.codigo_int = "
                     "d.codigo_int and r.c_exame = d.c_exame) <> (select count(*) from define f where f.c_exame = "
                     "d.c_exame)")),
                 qint64(0));
        // ten years, later years busier, no requisition in the future
        const QDate first = scalar(fx.db(), QStringLiteral("select min(d_cadastro) from paciente")).toDate();
        const QDate last = scalar(fx.db(), QStringLiteral("select max(d_cadastro) from paciente")).toDate();
        // The first date must be at least nine years back and the last within the month before
        // today.
        QVERIFY(first <= kToday.addYears(-9));
        QVERIFY(last <= kToday && last >= kToday.addDays(-30));
        // The year before today must hold more requisitions than the years up to nine years back.
        const qint64 lastYear = count(fx.db(), QStringLiteral("select count(*) from paciente where d_cadastro > '2023-06-14'"));
        const qint64 firstYear = count(fx.db(), QStringLiteral("select count(*) from paciente where d_cadastro <= '2015-06-14'"));
        QVERIFY(lastYear > firstYear);
        // the posts' counters went up with the numbers handed out
        QCOMPARE(count(fx.db(), QStringLiteral("select sum(co_pacient) from posto")), reqs);
        // left as the nightly care leaves a laboratory's: one count row,
        // statistics of the data written
        QCOMPARE(count(fx.db(), QStringLiteral("select count(*) from qv_paciente_conta")), qint64(1));
        // A false stale() and a positive selectivity on IX_PACIENTE_NOME show that statistics were
        // taken after the data was written.
        QVERIFY(!statistics::stale(fx.db()));
        QVERIFY(scalar(fx.db(), QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = "
                                               "'IX_PACIENTE_NOME'")).toDouble() > 0);
    }

    void writerRefusesAnUnknownExamAndWritesNothing()
    {
        qvtest::TempDatabase fx;
        // Only the catalog is written, so the database starts with no requisitions and posto '01'
        // starts its counter at 0.
        demo::writeCatalog(fx.db(), QStringLiteral("/tmp/relatorios"));
        RequisitionWriter w(fx.db());
        NewRequisition n;
        n.lab = QStringLiteral("01");
        n.nome = QStringLiteral("REX");
        n.cConv = QStringLiteral("001");
        n.entered = QDateTime(kToday, QTime(9, 30));
        n.exams = {QStringLiteral("GLI"), QStringLiteral("NAOEX")};
        // Two refusals: an exam code missing from the catalog, then the same exam listed twice.
        QVERIFY_THROWS_EXCEPTION(Refusal, w.add(n));
        n.exams = {QStringLiteral("GLI"), QStringLiteral("GLI")};
        QVERIFY_THROWS_EXCEPTION(Refusal, w.add(n));
        QCOMPARE(count(fx.db(), QStringLiteral("select count(*) from paciente")), qint64(0));
        QCOMPARE(count(fx.db(), QStringLiteral("select count(*) from resultdia")), qint64(0));
        // the numbers taken by the refused requisitions were rolled back with them
        QCOMPARE(count(fx.db(), QStringLiteral("select co_pacient from posto where co_posto = '01'")), qint64(0));

        n.exams = {QStringLiteral("GLI"), QStringLiteral("EPF"), QStringLiteral("LEPTO")};
        // This add succeeds and takes the first number, which shows the refused attempts did not
        // use it up.
        const PreparedRequisition r = w.add(n);
        QCOMPARE(r.codigoInt, QStringLiteral("01-0000000001"));
        QCOMPARE(r.paciente, QStringLiteral("DM000001"));
        QCOMPARE(r.idade, QString());
        QCOMPARE(r.entrega, 7); // leptospirosis takes a week
        QCOMPARE(count(fx.db(), QStringLiteral("select count(*) from texto where codigo_int = '01-0000000001' "
                                               "and c_exame = 'EPF'")),
                 qint64(1));
        // The three flags are joined into one string: a support-laboratory exam was set to 'SIM',
        // not sent ('NAO'), and no transport ('NAO').
        QCOMPARE(scalar(fx.db(), QStringLiteral("select labpardini || envpardini || transp from paciente")).toString(),
                 QStringLiteral("SIMNAONAO"));
        // The time of entry, 9:30, is stored as 'HH:mm' text.
        QCOMPARE(scalar(fx.db(), QStringLiteral("select horario from paciente")).toString(), QStringLiteral("09:30"));
    }
};

QV_TEST(TestDemo)

#include "tst_demo.moc"
