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

} // namespace qv::core
