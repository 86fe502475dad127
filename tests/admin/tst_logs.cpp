// The activity log viewer: the period check, the listing with both end days,
// the purge of exactly the rows listed, and the print of "frLogs.fr3".
#include "adminfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "data/activitylog.h"
#include "data/logservice.h"
#include "report/reportengine.h"
#include "ui/admin/tfrmlogs.h"
#include "ui/common/numbers.h"
#include "ui/common/datebox.h"
#include "ui/report/previewdialog.h"
#include "ui/report/documentviewer.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv;
using qvtest::AdminLab;
using qvtest::RecordingSink;

namespace {

// Tests the activity log viewer against an AdminLab database. The helpers write log rows around a
// two-day period that starts at kDay, then read them back three ways: through LogService, through
// the TFrmLogs grid, and straight from the logs table. The data-driven check passes typed date
// pairs to LogService::period and expects either the period kDay..kDay+1 or a Refusal whose text
// matches exactly. Other cases cover listing order, purging by the rows listed rather than by
// dates, the logs right, and the form's three buttons with a RecordingSink capturing messages and
// questions. The last case checks the printed report's rows and page count.
int shownRows(const ui::TFrmLogs &form)
{
    // A form that has not listed anything may have no model yet. Counting that as zero rows lets
    // the refusal test check that nothing was shown.
    return form.grid()->model() ? form.grid()->model()->rowCount() : 0;
}

// A cell as the grid shows it.
QString shownCell(const ui::TFrmLogs &form, int row, int column)
{
    // Going through ui::displayText makes comparisons match the grid's formatting, such as
    // dd/MM/yyyy dates and 23:59:59 times, not the raw model value.
    return ui::displayText(form.grid()->model()->index(row, column).data());
}

// Every fixture row and expected period is placed relative to this day, so the typed
// "10/03/2024".."11/03/2024" is the period kDay..kDay+1.
const QDate kDay(2024, 3, 10);

// Each row is ResultEntered by ADMIN for exam HEM and requisition 01-0000000001, stamped at day
// plus time. Only the animal differs, so tests identify rows by it.
void log(const QSqlDatabase &db, const QDate &day, const QTime &time, const QString &animal)
{
    data::appendLog(db, {data::Activity::ResultEntered, QStringLiteral("ADMIN"), QStringLiteral("HEM"),
                         QStringLiteral("01-0000000001"), animal},
                    QDateTime(day, time));
}

// Rows on the day before, the two days of the period and the day after.
void fillAroundPeriod(const QSqlDatabase &db)
{
    // The last second of the day before must stay out, because the period starts at midnight of
    // kDay.
    log(db, kDay.addDays(-1), QTime(23, 59, 59), QStringLiteral("ANTES"));
    // Midnight of the first day is the earliest instant inside the period.
    log(db, kDay, QTime(0, 0, 0), QStringLiteral("INICIO"));
    log(db, kDay, QTime(15, 30, 0), QStringLiteral("MEIO"));
    // The last second of the end day is inside, which shows that the end day counts whole.
    log(db, kDay.addDays(1), QTime(23, 59, 59), QStringLiteral("FIM"));
    // Midnight after the end day is the first instant outside.
    log(db, kDay.addDays(2), QTime(0, 0, 0), QStringLiteral("DEPOIS"));
}

// Keeps the listing order, so order can be compared as a plain list of names.
QStringList animals(const std::vector<data::LogRow> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.animal;
    return out;
}

QStringList storedAnimals(const QSqlDatabase &db)
{
    QStringList out;
    // Reads the table directly, bypassing LogService, so purges are checked against what is
    // stored. Ordering by date then time gives chronological order, for example ANTES, NOVO,
    // DEPOIS after the purge.
    QSqlQuery q = data::exec(db, QStringLiteral("select paciente from logs order by data, hora"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString typed(const QDate &d)
{
    // Formats a date as the grid shows it, for example 11/03/2024 for kDay+1.
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

class LogViewerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the two typed texts and the exact refusal expected, or an empty refusal when
    // the period must be accepted. With both boxes empty the message is a general one. A single
    // empty box, an impossible day such as 30/02/2024, or a half-typed date is refused quoting the
    // text as it stands in the box.
    void periodChecks_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("refusal"); // empty: a valid period
        const QString empty = ui::DateBox::kEmpty;
        QTest::newRow("both empty") << empty << empty << "Data Inválida. Digite uma data válida!";
        QTest::newRow("start empty") << empty << "10/03/2024" << "'  /  /    ' não é uma data válida";
        QTest::newRow("end empty") << "10/03/2024" << empty << "'  /  /    ' não é uma data válida";
        QTest::newRow("no such day") << "30/02/2024" << "10/03/2024" << "'30/02/2024' não é uma data válida";
        QTest::newRow("half typed") << "10/03/2024" << "1 /04/20  " << "'1 /04/20  ' não é uma data válida";
        QTest::newRow("valid") << "10/03/2024" << "11/03/2024" << "";
    }
    void periodChecks()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, refusal);
        // period() either returns or throws Refusal. If an invalid row is accepted, the QVERIFY2
        // fails; if the valid row is refused, the comparison with an empty refusal fails.
        try {
            const data::LogPeriod p = data::LogService::period(start, end);
            QVERIFY2(refusal.isEmpty(), "the period was accepted");
            QCOMPARE(p.from, kDay);
            QCOMPARE(p.to, kDay.addDays(1));
        } catch (const data::Refusal &e) {
            QCOMPARE(e.text(), refusal);
        }
    }

    // Both end days belong to the period; the grid shows newest first, the
    // print oldest first; a start after the end lists nothing.
    void listsThePeriodWithBothEndDays()
    {
        AdminLab lab;
        fillAroundPeriod(lab.db());
        const data::LogService service(lab.context.session());
        const data::LogPeriod period{kDay, kDay.addDays(1)};
        // Newest first: FIM (kDay+1 23:59:59), MEIO (15:30), INICIO (00:00). ANTES and DEPOIS lie
        // outside the period.
        QCOMPARE(animals(service.list(period)), (QStringList{"FIM", "MEIO", "INICIO"}));
        QCOMPARE(animals(service.listOldestFirst(period)), (QStringList{"INICIO", "MEIO", "FIM"}));
        // A reversed period yields no rows rather than a Refusal.
        QVERIFY(service.list({kDay.addDays(1), kDay}).empty());

        // A one-day period kDay..kDay holds MEIO and INICIO, and newest first puts MEIO at the
        // front. Its activity text names the exam HEM.
        const data::LogRow row = service.list({kDay, kDay}).front();
        QCOMPARE(row.activity, QString("Lançou resultado do exame: HEM"));
        QCOMPARE(row.requisition, QString("01-0000000001"));
        QCOMPARE(row.time, QTime(15, 30, 0));
    }

    // A row appended after the listing (another workstation logging in) is
    // not part of the purge, and nothing outside the period is touched.
    void purgeDeletesExactlyTheListedRows()
    {
        AdminLab lab;
        fillAroundPeriod(lab.db());
        const data::LogService service(lab.context.session());
        const data::LogPeriod period{kDay, kDay.addDays(1)};
        // The listing is taken before NOVO is appended.
        const auto listed = service.list(period);
        // NOVO at kDay 16:00 lies inside the period, so a purge by dates would delete it too.
        log(lab.db(), kDay, QTime(16, 0, 0), QStringLiteral("NOVO"));

        // Only the three listed rows (INICIO, MEIO, FIM) are deleted, and the return value counts
        // them.
        QCOMPARE(service.purge(listed), 3);
        QCOMPARE(storedAnimals(lab.db()), (QStringList{"ANTES", "NOVO", "DEPOIS"}));
        // An empty list deletes nothing and returns 0.
        QCOMPARE(service.purge({}), 0);
    }

    void requiresTheLogsRight()
    {
        AdminLab lab;
        lab.context.setUser(QStringLiteral("CAIXA"));
        // Without the logs right, both constructors throw AccessDenied, so neither the service nor
        // the form can be built.
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, data::LogService(lab.context.session()));
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, ui::TFrmLogs(lab.context));
    }

    // Each button checks the dates first: a bad period shows its message
    // and neither asks nor deletes.
    void screenRefusesBadDates_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        // MessageKind goes into the test data as an int. Both boxes empty gives a warning; the
        // other refusals give an error.
        const int warning = int(ui::MessageKind::Warning), error = int(ui::MessageKind::Error);
        QTest::newRow("both empty") << "" << "" << "Data Inválida. Digite uma data válida!" << warning;
        QTest::newRow("end empty") << "10/03/2024" << "" << "'  /  /    ' não é uma data válida" << error;
        QTest::newRow("malformed") << "32/03/2024" << "11/03/2024" << "'32/03/2024' não é uma data válida" << error;
    }
    void screenRefusesBadDates()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(int, kind);
        AdminLab lab;
        fillAroundPeriod(lab.db());
        RecordingSink sink;
        // Yes answers are ready for any question. The checks below find no question asked and all
        // five rows still stored, which proves each button checks the dates before asking.
        sink.answers = {true, true, true};
        ui::TFrmLogs form(lab.context);
        form.startBox()->setText(start);
        form.endBox()->setText(end);
        for (QToolButton *b : {form.verifyButton(), form.purgeButton(), form.printButton()})
            b->click();
        // One message per button, so three identical messages. Only the first message's kind is
        // compared.
        QCOMPARE(sink.messages, QStringList(3, message));
        QCOMPARE(int(sink.kinds.front()), kind);
        QVERIFY(sink.questions.isEmpty());
        QCOMPARE(shownRows(form), 0);
        QCOMPARE(storedAnimals(lab.db()).size(), 5);
    }

    void screenListsAndPurges()
    {
        AdminLab lab;
        fillAroundPeriod(lab.db());
        RecordingSink sink;
        ui::TFrmLogs form(lab.context);
        // Only digits are typed. The listing then holds the three rows of kDay..kDay+1, so the
        // boxes must read them as 10/03/2024 and 11/03/2024.
        QTest::keyClicks(form.startBox(), "10032024");
        QTest::keyClicks(form.endBox(), "11032024");

        QTest::mouseClick(form.verifyButton(), Qt::LeftButton);
        QCOMPARE(shownRows(form), 3);
        // Row 0 is FIM, the newest row, with its date in column 0, its time in column 1 and its
        // animal in column 5.
        QCOMPARE(shownCell(form, 0, 0), typed(kDay.addDays(1)));
        QCOMPARE(shownCell(form, 0, 1), QString("23:59:59"));
        QCOMPARE(shownCell(form, 0, 5), QString("FIM"));

        // Answering no leaves all five rows stored.
        sink.answers = {false};
        form.purgeButton()->click();
        QCOMPARE(sink.questions, QStringList{"Você tem certeza excluir registro de logs?"});
        QCOMPARE(storedAnimals(lab.db()).size(), 5);

        // Answering yes deletes the three listed rows and empties the grid, with no message on
        // success.
        sink.answers = {true};
        form.purgeButton()->click();
        QCOMPARE(storedAnimals(lab.db()), (QStringList{"ANTES", "DEPOIS"}));
        QCOMPARE(shownRows(form), 0);
        QVERIFY(sink.messages.isEmpty());
    }

    // "Imprimir Logs" lays "frLogs.fr3" out over the period, oldest first,
    // and shows it in the preview.
    void printsThePeriodOldestFirst()
    {
        AdminLab lab;
        // Even i falls on kDay and odd i on kDay+1, one minute apart from 08:00. Row 149 is thus
        // kDay+1 at 10:29, the newest overall.
        for (int i = 0; i < 150; ++i)
            log(lab.db(), kDay.addDays(i % 2), QTime(8, 0).addSecs(i * 60), QStringLiteral("ANIMAL %1").arg(i));
        // Points the reports folder at the shipped templates. rereadSettings is needed because the
        // context keeps its old copy of the row until re-read.
        data::exec(lab.db(), QStringLiteral("update laborato set relatorios = :v"),
                   {{":v", QStringLiteral(QV_REPORTS_DIR "/")}});
        lab.context.rereadSettings();

        const data::LogService service(lab.context.session());
        const auto rows = service.listOldestFirst({kDay, kDay.addDays(1)});
        // Oldest first puts the 75 kDay rows before the 75 kDay+1 rows, so row 0 is dated kDay and
        // row 149 kDay+1. No row fills OBS.
        const auto data = ui::TFrmLogs::printData(rows);
        QCOMPARE(data->rowCount(), 150);
        QCOMPARE(data->value(0, data->columns().indexOf("DATA")).toDate(), kDay);
        QCOMPARE(data->value(149, data->columns().indexOf("DATA")).toDate(), kDay.addDays(1));
        QVERIFY(data->value(0, data->columns().indexOf("OBS")).isNull());

        RecordingSink sink;
        ui::TFrmLogs form(lab.context);
        form.startBox()->setDate(kDay);
        form.endBox()->setDate(kDay.addDays(1));
        int pages = 0;
        // The preview is modal, so the check is queued on a zero timer to run inside the preview's
        // event loop. It reads the page count and accepts the preview, which lets click() return.
        QTimer::singleShot(0, [&] {
            if (auto *preview = qobject_cast<ui::PreviewDialog *>(QApplication::activeModalWidget())) {
                pages = preview->viewer()->pageCount();
                preview->accept();
            }
        });
        form.printButton()->click();
        QCOMPARE(sink.messages, QStringList());
        QVERIFY2(pages > 1, "150 activities take more than one page");
    }
};

QV_TEST(LogViewerTest)
#include "tst_logs.moc"
