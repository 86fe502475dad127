// "RELATÓRIO DO DIA" as a person uses it: the day list follows the date box,
// a click chooses the requisition of the per-requisition maps, every button
// previews its map, the pending panel prints its period, and bad dates and
// empty maps get their messages with no preview.
#include "mapsfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "ui/common/datebox.h"
#include "ui/common/screens.h"
#include "ui/maps/mapscreens.h"
#include "ui/maps/tfrmmapa.h"
#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"

#include <QApplication>
#include <QFrame>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv;
using namespace qv::ui;
using data::maps::MapKind;
using qvtest::MapsLab;
using qvtest::RecordingSink;

namespace {

// Closes every preview the action opens and gives the text of each.
QStringList previewsOf(const std::function<void()> &action)
{
    // Collects into seen while action() runs; the timer can only fire during action() if something
    // inside it spins an event loop, as a modal preview does, so an action that opens no preview
    // returns an empty list.
    QStringList seen;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Only a PreviewDialog that is the active modal widget is read and closed; any other
        // window is left alone.
        if (auto *preview = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget())) {
            QStringList texts;
            const report::Document &doc = preview->viewer()->document();
            // Texts of every page are gathered, so a case can match text that lands on any page of
            // the map.
            for (int p = 0; p < doc.pageCount(); ++p)
                texts << doc.pageTexts(p);
            // Each entry is the window title, a newline, then all page texts joined by newlines;
            // the title check below relies on it coming first.
            seen << preview->windowTitle() + u'\n' + texts.join(u'\n');
            // Accepting ends the dialog's loop so action() can return; without it the test would
            // wait on the open preview.
            preview->accept();
        }
    });
    // Started before action() so the 20 ms polls are already queued when the preview's loop
    // begins.
    timer.start();
    action();
    return seen;
}

void clickRow(QTableWidget *grid, int row)
{
    // Clicks the centre of the row's column-1 cell on the viewport, where an item view takes its
    // mouse events.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class MapScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyButtonPreviewsItsMap()
    {
        MapsLab lab;
        RecordingSink sink;
        TFrmMapa form(lab.context);
        // Setting the date fills the day list: REX and MIMI were registered on 05/03; THOR was
        // registered the day before and is not listed.
        form.dateBox()->setDate(lab.day);
        QCOMPARE(form.dayGrid()->rowCount(), 2);
        QCOMPARE(form.selectedRequisition(), qvtest::kRex); // the first until another is clicked
        // REX's three exams: GLICOSE, HEMOGRAMA and URINÁLISE.
        QCOMPARE(form.examGrid()->rowCount(), 3);

        // Each map is paired with a text that must appear somewhere in its single preview.
        const struct {
            MapKind kind;
            const char *text;
        } cases[] = {{MapKind::PorExame, "Mapa de trabalho por Exames do dia 05/03/2026"},
                     {MapKind::PorSecao, "Seção: HEM"},
                     {MapKind::PorPaciente, "URINÁLISE"},
                     {MapKind::PacienteDia, "Mapa de trabalho por Paciente do dia 05/03/2026"},
                     {MapKind::EspecialDia, "Densidade"},
                     {MapKind::EspecialPac, "Proteínas"},
                     {MapKind::CodBarra, "Requisições: 2"}};
        for (const auto &c : cases) {
            const QStringList shown = previewsOf([&] { form.mapButton(c.kind)->click(); });
            QVERIFY2(shown.size() == 1, qPrintable(data::maps::caption(c.kind)));
            // The preview title is "RELATÓRIO DO DIA - " followed by the map's caption.
            QVERIFY2(shown[0].startsWith("RELATÓRIO DO DIA - " + data::maps::caption(c.kind)), qPrintable(shown[0]));
            QVERIFY2(shown[0].contains(QString::fromUtf8(c.text)), qPrintable(shown[0]));
        }

        // the pending panel prints its own period
        QVERIFY(form.pendingPanel()->isHidden());
        // The Pendentes button only reveals the period panel; it opens no preview by itself.
        form.mapButton(MapKind::Pendentes)->click();
        QVERIFY(!form.pendingPanel()->isHidden());
        form.toBox()->setDate(lab.day);
        QVERIFY(previewsOf([&] { form.pendingPrintButton()->click(); }).isEmpty()); // no initial date
        // Period 04/03 to 05/03 takes in THOR's pending UREIA; his CREATININA has no pending mark
        // and must not appear.
        form.fromBox()->setDate(lab.day.addDays(-1));
        const QStringList pending = previewsOf([&] { form.pendingPrintButton()->click(); });
        QCOMPARE(pending.size(), 1);
        QVERIFY2(pending[0].contains("Período: 04/03/2026 a 05/03/2026") && pending[0].contains("UREIA"),
                 qPrintable(pending[0]));
        QVERIFY(!pending[0].contains("CREATININA"));
        // Exactly one message in the whole run, the one from the print without a start date, so
        // none of the seven map previews raised a message.
        QCOMPARE(sink.messages, QStringList{data::maps::kChooseValidDate});
    }

    void clickedRequisitionAndBadDates()
    {
        MapsLab lab;
        RecordingSink sink;
        TFrmMapa form(lab.context);
        form.dateBox()->setDate(lab.day);
        // Row 1 is MIMI, the second requisition of the day.
        clickRow(form.dayGrid(), 1);
        QCOMPARE(form.selectedRequisition(), qvtest::kMimi);
        QCOMPARE(form.examGrid()->rowCount(), 1);
        // MIMI has no special exam
        QVERIFY(previewsOf([&] { form.mapButton(MapKind::EspecialPac)->click(); }).isEmpty());
        // MIMI's only exam is GLICOSE, so the special per-requisition map finds no lines and
        // reports kNoPatients.
        QCOMPARE(sink.messages, QStringList{data::maps::kNoPatients});

        // a date typed halfway lists nothing and prints nothing
        form.dateBox()->clearDate();
        // "0503" leaves the date incomplete; both grids empty and printing is refused with
        // kChooseValidDate.
        QTest::keyClicks(form.dateBox(), "0503");
        QCOMPARE(form.dayGrid()->rowCount(), 0);
        QCOMPARE(form.examGrid()->rowCount(), 0);
        QVERIFY(previewsOf([&] { form.mapButton(MapKind::PorExame)->click(); }).isEmpty());
        QCOMPARE(sink.messages.last(), data::maps::kChooseValidDate);
        // Completing the year makes the date 05/03/2026 again, and the day list refills with its
        // two rows.
        QTest::keyClicks(form.dateBox(), "2026");
        QCOMPARE(form.dayGrid()->rowCount(), 2);
    }

    void registeredAndGuarded()
    {
        ScreenRegistry registry;
        registerMapScreens(registry);
        QVERIFY(registry.has(Screen::TFrmMapa));
        // ANA holds RESULTADO but not MAPAS, so opening the registered screen only shows the
        // denial message.
        MapsLab lab({"RESULTADO"});
        RecordingSink sink;
        registry.open(Screen::TFrmMapa, nullptr, lab.context);
        QCOMPARE(sink.messages, QStringList{"Usuário sem acesso a esta função!"});
    }
};
QV_TEST(MapScreenTest)

#include "tst_mapscreen.moc"
