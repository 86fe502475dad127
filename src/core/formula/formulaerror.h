#pragma once
// The one error type of the formula evaluator and of everything built on it.
//
// Error policy: every failure is a C++ exception of type FormulaError. Nothing
// returns NaN, infinity or a silent 0 in place of a failure.
//  - Kind::Parse carries the text "Error in formula.", which result entry shows
//    as it stands (it is the system's own message).
//  - Every other kind carries a Portuguese sentence for the user that names the
//    fault (division by zero, a square root of a negative number, ...).
#include <QString>

#include <stdexcept>

namespace qv::core {

class FormulaError : public std::runtime_error {
public:
    enum class Kind {
        Parse,          // the formula does not parse (or a calc on an empty tree)
        MissingValue,   // a variable of the formula has no value among the arguments
        BadValue,       // a value given as text is not a number in the locale
        DivisionByZero,
        Overflow,       // a result beyond the range of numbers
        Domain,         // sqrt/ln/arcsin/arccos out of domain, negative base ^ fraction
    };

    FormulaError(Kind kind, const QString &message);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

    // The text shown for a formula that does not parse.
    static QString parseErrorText();
    // The errors raised from more than one place.
    static FormulaError parseError();
    static FormulaError overflow();

private:
    Kind m_kind;
    QString m_message;
};

} // namespace qv::core
