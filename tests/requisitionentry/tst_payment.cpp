// The counter's money through the payment service: each action writes the
// requisition and its cash-book entry together, once.
#include "moneybooks.h"
#include "requisitionfixture.h"
#include "testregistry.h"

#include "data/intake/payment.h"
#include "data/intake/requisitionentry.h"

#include <QTest>

using namespace qv;
using qvtest::RequisitionDb;

namespace {

// Runs the action and returns the text of a Refusal it throws, or an empty string when the action
// completes. Other exceptions propagate and fail the test.
QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const data::Refusal &r) {
        return r.text();
    }
    return QString();
}

} // namespace

// Drives PaymentService and RequisitionEntry directly on the fixture's session, without any
// widgets.
class PaymentServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 100,00 with 40,00 received: in part, one entry of 40; the settlement
    // books the 60 left, pays in full and is logged; a second one is refused.
    void cashInPartThenSettle()
    {
        RequisitionDb lab;
        lab.pricedRequisition(100.0);
        data::PaymentService pay(lab.session());
        // Amounts are in cents, ordered PRECO, discount, received: 100,00 with nothing off and
        // 40,00 received. The final date is the day the cashing is checked against.
        const core::Cashing c = pay.cash(RequisitionDb::kCode, {10000, 0, 4000}, "DI", std::nullopt,
                                         "exames pendentes", QDate(2026, 12, 13));
        QCOMPARE(c.pago, QString("NÃO"));
        QCOMPARE(lab.column("SALDO").toDouble(), 60.0);
        QCOMPARE(lab.column("PAGO").toString(), QString("NÃO"));
        QCOMPARE(data::text(lab.column("OBS")), QString("exames pendentes"));
        QCOMPARE(lab.count("select count(*) from caixa where doc = :d and credito = 40 and forma = 'DI'",
                           {{":d", RequisitionDb::kCode}}),
                 1);
        // cashed already: refused, nothing more written
        QCOMPARE(refusalOf([&] { pay.cash(RequisitionDb::kCode, {10000, 0, 0}, "DI", std::nullopt, {}); }),
                 QString("O Caixa já foi lançado. Para completar o valor devido, clique no botão Acerto!"));

        // settle returns the amount it booked, here the 6000 cents still owed.
        QCOMPARE(pay.settle(RequisitionDb::kCode, 6000, "CH", std::nullopt, QDate(2026, 12, 14)), core::Cents(6000));
        QCOMPARE(lab.column("PAGO").toString(), QString("SIM"));
        QCOMPARE(lab.column("SINAL").toDouble(), 100.0);
        QCOMPARE(lab.column("SALDO").toDouble(), 0.0);
        QCOMPARE(lab.count("select count(*) from caixa where historico = 'Acerto PG - REX' and credito = 60"), 1);
        // Each settlement also writes one row to logs, keyed by the requisition code in codint.
        QCOMPARE(lab.count("select count(*) from logs where atividade = 'Acerto em DB de cliente: ' and codint = :d",
                           {{":d", RequisitionDb::kCode}}),
                 1);
        // SALDO is 0 now, so a second settlement has nothing left to collect.
        QCOMPARE(refusalOf([&] { pay.settle(RequisitionDb::kCode, 6000, "DI", std::nullopt); }),
                 QString("Paciente não tem débito com o laboratório!"));
        QCOMPARE(lab.count("select count(*) from caixa"), 2);
    }

    // Refusals write nothing: no exams, too much received, no form, a
    // post-dated cheque without its date.
    void refusalsWriteNothing()
    {
        RequisitionDb lab;
        // A requisition with no exam lines, so there is nothing to charge.
        lab.requisition();
        data::PaymentService pay(lab.session());
        QCOMPARE(refusalOf([&] { pay.cash(RequisitionDb::kCode, {0, 0, 0}, "DI", std::nullopt, {}); }),
                 QString("Não existe nenhum exame cadastrado ou não foi lançado o valor recebido!"));
        lab.line("GLI", "GLICOSE", 50.0, 100);
        // Receiving 50,01 against 50,00 owed is refused; only the presence of a refusal is
        // checked, not its text.
        QVERIFY(!refusalOf([&] { pay.cash(RequisitionDb::kCode, {5000, 0, 5001}, "DI", std::nullopt, {}); }).isEmpty());
        QCOMPARE(refusalOf([&] { pay.cash(RequisitionDb::kCode, {5000, 0, 0}, "", std::nullopt, {}); }),
                 QString("Cadastro incompleto!"));
        // Form "PR" needs a pre-date, and std::nullopt supplies none.
        QCOMPARE(refusalOf([&] { pay.cash(RequisitionDb::kCode, {5000, 0, 0}, "PR", std::nullopt, {}); }),
                 QString("Informe a data do pré-datado."));
        QVERIFY(lab.column("PAGO").toString().isEmpty());
        QCOMPARE(lab.count("select count(*) from caixa"), 0);
    }

    // A post-dated cheque is booked on its date.
    void postDatedChequeIsBookedOnItsDate()
    {
        RequisitionDb lab;
        lab.pricedRequisition(80.0);
        // The pre-date lies after the cashing day passed last, and the entry is dated on it. The
        // check covers both DATA and DATA_PRE.
        data::PaymentService(lab.session())
            .cash(RequisitionDb::kCode, {8000, 0, 0}, "PR", QDate(2027, 1, 10), {}, QDate(2026, 12, 13));
        QCOMPARE(lab.value("select data from caixa").toDate(), QDate(2027, 1, 10));
        QCOMPARE(lab.value("select data_pre from caixa").toDate(), QDate(2027, 1, 10));
        QCOMPARE(lab.column("PAGO").toString(), QString("SIM"));
    }

    // The percentage discount: DESCONTO and SINAL stored; cashing then pays
    // the net amount in full.
    void acceptedDiscountThenCash()
    {
        RequisitionDb lab;
        lab.pricedRequisition(100.0);
        data::PaymentService pay(lab.session());
        // 10 % of 10000 cents is 1000, stored as DESCONTO 10 and SINAL 90.
        pay.acceptDiscount(RequisitionDb::kCode, *core::percentDiscount(10000, "10"));
        QCOMPARE(lab.column("DESCONTO").toDouble(), 10.0);
        QCOMPARE(lab.column("SINAL").toDouble(), 90.0);
        // 9000 received equals 10000 − 1000, so nothing is left owed.
        const core::Cashing c = pay.cash(RequisitionDb::kCode, {10000, 1000, 9000}, "CA", std::nullopt, {});
        QCOMPARE(c.saldo, core::Cents(0));
        QCOMPARE(lab.column("PAGO").toString(), QString("SIM"));
        // Once the requisition is cashed, any discount is refused whatever its values.
        QCOMPARE(refusalOf([&] { pay.acceptDiscount(RequisitionDb::kCode, {100, 9900}); }),
                 QString("O Caixa já foi lançado."));
    }

    // A plan-billed requisition gets one "CV" entry of what the plan pays
    // (the net amount), also when cashed again after a reopening that
    // deleted it; with its entry still standing it is not cashed again.
    void planBilledHasOneEntry()
    {
        RequisitionDb lab;
        lab.pricedRequisition(45.5, {{"FATURADO", "S"}});
        data::PaymentService pay(lab.session());
        // No form is passed: the plan's entry is booked as "CV" for the amount the plan pays.
        pay.cashPlanBilled(RequisitionDb::kCode, {4550, 0, 0});
        QCOMPARE(lab.column("PAGO").toString(), QString("SIM"));
        QCOMPARE(lab.column("SINAL").toDouble(), 45.5);
        QCOMPARE(lab.count("select count(*) from caixa where forma = 'CV' and credito = 45.5 and faturado = 'S'"), 1);
        // Clearing only PAGO leaves the "CV" entry in place, and that standing entry is what
        // refuses a second plan cashing.
        data::exec(lab.db(), "update paciente set pago = null");
        QCOMPARE(refusalOf([&] { pay.cashPlanBilled(RequisitionDb::kCode, {4550, 0, 0}); }),
                 QString("Esta requisição já tem lançamento no caixa. Exclua esse lançamento na tela do Caixa antes "
                         "de lançar de novo."));
        QCOMPARE(lab.count("select count(*) from caixa"), 1);

        data::exec(lab.db(), "delete from caixa");
        // With the entry deleted, cashing is accepted again: 4550 − 550 = 4000 cents, one entry of
        // 40.
        pay.cashPlanBilled(RequisitionDb::kCode, {4550, 550, 0});
        QCOMPARE(lab.column("SINAL").toDouble(), 40.0); // paid in full: SINAL = PRECO - DESCONTO
        QCOMPARE(lab.count("select count(*) from caixa where forma = 'CV' and credito = 40"), 1);
    }

    // The cashier was shown 60,00; meanwhile another workstation removed an
    // exam (15,00 left) or cashed the requisition another way. Each action
    // of the counter is refused and writes nothing.
    void staleAmountsAreRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("payment panel") << "cash";
        QTest::newRow("Caixa's check") << "cashing";
        QTest::newRow("plan billed") << "plan";
        QTest::newRow("percentage discount") << "discount";
        QTest::newRow("settlement") << "settle";
    }
    void staleAmountsAreRefused()
    {
        QFETCH(QString, action);
        RequisitionDb lab;
        // The plan-billed row needs FATURADO "S"; the other rows need a requisition paid at the
        // counter.
        lab.sixtyInTwoExams(action == "plan" ? "S" : "N");
        data::PaymentService pay(lab.session());
        data::RequisitionEntry other(lab.session(), RequisitionDb::kCode); // the other workstation
        const QString code = RequisitionDb::kCode;
        // Used only by the settlement row, where it holds the owed amount as the cashier saw it.
        core::Cents shownOwed = 0;
        if (action == "settle") {
            // Receiving 40 of 60 leaves 20,00 owed, and that is read as shown. After the reopen,
            // receiving 50 leaves 10,00, so settling the remembered 20,00 is stale.
            pay.cash(code, {6000, 0, 4000}, "DI", std::nullopt, {}); // 20,00 owed, shown
            shownOwed = pay.read(code).owed();
            other.reopen();
            pay.cash(code, {6000, 0, 5000}, "DI", std::nullopt, {}); // now 10,00
        } else {
            QCOMPARE(pay.read(code).preco, core::Cents(6000));
            other.removeExam("GLI");
        }
        // PAGO, SINAL, DESCONTO and PRECO are joined with the cash-book count and sum into one
        // string, so any write by the refused action shows up as a difference.
        const QString before = lab.value("select pago || '/' || sinal || '/' || desconto || '/' || preco "
                                         "from paciente").toString()
                               + lab.value("select count(*) || '/' || coalesce(sum(credito), 0) from caixa").toString();

        // Every row acts on the 6000 the cashier saw, even though the lines now sum to 1500 (or,
        // for settlement, 10,00 is owed instead of 20,00).
        const QString refusal = refusalOf([&] {
            if (action == "cash")
                pay.cash(code, {6000, 0, 0}, "DI", std::nullopt, {});
            else if (action == "cashing")
                pay.cashing(code, {6000, 0, 0});
            else if (action == "plan")
                pay.cashPlanBilled(code, {6000, 0, 0});
            else if (action == "discount")
                pay.acceptDiscount(code, *core::percentDiscount(6000, "10"));
            else
                pay.settle(code, shownOwed, "DI", std::nullopt);
        });
        QCOMPARE(refusal, QString("O valor da requisição mudou em outra estação; confira e grave de novo."));
        QCOMPARE(lab.value("select pago || '/' || sinal || '/' || desconto || '/' || preco from paciente").toString()
                     + lab.value("select count(*) || '/' || coalesce(sum(credito), 0) from caixa").toString(),
                 before);
        QCOMPARE(qvtest::moneyBooksError(lab.db(), code), QString());
    }

    // Any order of the counter's and the exam list's actions leaves the
    // books right: PRECO the lines' sum, "SIM" with SINAL = PRECO -
    // DESCONTO, and the cash entries adding up to what was charged for the
    // final lines (none while open). A step written "-step" is refused.
    void theBooksAlwaysBalance_data()
    {
        QTest::addColumn<QString>("faturado");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<qint64>("charged"); // the cash entries at the end, in cents
        QTest::addColumn<int>("entries");
        QTest::newRow("exam removed after cashing")
            << "N" << QStringList{"cash", "-remove:HEM", "reopen", "remove:HEM", "cash"} << qint64(4500) << 1;
        QTest::newRow("settled, reopened, exam added")
            << "N" << QStringList{"part:2000", "settle", "reopen", "add:URE", "cash"} << qint64(6725) << 1;
        QTest::newRow("cashed twice") << "N"
                                      << QStringList{"cash", "-cash", "-add:URE", "-settle", "reopen", "-reopen",
                                                     "add:URE", "cash"}
                                      << qint64(6725) << 1;
        // The first partial entry is deleted by the reopen; 30,00 received plus a settlement of
        // 30,00 give two entries totalling 60,00.
        QTest::newRow("in part twice") << "N"
                                       << QStringList{"part:1000", "-remove:GLI", "reopen", "part:3000", "settle"}
                                       << qint64(6000) << 2;
        // A plan cashing cannot be repeated while its entry stands; after the reopen and the
        // removal of GLI, the plan pays the 15,00 left.
        QTest::newRow("plan billed") << "S" << QStringList{"plan", "-plan", "reopen", "remove:GLI", "plan"}
                                     << qint64(1500) << 1;
        // The reopen deletes the cash entry and no cashing follows, so nothing remains booked.
        QTest::newRow("left open") << "N" << QStringList{"cash", "reopen", "remove:GLI"} << qint64(0) << 0;
    }
    void theBooksAlwaysBalance()
    {
        QFETCH(QString, faturado);
        QFETCH(QStringList, steps);
        QFETCH(qint64, charged);
        QFETCH(int, entries);
        RequisitionDb lab;
        lab.sixtyInTwoExams(faturado);
        // URE exists as an exam but is not a line of the requisition until an "add:URE" step.
        lab.exam("URE", "UREIA", {{"TAB1", "T1"}, {"CH1", 14.5}});
        const QString code = RequisitionDb::kCode;
        data::PaymentService pay(lab.session());
        data::RequisitionEntry entry(lab.session(), code);

        // Each step is taken by value so its "-" prefix can be stripped before it is parsed.
        for (QString step : steps) {
            const bool refused = step.startsWith('-');
            step.remove(0, refused ? 1 : 0);
            const QString what = step.section(':', 0, 0);
            // section(':', 1) returns everything after the first colon, and an empty string for
            // steps without one.
            const QString arg = step.section(':', 1);
            // reopen and addExam report failure through their return value instead of a Refusal,
            // so done being false counts as refused too.
            bool done = true;
            const QString refusal = refusalOf([&] {
                // The money is read afresh before each step, so every action uses current amounts
                // and can only be refused for its own reason.
                const data::CounterMoney m = pay.read(code);
                if (what == "cash")
                    pay.cash(code, {m.preco, 0, 0}, "DI", std::nullopt, {});
                else if (what == "part")
                    pay.cash(code, {m.preco, 0, arg.toLongLong()}, "CA", std::nullopt, {});
                else if (what == "settle")
                    pay.settle(code, m.owed(), "DI", std::nullopt);
                else if (what == "plan")
                    pay.cashPlanBilled(code, {m.preco, 0, 0});
                else if (what == "reopen")
                    done = entry.reopen();
                else if (what == "add")
                    done = entry.addExam(arg).added;
                else if (what == "remove")
                    entry.removeExam(arg);
            });
            // A step must be refused exactly when it is written with "-".
            QVERIFY2((!refusal.isEmpty() || !done) == refused, qPrintable(step + ": " + refusal));
            // The books are checked after every step, refused ones included.
            const QString wrong = qvtest::moneyBooksError(lab.db(), code);
            QVERIFY2(wrong.isEmpty(), qPrintable(step + ": " + wrong));
        }
        // The sum is turned into cents with qRound64 so floating error (67.25 × 100, say) cannot
        // miss the expected integer.
        QCOMPARE(qRound64(lab.value("select coalesce(sum(credito), 0) from caixa").toDouble() * 100), charged);
        QCOMPARE(lab.count("select count(*) from caixa"), entries);
    }

    void rightIsChecked()
    {
        RequisitionDb lab;
        // BIA's CADASTRO is "N", so she lacks the right the fixture's ANA holds.
        lab.insert("senhas", {{"USUARIO", "BIA"}, {"SENHA", "x"}, {"CADASTRO", "N"}});
        data::Session other(lab.db(), "BIA");
        // Rights are loaded before the service is built; its constructor is expected to throw
        // AccessDenied when the right is missing.
        other.refreshRights();
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, data::PaymentService{other});
    }
};
QV_TEST(PaymentServiceTest)

#include "tst_payment.moc"
