// The counter's money through the payment service: each action writes the
// requisition and its cash-book entry together, once.
#include "requisitionfixture.h"
#include "testregistry.h"

#include "data/intake/payment.h"

#include <QTest>

using namespace qv;
using qvtest::RequisitionDb;

namespace {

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

class PaymentServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 100,00 with 40,00 received: in part, one entry of 40; the settlement
    // books the 60 left, pays in full and is logged; a second one is refused.
    void cashInPartThenSettle()
    {
        RequisitionDb lab;
        lab.requisition({{"PRECO", 100.0}});
        data::PaymentService pay(lab.session());
        const core::Cashing c = pay.cash(RequisitionDb::kCode, 0, 4000, "DI", std::nullopt, "exames pendentes",
                                         QDate(2026, 12, 13));
        QCOMPARE(c.pago, QString("NÃO"));
        QCOMPARE(lab.column("SALDO").toDouble(), 60.0);
        QCOMPARE(lab.column("PAGO").toString(), QString("NÃO"));
        QCOMPARE(data::text(lab.column("OBS")), QString("exames pendentes"));
        QCOMPARE(lab.count("select count(*) from caixa where doc = :d and credito = 40 and forma = 'DI'",
                           {{":d", RequisitionDb::kCode}}),
                 1);
        // cashed already: refused, nothing more written
        QCOMPARE(refusalOf([&] { pay.cash(RequisitionDb::kCode, 0, 0, "DI", std::nullopt, {}); }),
                 QString("O Caixa já foi lançado. Para completar o valor devido, clique no botão Acerto!"));

        QCOMPARE(pay.settle(RequisitionDb::kCode, "CH", std::nullopt, QDate(2026, 12, 14)), core::Cents(6000));
        QCOMPARE(lab.column("PAGO").toString(), QString("SIM"));
        QCOMPARE(lab.column("SINAL").toDouble(), 100.0);
        QCOMPARE(lab.column("SALDO").toDouble(), 0.0);
        QCOMPARE(lab.count("select count(*) from caixa where historico = 'Acerto PG - REX' and credito = 60"), 1);
        QCOMPARE(lab.count("select count(*) from logs where atividade = 'Acerto em DB de cliente: ' and codint = :d",
                           {{":d", RequisitionDb::kCode}}),
                 1);
        QCOMPARE(refusalOf([&] { pay.settle(RequisitionDb::kCode, "DI", std::nullopt); }),
                 QString("Paciente não tem débito com o laboratório!"));
        QCOMPARE(lab.count("select count(*) from caixa"), 2);
    }

    // Refusals write nothing: no exams, too much received, no form, a
    // post-dated cheque without its date.
    void refusalsWriteNothing()
    {
        RequisitionDb lab;
        lab.requisition();
        data::PaymentService pay(lab.session());
        QCOMPARE(refusalOf([&] { pay.cash(RequisitionDb::kCode, 0, 0, "DI", std::nullopt, {}); }),
                 QString("Não existe nenhum exame cadastrado ou não foi lançado o valor recebido!"));
        data::exec(lab.db(), "update paciente set preco = 50");
        QVERIFY(!refusalOf([&] { pay.cash(RequisitionDb::kCode, 0, 5001, "DI", std::nullopt, {}); }).isEmpty());
        QCOMPARE(refusalOf([&] { pay.cash(RequisitionDb::kCode, 0, 0, "", std::nullopt, {}); }),
                 QString("Cadastro incompleto!"));
        QCOMPARE(refusalOf([&] { pay.cash(RequisitionDb::kCode, 0, 0, "PR", std::nullopt, {}); }),
                 QString("Informe a data do pré-datado."));
        QVERIFY(lab.column("PAGO").toString().isEmpty());
        QCOMPARE(lab.count("select count(*) from caixa"), 0);
    }

    // A post-dated cheque is booked on its date.
    void postDatedChequeIsBookedOnItsDate()
    {
        RequisitionDb lab;
        lab.requisition({{"PRECO", 80.0}});
        data::PaymentService(lab.session())
            .cash(RequisitionDb::kCode, 0, 0, "PR", QDate(2027, 1, 10), {}, QDate(2026, 12, 13));
        QCOMPARE(lab.value("select data from caixa").toDate(), QDate(2027, 1, 10));
        QCOMPARE(lab.value("select data_pre from caixa").toDate(), QDate(2027, 1, 10));
        QCOMPARE(lab.column("PAGO").toString(), QString("SIM"));
    }

    // The percentage discount: DESCONTO and SINAL stored; cashing then pays
    // the net amount in full.
    void acceptedDiscountThenCash()
    {
        RequisitionDb lab;
        lab.requisition({{"PRECO", 100.0}});
        data::PaymentService pay(lab.session());
        pay.acceptDiscount(RequisitionDb::kCode, *core::percentDiscount(10000, "10"));
        QCOMPARE(lab.column("DESCONTO").toDouble(), 10.0);
        QCOMPARE(lab.column("SINAL").toDouble(), 90.0);
        const core::Cashing c = pay.cash(RequisitionDb::kCode, 1000, 9000, "CA", std::nullopt, {});
        QCOMPARE(c.saldo, core::Cents(0));
        QCOMPARE(lab.column("PAGO").toString(), QString("SIM"));
        QCOMPARE(refusalOf([&] { pay.acceptDiscount(RequisitionDb::kCode, {100, 9900}); }),
                 QString("O Caixa já foi lançado."));
    }

    // A plan-billed requisition gets one "CV" entry, also when cashed again
    // after a reopening that deleted it, and none added when one is there.
    void planBilledHasOneEntry()
    {
        RequisitionDb lab;
        lab.requisition({{"PRECO", 45.5}, {"FATURADO", "S"}});
        data::PaymentService pay(lab.session());
        pay.cashPlanBilled(RequisitionDb::kCode, 0);
        QCOMPARE(lab.column("PAGO").toString(), QString("SIM"));
        QCOMPARE(lab.column("SINAL").toDouble(), 45.5);
        QCOMPARE(lab.count("select count(*) from caixa where forma = 'CV' and credito = 45.5 and faturado = 'S'"), 1);
        data::exec(lab.db(), "update paciente set pago = null");
        pay.cashPlanBilled(RequisitionDb::kCode, 0);
        QCOMPARE(lab.count("select count(*) from caixa"), 1);
    }

    void rightIsChecked()
    {
        RequisitionDb lab;
        lab.insert("senhas", {{"USUARIO", "BIA"}, {"SENHA", "x"}, {"CADASTRO", "N"}});
        data::Session other(lab.db(), "BIA");
        other.refreshRights();
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, data::PaymentService{other});
    }
};
QV_TEST(PaymentServiceTest)

#include "tst_payment.moc"
