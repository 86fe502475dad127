// The requisition screen driven as a person drives it: "Novo Exame", a code
// typed, "Gravar", a duplicate, "Excluir", the keys of the legend, the
// reopening question and the observations panel.
#include "moneybooks.h"
#include "recordingsink.h"
#include "requisitionfixture.h"
#include "testregistry.h"

#include "ui/common/casebox.h"
#include "ui/common/fitscreen.h"
#include "ui/intake/counterpanels.h"
#include "ui/intake/tfrmpedidos.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using qv::ui::intake::RegistrationMode;
using qv::ui::intake::TFrmPedidos;
using qvtest::RecordingSink;
using qvtest::RequisitionDb;

namespace {

// Drives TFrmPedidos against a RequisitionDb fixture with simulated clicks, keys and focus
// changes, and checks both the widgets and the tables behind them. Each test builds its own
// database with prepare(), then a RecordingSink, then the screen. The sink collects the screen's
// messages and questions and returns queued answers, and a question with nothing queued is
// answered No. The queue is therefore filled before the click or key that asks. Money shows in the
// boxes with a comma, as 5,00, while the grid model holds a plain number.
const QString kCode = RequisitionDb::kCode;

// Two exams priced from table T1 and a group holding both. The expected values are GLI at 5,00 and
// URE at 10,50, which is CH1 × 0,50. GLI's PRAZO of 2 appears in the term box.
void prepare(RequisitionDb &t)
{
    t.requisition();
    t.exam("GLI", "GLICOSE", {{"TAB1", "T1"}, {"CH1", 10}, {"PRAZO", 2}});
    t.exam("URE", "UREIA", {{"TAB1", "T1"}, {"CH1", 21}});
    t.group("BASICO", {"GLI", "URE"});
}

} // namespace

class RequisitionScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addAndRemoveAnExam()
    {
        RequisitionDb t;
        prepare(t);
        RecordingSink sink;
        // In NewClient mode the screen opens idle: the code box is disabled and shows a prompt,
        // Gravar is hidden, and the only group, BASICO, is preselected.
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.windowTitle(), QString("E X A M E S"));
        QCOMPARE(screen.codeBox()->text(), QString("DIGITE O CÓDIGO"));
        QVERIFY(!screen.codeBox()->isEnabled());
        QVERIFY(!screen.saveButton()->isVisible());
        QCOMPARE(screen.groupBox()->currentText(), QString("BASICO"));

        // Entry mode swaps Novo Exame for Gravar and gives the cleared code box the focus, so the
        // keyClicks below land in it.
        QTest::mouseClick(screen.newButton(), Qt::LeftButton);
        QVERIFY(screen.entering());
        QVERIFY(screen.codeBox()->isEnabled());
        QVERIFY(screen.codeBox()->text().isEmpty());
        QVERIFY(screen.saveButton()->isVisible());
        QVERIFY(!screen.newButton()->isVisible());
        QCOMPARE(QApplication::focusWidget(), screen.codeBox());
        // Lowercase typing is upper-cased in the box. The exam is looked up while typing, so
        // description and term are filled before Gravar is pressed.
        QTest::keyClicks(screen.codeBox(), "gli");
        QCOMPARE(screen.codeBox()->text(), QString("GLI"));
        QCOMPARE(screen.descriptionBox()->text(), QString("GLICOSE"));
        QCOMPARE(screen.prazoBox()->text(), QString("2"));
        // A save without problems shows no message, leaves entry mode and restores the prompt.
        // Grid column 2 holds 5.0, while the subtotal box shows the same amount formatted as 5,00.
        QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
        QVERIFY(sink.messages.isEmpty());
        QVERIFY(!screen.entering());
        QCOMPARE(screen.codeBox()->text(), QString("DIGITE O CÓDIGO"));
        QVERIFY(screen.descriptionBox()->text().isEmpty());
        QCOMPARE(screen.examCodes(), QStringList{"GLI"});
        QCOMPARE(screen.grid()->model()->index(0, 2).data().toDouble(), 5.0);
        QCOMPARE(screen.subtotalBox()->text(), QString("5,00"));

        // the same code again, typed and saved with Enter: one line, and why
        QTest::keyClick(&screen, Qt::Key_F5);
        // F5 works as Novo Exame and Return in the code box as Gravar. The duplicate is reported,
        // entry mode ends, and no second line is added.
        QVERIFY(screen.entering());
        QTest::keyClicks(screen.codeBox(), "GLI");
        QTest::keyClick(screen.codeBox(), Qt::Key_Return);
        QCOMPARE(sink.messages, QStringList{"O exame GLICOSE já foi cadastrada nesta requisição!"});
        QVERIFY(!screen.entering());
        QCOMPARE(screen.examCodes(), QStringList{"GLI"});

        // an unknown code stays typed, with the picker next
        sink.messages.clear();
        // With an unknown code no description is filled. F6 reports the code but stays in entry
        // mode and moves focus to the pick button so a code can be chosen from the list.
        QTest::keyClick(&screen, Qt::Key_F5);
        QTest::keyClicks(screen.codeBox(), "XYZ");
        QVERIFY(screen.descriptionBox()->text().isEmpty());
        QTest::keyClick(&screen, Qt::Key_F6);
        QCOMPARE(sink.messages, QStringList{"Código do Exame não cadastrado. Confira o código digitado!"});
        QVERIFY(screen.entering());
        QCOMPARE(QApplication::focusWidget(), screen.pickButton());
        // leaving the box for another one checks the code too, and keeps
        // the cursor in it for another try
        sink.messages.clear();
        // Focus goes into the box first, so moving it to the grid is a real focus-out.
        // QTRY_COMPARE polls because the message need not be out when setFocus returns.
        screen.codeBox()->setFocus();
        screen.grid()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(sink.messages, QStringList{"Código do Exame não cadastrado. Confira o código digitado!"});
        QCOMPARE(QApplication::focusWidget(), screen.codeBox());
        // a group is not added over a typed code
        sink.messages.clear();
        // addGroup is refused while a code is still typed. F7 then cancels the entry, and the
        // database still holds only the one saved GLI line.
        screen.addGroup();
        QCOMPARE(sink.messages, QStringList{"Grave ou cancele o exame digitado antes de incluir um grupo."});
        QTest::keyClick(&screen, Qt::Key_F7);
        QVERIFY(!screen.entering());
        QCOMPARE(t.rowsOf("resultdia"), 1);

        // "Excluir" without a line chosen says so; with one it asks first
        sink.messages.clear();
        // Clearing both the selection and the current index leaves no line chosen in either sense.
        screen.grid()->clearSelection();
        screen.grid()->setCurrentIndex({});
        QTest::mouseClick(screen.deleteButton(), Qt::LeftButton);
        QCOMPARE(sink.messages, QStringList{"Selecione na lista o exame a excluir."});
        screen.grid()->selectRow(0);
        QTest::mouseClick(screen.deleteButton(), Qt::LeftButton); // answered No
        QCOMPARE(sink.questions, QStringList{"Deseja excluir o exame GLICOSE da requisição?"});
        QCOMPARE(screen.examCodes(), QStringList{"GLI"});
        // With Yes queued, F8 acts as Excluir on the selected line: the subtotal drops to 0,00,
        // the line leaves resultdia and one row is written to logs.
        sink.answers << true;
        QTest::keyClick(&screen, Qt::Key_F8);
        QVERIFY(screen.examCodes().isEmpty());
        QCOMPARE(screen.subtotalBox()->text(), QString("0,00"));
        QCOMPARE(t.rowsOf("resultdia"), 0);
        QCOMPARE(t.count("select count(*) from logs"), 1);
    }

    void groupReopeningAndObservations()
    {
        RequisitionDb t;
        prepare(t);
        // PAGO SIM together with a zero cash entry makes the requisition read as cashed, so Novo
        // Exame asks about reopening instead of entering.
        qv::data::exec(t.db(), "update paciente set pago = 'SIM', sinal = 0");
        t.cash(kCode, 0);
        RecordingSink sink;
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::Edit);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.paidBox()->text(), QString("SIM"));

        // cashed: "Novo Exame" offers to reopen; No leaves it as it is
        QTest::mouseClick(screen.newButton(), Qt::LeftButton);
        QCOMPARE(sink.questions, QStringList{"Requisição finalizada, deseja reabrir a requisição?"});
        QVERIFY(!screen.entering());
        QCOMPARE(t.column("PAGO").toString(), QString("SIM"));
        sink.answers << true;
        // Answered Yes, the click reopens the requisition but does not enter entry mode. The paid
        // box clears and the cash entry is gone.
        QTest::mouseClick(screen.newButton(), Qt::LeftButton);
        QVERIFY(!screen.entering()); // pressed again once reopened
        QVERIFY(screen.paidBox()->text().isEmpty());
        QCOMPARE(t.count("select count(*) from caixa"), 0);

        // The group adds GLI and URE, 5,00 + 10,50 = 15,50. A second addGroup adds nothing and
        // reports both duplicates in one message joined by a newline.
        screen.addGroup();
        QCOMPARE(screen.examCodes(), (QStringList{"GLI", "URE"}));
        QCOMPARE(screen.subtotalBox()->text(), QString("15,50"));
        screen.addGroup();
        QCOMPARE(sink.messages, QStringList{"O exame GLICOSE já foi cadastrada nesta requisição!\n"
                                            "O exame UREIA já foi cadastrada nesta requisição!"});

        // F9 opens the observations panel. Saving closes it, stores OBS and then asks about
        // printing the protocol, and the empty answer queue declines that.
        QTest::keyClick(&screen, Qt::Key_F9);
        QVERIFY(screen.observationsPanel()->isVisible());
        QTest::keyClicks(screen.observationsBox(), "Falta urina");
        screen.saveObservations();
        QVERIFY(!screen.observationsPanel()->isVisible());
        QCOMPARE(sink.questions.last(), QString("Deseja imprimir o Protocolo?"));
        QCOMPARE(qv::data::text(t.column("OBS")), QString("Falta urina"));
    }

    // Cash, remove an exam (F8), cash again: "Excluir" on a cashed
    // requisition asks to reopen it first, the reopening takes its entry
    // out, and the cash book ends with one entry of what the lines now
    // charge.
    void removingFromACashedRequisitionReopensIt()
    {
        RequisitionDb t;
        prepare(t);
        RecordingSink sink;
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::Edit);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        screen.addGroup(); // GLI 5,00 and URE 10,50
        // cashAll queues Yes to cash and No to the protocol, opens the counter with F3, picks
        // payment form DI and saves. Each run adds one success message to the sink.
        auto cashAll = [&] {
            sink.answers = {true, false}; // cash it; no protocol
            QTest::keyClick(&screen, Qt::Key_F3);
            screen.counter()->paymentForm()->setCurrentText("DI");
            screen.counter()->savePayment();
        };
        cashAll();
        QCOMPARE(t.column("PAGO").toString(), QString("SIM"));
        QCOMPARE(t.count("select count(*) from caixa where credito = 15.5"), 1);

        // With No queued, F8 on the URE line only asks about reopening: nothing is removed and the
        // 15,50 entry stays.
        sink.questions.clear();
        sink.answers = {false};
        screen.grid()->selectRow(1);
        QTest::keyClick(&screen, Qt::Key_F8);
        QCOMPARE(sink.questions, QStringList{"Requisição finalizada, deseja reabrir a requisição?"});
        QCOMPARE(screen.examCodes(), (QStringList{"GLI", "URE"}));
        QCOMPARE(t.count("select count(*) from caixa"), 1);

        // With Yes, the same key reopens the requisition and deletes its cash entry but removes
        // nothing. A third F8 is needed to reach the removal question.
        sink.answers = {true};
        screen.grid()->selectRow(1);
        QTest::keyClick(&screen, Qt::Key_F8); // reopened; nothing removed yet
        QVERIFY(screen.paidBox()->text().isEmpty());
        QCOMPARE(screen.examCodes(), (QStringList{"GLI", "URE"}));
        QCOMPARE(t.count("select count(*) from caixa"), 0);

        sink.questions.clear();
        sink.answers = {true};
        screen.grid()->selectRow(1);
        QTest::keyClick(&screen, Qt::Key_F8);
        QCOMPARE(sink.questions, QStringList{"Deseja excluir o exame UREIA da requisição?"});
        QCOMPARE(screen.examCodes(), QStringList{"GLI"});
        QCOMPARE(screen.subtotalBox()->text(), QString("5,00"));

        // Cashed again at 5,00, the book holds a single entry for what GLI now charges, and
        // moneyBooksError returns an empty string.
        cashAll();
        QCOMPARE(t.count("select count(*) from caixa"), 1);
        QCOMPARE(t.count("select count(*) from caixa where credito = 5"), 1);
        QCOMPARE(qvtest::moneyBooksError(t.db(), kCode), QString());
        QCOMPARE(sink.messages,
                 (QStringList{"Faturamento executado com sucesso!", "Faturamento executado com sucesso!"}));
    }

    void refusedWithoutTheRight()
    {
        RequisitionDb t;
        prepare(t);
        // With the cadastro right withdrawn and the session refreshed, openRequisitionEntry
        // answers with a message and no line is added.
        qv::data::exec(t.db(), "update senhas set cadastro = 'N'");
        t.session().refreshRights();
        RecordingSink sink;
        qv::ui::intake::openRequisitionEntry(nullptr, t.context(), kCode, RegistrationMode::ReturningClient);
        QCOMPARE(sink.messages, QStringList{"Usuário sem acesso a esta função!"});
        QCOMPARE(t.rowsOf("resultdia"), 0);
    }

    void fitsTheScreenAndOffersNoEmptyButtons()
    {
        RequisitionDb t;
        prepare(t);
        // The Repeat screen is built but never shown. Its minimum size hint must fit a 1366×768
        // display minus the task bar and title bar, and it offers exactly two cash actions.
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::Repeat);
        const QSize needed = screen.minimumSizeHint();
        QVERIFY2(needed.width() <= 1366 && needed.height() <= 768 - qv::ui::kTaskBarHeight - qv::ui::kTitleBarHeight,
                 qPrintable(QString("%1x%2").arg(needed.width()).arg(needed.height())));
        QCOMPARE(screen.cashActions()->count(), 2);
    }
};
QV_TEST(RequisitionScreenTest)

#include "tst_screen.moc"
