// The budget rules with no database: a typed amount read in hundredths,
// "Calcular" by value and by percentage with its refusals, and the header's
// money and delivery term as lines are added and removed.
#include "testregistry.h"

#include "core/budget.h"

#include <QTest>

using namespace qv::core;

namespace {

// Builds price slots from pairs of a 1-based slot number and a (table, units) pair, so slot k
// lands at index k-1; for example {{1, {"T1", 15}}} fills index 0 only, and every slot not named
// keeps its default value.
PriceSlots tableSlots(std::initializer_list<std::pair<int, std::pair<const char *, double>>> filled)
{
    PriceSlots s;
    for (const auto &[k, slot] : filled)
        s[size_t(k - 1)] = PriceSlot{QString::fromLatin1(slot.first), slot.second};
    return s;
}

} // namespace

// Exercises the core budget functions directly, with plain values in cents and no database or
// screen.
class BudgetRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the text as typed, the kind of reading expected and the amount in hundredths;
    // the Empty and Invalid rows expect a value of 0.
    void typedAmountsInHundredths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("hundredths");
        // The kinds are held as int because the column is int and the test casts t.kind to int
        // before comparing.
        const int number = TypedHundredths::Number, invalid = TypedHundredths::Invalid, empty = TypedHundredths::Empty;
        QTest::newRow("comma cents") << "10,10" << number << qint64(1010);
        // A point followed by two digits is read as the decimal mark, while at 107 and 108 a point
        // followed by three digits is read as a thousands separator: "1.234" is 123400 hundredths,
        // not 1,234.
        QTest::newRow("point cents") << "10.10" << number << qint64(1010);
        QTest::newRow("one decimal") << " 7,5 " << number << qint64(750);
        QTest::newRow("no whole part") << ",5" << number << qint64(50);
        QTest::newRow("whole") << "200" << number << qint64(20000);
        QTest::newRow("thousands") << "1.234,56" << number << qint64(123456);
        QTest::newRow("thousands, no cents") << "1.234" << number << qint64(123400);
        // Thirteen whole digits with cents are read exactly, as 999999999999999 hundredths, while
        // fourteen whole digits at 119 are refused, so the limit falls between the two.
        QTest::newRow("large, exact") << "9999999999999,99" << number << qint64(999999999999999);
        QTest::newRow("negative") << "-3" << number << qint64(-300);
        QTest::newRow("empty") << "" << empty << qint64(0);
        QTest::newRow("blank") << "   " << empty << qint64(0);
        QTest::newRow("letters") << "abc" << invalid << qint64(0);
        QTest::newRow("letters after digits") << "12a" << invalid << qint64(0);
        // A third decimal is refused outright rather than rounded to cents.
        QTest::newRow("three decimals") << "10,101" << invalid << qint64(0);
        QTest::newRow("two commas") << "1,2,3" << invalid << qint64(0);
        QTest::newRow("bad grouping") << "1.23.4" << invalid << qint64(0);
        QTest::newRow("sign alone") << "-" << invalid << qint64(0);
        QTest::newRow("too many digits") << "99999999999999" << invalid << qint64(0);
    }

    void typedAmountsInHundredths()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(qint64, hundredths);
        const TypedHundredths t = parseHundredths(typed);
        QCOMPARE(int(t.kind), kind);
        // The value is compared on every row, so a refused or empty reading must leave it at 0.
        QCOMPARE(t.value, hundredths);
    }

    void calculate_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<qint64>("desconto");
        QTest::addColumn<qint64>("saldo");
        // 10 % of 20000 cents gives a desconto of 2000 and a saldo of 18000; the same 2000 comes
        // from typing "20" as a value, because a typed value is in reais.
        QTest::newRow("10 % of 200,00") << qint64(20000) << "10" << true << QString() << qint64(2000) << qint64(18000);
        QTest::newRow("20,00 off 200,00") << qint64(20000) << "20" << false << QString() << qint64(2000) << qint64(18000);
        QTest::newRow("typed 10,10") << qint64(20000) << "10,10" << false << QString() << qint64(1010) << qint64(18990);
        QTest::newRow("the whole total") << qint64(1010) << "10,10" << false << QString() << qint64(1010) << qint64(0);
        QTest::newRow("100 %") << qint64(20000) << "100" << true << QString() << qint64(20000) << qint64(0);
        QTest::newRow("zero") << qint64(20000) << "0" << false << QString() << qint64(0) << qint64(20000);
        // 10 % of 3333 cents is 333.3, which is kept as 333, so the saldo is 3000.
        QTest::newRow("percentage rounds to cents") << qint64(3333) << "10" << true << QString() << qint64(333)
                                                    << qint64(3000);
        // 15 % of 3333 cents is 499.95, which becomes 500, so the saldo is 2833.
        QTest::newRow("half a cent rounds up") << qint64(3333) << "15" << true << QString() << qint64(500)
                                               << qint64(2833);
        // On the refusal rows the money columns are placeholders only: calculate compares desconto
        // and saldo only when the outcome is ok().
        QTest::newRow("empty") << qint64(20000) << "" << false << kEmptyDiscount << qint64(0) << qint64(0);
        QTest::newRow("letters") << qint64(20000) << "dez" << false << kDiscountNotANumber << qint64(0) << qint64(0);
        QTest::newRow("negative") << qint64(20000) << "-5" << false << kDiscountNegative << qint64(0) << qint64(0);
        QTest::newRow("negative percentage") << qint64(20000) << "-5" << true << kDiscountNegative << qint64(0)
                                             << qint64(0);
        QTest::newRow("above the total") << qint64(20000) << "200,01" << false << kDiscountAboveTotal << qint64(0)
                                         << qint64(0);
        // A percentage above 100 gets the same message as a value above the total.
        QTest::newRow("above 100 %") << qint64(20000) << "100,01" << true << kDiscountAboveTotal << qint64(0)
                                     << qint64(0);
    }

    void calculate()
    {
        QFETCH(qint64, total);
        QFETCH(QString, typed);
        QFETCH(bool, percent);
        QFETCH(QString, problem);
        QFETCH(qint64, desconto);
        QFETCH(qint64, saldo);
        const DiscountOutcome d = calculateDiscount(total, typed, percent ? DiscountMode::Percent : DiscountMode::Value);
        // The problem text is compared on every row; an empty expected text marks a row that must
        // succeed.
        QCOMPARE(d.problem, problem);
        if (d.ok()) {
            QCOMPARE(d.desconto, desconto);
            QCOMPARE(d.saldo, saldo);
        }
    }

    // The line is priced by the plan's table like a requisition's; the total
    // grows by it and the delivery term is the largest; removing a line takes
    // its price off and leaves no discount the final amount does not take off.
    void linesMoveTheHeader()
    {
        // The plan prices through table T1 at 2,00 a unit, so 15 units give 15 × 2,00 = 30,00,
        // which is 3000 cents.
        const PlanPricing plan{QStringLiteral("T1"), 2.00};
        // The name is trimmed, its inner spaces are collapsed and it is upper-cased; the null date
        // and the user are passed through unchanged.
        NewBudget b = newBudget(17, QStringLiteral("  ana   maria "), QStringLiteral("001"), QDateTime(), "ORCA");
        QVERIFY(b.problem.isEmpty());
        QCOMPARE(b.header.nome, QStringLiteral("ANA MARIA"));
        BudgetHeader &h = b.header;

        // The line copies the number and the name from the header, so it must be built after
        // newBudget.
        const BudgetLine l1 = budgetLine(h, {"GLI", "GLICOSE", 2, tableSlots({{1, {"T1", 15}}})}, plan);
        QCOMPARE(l1.valor, std::optional<qint64>(3000));
        QCOMPARE(l1.cPaciente, qint64(17));
        QCOMPARE(l1.nome, QStringLiteral("ANA MARIA"));
        // The second argument is the line's delivery term; the price grows by 3000.
        addLine(h, l1, 2);
        QCOMPARE(h.preco, qint64(3000));

        // the last slot naming the table wins
        const BudgetLine l2 =
            budgetLine(h, {"HEM", "HEMOGRAMA", 5, tableSlots({{2, {"T1", 10}}, {7, {"T1", 50}}, {9, {"T2", 99}}})}, plan);
        // Slots 2 and 7 both name T1 and the later one prices the line: 50 × 2,00 = 100,00. Slot 9
        // names T2 and is ignored.
        QCOMPARE(l2.valor, std::optional<qint64>(10000));
        addLine(h, l2, 5);
        // no slot of the plan's table: no price, counts 0
        const BudgetLine l3 = budgetLine(h, {"URE", "UREIA", 3, tableSlots({{1, {"T2", 40}}})}, plan);
        QCOMPARE(l3.valor, std::nullopt);
        // An unpriced line adds nothing to preco, but its term of 3 still counts toward entrega.
        addLine(h, l3, 3);
        // A line with no delivery term, priced at 35 × 2,00 = 70,00.
        addLine(h, budgetLine(h, {"ALB", "ALBUMINA", std::nullopt, tableSlots({{1, {"T1", 35}}})}, plan), std::nullopt);
        // 3000 + 10000 + 0 + 7000 = 20000; entrega is 5, the largest of 2, 5 and 3, and the line
        // with no term does not lower it.
        QCOMPARE(h.preco, qint64(20000));
        QCOMPARE(h.entrega, 5);
        QCOMPARE(h.desconto, qint64(0));
        QCOMPARE(h.saldo, qint64(0)); // only "Calcular" and removal set it

        // This applies "Calcular" by hand, 10 % of 20000, and copies its desconto and saldo onto
        // the header.
        const DiscountOutcome d = calculateDiscount(h.preco, QStringLiteral("10"), DiscountMode::Percent);
        h.desconto = d.desconto;
        h.saldo = d.saldo;
        // Taking off the 3000 line leaves 17000; the discount is dropped to 0 and saldo equals the
        // new preco rather than 17000 − 2000. Entrega stays 5 because HEM still holds it.
        removeLine(h, l1);
        QCOMPARE(h.preco, qint64(17000));
        QCOMPARE(h.saldo, qint64(17000));
        QCOMPARE(h.desconto, qint64(0));
        QCOMPARE(h.entrega, 5);
    }

    void newBudgetNeedsNameAndPlan_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("conv");
        // A name of blanks counts as no name.
        QTest::newRow("no name") << "   " << "001";
        QTest::newRow("no plan") << "ANA" << "";
    }

    void newBudgetNeedsNameAndPlan()
    {
        QFETCH(QString, nome);
        QFETCH(QString, conv);
        // Both rows are refused with the same message.
        QCOMPARE(newBudget(1, nome, conv, QDateTime(), "ORCA").problem, kBudgetIncomplete);
    }
};
QV_TEST(BudgetRulesTest)

#include "tst_rules.moc"
