#pragma once
// TCalcExpress: the evaluator of the arithmetic formulas of result layouts
// (a mean corpuscular volume from haematocrit and red-cell count, ...).
//
// The evaluator is set up with a formula text and a list of variable names; it
// parses the formula once into an expression tree, resolving every variable
// name to its position in the list, and calc() evaluates the tree against an
// array of numbers given by position. Variable names are resolved only while
// parsing, so set the variables after (or together with) the formula.
//
// The language:
//  - numbers: digits, then optionally the locale's decimal separator and
//    digits, then optionally "e", an optional sign and digits (in a locale with
//    a decimal comma a formula writes 0,5 and 0.5 is an error). A "-" right
//    before a digit at the start of the text or after "(" belongs to the
//    number, so -5^2 is 25 while -a^2 is -(a^2);
//  - names of letters A-Z, digits and "_", starting with a letter or "_", read
//    without regard to case; a name that is a function name is that function,
//    so no variable can be called "h", "ch", "exp" ...;
//  - + - * / with the usual precedence, left to right; a "-" or "+" only at
//    the start of the text or after "(" negates (or keeps) the whole term that
//    follows, so -a*b is -(a*b) and 2*-3 is an error;
//  - powers x^y, left to right (a^2^3 is (a^2)^3), whose exponent is one
//    number or one variable, optionally in parentheses: a^(-2), not a^-2.
//    A whole exponent multiplies (0^0 is 1, (-2)^3 is -8); a fractional one
//    needs a base of at least 0;
//  - functions, one argument in parentheses: cos sin tg ctg abs sgn/sign sqrt
//    ln exp arcsin arccos arctg/arctan arcctg sh/sinh ch/cosh th/tanh
//    cth/coth heaviside/h, angles in radians;
//  - blanks are spaces; any other character is an error;
//  - groups nested more than 256 deep, or expressions more than 256 levels
//    deep, do not parse (no layout's formula comes near; it bounds recursion).
// Arithmetic is in extended precision (long double).
//
// Errors (see formulaerror.h) are exceptions:
//  - setFormula(), setVariables() and setExpression() throw
//    FormulaError(Kind::Parse, "Error in formula.") when the formula does not
//    parse. The evaluator then holds no expression (hasExpression() is false)
//    and stays usable: the next assignment starts afresh.
//  - calc() throws FormulaError for every arithmetic fault: division by zero,
//    overflow, the square root of a negative number, the logarithm of zero or
//    of a negative number, arc sine or arc cosine outside -1 ... 1, a negative
//    base with a fractional exponent.
//  - calc() on an evaluator that holds no expression throws the parse error
//    again; it never evaluates a half-built tree.
//  - A name that is not in the variable list parses (its index is -1); calc()
//    throws FormulaError(Kind::MissingValue) naming it. A variable whose index
//    is at or beyond the array given to calc() is the same fault: calc() never
//    reads outside what it was given and never takes a missing value for 0.
#include "core/formula/formulaerror.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

namespace qv::core {

class TCalcExpress {
public:
    // The locale gives the decimal separator of number literals. The
    // evaluator starts with the formula "0" and no variables.
    explicit TCalcExpress(const QLocale &locale);
    ~TCalcExpress();
    TCalcExpress(TCalcExpress &&) noexcept;
    TCalcExpress &operator=(TCalcExpress &&) noexcept;

    // The formula, lower-cased as it was parsed.
    QString formula() const { return FFormula; }
    // Parses text against the current variables.
    void setFormula(const QString &text);

    QStringList variables() const { return FVariables; }
    // Takes the names (position i is argument i) and parses the formula again.
    void setVariables(const QStringList &names);

    // Both at once, with a single parse.
    void setExpression(const QString &text, const QStringList &names);

    // False after a failed parse.
    bool hasExpression() const { return Tree != nullptr; }

    // Evaluates the expression; args[i] is the value of variable i.
    long double calc(std::span<const long double> args) const;

    struct Node;

private:
    void parse();

    QString FFormula;
    std::unique_ptr<Node> Tree;
    QStringList FVariables;
    QString m_decimalSeparator;
};

} // namespace qv::core
