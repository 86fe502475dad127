// Money at the counter: typed amounts, the percentage discount, cashing and
// the booking of a payment form.
#include "testregistry.h"

#include "core/budget.h"
#include "core/payment.h"

#include <QTest>

using namespace qv::core;

// Registers std::optional<qint64> with Qt's meta-type system so that it can be held in a QVariant.
Q_DECLARE_METATYPE(std::optional<qint64>)

class PaymentRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Typed text is read into integer cents. The expected -1 stands for a refusal and matches
    // value_or(-1) in the test slot; this works because no accepted input yields a negative
    // amount.
    void typedAmountsAreCents_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("cents"); // -1: refused
        // In double arithmetic, 10.1 times 100 is just under 1010, so a truncating conversion
        // through a double would give 1009; this row requires exactly 1010.
        QTest::newRow("10,10 is exactly 1010") << "10,10" << qint64(1010);
        QTest::newRow("0,50") << "0,50" << qint64(50);
        QTest::newRow("one decimal") << "1234,5" << qint64(123450);
        // When three digits and a comma part follow a point, the point groups thousands, so
        // 1.234,56 is 123456 cents. As in 2.5 and 12.50 below, a point followed by one or two
        // digits is a decimal mark.
        QTest::newRow("thousands") << "1.234,56" << qint64(123456);
        QTest::newRow("point as decimal mark") << "2.5" << qint64(250);
        QTest::newRow("whole") << "100" << qint64(10000);
        // Surrounding blanks and the R$ prefix are stripped before the number is read.
        QTest::newRow("with R$ and blanks") << " R$ 60,00 " << qint64(6000);
        QTest::newRow("0,00") << "0,00" << qint64(0);
        // A capital O in place of a zero gets the whole input refused. A minus sign, an exponent,
        // trailing letters and an empty string are refused too.
        QTest::newRow("letters") << "1O,00" << qint64(-1);
        QTest::newRow("negative") << "-5,00" << qint64(-1);
        // More than two decimals are refused rather than rounded, whichever mark is used: 1,234567
        // and 10,005 both give no value.
        QTest::newRow("three decimals") << "1,234567" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("letters after") << "12a" << qint64(-1);
        QTest::newRow("point, two decimals") << "12.50" << qint64(1250);
        QTest::newRow("three decimals after a comma") << "10,005" << qint64(-1);
    }
    void typedAmountsAreCents()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        const std::optional<Cents> got = parseMoney(typed);
        QCOMPARE(got.value_or(-1), cents);
    }

    // Cents are written with a decimal comma and right-aligned to eight characters. The last case
    // needs nine characters and comes out at full length, not cut.
    void eightCharacterText()
    {
        QCOMPARE(moneyText8(6000), QString("   60,00"));
        QCOMPARE(moneyText8(5), QString("    0,05"));
        QCOMPARE(moneyText8(12345678), QString("123456,78"));
    }

    // Each row gives the subtotal in cents, the percentage as typed, and the expected discount and
    // net in cents. Refused rows carry -1, and their net is not read.
    void percentDiscount_data()
    {
        QTest::addColumn<qint64>("subtotal");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<qint64>("discount"); // -1: refused
        QTest::addColumn<qint64>("net");
        QTest::newRow("10 % of 100,00") << qint64(10000) << "10" << qint64(1000) << qint64(9000);
        // 12,5 % of 3333 cents is 416,625 cents, which rounds to 417 and leaves a net of 3333 -
        // 417 = 2916.
        QTest::newRow("12,5 % of 33,33 rounds to the cent") << qint64(3333) << "12,5" << qint64(417) << qint64(2916);
        QTest::newRow("0 %") << qint64(5000) << "0" << qint64(0) << qint64(5000);
        QTest::newRow("over 100 %") << qint64(5000) << "101" << qint64(-1) << qint64(0);
        QTest::newRow("letters") << qint64(5000) << "dez" << qint64(-1) << qint64(0);
        // 10 % of 1005 cents is 100,5 and 5 % of 10 cents is 0,5. Both go up, to 101 and to 1.
        QTest::newRow("10 % of 10,05: half a cent up") << qint64(1005) << "10" << qint64(101) << qint64(904);
        QTest::newRow("15 % of 33,33: half a cent up") << qint64(3333) << "15" << qint64(500) << qint64(2833);
        QTest::newRow("5 % of 0,10: half a cent up") << qint64(10) << "5" << qint64(1) << qint64(9);
        // Unlike typed money, the percentage '1.000' reads as a thousand and is refused for being
        // over 100 %. A point followed by one decimal, as in 12.5, is still a decimal mark.
        QTest::newRow("\"1.000\" is a thousand") << qint64(5000) << "1.000" << qint64(-1) << qint64(0);
        QTest::newRow("point as decimal mark") << qint64(10000) << "12.5" << qint64(1250) << qint64(8750);
        // A percentage may have at most two decimals.
        QTest::newRow("three decimals") << qint64(10000) << "10,125" << qint64(-1) << qint64(0);
        QTest::newRow("negative") << qint64(10000) << "-5" << qint64(-1) << qint64(0);
    }
    void percentDiscount()
    {
        QFETCH(qint64, subtotal);
        QFETCH(QString, percent);
        QFETCH(qint64, discount);
        QFETCH(qint64, net);
        const auto d = qv::core::percentDiscount(subtotal, percent);
        // Whether a value came back must match whether a discount is expected, and the fields are
        // compared only when one did.
        QCOMPARE(d.has_value(), discount >= 0);
        if (d) {
            QCOMPARE(d->discount, discount);
            QCOMPARE(d->net, net);
        }
    }

    // The counter and the budget take the same percentage of the same amount:
    // one parser and one rounding, over every amount up to 30,00 and the
    // percentages people type.
    void counterAndBudgetAgree()
    {
        // The list mixes commas, a grouped thousand and letters, so refusals are compared as well
        // as roundings. 3000 amounts times 13 percentages make 39000 pairs.
        const QStringList typed{"1", "2,5", "5", "7,5", "10", "12,5", "15", "17,5", "33,33", "50", "99,99", "1.000", "abc"};
        int differ = 0;
        for (qint64 amount = 1; amount <= 3000; ++amount)
            for (const QString &p : typed) {
                const auto counter = qv::core::percentDiscount(amount, p);
                const auto budget = qv::core::calculateDiscount(amount, p, qv::core::DiscountMode::Percent);
                // A pair counts as differing when one side accepts and the other refuses, or when
                // both accept with different discounts. The net is not compared here.
                if (counter.has_value() != budget.ok() || (counter && counter->discount != budget.desconto))
                    ++differ;
            }
        QCOMPARE(differ, 0);
    }

    // Cashing: nothing typed as received means the net amount in full; a
    // sub-cent difference between the stored subtotal and a typed amount
    // cannot leave a debt, as both are cents.
    void cashing_data()
    {
        // All money columns are in cents. sinal is what is taken now, saldo is what remains of the
        // net, and pago is the paid-flag text.
        QTest::addColumn<qint64>("preco");
        QTest::addColumn<qint64>("desconto");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("sinal"); // -1: refused
        QTest::addColumn<qint64>("saldo");
        QTest::addColumn<QString>("pago");
        // A received amount of 0 means nothing typed, so the whole net, 10000 - 1000 = 9000, is
        // taken; the balance is 0 and the flag is 'SIM'.
        QTest::newRow("nothing typed: the net in full") << qint64(10000) << qint64(1000) << qint64(0) << qint64(9000)
                                                        << qint64(0) << "SIM";
        // 4000 received against a net of 10000 leaves 6000 and the 'NÃO' flag.
        QTest::newRow("40 of 100: in part") << qint64(10000) << qint64(0) << qint64(4000) << qint64(4000)
                                            << qint64(6000) << "NÃO";
        QTest::newRow("exactly the net") << qint64(3333) << qint64(333) << qint64(3000) << qint64(3000) << qint64(0)
                                         << "SIM";
        // Receiving more than the net, or giving a discount above the subtotal, is refused with a
        // message instead of a result.
        QTest::newRow("more than owed") << qint64(10000) << qint64(0) << qint64(10001) << qint64(-1) << qint64(0) << "";
        QTest::newRow("discount above the subtotal") << qint64(1000) << qint64(1001) << qint64(0) << qint64(-1)
                                                     << qint64(0) << "";
    }
    void cashing()
    {
        QFETCH(qint64, preco);
        QFETCH(qint64, desconto);
        QFETCH(qint64, received);
        QFETCH(qint64, sinal);
        QFETCH(qint64, saldo);
        QFETCH(QString, pago);
        const auto outcome = cash(preco, desconto, received);
        // cash returns a variant holding either a Cashing or a MoneyRefusal. get_if yields null
        // for the refusal, which is what an expected sinal of -1 predicts.
        const Cashing *c = std::get_if<Cashing>(&outcome);
        QCOMPARE(c != nullptr, sinal >= 0);
        if (c) {
            QCOMPARE(c->sinal, sinal);
            QCOMPARE(c->saldo, saldo);
            QCOMPARE(c->pago, pago);
        } else {
            QVERIFY(!std::get<MoneyRefusal>(outcome).message.isEmpty());
        }
    }

    // A post-dated cheque is booked on its date, which must be given; other
    // forms today; the settlement offers fewer forms.
    void bookings()
    {
        // Today is fixed so that the expected dates do not depend on the clock.
        const QDate today(2026, 12, 13);
        // Returns the booking date as dd/MM/yyyy, or else the refusal message, so that each case
        // compares against a single string.
        auto day = [&](const QString &forma, std::optional<QDate> pre, bool settlement) -> QString {
            const auto b = booking(forma, pre, today, settlement);
            if (const auto *r = std::get_if<MoneyRefusal>(&b))
                return r->message;
            return std::get<Booking>(b).data.toString("dd/MM/yyyy");
        };
        QCOMPARE(day("DI", std::nullopt, false), QString("13/12/2026"));
        // Form codes are matched without regard to case, so 'pr' is handled like 'PR'.
        QCOMPARE(day("pr", QDate(2027, 1, 10), false), QString("10/01/2027"));
        QCOMPARE(day("PR", std::nullopt, false), QString("Informe a data do pré-datado."));
        // A pre-dated date before today is refused, while a later date becomes the booking date.
        QCOMPARE(day("PR", QDate(2026, 12, 1), false), QString("A data do pré-datado não pode ser anterior a hoje."));
        // An empty form gives one message. In settlement mode, a form code outside its list gives
        // another.
        QCOMPARE(day("", std::nullopt, false), QString("Cadastro incompleto!"));
        QCOMPARE(day("NP", std::nullopt, true), QString("Dados incompletos!"));
        QCOMPARE(day("CA", std::nullopt, true), QString("13/12/2026"));
    }
};
QV_TEST(PaymentRulesTest)

#include "tst_payment.moc"
