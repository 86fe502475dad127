// The formula evaluator, the one-decimal rounding of formula values and the
// administration command that tries a formula. Formulas of the shared tables
// are written with a decimal point and run in both a decimal-point locale and
// the decimal-comma locale of the application.
#include "core/formula/calcexpress.h"
#include "core/formula/formulacommand.h"
#include "core/formula/resultvalue.h"
#include "testregistry.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

using qv::core::FormulaError;
using qv::core::TCalcExpress;
using Kind = FormulaError::Kind;

// Registers the error kind with Qt's type system, so errors_data can declare a column of it and
// errors can fetch it with QFETCH.
Q_DECLARE_METATYPE(FormulaError::Kind)

namespace {

// The application's locale, where a decimal number is written with a comma: "1,5" is one and a
// half, and "1.5" is refused by the evaluator and by readResultNumber.
const QLocale kComma(QLocale::Portuguese, QLocale::Brazil);
const QLocale kPoint = QLocale::c();

// Any name other than "pt_BR" gives the decimal-point locale, so the "C" rows, and any misspelt
// name, read numbers with a point.
QLocale localeNamed(const QString &name)
{
    return name == QLatin1String("pt_BR") ? kComma : kPoint;
}

// Adds a row for the decimal-point locale and one for the decimal-comma
// locale, where the formula's decimal points become commas.
template <typename... Rest>
void addInBothLocales(const char *tag, const QString &formula, const Rest &...rest)
{
    ((QTest::addRow("C: %s", tag) << QStringLiteral("C") << formula) << ... << rest);
    // The fold above adds the locale and the formula, then each of `rest` in order, so `rest` must
    // match the columns after the formula one for one. Here every point becomes a comma:
    // "1.5e2+2e-1+1e+1" becomes "1,5e2+2e-1+1e+1". A formula without a point, such as "2E3", gives
    // two rows with the same text.
    QString comma = formula;
    comma.replace(u'.', u',');
    ((QTest::addRow("pt_BR: %s", tag) << QStringLiteral("pt_BR") << comma) << ... << rest);
}

// Widens each value to long double and keeps the order: position i is the value of names[i], as
// the evaluator reads it.
std::vector<long double> toArgs(const QList<double> &values)
{
    return {values.begin(), values.end()};
}

// A new evaluator for each row, so no formula or list carries over between rows. The formula is
// set before the variables, and variablesParseAgain shows that setting the list parses the formula
// again. A FormulaError from either call, or from calc, goes to the caller.
long double calculate(const QString &locale, const QString &formula, const QStringList &names,
                      const QList<double> &values)
{
    TCalcExpress calc(localeNamed(locale));
    calc.setFormula(formula);
    calc.setVariables(names);
    return calc.calc(toArgs(values));
}

// Relative tolerance of 1e-15 when the expected value is larger than 1 in size, absolute below it.
// Example: expected pi/2 ≈ 1.5708 allows about 1.6e-15, and expected 0 allows 1e-15. This absorbs
// results such as sin of a rounded pi/2, which are not exactly 1.
bool near(long double got, long double expected)
{
    return std::fabs(got - expected) <= 1e-15L * std::max(1.0L, std::fabs(expected));
}

} // namespace

// Data-driven: QTest runs each slot once per row that its _data slot added, and names the failing
// row by its tag, which starts with "C: " or "pt_BR: ".
class TestFormula : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a locale, a formula, the variable names, their values in the same order, and
    // the value expected within near().
    void values_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("expected");

        const QStringList a{QStringLiteral("a")};
        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        // pi rounded to a double; the arguments built from it are inexact, so the trigonometric
        // rows depend on the tolerance of near().
        const double pi = std::numbers::pi;

        addInBothLocales("zero", "0", QStringList{}, QList<double>{}, 0.0);
        addInBothLocales("precedence", "1+2*3-4/2", QStringList{}, QList<double>{}, 5.0);
        addInBothLocales("group", "(1+2)*3", QStringList{}, QList<double>{}, 9.0);
        addInBothLocales("minus left to right", "10-4-3", QStringList{}, QList<double>{}, 3.0);
        addInBothLocales("divide left to right", "8/4/2", QStringList{}, QList<double>{}, 1.0);
        addInBothLocales("decimal literal", "1.5*2", QStringList{}, QList<double>{}, 3.0);
        addInBothLocales("exponent literal", "1.5e2+2e-1+1e+1", QStringList{}, QList<double>{}, 160.2);
        addInBothLocales("upper-case exponent", "2E3", QStringList{}, QList<double>{}, 2000.0);
        addInBothLocales("blanks", "  1 +   2 ", QStringList{}, QList<double>{}, 3.0);

        // The sign of a literal, the negation of a term, the sign of a group.
        addInBothLocales("negative literal squared", "-5^2", QStringList{}, QList<double>{}, 25.0);
        // Unlike the row above, where "-5^2" is 25 because the minus is the sign of the literal, a
        // minus before a name negates the whole term after the power: -(5^2) = -25.
        addInBothLocales("negated power", "-a^2", a, QList<double>{5}, -25.0);
        // A blank between the minus and the digit turns the sign of a literal into the negation of
        // the term.
        addInBothLocales("blank after minus negates the term", "- 5^2", QStringList{}, QList<double>{}, -25.0);
        addInBothLocales("negated group", "-(5)", QStringList{}, QList<double>{}, -5.0);
        addInBothLocales("negated product", "-a*b", ab, QList<double>{2, 3}, -6.0);
        addInBothLocales("negation inside a group", "2*(-3)", QStringList{}, QList<double>{}, -6.0);
        addInBothLocales("negated variable in a group", "2*(-a)", a, QList<double>{4}, -8.0);
        addInBothLocales("leading plus", "+a", a, QList<double>{4}, 4.0);
        addInBothLocales("negative literal in a group", "(-2)^3", QStringList{}, QList<double>{}, -8.0);

        // Powers: left to right, whole and fractional exponents.
        addInBothLocales("powers left to right", "2^3^2", QStringList{}, QList<double>{}, 64.0);
        // After 2^3^2 = (2^3)^2 = 64 above, not 2^9 = 512: a negative exponent needs parentheses,
        // and 2^(-2) = 0.25. The bare "a^-2" is a parse error in errors_data.
        addInBothLocales("negative exponent in parentheses", "a^(-2)", a, QList<double>{2}, 0.25);
        addInBothLocales("exponent variable in parentheses", "a^(b)", ab, QList<double>{3, 2}, 9.0);
        addInBothLocales("negative base, whole exponent", "a^b", ab, QList<double>{-2, 3}, -8.0);
        addInBothLocales("fractional exponent", "2^0.5", QStringList{}, QList<double>{}, std::sqrt(2.0));
        // 0^0 is 1 and 0^0.5 is 0, while zero to any negative exponent is a division by zero in
        // errors_data.
        addInBothLocales("zero to the zero", "0^0", QStringList{}, QList<double>{}, 1.0);
        addInBothLocales("zero to a fraction", "0^0.5", QStringList{}, QList<double>{}, 0.0);
        addInBothLocales("power of a function", "sqrt(9)^2", QStringList{}, QList<double>{}, 9.0);

        // Functions, in radians.
        addInBothLocales("cos", "cos(0)", QStringList{}, QList<double>{}, 1.0);
        // The functions take radians: sin(pi/2) = 1.
        addInBothLocales("sin", "sin(a)", a, QList<double>{pi / 2}, 1.0);
        addInBothLocales("tg", "tg(a)", a, QList<double>{pi / 4}, 1.0);
        addInBothLocales("ctg", "ctg(a)", a, QList<double>{pi / 4}, 1.0);
        addInBothLocales("abs with a blank", "abs (a)", a, QList<double>{-3}, 3.0);
        // The sign function gives 0 at zero, under both the names sgn and sign.
        addInBothLocales("sgn of zero", "sgn(0)", QStringList{}, QList<double>{}, 0.0);
        addInBothLocales("sign of a negative", "sign(-4)", QStringList{}, QList<double>{}, -1.0);
        addInBothLocales("sgn of a positive", "sgn(0.1)", QStringList{}, QList<double>{}, 1.0);
        // The step function is 1 at zero, and 0 for any negative argument, under both the names
        // heaviside and h.
        addInBothLocales("heaviside of zero", "heaviside(0)", QStringList{}, QList<double>{}, 1.0);
        addInBothLocales("h of zero", "h(0)", QStringList{}, QList<double>{}, 1.0);
        addInBothLocales("h of a negative", "h(-0.5)", QStringList{}, QList<double>{}, 0.0);
        addInBothLocales("sqrt", "sqrt(16)", QStringList{}, QList<double>{}, 4.0);
        addInBothLocales("ln of exp", "ln(exp(2))", QStringList{}, QList<double>{}, 2.0);
        addInBothLocales("arcsin", "arcsin(1)", QStringList{}, QList<double>{}, pi / 2);
        addInBothLocales("arccos", "arccos(-1)", QStringList{}, QList<double>{}, pi);
        addInBothLocales("arctg", "arctg(1)", QStringList{}, QList<double>{}, pi / 4);
        addInBothLocales("arctan", "arctan(1)", QStringList{}, QList<double>{}, pi / 4);
        // arcctg(0) is pi/2, where ctg(0) itself is a division by zero.
        addInBothLocales("arcctg", "arcctg(0)", QStringList{}, QList<double>{}, pi / 2);
        addInBothLocales("sh", "sh(1)", QStringList{}, QList<double>{}, std::sinh(1.0));
        addInBothLocales("cosh", "cosh(1)", QStringList{}, QList<double>{}, std::cosh(1.0));
        addInBothLocales("tanh", "tanh(1)", QStringList{}, QList<double>{}, std::tanh(1.0));
        addInBothLocales("cth", "cth(1)", QStringList{}, QList<double>{}, 1 / std::tanh(1.0));
        // tanh of a large argument settles at 1 instead of overflowing, while sh(100000) overflows
        // in errors_data.
        addInBothLocales("th of a large number", "th(20000)", QStringList{}, QList<double>{}, 1.0);

        // Names: case, first match, realistic layouts.
        addInBothLocales("upper-case names", "HB*10", QStringList{QStringLiteral("HB")}, QList<double>{12.5}, 125.0);
        // Names match without regard to case: "hb" in the formula finds "Hb" in the list.
        addInBothLocales("list names in any case", "hb*10", QStringList{QStringLiteral("Hb")}, QList<double>{2}, 20.0);
        // "x" matches both "x" and "X"; the first in the list wins, so its value 1 is used, not 2.
        addInBothLocales("first match wins", "x", QStringList{QStringLiteral("x"), QStringLiteral("X")},
                         QList<double>{1, 2}, 1.0);
        // Names may start with an underscore and hold digits. Values follow the list, not the
        // formula: V_2 = 1 and _V1 = 10, so _v1+v_2 = 11.
        addInBothLocales("underscores and digits", "_v1+v_2", QStringList{QStringLiteral("V_2"), QStringLiteral("_V1")},
                         QList<double>{1, 10}, 11.0);
        // HE = 6.5 and HT = 45, so ht/he*10 = 45/6.5*10 ≈ 69.23.
        addInBothLocales("mean corpuscular volume", "ht/he*10", QStringList{QStringLiteral("HE"), QStringLiteral("HT")},
                         QList<double>{6.5, 45}, 450.0 / 6.5);
        // "b" is listed without a value but is never used, so no error. Compare "index beyond the
        // arguments", where the formula reads b.
        addInBothLocales("unused missing name", "a", QStringList{QStringLiteral("a"), QStringLiteral("b")},
                         QList<double>{7}, 7.0);

        // Extended precision: 1e18 + 1 is exact in a 64-bit mantissa.
        addInBothLocales("extended precision", "(1e18+1)-1e18", QStringList{}, QList<double>{}, 1.0);

        // A single row: the comma literal only parses in the comma locale. Its C counterpart is
        // the parse error "C: comma literal".
        QTest::addRow("pt_BR: comma literal") << QStringLiteral("pt_BR") << QStringLiteral("1,5*2") << QStringList{}
                                              << QList<double>{} << 3.0;
        // 100 nested groups still evaluate, while 300 are refused as too deep in errors_data, so
        // the limit lies between the two.
        QTest::addRow("C: nested groups") << QStringLiteral("C") << QStringLiteral("(").repeated(100) + u'1'
                + QStringLiteral(")").repeated(100) << QStringList{} << QList<double>{} << 1.0;
    }

    // Any FormulaError fails the row with its message. Both numbers are printed with 17
    // significant digits, so values that differ only in their last bits still show the difference.
    void values()
    {
        QFETCH(QString, locale);
        QFETCH(QString, formula);
        QFETCH(QStringList, names);
        QFETCH(QList<double>, values);
        QFETCH(double, expected);
        try {
            const long double got = calculate(locale, formula, names, values);
            QVERIFY2(near(got, expected), qPrintable(QStringLiteral("%1 gave %2, expected %3")
                                                          .arg(formula)
                                                          .arg(double(got), 0, 'g', 17)
                                                          .arg(expected, 0, 'g', 17)));
        } catch (const FormulaError &e) {
            QFAIL(qPrintable(QStringLiteral("%1 raised: %2").arg(formula, e.message())));
        }
    }

    // Same columns as values_data, but the last one is the kind of FormulaError the row must
    // raise.
    void errors_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<Kind>("kind");

        const QStringList a{QStringLiteral("a")};
        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};

        // An empty or blank formula is a parse error, not 0, even though a new evaluator starts
        // out holding "0".
        addInBothLocales("empty", "", QStringList{}, QList<double>{}, Kind::Parse);
        addInBothLocales("blanks only", "   ", QStringList{}, QList<double>{}, Kind::Parse);
        addInBothLocales("empty group", "()", QStringList{}, QList<double>{}, Kind::Parse);
        // A sign may not follow another operator: "2*-3", "a+-2" and "--5" are refused, while
        // "2*(-3)" is accepted.
        addInBothLocales("minus after times", "2*-3", QStringList{}, QList<double>{}, Kind::Parse);
        addInBothLocales("minus after plus", "a+-2", a, QList<double>{1}, Kind::Parse);
        addInBothLocales("double minus", "--5", QStringList{}, QList<double>{}, Kind::Parse);
        addInBothLocales("bare negative exponent", "a^-2", a, QList<double>{2}, Kind::Parse);
        // The exponent must be a single operand. "a^(b)" and "a^(-2)" are accepted, but an
        // expression or a nested group in the parentheses is refused.
        addInBothLocales("expression as exponent", "a^(b+1)", ab, QList<double>{2, 1}, Kind::Parse);
        addInBothLocales("group as exponent", "a^((2))", a, QList<double>{2}, Kind::Parse);
        addInBothLocales("unopened group", "a)", a, QList<double>{1}, Kind::Parse);
        addInBothLocales("unclosed group", "(a", a, QList<double>{1}, Kind::Parse);
        addInBothLocales("unclosed argument", "abs(a", a, QList<double>{1}, Kind::Parse);
        // The opening and closing parentheses are equal in number, but a closing one comes first,
        // so counting them is not enough to accept the formula.
        addInBothLocales("balanced but misplaced", "a)+(b", ab, QList<double>{1, 2}, Kind::Parse);
        addInBothLocales("function without argument", "abs", QStringList{}, QList<double>{}, Kind::Parse);
        // Function names are not variables: listing "h" does not let "h*2" parse, because h is
        // read as the step function and needs an argument.
        addInBothLocales("function name as variable", "h*2", QStringList{QStringLiteral("h")}, QList<double>{1},
                         Kind::Parse);
        addInBothLocales("separator without digits", "1.", QStringList{}, QList<double>{}, Kind::Parse);
        addInBothLocales("exponent without digits", "2e", QStringList{}, QList<double>{}, Kind::Parse);
        addInBothLocales("exponent sign without digits", "2e+", QStringList{}, QList<double>{}, Kind::Parse);
        addInBothLocales("two separators", "1.5.2", QStringList{}, QList<double>{}, Kind::Parse);
        addInBothLocales("number then name", "2a", a, QList<double>{1}, Kind::Parse);
        addInBothLocales("two operands", "a b", ab, QList<double>{1, 2}, Kind::Parse);
        addInBothLocales("unknown character", "a%2", a, QList<double>{1}, Kind::Parse);
        // Only the space counts as a blank; a tab between tokens is an unknown character.
        addInBothLocales("tab is not a blank", "1\t+2", QStringList{}, QList<double>{}, Kind::Parse);
        // An accented letter is refused in a name, even when the list holds that exact name.
        addInBothLocales("accented letter", "hemácias", QStringList{QStringLiteral("hemácias")}, QList<double>{1},
                         Kind::Parse);
        // A literal beyond the range of long double fails while parsing, not as an overflow while
        // evaluating.
        addInBothLocales("literal out of range", "1e99999", QStringList{}, QList<double>{}, Kind::Parse);
        addInBothLocales("nesting too deep", QStringLiteral("(").repeated(300) + u'1' + QStringLiteral(")").repeated(300),
                         QStringList{}, QList<double>{}, Kind::Parse);
        // A chain of 400 additions is refused too, so depth is limited in the expression tree, not
        // only in the parentheses.
        addInBothLocales("tree too deep", QStringLiteral("1+").repeated(400) + u'1', QStringList{}, QList<double>{},
                         Kind::Parse);
        // Each locale accepts only its own decimal separator.
        QTest::addRow("pt_BR: point literal") << QStringLiteral("pt_BR") << QStringLiteral("1.5*2") << QStringList{}
                                              << QList<double>{} << Kind::Parse;
        QTest::addRow("C: comma literal") << QStringLiteral("C") << QStringLiteral("1,5*2") << QStringList{}
                                          << QList<double>{} << Kind::Parse;

        // Names without a value: never read outside the arguments, never 0.
        addInBothLocales("name not in the list", "x+1", QStringList{}, QList<double>{}, Kind::MissingValue);
        // Two names but one value: reading b, at index 1, raises MissingValue instead of reading
        // past the arguments or using 0.
        addInBothLocales("index beyond the arguments", "b+1", ab, QList<double>{1}, Kind::MissingValue);

        addInBothLocales("division by zero", "a/b", ab, QList<double>{1, 0}, Kind::DivisionByZero);
        // 0/0 is reported as a division by zero, not turned into NaN.
        addInBothLocales("zero by zero", "0/0", QStringList{}, QList<double>{}, Kind::DivisionByZero);
        addInBothLocales("ctg of zero", "ctg(0)", QStringList{}, QList<double>{}, Kind::DivisionByZero);
        addInBothLocales("cth of zero", "cth(0)", QStringList{}, QList<double>{}, Kind::DivisionByZero);
        addInBothLocales("zero to a negative whole", "0^(-1)", QStringList{}, QList<double>{}, Kind::DivisionByZero);
        addInBothLocales("zero to a negative fraction", "0^(-0.5)", QStringList{}, QList<double>{},
                         Kind::DivisionByZero);
        // Results beyond the range of long double raise Overflow instead of returning infinity.
        addInBothLocales("exp overflow", "exp(100000)", QStringList{}, QList<double>{}, Kind::Overflow);
        addInBothLocales("whole power overflow", "10^5000", QStringList{}, QList<double>{}, Kind::Overflow);
        addInBothLocales("product overflow", "1e4000*1e4000", QStringList{}, QList<double>{}, Kind::Overflow);
        addInBothLocales("sh overflow", "sh(100000)", QStringList{}, QList<double>{}, Kind::Overflow);
        addInBothLocales("sqrt of a negative", "sqrt(-1)", QStringList{}, QList<double>{}, Kind::Domain);
        addInBothLocales("ln of zero", "ln(0)", QStringList{}, QList<double>{}, Kind::Domain);
        addInBothLocales("ln of a negative", "ln(a)", a, QList<double>{-1}, Kind::Domain);
        addInBothLocales("arcsin out of range", "arcsin(1.5)", QStringList{}, QList<double>{}, Kind::Domain);
        addInBothLocales("arccos out of range", "arccos(-2)", QStringList{}, QList<double>{}, Kind::Domain);
        // A negative base with a fractional exponent is a Domain error, while a whole exponent
        // works, as in (-2)^3 = -8.
        addInBothLocales("negative base, fractional exponent", "(-8)^0.5", QStringList{}, QList<double>{},
                         Kind::Domain);
    }

    // A returned value fails the row. Every parse error carries the same text, whatever its cause;
    // the messages of the other kinds are not checked here.
    void errors()
    {
        QFETCH(QString, locale);
        QFETCH(QString, formula);
        QFETCH(QStringList, names);
        QFETCH(QList<double>, values);
        QFETCH(Kind, kind);
        try {
            const long double got = calculate(locale, formula, names, values);
            QFAIL(qPrintable(QStringLiteral("%1 gave %2").arg(formula).arg(double(got))));
        } catch (const FormulaError &e) {
            QCOMPARE(e.kind(), kind);
            if (kind == Kind::Parse)
                QCOMPARE(e.message(), QStringLiteral("Error in formula."));
        }
    }

    // A failed parse leaves no expression, reports again when the variables
    // are set, makes calc an error rather than a fault, and the next formula
    // starts afresh.
    void failedParseLeavesUsableEvaluator()
    {
        TCalcExpress calc(kComma);
        QVERIFY(calc.hasExpression());
        // A new evaluator holds the formula "0", so calc with no arguments gives 0.
        QCOMPARE(double(calc.calc({})), 0.0); // "0" at creation

        QVERIFY_THROWS_EXCEPTION(FormulaError, calc.setFormula(QStringLiteral("(A")));
        QVERIFY(!calc.hasExpression());
        // The formula text is kept lower-cased, "(A" as "(a", even when it failed to parse.
        QCOMPARE(calc.formula(), QStringLiteral("(a"));
        // Setting the variables parses the stored text again, so the same parse error comes back.
        QVERIFY_THROWS_EXCEPTION(FormulaError, calc.setVariables({QStringLiteral("a")}));
        try {
            // With no expression, calc raises a parse error instead of evaluating an empty tree.
            calc.calc(std::vector<long double>{1});
            QFAIL("calc on an empty tree must raise");
        } catch (const FormulaError &e) {
            QCOMPARE(e.kind(), Kind::Parse);
        }

        // A new formula starts afresh. The list set on the failing call is still in place, so "a"
        // resolves and 4*2 = 8.
        calc.setFormula(QStringLiteral("A*2"));
        QVERIFY(calc.hasExpression());
        QCOMPARE(double(calc.calc(std::vector<long double>{4})), 8.0);
    }

    // Names are resolved while parsing: setting the variables after the
    // formula parses it again against the new list.
    void variablesParseAgain()
    {
        TCalcExpress calc(kPoint);
        calc.setFormula(QStringLiteral("ht/he"));
        // No list is set yet, so ht and he resolve to nothing and calc raises.
        QVERIFY_THROWS_EXCEPTION(FormulaError, calc.calc(std::vector<long double>{1, 2}));
        calc.setVariables({QStringLiteral("HT"), QStringLiteral("HE")});
        QCOMPARE(double(calc.calc(std::vector<long double>{45, 5})), 9.0);
        // Swapping the list swaps the values: he is now 45 and ht is 5, giving 5/45.
        calc.setVariables({QStringLiteral("HE"), QStringLiteral("HT")});
        QCOMPARE(double(calc.calc(std::vector<long double>{45, 5})), 5.0 / 45.0);
    }

    // Each value is rounded once, then written in the comma locale and in the point locale.
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("comma");
        QTest::addColumn<QString>("point");

        // Halves round away from zero: 7.25 gives 7.3 and -7.25 gives -7.3.
        QTest::newRow("half up") << 7.25 << "7,3" << "7.3";
        QTest::newRow("negative half away from zero") << -7.25 << "-7,3" << "-7.3";
        QTest::newRow("quarter") << 0.25 << "0,3" << "0.3";
        QTest::newRow("negative quarter") << -0.25 << "-0,3" << "-0.3";
        // A whole result is written without decimals, and 99.95, which rounds to 100.0, is written
        // as "100".
        QTest::newRow("whole number without decimals") << 12.0 << "12" << "12";
        QTest::newRow("rounds up to whole") << 99.95 << "100" << "100";
        QTest::newRow("one decimal kept") << 3.5 << "3,5" << "3.5";
        // 0.35 and 1.45 are a little below the half in binary; the cut to 15
        // significant digits restores the half.
        QTest::newRow("binary noise 0.35") << 0.35 << "0,4" << "0.4";
        QTest::newRow("binary noise 1.45") << 1.45 << "1,5" << "1.5";
        QTest::newRow("below the half") << 7.2499 << "7,2" << "7.2";
        QTest::newRow("small positive") << 0.04 << "0" << "0";
        // -0.04 rounds to a negative zero, which is written as "0", not "-0".
        QTest::newRow("small negative is not -0") << -0.04 << "0" << "0";
        // No thousands grouping in either locale, so the text can be read back as one number.
        QTest::newRow("no group separator") << 1234567.25 << "1234567,3" << "1234567.3";
    }

    // Rounding is done once; only the separator differs between the two formatted texts.
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(QString, comma);
        QFETCH(QString, point);
        const long double rounded = qv::core::roundToOneDecimal(value);
        QCOMPARE(qv::core::formatResultValue(rounded, kComma), comma);
        QCOMPARE(qv::core::formatResultValue(rounded, kPoint), point);
    }

    // readResultNumber accepts only the separator of its locale and refuses grouping, so "1.500"
    // in pt_BR is not read as 1500, and "inf" is not a number.
    void readsResultNumbers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("expected");

        QTest::newRow("comma decimal") << "pt_BR" << "12,5" << true << 12.5;
        QTest::newRow("comma negative") << "pt_BR" << "-0,5" << true << -0.5;
        QTest::newRow("comma with blanks") << "pt_BR" << " 3,5 " << true << 3.5;
        QTest::newRow("point in comma locale") << "pt_BR" << "12.5" << false << 0.0;
        QTest::newRow("group separator refused") << "pt_BR" << "1.500" << false << 0.0;
        QTest::newRow("point decimal") << "C" << "12.5" << true << 12.5;
        QTest::newRow("comma in point locale") << "C" << "1,500" << false << 0.0;
        QTest::newRow("word") << "pt_BR" << "NEGATIVO" << false << 0.0;
        QTest::newRow("empty") << "pt_BR" << "" << false << 0.0;
        QTest::newRow("infinity") << "C" << "inf" << false << 0.0;
    }

    void readsResultNumbers()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, expected);
        // An empty optional means the text is not a number; the value is only compared when one is
        // expected.
        const auto number = qv::core::readResultNumber(text, localeNamed(locale));
        QCOMPARE(number.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(double(*number), expected);
    }

    // Arguments are as on the command line: the formula, then NAME=VALUE pairs, with an optional
    // "--locale NAME". The default locale uses the decimal comma. On success the output has two
    // lines: the value rounded to one decimal and the full value.
    void adminCommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("errPart");

        // 45/6.5*10 = 69.2307692307692… is rounded to 69.2. The full value is written with 15
        // significant digits.
        QTest::newRow("decimal comma by default")
            << QStringList{"ht/he*10", "HT=45", "HE=6,5"} << 0
            << "Resultado: 69,2\nSem arredondamento: 69,2307692307692\n" << "";
        // -29/4 = -7.25 rounds away from zero to -7.3.
        QTest::newRow("half rounds away from zero")
            << QStringList{"-a/4", "a=29"} << 0 << "Resultado: -7,3\nSem arredondamento: -7,25\n" << "";
        QTest::newRow("whole value") << QStringList{"a*2", "a=6"} << 0 << "Resultado: 12\nSem arredondamento: 12\n"
                                     << "";
        // With "--locale C", values and output use points: 2.5*1.5 = 3.75, rounded to 3.8.
        QTest::newRow("decimal point locale")
            << QStringList{"--locale", "C", "a*1.5", "a=2.5"} << 0 << "Resultado: 3.8\nSem arredondamento: 3.75\n"
            << "";
        // A formula error exits with 1 and writes only to the error output. Bad arguments exit
        // with kFormulaUsageError instead.
        QTest::newRow("point in the default locale") << QStringList{"1.5*2"} << 1 << "" << "Error in formula.";
        QTest::newRow("arithmetic fault") << QStringList{"a/b", "a=1", "b=0"} << 1 << "" << "Divisão por zero";
        QTest::newRow("value not a number") << QStringList{"a", "a=abc"} << 1 << "" << "não é um número";
        QTest::newRow("group separator in a value") << QStringList{"a", "a=1.500"} << 1 << "" << "não é um número";
        // A missing value names the variable, in quotes, in the error text.
        QTest::newRow("missing value") << QStringList{"a+b", "a=1"} << 1 << "" << "\"b\"";
        QTest::newRow("no formula") << QStringList{} << qv::core::kFormulaUsageError << "" << "fórmula";
        QTest::newRow("locale without name") << QStringList{"1", "--locale"} << qv::core::kFormulaUsageError << ""
                                             << "--locale";
        QTest::newRow("unknown locale") << QStringList{"--locale", "xx_ZZ", "1"} << qv::core::kFormulaUsageError
                                        << "" << "xx_ZZ";
        // An argument after the formula without "=" is a usage error, and the text shows the
        // expected NAME=VALUE form.
        QTest::newRow("variable without value") << QStringList{"a", "a"} << qv::core::kFormulaUsageError << ""
                                                << "NOME=VALOR";
    }

    // The streams are flushed before the strings are read, because QTextStream buffers what it
    // writes.
    void adminCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, errPart);
        QString outText;
        QString errText;
        QTextStream outStream(&outText);
        QTextStream errStream(&errText);
        QCOMPARE(qv::core::runFormulaCommand(args, outStream, errStream), exitCode);
        outStream.flush();
        errStream.flush();
        QCOMPARE(outText, out);
        QVERIFY2(errText.contains(errPart), qPrintable(errText));
        // Needed because contains("") is always true: the error output must be empty exactly when
        // the row expects no error.
        QCOMPARE(errText.isEmpty(), errPart.isEmpty());
    }
};

// Registers the class, so the shared main runs it and can select it with "-class TestFormula".
QV_TEST(TestFormula)
#include "tst_formula.moc"
