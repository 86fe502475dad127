// The day list as the technician uses it: listing a date, ordering by a
// title, the refusals of "Imprimir", the selection panel, the prints with
// their questions, previews and printed marks, and the pop-up menu.
#include "keyboardcheck.h"
#include "recordingsink.h"
#include "shownboxsink.h"
#include "testregistry.h"
#include "worklistfixture.h"

#include "data/results/worklist.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"
#include "ui/results/tfrmresultdia.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv;
using qvtest::RecordingSink;

namespace {

// Closes every preview the action opens and tells the titles with their
// page counts.
QStringList previewsOf(const std::function<void()> &action)
{
    QStringList seen;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *preview = qobject_cast<ui::PreviewDialog *>(QApplication::activeModalWidget())) {
            seen << QStringLiteral("%1:%2").arg(preview->windowTitle()).arg(preview->viewer()->pageCount() > 0 ? QStringLiteral("true") : QStringLiteral("false"));
            preview->accept();
        }
    });
    timer.start();
    action();
    return seen;
}

QStringList column(const QTableWidget *t, int c)
{
    QStringList values;
    for (int r = 0; r < t->rowCount(); ++r)
        values << t->item(r, c)->text();
    return values;
}

void selectNamed(QTableWidget *grid, const QString &name)
{
    const int r = int(column(grid, 1).indexOf(name));
    QVERIFY2(r >= 0, qPrintable(name));
    grid->setCurrentCell(r, 0);
}

QAction *menuItem(const QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class ResultdiaScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::WorklistLab> m_lab;

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_lab = std::make_unique<qvtest::WorklistLab>();
    }
    void cleanupTestCase() { m_lab.reset(); }

    void dayListAndPrints()
    {
        qvtest::WorklistLab &lab = *m_lab;
        lab.reset();
        ui::AppContext context(lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        RecordingSink sink;
        ui::TFrmResultdia screen(context);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.windowTitle(), QStringLiteral("LANÇAMENTO DE RESULTADOS"));
        QCOMPARE(screen.dateBox()->date(), QDate::currentDate());
        QTableWidget *grid = screen.grid();
        const QString dayText = lab.day.toString(QStringLiteral("dd/MM/yyyy"));
        auto listDay = [&](const QDate &d) {
            screen.dateBox()->setDate(d);
            screen.listButton()->click();
        };

        // listing
        screen.dateBox()->clearDate();
        screen.listButton()->click();
        QCOMPARE(sink.messages.takeLast(), data::results::kTypeValidDate);
        listDay(lab.day.addDays(1));
        QCOMPARE(sink.messages.takeLast(), data::results::kNoPatientForDate);
        QCOMPARE(screen.countLabel()->text(), QStringLiteral("xxxxxxxxxx"));
        listDay(lab.day);
        QVERIFY(sink.messages.isEmpty());
        QCOMPARE(screen.countLabel()->text(), QStringLiteral("3 Paciente(s) cadastrado(s) para o dia ") + dayText);
        QCOMPARE(grid->horizontalHeaderItem(9)->text(), QStringLiteral("LIB"));

        // a title click orders by that column, then alternates
        const int nameSection = 1;
        auto clickTitle = [&](int section) {
            QHeaderView *h = grid->horizontalHeader();
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
        };
        clickTitle(nameSection);
        QCOMPARE(column(grid, 1), (QStringList{"AMORA", "BOLINHA", "CACAU"}));
        clickTitle(nameSection);
        QCOMPARE(column(grid, 1), (QStringList{"CACAU", "BOLINHA", "AMORA"}));

        // "Imprimir" refuses a blocked and an unpaid requisition, writing nothing
        selectNamed(grid, QStringLiteral("CACAU"));
        screen.printButton()->click();
        QCOMPARE(sink.messages.takeLast(), data::results::kNotReleased);
        selectNamed(grid, QStringLiteral("AMORA"));
        screen.printButton()->click();
        QCOMPARE(sink.messages.takeLast(), data::results::kNotPaid);
        QCOMPARE(lab.printedLogRows(lab.unpaid) + lab.printedLogRows(lab.blocked), 0);
        QVERIFY(sink.questions.isEmpty());

        // No: the selection panel; a double click marks the exam to print
        selectNamed(grid, QStringLiteral("BOLINHA"));
        sink.answers = {false};
        screen.printButton()->click();
        QCOMPARE(sink.questions.takeLast(),
                 QStringLiteral("Para imprimir de uma vez todos os Laudos de BOLINHA clique no Sim, para selecionar "
                                "os exames para impressão clique no Não!"));
        QCOMPARE(lab.printedLogRows(lab.ready), 1);
        QVERIFY(screen.selectionPanel()->isVisible());
        QTableWidget *exams = screen.examGrid();
        QVERIFY(exams->rowCount() >= 2);
        const QString exam = exams->item(0, 0)->text();
        const QRect cell = exams->visualItemRect(exams->item(0, 0));
        // a double click as the view receives it: a press, then the double click
        QTest::mouseClick(exams->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(exams->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(exams->item(0, 3)->text(), QStringLiteral("X"));
        QCOMPARE(lab.value("select net from resultdia where codigo_int = :v and c_exame = :e",
                           {{":v", lab.ready}, {":e", exam}})
                     .toString(),
                 QStringLiteral("X"));
        QCOMPARE(previewsOf([&] { screen.panelPrintButton()->click(); }),
                 QStringList{QStringLiteral("LANÇAMENTO DE RESULTADOS:true")});
        QCOMPARE(lab.of("impresso", lab.ready), QStringLiteral("S"));
        QCOMPARE(column(grid, 1).size(), 3); // still the listed day

        // "Desmarcar Impressão" on the current requisition
        selectNamed(grid, QStringLiteral("BOLINHA"));
        menuItem(screen.popupMenu(), QStringLiteral("Desmarcar Impressão"))->trigger();
        QCOMPARE(lab.of("impresso", lab.ready), QString());

        // Yes: the requisition's report, then the blood-typing card
        selectNamed(grid, QStringLiteral("BOLINHA"));
        screen.dateBox()->setDate(lab.day);
        sink.answers = {true, true};
        QCOMPARE(previewsOf([&] { screen.printButton()->click(); }),
                 (QStringList{QStringLiteral("LANÇAMENTO DE RESULTADOS:true"),
                              QStringLiteral("LANÇAMENTO DE RESULTADOS:true")}));
        QCOMPARE(sink.questions.takeLast(), QStringLiteral("Imprimir cartão de Tipagem Sanguinea?"));
        QCOMPARE(lab.printedLogRows(lab.ready), 2);
        QCOMPARE(lab.of("impresso", lab.ready), QStringLiteral("S"));

        // "Imprimir Todos": the released and entered requisitions, paid or
        // not; then nothing is left to print
        selectNamed(grid, QStringLiteral("BOLINHA"));
        menuItem(screen.popupMenu(), QStringLiteral("Desmarcar todos impressos"))->trigger();
        QCOMPARE(lab.of("impresso", lab.ready), QString());
        screen.dateBox()->setDate(lab.day);
        sink.answers = {true};
        QCOMPARE(previewsOf([&] { screen.printAllButton()->click(); }),
                 QStringList{QStringLiteral("LANÇAMENTO DE RESULTADOS:true")});
        QCOMPARE(sink.questions.takeLast(), QStringLiteral("Imprimir todos pacientes do dia ") + dayText + " ?");
        QCOMPARE(lab.of("impresso", lab.ready), QStringLiteral("S"));
        QCOMPARE(lab.of("impresso", lab.unpaid), QStringLiteral("S"));
        QCOMPARE(lab.of("impresso", lab.blocked), QString());
        QCOMPARE(column(grid, 6).count(QStringLiteral("S")), 2);
        screen.dateBox()->setDate(lab.day);
        sink.answers = {true};
        sink.messages.clear();
        QCOMPARE(previewsOf([&] { screen.printAllButton()->click(); }), QStringList());
        QCOMPARE(sink.messages, QStringList{data::results::kNothingReleased});

        // releasing and blocking from the menu
        selectNamed(grid, QStringLiteral("CACAU"));
        menuItem(screen.popupMenu(), QStringLiteral("Liberar Requisição"))->trigger();
        QCOMPARE(lab.of("liberado", lab.blocked), QStringLiteral("S"));
        selectNamed(grid, QStringLiteral("CACAU"));
        menuItem(screen.popupMenu(), QStringLiteral("Bloquear Requisição"))->trigger();
        QCOMPARE(lab.of("liberado", lab.blocked), QStringLiteral("N"));
        QCOMPARE(grid->item(grid->currentRow(), 9)->text(), QStringLiteral("N"));

        // an SMTP port that is not a whole number stops "Imprimir" after its
        // log row, before the preview and the printed mark
        lab.run("update laborato set smtpporta = 'vinte'");
        lab.run("update paciente set impresso = null where codigo_int = :v", {{":v", lab.ready}});
        screen.dateBox()->setDate(lab.day);
        selectNamed(grid, QStringLiteral("BOLINHA"));
        sink.answers = {true};
        sink.messages.clear();
        const int logged = lab.printedLogRows(lab.ready);
        QCOMPARE(previewsOf([&] { screen.printButton()->click(); }), QStringList());
        QCOMPARE(sink.kinds.constLast(), ui::MessageKind::Error);
        QVERIFY2(sink.messages.size() == 1 && sink.messages.front().contains(QStringLiteral("vinte")),
                 qPrintable(sink.messages.join(QLatin1Char('|'))));
        QCOMPARE(lab.printedLogRows(lab.ready), logged + 1);
        QCOMPARE(lab.of("impresso", lab.ready), QString());
        lab.run("update laborato set smtpporta = null");
    }

    // The selection panel opens on "No" and stays open through the screen's
    // own questions and warnings; its "Imprimir" prints the requisition it
    // shows, and only when "Imprimir" would (released and paid), whichever
    // row the list has moved to.
    void selectionPanelPrintsWhatImprimirWould()
    {
        qvtest::WorklistLab &lab = *m_lab;
        lab.reset();
        ui::AppContext context(lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        qvtest::ShownBoxSink sink;
        ui::TFrmResultdia screen(context);
        QVERIFY(qvtest::shownActive(screen));
        screen.dateBox()->setDate(lab.day);
        screen.listButton()->click();
        QTableWidget *grid = screen.grid();
        selectNamed(grid, QStringLiteral("BOLINHA"));
        sink.answers = {false};
        screen.printButton()->click();
        QCOMPARE(sink.shown, 1);
        QVERIFY(qvtest::backOn(screen));
        QVERIFY(screen.selectionPanel()->isVisible());
        QCOMPARE(screen.dateBox()->date(), lab.day); // nothing refreshed

        struct Case {
            const char *liberado, *pago;
            QString message; // empty: printed
        };
        const Case cases[] = {
            {"N", "SIM", data::results::kNotReleased},
            {"", "SIM", data::results::kNotReleased},
            {"S", "NAO", data::results::kNotPaid},
            {"S", "SIM", QString()},
        };
        for (const Case &c : cases) {
            lab.run("update paciente set liberado = :l, pago = :p, impresso = null where codigo_int = :v",
                    {{":l", QString::fromLatin1(c.liberado)}, {":p", QString::fromLatin1(c.pago)}, {":v", lab.ready}});
            // the list now stands on another requisition, blocked
            selectNamed(grid, QStringLiteral("CACAU"));
            sink.messages.clear();
            const QStringList previews = previewsOf([&] { screen.panelPrintButton()->click(); });
            QVERIFY(qvtest::backOn(screen));
            const bool printed = c.message.isEmpty();
            QCOMPARE(sink.messages, printed ? QStringList() : QStringList{c.message});
            QCOMPARE(previews.size(), printed ? 1 : 0);
            QCOMPARE(lab.of("impresso", lab.ready), printed ? QStringLiteral("S") : QString());
            QCOMPARE(lab.of("impresso", lab.blocked), QString());
            // a warning of this screen leaves the panel open; the preview is
            // another screen, back from it the panel is closed
            QCOMPARE(screen.selectionPanel()->isVisible(), !printed);
        }
        QCOMPARE(screen.dateBox()->date(), QDate::currentDate());
    }

    // Every button has a key of its own in the window and takes the focus;
    // Tab goes in reading order, through the panel when it is open, and
    // leaves the grids instead of walking their cells.
    void keyboardReachesEverything()
    {
        qvtest::WorklistLab &lab = *m_lab;
        lab.reset();
        ui::AppContext context(lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        RecordingSink sink;
        ui::TFrmResultdia screen(context);
        QVERIFY(qvtest::shownActive(screen));
        QCOMPARE(qvtest::keyProblems(&screen), QString());
        QCOMPARE(qvtest::tabWalk(screen.dateBox()),
                 (QStringList{"Listar", "Pacientes", "Imprimir", "ImprimirTodos", "QToolButton"}));
        QVERIFY(!screen.grid()->tabKeyNavigation());

        screen.dateBox()->setDate(lab.day);
        screen.listButton()->click();
        selectNamed(screen.grid(), QStringLiteral("BOLINHA"));
        sink.answers = {false};
        // a button's key presses it as a click would (shown pressed a moment)
        QTest::keyClick(&screen, Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(screen.selectionPanel()->isVisible());
        QCOMPARE(qvtest::tabWalk(screen.dateBox()),
                 (QStringList{"Listar", "Pacientes", "ExamesImpressao", "ImprimirSelecionados", "Fechar", "Imprimir",
                              "ImprimirTodos", "QToolButton"}));
        // Space marks the current exam, as a double click does
        QTableWidget *exams = screen.examGrid();
        exams->setFocus();
        exams->setCurrentCell(0, 0);
        QTest::keyClick(exams, Qt::Key_Space);
        QCOMPARE(exams->item(0, 3)->text(), QStringLiteral("X"));
        QTest::keyClick(exams, Qt::Key_Space);
        QCOMPARE(exams->item(0, 3)->text(), QString());
        QTest::keyClick(&screen, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(!screen.selectionPanel()->isVisible());
    }
};

QV_TEST(ResultdiaScreenTest)

#include "tst_resultdiascreen.moc"
