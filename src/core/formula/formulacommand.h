#pragma once
// The administration command that tries a layout's formula before a
// laboratory uses it:
//   quorvane-admin formula [--locale NOME] "FÓRMULA" [NOME=VALOR ...]
// It prints the value as result entry would store it (rounded, in the
// locale's formatting) and the value before rounding, or the error.
#include <QStringList>
#include <QTextStream>

namespace qv::core {

// Exit codes: 0 computed; 1 the formula failed (does not parse, a value is not
// a number, an arithmetic fault); kFormulaUsageError for bad arguments (the
// caller prints the usage line).
constexpr int kFormulaUsageError = 64;

// args are the arguments after the command name. Formula and values are read
// in the application's locale, Brazilian Portuguese (decimal comma), unless
// "--locale NAME" names another ("C" for a decimal point, "pt_BR", "en_US"...).
int runFormulaCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace qv::core
