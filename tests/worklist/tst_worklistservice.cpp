// The day list's service: the requisitions of a day and their order, the
// release right, the exam marks of the selection panel, the checks and log
// row of "Imprimir" and the printed marks of the whole-day print.
#include "refusal.h"
#include "testregistry.h"
#include "worklistfixture.h"

#include "data/results/worklist.h"
#include "documents/labreports.h"

#include <QTest>

using namespace qv;
using data::results::WorklistService;

// Each test works on the one demonstration laboratory built in initTestCase, put back into the
// fixture's three states by init before it runs.
class WorklistServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::WorklistLab> m_lab;

    // Sessions are built after the fixture has inserted TECNICO and RECEPCAO, and refreshRights
    // loads each user's rights before the session is used.
    data::Session session(const char *user) const
    {
        data::Session s(m_lab->db(), QString::fromLatin1(user));
        s.refreshRights();
        return s;
    }

private Q_SLOTS:
    void initTestCase() { m_lab = std::make_unique<qvtest::WorklistLab>(); }
    // init runs before every test function and before every data row of printChecks, so no mark,
    // release or log row carries over from one case to the next.
    void init() { m_lab->reset(); }
    void cleanupTestCase() { m_lab.reset(); }

    // The day's requisitions with their marks; a title click orders by a
    // known column only; another day has none; no results right, no list.
    void dayList()
    {
        const data::Session admin = session("ADMIN");
        const WorklistService w(admin);
        const auto rows = w.day(m_lab->day);
        // Three, because the fixture's day lies after every demonstration requisition and only the
        // three fixture requisitions were moved onto it.
        QCOMPARE(rows.size(), size_t(3));
        auto names = [](const std::vector<data::results::WorklistRow> &r) {
            QStringList n;
            for (const auto &row : r)
                n << row.nome;
            return n;
        };
        // Ascending by NOME gives AMORA (unpaid), BOLINHA (ready) and CACAU (blocked); passing
        // true as the third argument reverses that order.
        QCOMPARE(names(w.day(m_lab->day, QStringLiteral("NOME"))), (QStringList{"AMORA", "BOLINHA", "CACAU"}));
        QCOMPARE(names(w.day(m_lab->day, QStringLiteral("NOME"), true)), (QStringList{"CACAU", "BOLINHA", "AMORA"}));
        // CACAU comes first because its liberado 'N' sorts before the 'S' of the other two.
        const auto byLib = w.day(m_lab->day, QStringLiteral("LIBERADO"));
        QCOMPARE(byLib.front().nome, QStringLiteral("CACAU"));
        QCOMPARE(byLib.front().liberado, QStringLiteral("N"));
        QCOMPARE(byLib.front().pago, QStringLiteral("SIM"));
        // reset sets lancado to 'X' on all three requisitions.
        QCOMPARE(byLib.front().lancado, QStringLiteral("X"));
        QCOMPARE(byLib.front().dCadastro, m_lab->day);
        // An order column outside the known set is refused rather than run, and refusalOf returns
        // the refusal text, so a non-empty result means the call was refused.
        QVERIFY(!qvtest::refusalOf([&] { w.day(m_lab->day, QStringLiteral("NOME; delete from paciente")); }).isEmpty());
        QVERIFY(w.day(m_lab->day.addDays(1)).empty());

        const data::Session reception = session("RECEPCAO");
        // RECEPCAO has resultado 'N' in senhas, which is the case where the day list throws
        // AccessDenied.
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, WorklistService(reception).day(m_lab->day));
    }

    // Releasing and blocking need LIB_RESULTADO; the refusal changes nothing.
    void releaseAndBlock()
    {
        // TECNICO has resultado 'S' but lib_resultado 'N', so both directions of the change are
        // refused.
        const data::Session technician = session("TECNICO");
        QCOMPARE(qvtest::refusalOf([&] { WorklistService(technician).setReleased(m_lab->blocked, true); }),
                 data::results::kNotAllowedToRelease);
        QCOMPARE(qvtest::refusalOf([&] { WorklistService(technician).setReleased(m_lab->ready, false); }),
                 data::results::kNotAllowedToRelease);
        // After the refusals both requisitions still hold the values reset gave them.
        QCOMPARE(m_lab->of("liberado", m_lab->blocked), QStringLiteral("N"));
        QCOMPARE(m_lab->of("liberado", m_lab->ready), QStringLiteral("S"));

        const data::Session admin = session("ADMIN");
        WorklistService(admin).setReleased(m_lab->blocked, true);
        WorklistService(admin).setReleased(m_lab->ready, false);
        QCOMPARE(m_lab->of("liberado", m_lab->blocked), QStringLiteral("S"));
        QCOMPARE(m_lab->of("liberado", m_lab->ready), QStringLiteral("N"));
    }

    // A double click flips the mark on the exam line and on every result
    // row of the exam, and on nothing else; twice leaves it empty again.
    void examMarkToggles()
    {
        const data::Session admin = session("ADMIN");
        const WorklistService w(admin);
        const QString code = m_lab->ready;
        const auto exams = w.exams(code);
        // At least two exams are needed so that the whole-requisition count below can show that
        // the other exams stayed unmarked.
        QVERIFY(exams.size() >= 2);
        const QString exam = exams.front().exame;
        // coalesce makes a null net count as an empty mark, so after the second toggle a row
        // matches '' whether net was cleared to null or to ''.
        auto marks = [&](const char *table, const char *mark) {
            return m_lab
                ->value(QStringLiteral("select count(*) from %1 where codigo_int = :v and c_exame = :e and "
                                       "coalesce(net, '') = :m")
                            .arg(QLatin1String(table)),
                        {{":v", code}, {":e", exam}, {":m", QString::fromLatin1(mark)}})
                .toInt();
        };
        const int resultRows =
            m_lab->value("select count(*) from result where codigo_int = :v and c_exame = :e", {{":v", code}, {":e", exam}})
                .toInt();
        QVERIFY(resultRows > 0);

        // The toggle returns the new mark; starting from the null mark left by reset, the first
        // call gives "X".
        QCOMPARE(w.toggleExamMark(code, exam), QStringLiteral("X"));
        QCOMPARE(marks("resultdia", "X"), 1);
        QCOMPARE(marks("result", "X"), resultRows);
        QCOMPARE(w.exams(code).front().net, QStringLiteral("X"));
        // This count covers every exam of the requisition, so it equals resultRows only if the
        // toggle marked nothing outside the chosen exam.
        QCOMPARE(m_lab->value("select count(*) from result where codigo_int = :v and net = 'X'", {{":v", code}}).toInt(),
                 resultRows);
        // The chosen-exams report returns as many rows as there are marked result rows, and none
        // once the mark is cleared.
        QCOMPARE(documents::readChosenExamsReport(m_lab->db(), code).rowCount(), resultRows);

        QCOMPARE(w.toggleExamMark(code, exam), QString());
        QCOMPARE(marks("resultdia", ""), 1);
        QCOMPARE(marks("result", ""), resultRows);
        QCOMPARE(documents::readChosenExamsReport(m_lab->db(), code).rowCount(), 0);
    }

    // "Imprimir" refuses what is not released or not paid, writing nothing;
    // a printable requisition gets its log row.
    void printChecks_data()
    {
        QTest::addColumn<QString>("liberado");
        QTest::addColumn<QString>("pago");
        QTest::addColumn<QString>("message");
        QTest::newRow("blocked") << "N" << "SIM" << data::results::kNotReleased;
        QTest::newRow("never released") << "" << "SIM" << data::results::kNotReleased;
        // When both checks fail, the release message is the one returned.
        QTest::newRow("blocked and unpaid") << "N" << "NAO" << data::results::kNotReleased;
        QTest::newRow("unpaid") << "S" << "NAO" << data::results::kNotPaid;
        QTest::newRow("released and paid") << "S" << "SIM" << QString();
    }
    void printChecks()
    {
        QFETCH(QString, liberado);
        QFETCH(QString, pago);
        QFETCH(QString, message);
        const QString code = m_lab->ready;
        // The data row's liberado and pago replace the values reset gave the ready requisition.
        m_lab->run("update paciente set liberado = :l, pago = :p where codigo_int = :v",
                   {{":l", liberado}, {":p", pago}, {":v", code}});
        const data::Session admin = session("ADMIN");
        data::results::PrintableRequisition r;
        // r is only assigned when startPrint does not refuse.
        QCOMPARE(qvtest::refusalOf([&] { r = WorklistService(admin).startPrint(code); }), message);
        QCOMPARE(m_lab->printedLogRows(code), message.isEmpty() ? 1 : 0);
        // startPrint writes the log row but leaves impresso unset.
        QCOMPARE(m_lab->of("impresso", code), QString());
        if (message.isEmpty()) {
            QCOMPARE(r.nome, QStringLiteral("BOLINHA"));
            QCOMPARE(r.email, QStringLiteral("cliente@example.com"));
            // The first log row is checked as "BOLINHA|ADMIN|" followed by today's date in ISO
            // form, joining the patient, the user and the date.
            QCOMPARE(m_lab->value("select first 1 paciente || '|' || usuario || '|' || cast(data as varchar(10)) from "
                                  "logs where codint = :v",
                                  {{":v", code}})
                         .toString(),
                     QStringLiteral("BOLINHA|ADMIN|") + QDate::currentDate().toString(Qt::ISODate));
        }
        // The fixture gives the ready requisition an ABO exam, so this holds for every data row.
        QVERIFY(WorklistService(admin).hasBloodTyping(m_lab->ready));
    }

    // The whole-day print takes the released, entered and unprinted
    // requisitions, paid or not; after marking them nothing is left, until
    // the marks are cleared.
    void dayPrintMarks()
    {
        const data::Session admin = session("ADMIN");
        const WorklistService w(admin);
        // This lists, in CODIGO_INT order, the codes of the day whose impresso is 'S'.
        auto printedCodes = [&] {
            QStringList c;
            for (const auto &row : w.day(m_lab->day, QStringLiteral("CODIGO_INT")))
                if (row.impresso == QLatin1String("S"))
                    c << row.codigoInt;
            return c;
        };
        // The report is read before any marking, so the set below is exactly what a print at this
        // point would contain.
        const documents::LabReport first = documents::readDayReport(m_lab->db(), m_lab->day);
        QVERIFY(first.rowCount() > 0);
        QSet<QString> inPrint;
        const auto &set = first.dataSets.front().second;
        const int codeColumn = set->columns().indexOf(QStringLiteral("CODIGO_INT"));
        QVERIFY(codeColumn >= 0);
        for (int i = 0; i < first.rowCount(); ++i)
            inPrint.insert(set->value(i, codeColumn).toString());
        // The unpaid requisition is in the print and the blocked one is not, because only release
        // counts here, not payment.
        QCOMPARE(inPrint, (QSet<QString>{m_lab->ready, m_lab->unpaid}));

        // a requisition completed after the print was read is not marked
        m_lab->run("update paciente set liberado = 'S' where codigo_int = :v", {{":v", m_lab->blocked}});
        // Only the codes that were read are passed, so blocked, released after the read, is not
        // marked and the count stays 2.
        QCOMPARE(w.markPrinted(QStringList(inPrint.cbegin(), inPrint.cend())), 2);
        QCOMPARE(printedCodes(), (QStringList{m_lab->ready, m_lab->unpaid}));
        // Blocked is blocked again so the empty report below reflects only the two printed marks.
        m_lab->run("update paciente set liberado = 'N' where codigo_int = :v", {{":v", m_lab->blocked}});
        QCOMPARE(documents::readDayReport(m_lab->db(), m_lab->day).rowCount(), 0);

        // Clearing one requisition's mark leaves the other requisition's mark in place.
        w.unmarkPrinted(m_lab->unpaid);
        QCOMPARE(printedCodes(), QStringList{m_lab->ready});
        // Clearing the day's marks makes all the released and entered requisitions printable
        // again, so the report has rows once more.
        w.unmarkDayPrinted(m_lab->day);
        QCOMPARE(printedCodes(), QStringList());
        QVERIFY(documents::readDayReport(m_lab->db(), m_lab->day).rowCount() > 0);
    }
};

QV_TEST(WorklistServiceTest)

#include "tst_worklistservice.moc"
