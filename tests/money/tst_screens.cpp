// The money screens as the receptionist uses them: the counter of a
// requisition, the cash register of the day with its totals, corrections and
// deletion by right, and the promissory-note list.
#include "moneyfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "documents/cashbookprint.h"
#include "ui/common/casebox.h"
#include "ui/common/datebox.h"
#include "ui/common/screens.h"
#include "ui/intake/counterpanels.h"
#include "ui/intake/moneyscreens.h"
#include "ui/intake/tfrmcaixa.h"
#include "ui/intake/tfrmlistapromi.h"
#include "ui/intake/tfrmpedidos.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace qv;
using qv::ui::intake::TFrmCaixa;
using qvtest::at;
using qvtest::MoneyDb;
using qvtest::RecordingSink;

namespace {

const QString kCode = QStringLiteral("01-0000000007");

// Returns the first descendant push button whose caption matches exactly, since findChildren
// searches recursively, or nullptr when none does.
QPushButton *buttonOf(QWidget *panel, const QString &caption)
{
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Clears the box first so the typed text replaces any value already shown; keyClicks sends real
// key events, so the box reacts as it would to a person typing.
void type(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// Sets both period boxes and presses the verify button, which is how the receptionist lists a
// period's entries.
void list(TFrmCaixa &screen, const QDate &from, const QDate &to)
{
    screen.startBox()->setDate(from);
    screen.endBox()->setDate(to);
    QTest::mouseClick(screen.verifyButton(), Qt::LeftButton);
}

} // namespace

// RecordingSink keeps the messages and questions the screens raise, and each test sets its answers
// before the action that asks.
class MoneyScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A receptionist discounts 10 %, cashes 40,00 of the 90,00 in cash,
    // settles the 50,00 left by cheque; the cash register of the day lists
    // both entries and its totals and print match them to the centavo. The
    // entry is deleted by a user with "EXCLUIR_CAIXA" and not by another.
    void aDayAtTheCounter()
    {
        // The patient is priced at 100,00 with no discount, deposit or balance, and has one exam
        // of 100,00; the 10 % discount below brings the bill to 90,00.
        MoneyDb lab;
        lab.insert("paciente", {{"CODIGO_INT", kCode}, {"NOME", "REX"}, {"LAB", "01"}, {"PRECO", 100.0},
                                {"DESCONTO", 0.0}, {"SINAL", 0.0}, {"SALDO", 0.0}, {"FATURADO", "N"}});
        lab.insert("resultdia", {{"CODIGO_INT", kCode}, {"C_EXAME", "HEM"}, {"DESCRICAO", "HEMOGRAMA"}, {"VALOR", 100.0}});
        RecordingSink sink;
        {
            // The requisition screen lives only inside this block, so it is gone before the
            // register screen is built and the register lists what was stored.
            ui::intake::TFrmPedidos screen(lab.context(), kCode, ui::intake::RegistrationMode::Edit);
            screen.show();
            ui::intake::CashCounter *c = screen.counter();
            // Discount by percent: 10 % of 100,00 is 10,00, leaving 90,00 owed.
            c->percentChoice()->click();
            QTest::mouseClick(c->discountButton(), Qt::LeftButton);
            type(c->percentBox(), "10");
            QTest::mouseClick(buttonOf(c->discountPanel(), "Calcular"), Qt::LeftButton);
            QTest::mouseClick(buttonOf(c->discountPanel(), "Aceitar"), Qt::LeftButton);
            // Receiving 40,00 of the 90,00 leaves the 50,00 that the owed box must show after
            // settle is pressed.
            type(c->receivedBox(), "40,00");
            // These are queued for the questions the cash step asks: the first is answered yes and
            // the second no.
            sink.answers = {true, false};
            QTest::mouseClick(c->cashButton(), Qt::LeftButton);
            c->paymentForm()->setCurrentText("DI");
            QTest::mouseClick(buttonOf(c->paymentPanel(), "Gravar"), Qt::LeftButton);
            QTest::mouseClick(c->settleButton(), Qt::LeftButton);
            // The comparison is exact, so the spaces between "R$" and the value are part of the
            // expected text.
            QCOMPARE(c->owedBox()->text(), QString("R$    50,00"));
            c->settlementForm()->setCurrentText("CH");
            QTest::mouseClick(buttonOf(c->settlementPanel(), "Gravar"), Qt::LeftButton);
            QCOMPARE(sink.messages, (QStringList{"Faturamento executado com sucesso!", "Débito do cliente finalizado!"}));
            QCOMPARE(lab.value("select pago from paciente").toString(), QString("SIM"));
        }

        // The counter dates its entries on the current day, so listing from today to today must
        // find both of them.
        const QDate today = QDate::currentDate();
        {
            TFrmCaixa register_(lab.context());
            register_.show();
            list(register_, today, today);
            // Two rows: the 40,00 cash entry and the 50,00 cheque entry.
            QCOMPARE(register_.rows()->rowCount(), 2);
            // 40,00 + 50,00 = 90,00, the discounted price.
            QVERIFY2(register_.totalsLabel()->text().contains("Total R$: 90,00"), qPrintable(register_.totalsLabel()->text()));
            // The printed cash book is read through CashBookService rather than the screen and
            // must agree with it: vcredito is 90,00, and the two rows of dinheiro hold 40 and 50
            // in column 3.
            const documents::CashBookPrint print = documents::readCashBook(
                data::CashBookService(lab.session()), lab.db(), data::CashPeriod{today, today});
            QCOMPARE(print.vcredito, QString("90,00"));
            QCOMPARE(print.dinheiro->rowCount(), 2);
            QCOMPARE(print.dinheiro->value(0, 3).toDouble() + print.dinheiro->value(1, 3).toDouble(), 90.0);

            // Row 0 is the DI 40,00 entry, as the log line checked below shows; deleting it after
            // the yes answer leaves only the 50,00 row and total.
            register_.grid()->selectRow(0);
            sink.answers = {true};
            QTest::mouseClick(register_.deleteButton(), Qt::LeftButton);
            QCOMPARE(sink.questions.last(), QString("Você tem certeza que deseja Excluir o Item REX?"));
            QCOMPARE(register_.rows()->rowCount(), 1);
            QVERIFY2(register_.totalsLabel()->text().contains("Total R$: 50,00"), qPrintable(register_.totalsLabel()->text()));
        }
        QCOMPARE(lab.count("select count(*) from logs where atividade = 'Exclusão no caixa: DI 40,00'"), 1);

        // BIA's delete button is hidden, and calling removeSelected directly is still refused with
        // a message while caixa keeps its one row, so the right is checked in removal itself and
        // not only by hiding the button.
        lab.logIn("BIA");
        TFrmCaixa other(lab.context());
        other.show();
        QVERIFY(other.deleteButton()->isHidden());
        list(other, today, today);
        other.grid()->selectRow(0);
        sink.messages.clear();
        sink.answers = {true};
        other.removeSelected();
        QCOMPARE(sink.messages, QStringList{"Usuário sem acesso a esta função!"});
        QCOMPARE(lab.count("select count(*) from caixa"), 1);
    }

    // The period boxes: both needed to list and to print; a period without
    // entries prints nothing; deleting with nothing listed is refused.
    void periodMessages()
    {
        MoneyDb lab;
        lab.entry(at(1), "01-1", "REX", "DI", 40.0);
        RecordingSink sink;
        TFrmCaixa screen(lab.context());
        screen.show();
        // Expected messages in order: verify with empty dates gives "Data Inválida", delete with
        // nothing listed gives "Nenhum item", summary with only a start date gives "Escolha uma
        // data válida", a start of 1 Dec after an end of 30 Nov gives the period error, and 1 to
        // 30 Nov finds no entry.
        QTest::mouseClick(screen.verifyButton(), Qt::LeftButton);
        QTest::mouseClick(screen.deleteButton(), Qt::LeftButton);
        screen.startBox()->setDate(QDate(2026, 12, 1));
        QTest::mouseClick(screen.summaryButton(), Qt::LeftButton);
        screen.endBox()->setDate(QDate(2026, 11, 30));
        QTest::mouseClick(screen.detailedButton(), Qt::LeftButton);
        screen.startBox()->setDate(QDate(2026, 11, 1));
        QTest::mouseClick(screen.detailedButton(), Qt::LeftButton);
        QCOMPARE(sink.messages, (QStringList{"Data Inválida. Digite uma data válida!", "Nenhum item para excluir!",
                                             "Escolha uma data válida!",
                                             "A data inicial do período é posterior à data final.",
                                             "Não existe(m) paciente(s) para está data!"}));
    }

    // "TIPO PG" and "PRÉ-DATADO" typed in the grid are corrected and
    // logged; a form the grid does not offer or a bad date is refused.
    void correctionsInTheGrid()
    {
        MoneyDb lab;
        lab.entry(at(1), "01-1", "REX", "DI", 40.0);
        lab.entry(at(2), "01-2", "MIMI", "CH", 10.0);
        RecordingSink sink;
        TFrmCaixa screen(lab.context());
        screen.show();
        // December 2026 holds both entries, and row 0 is the one dated 1 December.
        list(screen, QDate(2026, 12, 1), QDate(2026, 12, 31));
        QAbstractItemModel *rows = screen.rows();
        QCOMPARE(rows->index(0, TFrmCaixa::kData).data().toDate(), QDate(2026, 12, 1));
        // Only some columns are editable: the payment form is, the credit value is not.
        QVERIFY(rows->flags(rows->index(0, TFrmCaixa::kForma)) & Qt::ItemIsEditable);
        QVERIFY(!(rows->flags(rows->index(0, TFrmCaixa::kCredito)) & Qt::ItemIsEditable));
        // setData returns true when the edit is accepted; QTRY_COMPARE polls because the stored
        // value may show only after the event loop has run.
        QVERIFY(rows->setData(rows->index(0, TFrmCaixa::kForma), "CA"));
        QTRY_COMPARE(rows->index(0, TFrmCaixa::kForma).data().toString(), QString("CA"));
        // 31/02/2027 is no real date and is refused with the dd/mm/aaaa message; "PR" on row 1 is
        // refused with the message asking for the pre-dated date; a valid date is then accepted.
        QVERIFY(!rows->setData(rows->index(1, TFrmCaixa::kDataPre), "31/02/2027"));
        QVERIFY(!rows->setData(rows->index(1, TFrmCaixa::kForma), "PR"));
        QVERIFY(rows->setData(rows->index(1, TFrmCaixa::kDataPre), "10/01/2027"));
        QTRY_COMPARE(rows->index(1, TFrmCaixa::kDataPre).data().toDate(), QDate(2027, 1, 10));
        QCOMPARE(sink.messages, (QStringList{"Data do pré-datado inválida: digite dd/mm/aaaa.",
                                             "Informe a data do pré-datado."}));
        // Two accepted edits give exactly two correction log lines, so refused edits log nothing;
        // the totals then file the 40,00 under CA.
        QCOMPARE(lab.count("select count(*) from logs where atividade starting with 'Correção no caixa: '"), 2);
        QVERIFY2(screen.totalsLabel()->text().contains("CA: 40,00"), qPrintable(screen.totalsLabel()->text()));
    }

    // The note list: by name, found by the name typed or the patient code,
    // a double click shows the note; the right "FATURAMENTO" is needed.
    void promissoryNotes()
    {
        MoneyDb lab;
        // ID 2 is inserted first, so BOB showing in row 0 proves the grid sorts by name rather
        // than by insertion order.
        lab.insert("promissoria", {{"ID", 2}, {"CODIGOINT", "01-2"}, {"PACIENTE", "LAB000002"}, {"NOME", "MIMI"},
                                   {"VALOR", "60,00"}, {"VENCIMENTO", QDate(2027, 1, 10)}, {"CPF", "123"}});
        lab.insert("promissoria", {{"ID", 1}, {"CODIGOINT", "01-1"}, {"PACIENTE", "LAB000001"}, {"NOME", "BOB"},
                                   {"VALOR", "10,00"}, {"VENCIMENTO", QDate(2027, 1, 5)}});
        RecordingSink sink;
        ui::intake::TFrmListaPromi screen(lab.context());
        screen.show();
        QCOMPARE(screen.grid()->model()->rowCount(), 2);
        QCOMPARE(screen.grid()->model()->index(0, 1).data().toString(), QString("BOB"));
        // "mi" in lower case finds MIMI in row 1, and "lab000001" finds BOB in row 0 through his
        // PACIENTE code, so both searches ignore case.
        QTest::keyClicks(screen.nameSearch(), "mi");
        QCOMPARE(screen.grid()->currentIndex().row(), 1);
        QTest::keyClicks(screen.codeSearch(), "lab000001");
        QCOMPARE(screen.grid()->currentIndex().row(), 0);
        // Row 1 is MIMI's note, number 2, valued at 60,00.
        screen.showNote(1);
        QVERIFY(screen.notePanel()->isVisible());
        QCOMPARE(screen.numberBox()->text(), QString("2"));
        QCOMPARE(screen.valueBox()->text(), QString("60,00"));
        QTest::mouseClick(screen.printButton(), Qt::LeftButton); // answered No: nothing shown
        // With the No answer only the question is recorded and no message follows.
        QCOMPARE(sink.questions, QStringList{"Deseja imprimir a Nota Promissória?"});
        QVERIFY(sink.messages.isEmpty());

        // Without the FATURAMENTO right, building the screen throws AccessDenied instead of
        // showing it.
        lab.logIn("BIA");
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, ui::intake::TFrmListaPromi(lab.context()));
    }

    // The menu offers both screens once registered.
    void registered()
    {
        // A fresh registry filled only by registerMoneyScreens must offer both screens.
        ui::ScreenRegistry registry;
        ui::intake::registerMoneyScreens(registry);
        QVERIFY(registry.has(ui::Screen::TFrmCaixa));
        QVERIFY(registry.has(ui::Screen::TFrmListaPromi));
    }
};
QV_TEST(MoneyScreensTest)

#include "tst_screens.moc"
