// The requisition screen's prints: the protocol and the labels previewed,
// a missing template told, and the promissory-note panel.
#include "docsfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/intake/requisitionprints.h"
#include "ui/intake/tfrmpedidos.h"
#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv;
using qvtest::DocsLab;
using qvtest::kRequisition;
using qvtest::RecordingSink;

namespace {

// lab is declared before context because context's initialiser uses lab.database(), and members
// are built in declaration order.
struct Screen {
    DocsLab lab;
    ui::AppContext context{lab.database()};

    // Points the laboratory's reports folder at the shipped templates by default.
    // missingTemplateIsTold passes an empty temporary folder instead.
    explicit Screen(const QString &reports = QStringLiteral(QV_REPORTS_DIR "/"))
    {
        lab.run("update laborato set relatorios = :v", {{":v", reports}});
        context.setUser(QStringLiteral("ANA"));
    }
};

// Runs `action`, which opens a preview, and gives the preview's title and
// page count (0 when none opened); the preview is closed at once.
std::pair<QString, int> previewOf(const std::function<void()> &action)
{
    // Stays as an empty title and 0 pages if no modal PreviewDialog is active when the timer
    // fires.
    std::pair<QString, int> seen{QString(), 0};
    QTimer timer; // stopped with this call when no preview ran it
    timer.setSingleShot(true);
    // A zero-time timer fires only when an event loop runs. A modal preview's exec() runs one, so
    // the slot sees the dialog while action() is still blocked inside it.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *preview = qobject_cast<ui::PreviewDialog *>(QApplication::activeModalWidget())) {
            seen = {preview->windowTitle(), preview->viewer()->pageCount()};
            // Accepting the dialog ends its exec(), so action() returns and previewOf can give
            // what it saw.
            preview->accept();
        }
    });
    timer.start(0);
    action();
    return seen;
}

} // namespace

class TestRequisitionPrints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // The discount of a protocol is kept for the next one of the screen.
    void protocolAndLabelsArePreviewed()
    {
        // The sink records the messages shown. An empty list at the end means neither print
        // reported an error.
        RecordingSink sink;
        Screen s;
        s.lab.run("update laborato set et_quant = 3");
        ui::intake::ProtocolState state;
        // state carries lastDiscount from one print to the next. After this print it holds the
        // seeded discount as "   10,00".
        const auto protocol = previewOf([&] { ui::intake::printProtocol(nullptr, s.context, kRequisition, state); });
        QCOMPARE(protocol.second, 1);
        QCOMPARE(state.lastDiscount, "   10,00");
        const auto labels = previewOf([&] { ui::intake::printLabels(nullptr, s.context, kRequisition); });
        // Three copies give three label pages in the preview.
        QCOMPARE(labels.second, 3);
        QCOMPARE(sink.messages, QStringList());
    }

    // F9 on the exams screen: the observations, "Gravar", the protocol's
    // preview; once it closes the cursor is back where it was.
    void focusComesBackAfterTheProtocol()
    {
        RecordingSink sink;
        // The queued true answers yes to the question whether to print the protocol.
        sink.answers = {true};
        Screen s;
        ui::intake::TFrmPedidos screen(s.context, kRequisition, ui::intake::RegistrationMode::Edit);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QWidget *start = screen.newButton();
        // Focus is placed on a known widget so the test can check that it comes back there once
        // the preview closes.
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(&screen, Qt::Key_F9);
        QVERIFY(screen.observationsPanel()->isVisible());
        QPushButton *save = nullptr;
        for (QPushButton *b : screen.observationsPanel()->findChildren<QPushButton *>())
            if (b->text() == "Gravar")
                save = b;
        QVERIFY(save);
        // Clicking Gravar asks the question, then opens the preview that previewOf closes.
        const auto seen = previewOf([&] { save->click(); });
        QCOMPARE(seen.second, 1);
        QCOMPARE(sink.questions, QStringList{"Deseja imprimir o Protocolo?"});
        // Polls, because focus is restored through events that arrive after the dialog has closed.
        QTRY_COMPARE(QApplication::focusWidget(), start);
    }

    void missingTemplateIsTold()
    {
        RecordingSink sink;
        QTemporaryDir empty;
        Screen s(empty.path() + u'/');
        // Starts with a stored discount. A print that fails must leave it unchanged.
        ui::intake::ProtocolState state{QStringLiteral("5,00")};
        const auto seen = previewOf([&] { ui::intake::printProtocol(nullptr, s.context, kRequisition, state); });
        // No template in the folder, so no preview opens, and the single message names the missing
        // file.
        QCOMPARE(seen.second, 0);
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY2(sink.messages[0].contains("frprotocolo.fr3"), qPrintable(sink.messages[0]));
        QCOMPARE(state.lastDiscount, "5,00");
    }

    // Another workstation saved a note after the panel opened: the panel
    // shows the number its note took.
    void panelSavesAndShowsTheNumberSaved()
    {
        RecordingSink sink;
        Screen s;
        ui::intake::PromissoryPanel panel(s.context);
        panel.start(kRequisition);
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.numberBox()->text(), "1");
        // Raises the shared counter as another workstation's save would. The panel still shows 1,
        // and the save below takes 2.
        s.lab.run("update codigos set promissoria = 1");

        panel.dueBox()->setDate(QDate(2027, 3, 5));
        panel.valueBox()->setText("250,00");
        panel.cityBox()->setText("Campinas - SP");
        // Answers yes to the question whether to print the note, so the preview opens.
        sink.answers << true;
        const auto seen = previewOf([&] { panel.saveButton()->click(); });
        QCOMPARE(sink.messages, QStringList());
        QCOMPARE(sink.questions, QStringList({QString::fromUtf8("Deseja imprimir a Nota Promissória?")}));
        QCOMPARE(seen.second, 1);
        QCOMPARE(panel.numberBox()->text(), "2");
        QCOMPARE(panel.savedNote(), 2);
        // Checks the amount in words stored with the saved note for 250,00.
        QCOMPARE(s.lab.value("select valorextenso from promissoria where id = 2").toString(), "DUZENTOS E CINQUENTA REAIS");

        // saved once only; "Imprimir" asks again
        QVERIFY(!panel.saveButton()->isEnabled());
        // Printing the saved note asks the question again. Answering no opens no preview and
        // writes no row.
        sink.answers << false;
        QCOMPARE(previewOf([&] { panel.printButton()->click(); }).second, 0);
        QCOMPARE(sink.questions.size(), 2);
        QCOMPARE(s.lab.value("select count(*) from promissoria").toInt(), 1);

        panel.exitButton()->click();
        QVERIFY(!panel.isVisible());
        // Exiting hides the panel and clears its input boxes.
        QVERIFY(panel.valueBox()->text().isEmpty());
        QCOMPARE(sink.messages, QStringList());
    }

    void panelRefusesABadAmount()
    {
        RecordingSink sink;
        Screen s;
        ui::intake::PromissoryPanel panel(s.context);
        panel.start(kRequisition);
        panel.dueBox()->setDate(QDate(2027, 3, 5));
        // An amount written in words instead of digits is refused before anything is saved.
        panel.valueBox()->setText("cem");
        panel.saveButton()->click();
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY2(sink.messages[0].startsWith(QString::fromUtf8("Valor R$ inválido")), qPrintable(sink.messages[0]));
        QVERIFY(sink.questions.isEmpty());
        // After the refusal the number stays 1, Save stays enabled and no row is written.
        QCOMPARE(panel.numberBox()->text(), "1");
        QVERIFY(panel.saveButton()->isEnabled());
        QCOMPARE(s.lab.value("select count(*) from promissoria").toInt(), 0);

        // Printing before any save shows a second message and asks nothing.
        panel.printButton()->click(); // nothing saved yet
        QCOMPARE(sink.messages.size(), 2);
        QVERIFY(sink.questions.isEmpty());
    }
};
QV_TEST(TestRequisitionPrints)

#include "tst_prints.moc"
