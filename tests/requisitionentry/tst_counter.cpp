// The money box of the requisition screen driven as the receptionist drives
// it: the percentage discount, cashing in full and in part, the settlement,
// the plan-billed requisition, and bad input that writes nothing.
#include "moneybooks.h"
#include "recordingsink.h"
#include "requisitionfixture.h"
#include "testregistry.h"

#include "data/intake/requisitionentry.h"
#include "ui/common/datebox.h"
#include "ui/common/fitscreen.h"
#include "ui/intake/counterpanels.h"
#include "ui/intake/tfrmpedidos.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using qv::ui::intake::CashCounter;
using qv::ui::intake::RegistrationMode;
using qv::ui::intake::TFrmPedidos;
using qvtest::RecordingSink;
using qvtest::RequisitionDb;

namespace {

// The one requisition the fixture writes; every screen opened below and every column read goes
// through this code.
const QString kCode = RequisitionDb::kCode;

// Returns the first push button among the panel's descendants whose caption matches exactly, or
// nullptr when none does. A renamed caption therefore reaches the following mouseClick as null
// rather than failing the lookup with a message.
QPushButton *buttonOf(QWidget *panel, const QString &caption)
{
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// The panels' exit image is a tool button with no caption, so it is recognised by its tooltip
// "Sair" alone.
QToolButton *exitOf(QWidget *panel)
{
    for (QToolButton *b : panel->findChildren<QToolButton *>())
        if (b->toolTip() == QLatin1String("Sair"))
            return b;
    return nullptr;
}

// Clearing first makes the typed text replace what the box holds, such as the "0,00" shown when
// the screen opens, instead of being appended to it. keyClicks sends real key events, so the box
// reacts as it would to a receptionist.
void type(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// Counts every cash-book row, not only those for kCode. The fixture writes no caixa rows unless
// cash() is called, so here the count is exactly what the screen wrote.
int entries(const RequisitionDb &t)
{
    return t.count("select count(*) from caixa");
}

} // namespace

// Each slot builds its own RequisitionDb and screen, so no state carries from one test to the
// next.
class CounterScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 10 % of 100,00: the panel shows 10,00 and 90,00; accepted, the
    // requisition holds DESCONTO 10 and SINAL 90; "Caixa" then pays the net
    // amount in full with one entry of 90,00.
    void percentageDiscountThenCash()
    {
        RequisitionDb t;
        // One GLI line of 100,00 with PRECO 100, so the counter opens on a subtotal of "100,00".
        // Nothing is cashed yet, so "Acerto" starts disabled.
        t.pricedRequisition(100.0);
        RecordingSink sink;
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        screen.show();
        CashCounter *c = screen.counter();
        QCOMPARE(c->subtotalBox()->text(), QString("100,00"));
        QVERIFY(c->valueChoice()->isChecked());
        QVERIFY(!c->settleButton()->isEnabled());

        // The percentage choice must be made before the discount button opens its panel; under
        // "Valor (R$)" the button refuses (see discountPanelRefusals).
        c->percentChoice()->click();
        QTest::mouseClick(c->discountButton(), Qt::LeftButton);
        QVERIFY(c->discountPanel()->isVisible());
        QCOMPARE(c->panelSubtotalBox()->text(), QString("100,00"));
        type(c->percentBox(), "10");
        QTest::mouseClick(buttonOf(c->discountPanel(), "Calcular"), Qt::LeftButton);
        // The panel's boxes pad amounts with leading spaces while the counter's own boxes do not,
        // so the spaces are part of the expected text. Worked case: 10 % of 100,00 is 10,00, and
        // 100,00 − 10,00 leaves 90,00.
        QCOMPARE(c->discountAmountBox()->text(), QString("   10,00"));
        QCOMPARE(c->netBox()->text(), QString("   90,00"));
        QTest::mouseClick(buttonOf(c->discountPanel(), "Aceitar"), Qt::LeftButton);
        QVERIFY(!c->discountPanel()->isVisible());
        // Accepting writes DESCONTO and SINAL to the requisition at once, before anything is
        // cashed.
        QCOMPARE(t.column("DESCONTO").toDouble(), 10.0);
        QCOMPARE(t.column("SINAL").toDouble(), 90.0);
        QCOMPARE(c->discountBox()->text(), QString("10,00"));
        QCOMPARE(c->receivedBox()->text(), QString("90,00"));

        // The sink hands out answers in the order the questions are asked: yes to cashing, then no
        // to printing the protocol.
        sink.answers = {true, false}; // cash it; no protocol
        // F3 and F6 act as shortcuts, and Qt only delivers shortcuts to an active window; hence
        // the wait before pressing them.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTest::keyClick(&screen, Qt::Key_F3);
        QCOMPARE(sink.questions.value(0), QString("Deseja lançar o Caixa?"));
        QVERIFY(c->paymentPanel()->isVisible());
        // The 90,00 received equals the 90,00 net, so the payment is in full ("SIM").
        QCOMPARE(c->paidInFullBox()->text(), QString("SIM"));
        c->paymentForm()->setCurrentText("DI");
        QTest::keyClick(&screen, Qt::Key_F6); // the open panel's "Gravar", not the exam's
        QCOMPARE(sink.messages, QStringList{"Faturamento executado com sucesso!"});
        QCOMPARE(sink.questions.value(1), QString("Deseja imprimir o Protocolo?"));
        QCOMPARE(t.column("PAGO").toString(), QString("SIM"));
        QCOMPARE(t.column("SALDO").toDouble(), 0.0);
        // The single entry carries the net 90, not the 100 subtotal.
        QCOMPARE(t.count("select count(*) from caixa where credito = 90 and forma = 'DI'"), 1);
        QCOMPARE(screen.paidBox()->text(), QString("SIM"));
        QVERIFY(!c->settleButton()->isEnabled());
    }

    // 40,00 received of 100,00: "NÃO", SALDO 60, an entry of 40; "Acerto"
    // shows "R$ " and "   60,00" and books 60,00 as "Acerto PG - REX"; the
    // requisition is then paid in full.
    void cashInPartThenSettle()
    {
        RequisitionDb t;
        // Receiving 40,00 of 100,00 leaves a balance of 60,00, which is what "Acerto" must collect
        // later.
        t.pricedRequisition(100.0);
        RecordingSink sink;
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        screen.show();
        CashCounter *c = screen.counter();
        type(c->receivedBox(), "40,00");
        sink.answers = {true, false};
        QTest::mouseClick(c->cashButton(), Qt::LeftButton);
        QCOMPARE(c->paidInFullBox()->text(), QString("NÃO"));
        QCOMPARE(c->balanceBox()->text(), QString("60,00"));
        QCOMPARE(entries(t), 0); // nothing written before "Gravar"
        c->paymentForm()->setCurrentText("DI");
        // The observations are stored in OBS together with the payment when "Gravar" is clicked.
        c->observationsBox()->setPlainText("falta urina");
        QTest::mouseClick(buttonOf(c->paymentPanel(), "Gravar"), Qt::LeftButton);
        QCOMPARE(t.column("PAGO").toString(), QString("NÃO"));
        QCOMPARE(t.column("SALDO").toDouble(), 60.0);
        QCOMPARE(qv::data::text(t.column("OBS")), QString("falta urina"));
        QCOMPARE(t.count("select count(*) from caixa where credito = 40 and historico = 'REX'"), 1);
        // A positive SALDO is what enables "Acerto".
        QVERIFY(c->settleButton()->isEnabled());

        // cashed already: refused, and the discount too
        sink.messages.clear();
        // Each refused action adds one message: first the second "Caixa", then the discount button
        // with the percentage choice made.
        QTest::mouseClick(c->cashButton(), Qt::LeftButton);
        c->percentChoice()->click();
        QTest::mouseClick(c->discountButton(), Qt::LeftButton);
        QCOMPARE(sink.messages, (QStringList{"O Caixa já foi lançado. Para completar o valor devido, clique no botão Acerto!",
                                             "O Caixa já foi lançado."}));

        QTest::mouseClick(c->settleButton(), Qt::LeftButton);
        QVERIFY(c->settlementPanel()->isVisible());
        // The owed box prefixes "R$" to the same space-padded form the discount panel uses.
        QCOMPARE(c->owedBox()->text(), QString("R$    60,00"));
        c->settlementForm()->setCurrentText("CH");
        sink.messages.clear();
        QTest::mouseClick(buttonOf(c->settlementPanel(), "Gravar"), Qt::LeftButton);
        QCOMPARE(sink.messages, QStringList{"Débito do cliente finalizado!"});
        QCOMPARE(t.count("select count(*) from caixa where credito = 60 and historico = 'Acerto PG - REX' "
                         "and forma = 'CH'"),
                 1);
        QCOMPARE(t.column("PAGO").toString(), QString("SIM"));
        // The settlement adds its 60 to the 40 already received, so SINAL = 40 + 60 = 100 and
        // SALDO falls to 0.
        QCOMPARE(t.column("SINAL").toDouble(), 100.0);
        QCOMPARE(t.column("SALDO").toDouble(), 0.0);
        QVERIFY(!c->settleButton()->isEnabled());
        sink.messages.clear();
        // settle() is called directly because the button is disabled; this shows the refusal does
        // not rely on the button state alone.
        c->settle();
        QCOMPARE(sink.messages, QStringList{"Paciente não tem débito com o laboratório!"});
        // Only the 40 and the 60 were booked; none of the refused actions wrote an entry.
        QCOMPARE(entries(t), 2);
    }

    // Leaving the payment panel by its exit image writes nothing: the
    // requisition stays open and can be cashed later.
    void leavingThePaymentPanelWritesNothing()
    {
        RequisitionDb t;
        // With 20,20 priced and 10,10 received, the balance equals the amount received. Amounts
        // with cents check that "10,10" is kept as exactly 10.1.
        t.pricedRequisition(20.2);
        RecordingSink sink;
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        screen.show();
        CashCounter *c = screen.counter();
        type(c->receivedBox(), "10,10");
        // Only the cash question gets an answer; the panel is left before any later question.
        sink.answers = {true};
        QTest::mouseClick(c->cashButton(), Qt::LeftButton);
        QCOMPARE(c->balanceBox()->text(), QString("10,10"));
        QTest::mouseClick(exitOf(c->paymentPanel()), Qt::LeftButton);
        QVERIFY(!c->paymentPanel()->isVisible());
        // An empty PAGO marks a requisition that has not been cashed.
        QVERIFY(t.column("PAGO").toString().isEmpty());
        QCOMPARE(entries(t), 0);
        // cashed afterwards: 10,10 exactly, 10,10 owed
        type(c->receivedBox(), "10,10");
        sink.answers = {true, false};
        QTest::mouseClick(c->cashButton(), Qt::LeftButton);
        c->paymentForm()->setCurrentText("CA");
        QTest::mouseClick(buttonOf(c->paymentPanel(), "Gravar"), Qt::LeftButton);
        QCOMPARE(t.count("select count(*) from caixa where credito = 10.1"), 1);
        // SALDO = 20,20 − 10,10 = 10,10.
        QCOMPARE(t.column("SALDO").toDouble(), 10.1);
    }

    // A plan-billed requisition: "Caixa" pays it in full with one "CV"
    // entry and shows the observations; reopened (its entry deleted) and
    // cashed again, it has one "CV" entry again.
    void planBilledCashedTwice()
    {
        RequisitionDb t;
        t.pricedRequisition(45.5, {{"FATURADO", "S"}});
        RecordingSink sink;
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        screen.show();
        CashCounter *c = screen.counter();
        // Two rounds show that reopening removes the "CV" entry, so the second cashing is not
        // refused as a duplicate.
        for (int round = 0; round < 2; ++round) {
            // Only the cash question is answered. A plan-billed requisition opens the observations
            // panel, not the payment panel, since no form is chosen.
            sink.answers = {true};
            QTest::mouseClick(c->cashButton(), Qt::LeftButton);
            QVERIFY(screen.observationsPanel()->isVisible());
            QVERIFY(!c->paymentPanel()->isVisible());
            QCOMPARE(t.column("PAGO").toString(), QString("SIM"));
            QCOMPARE(t.count("select count(*) from caixa where forma = 'CV' and credito = 45.5 and faturado = 'S'"), 1);
            QCOMPARE(entries(t), 1);
            screen.observationsPanel()->hide();
            sink.answers = {true}; // "Novo Exame": reopen
            // startExam reopens the requisition: PAGO is cleared and its cash entry deleted, so
            // the next round starts from the same state.
            screen.startExam();
            QVERIFY(t.column("PAGO").toString().isEmpty());
            QCOMPARE(entries(t), 0);
        }
    }

    // The counter shows 60,00; another workstation removes an exam before
    // the payment panel's "Gravar" (or before "Caixa"): the cashier reads
    // why, nothing is written, and the counter shows the new subtotal.
    void amountChangedElsewhere_data()
    {
        QTest::addColumn<bool>("beforeCaixa"); // the change lands before "Caixa" (else before "Gravar")
        QTest::addColumn<QString>("faturado");
        QTest::newRow("before Gravar") << false << "N";
        QTest::newRow("before Caixa") << true << "N";
        QTest::newRow("plan billed") << true << "S";
    }
    void amountChangedElsewhere()
    {
        QFETCH(bool, beforeCaixa);
        QFETCH(QString, faturado);
        RequisitionDb t;
        // GLICOSE 45,00 + HEMOGRAMA 15,00 = 60,00; removing GLI leaves 15,00.
        t.sixtyInTwoExams(faturado);
        RecordingSink sink;
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        screen.show();
        CashCounter *c = screen.counter();
        QCOMPARE(c->subtotalBox()->text(), QString("60,00"));
        // A second RequisitionEntry on the same session plays the other workstation. Its writes
        // reach the database while the screen still shows 60,00.
        qv::data::RequisitionEntry other(t.session(), kCode);

        sink.answers = {true, false};
        // In the rows that remove GLI before "Caixa", the "Caixa" click itself must catch the
        // change. For the plan-billed row this is the only check, because no payment panel opens.
        if (beforeCaixa)
            other.removeExam("GLI");
        QTest::mouseClick(c->cashButton(), Qt::LeftButton);
        if (!beforeCaixa) {
            QVERIFY(c->paymentPanel()->isVisible());
            other.removeExam("GLI");
            c->paymentForm()->setCurrentText("DI");
            QTest::mouseClick(buttonOf(c->paymentPanel(), "Gravar"), Qt::LeftButton);
        }
        // All three rows expect the same single message.
        QCOMPARE(sink.messages, QStringList{"O valor da requisição mudou em outra estação; confira e grave de novo."});
        QVERIFY(t.column("PAGO").toString().isEmpty());
        QCOMPARE(entries(t), 0);
        QVERIFY(!c->paymentPanel()->isVisible());
        // After the refusal the counter and the exam list are reloaded from the database: only HEM
        // at 15,00 remains.
        QCOMPARE(c->subtotalBox()->text(), QString("15,00"));
        QCOMPARE(screen.examCodes(), QStringList{"HEM"});

        // cashed now, it charges what the lines hold
        sink.messages.clear();
        sink.answers = {true, false};
        QTest::mouseClick(c->cashButton(), Qt::LeftButton);
        // A plan-billed requisition is written at "Caixa" without the payment panel, so there is
        // no "Gravar" to click.
        if (faturado == "N") {
            c->paymentForm()->setCurrentText("DI");
            QTest::mouseClick(buttonOf(c->paymentPanel(), "Gravar"), Qt::LeftButton);
        }
        QCOMPARE(t.column("PAGO").toString(), QString("SIM"));
        QCOMPARE(t.count("select count(*) from caixa where credito = 15"), 1);
        // moneyBooksError returns an empty string when it finds no inconsistency between the
        // requisition and its cash entries.
        QCOMPARE(qvtest::moneyBooksError(t.db(), kCode), QString());
    }

    // Bad input: a clear message and nothing written.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("preDate");
        QTest::addColumn<QString>("message");
        // "1O,00" has the letter O where a zero belongs.
        QTest::newRow("letters in discount") << "1O,00" << "" << "DI" << ""
                                             << "Valor inválido em \"Desconto\": digite um valor como 10,50.";
        QTest::newRow("negative received") << "" << "-5,00" << "DI" << ""
                                           << "Valor inválido em \"Sinal\": digite um valor como 10,50.";
        QTest::newRow("three decimals") << "" << "10,005" << "DI" << ""
                                        << "Valor inválido em \"Sinal\": digite um valor como 10,50.";
        QTest::newRow("discount above price") << "150,00" << "" << "DI" << ""
                                              << "O desconto não pode ser maior que o subtotal.";
        // A 10,00 discount leaves 90,00 owed; receiving 95,00 exceeds that, and the message names
        // the 90,00.
        QTest::newRow("received above net") << "10,00" << "95,00" << "DI" << ""
                                            << "O valor recebido é maior que o valor devido (R$ 90,00).";
        QTest::newRow("no payment form") << "" << "" << "" << "" << "Cadastro incompleto!";
        QTest::newRow("post-dated without date") << "" << "" << "PR" << "" << "Informe a data do pré-datado.";
        // 31/02 is not a real date, as distinct from a date that is merely in the past in the next
        // row.
        QTest::newRow("impossible pre-date") << "" << "" << "PR" << "31/02/2030"
                                             << "Data do pré-datado inválida: digite dd/mm/aaaa.";
        QTest::newRow("pre-date in the past") << "" << "" << "PR" << "01/01/2020"
                                              << "A data do pré-datado não pode ser anterior a hoje.";
    }

    void badInputWritesNothing()
    {
        QFETCH(QString, discount);
        QFETCH(QString, received);
        QFETCH(QString, form);
        QFETCH(QString, preDate);
        QFETCH(QString, message);
        RequisitionDb t;
        t.pricedRequisition(100.0);
        RecordingSink sink;
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        screen.show();
        CashCounter *c = screen.counter();
        // Amount errors are caught at "Caixa", so the payment panel never opens for them. Form and
        // pre-date errors only show at "Gravar". Either way, each row expects exactly one message.
        type(c->discountBox(), discount);
        type(c->receivedBox(), received);
        sink.answers = {true};
        QTest::mouseClick(c->cashButton(), Qt::LeftButton);
        if (c->paymentPanel()->isVisible()) {
            c->paymentForm()->setCurrentText(form);
            type(c->paymentPreDate(), preDate);
            QTest::mouseClick(buttonOf(c->paymentPanel(), "Gravar"), Qt::LeftButton);
        }
        QCOMPARE(sink.messages, QStringList{message});
        QVERIFY(t.column("PAGO").toString().isEmpty());
        // SINAL and DESCONTO still at 0 show that a refused discount or received amount was not
        // stored.
        QCOMPARE(t.column("SINAL").toDouble(), 0.0);
        QCOMPARE(t.column("DESCONTO").toDouble(), 0.0);
        QCOMPARE(entries(t), 0);
    }

    // "Desconto" and "Sinal" show amounts as they are kept: "0,00" when the
    // screen opens, and what was typed once the box is left, an emptied box
    // as "0,00"; what is no amount stays for cashing to name.
    void amountBoxesShowCents_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("emptied") << "" << "0,00";
        QTest::newRow("whole") << "5" << "5,00";
        QTest::newRow("one decimal") << "12,5" << "12,50";
        QTest::newRow("no amount") << "dez" << "dez";
    }
    void amountBoxesShowCents()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        RequisitionDb t;
        t.pricedRequisition(100.0);
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        screen.show();
        // Focus and the Tab key only move between widgets in an active window; leaving the box is
        // what makes it reformat.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        CashCounter *c = screen.counter();
        for (QLineEdit *box : {c->discountBox(), c->receivedBox()}) {
            QCOMPARE(box->text(), QString("0,00"));
            box->setFocus();
            type(box, typed);
            // On leaving the box: "5" becomes "5,00" and "12,5" becomes "12,50". "dez" is left as
            // typed so that cashing can report it.
            QTest::keyClick(box, Qt::Key_Tab);
            QCOMPARE(box->text(), shown);
        }
    }

    // The discount panel's own refusals: "Valor (R$)" chosen, a percentage
    // that is no number, "Aceitar" before "Calcular" (or after the
    // percentage changed).
    void discountPanelRefusals()
    {
        RequisitionDb t;
        t.pricedRequisition(100.0);
        RecordingSink sink;
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        screen.show();
        CashCounter *c = screen.counter();
        // With the default "Valor (R$)" choice the button refuses with the first message, and the
        // panel stays hidden.
        QTest::mouseClick(c->discountButton(), Qt::LeftButton);
        QVERIFY(!c->discountPanel()->isVisible());
        c->percentChoice()->click();
        // Under the percentage choice the discount box becomes read-only, so the amount can only
        // come from the panel.
        QVERIFY(c->discountBox()->isReadOnly());
        QTest::mouseClick(c->discountButton(), Qt::LeftButton);
        type(c->percentBox(), "dez");
        QTest::mouseClick(buttonOf(c->discountPanel(), "Calcular"), Qt::LeftButton);
        type(c->percentBox(), "10");
        QTest::mouseClick(buttonOf(c->discountPanel(), "Calcular"), Qt::LeftButton);
        // Changing the percentage after "Calcular" makes the calculated amount stale, so "Aceitar"
        // is refused with the third message.
        type(c->percentBox(), "20");
        QTest::mouseClick(buttonOf(c->discountPanel(), "Aceitar"), Qt::LeftButton);
        QCOMPARE(sink.messages, (QStringList{"Adicione diretamente o valor para o desconto!",
                                             "Digite um percentual de 0 a 100.", "Execute o calculo antes de aceitar!"}));
        // Even after the refused "Aceitar" the panel is hidden and neither DESCONTO nor SINAL is
        // written.
        QVERIFY(!c->discountPanel()->isVisible());
        QCOMPARE(t.column("DESCONTO").toDouble(), 0.0);
        QCOMPARE(t.column("SINAL").toDouble(), 0.0);
    }

    // With any of the panels shown the screen still fits 1366x768.
    void fitsWithEveryPanel()
    {
        RequisitionDb t;
        t.pricedRequisition(100.0);
        TFrmPedidos screen(t.context(), kCode, RegistrationMode::NewClient);
        CashCounter *c = screen.counter();
        // The panels are shown one at a time on a screen that is never displayed; minimumSizeHint
        // is worked out from the layouts. The height budget is 768 minus the task bar and the
        // title bar, and a failure prints the size needed.
        for (QFrame *panel : {c->discountPanel(), c->paymentPanel(), c->settlementPanel()}) {
            panel->show();
            const QSize needed = screen.minimumSizeHint();
            QVERIFY2(needed.width() <= 1366
                         && needed.height() <= 768 - qv::ui::kTaskBarHeight - qv::ui::kTitleBarHeight,
                     qPrintable(QString("%1x%2").arg(needed.width()).arg(needed.height())));
            panel->hide();
        }
    }
};
QV_TEST(CounterScreenTest)

#include "tst_counter.moc"
