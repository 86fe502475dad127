#pragma once
// Brazilian addresses as a person types them: the state (UF) is one of the
// 27 abbreviations, the postal code (CEP) has eight digits. Every registry
// with an address checks its boxes here.
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::core {

// "AC" to "TO": the 26 states and the Federal District, in order.
const QStringList &stateAbbreviations();
// True for one of them, as written (capitals).
bool isStateAbbreviation(const QString &uf);
// The message for a filled UF box that holds no state, naming the box;
// empty for a state or an empty box.
QString stateProblem(const QString &field, const QString &uf);

// The eight digits of a CEP typed with or without its separators
// ("30130-000", "30.130-000", "30-130-000", "30130000"); an empty text for
// an empty box or one holding only separators; nothing when it holds
// anything else or not exactly eight digits.
std::optional<QString> cepDigits(const QString &typed);
// The digits written in a pattern whose 9s take them in order:
// "99999-999" gives "30130-000".
QString cepText(const QString &digits, const QString &pattern = QStringLiteral("99999-999"));
// The message for a CEP that is not eight digits, naming the box.
QString cepProblem(const QString &field, const QString &pattern = QStringLiteral("99999-999"));

// How a requisition and a schedule entry keep their telephones and CEP: the
// shapes their boxes show, a 9 standing for a digit.
inline constexpr char16_t kRequisitionPhone[] = u"(999)99999-9999";
inline constexpr char16_t kRequisitionCep[] = u"99-999-999";

// A stored telephone or CEP as a box with `pattern` shows it (9 or 0 a
// digit, a backslash quoting the next character, anything else written as
// it stands; ";..." after it ignored). As many digits as the pattern holds
// fill it in order ("30575-180" in 99-999-999 gives "30-575-180"); else, when
// the value has as many groups of digits as the pattern, each group goes
// right-aligned into its own, an area code in parentheses taking the
// trunk 0 ("(31)94121-7785" in (999)99999-9999 gives "(031)94121-7785") and
// other gaps a space. Anything else comes back as it was.
QString inPattern(const QString &stored, const QString &pattern);

} // namespace qv::core
