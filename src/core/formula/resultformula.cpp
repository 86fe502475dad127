/*
 * Evaluates a result-entry formula: parses it against the names, reads each value text as a number
 * in the locale, computes, and rounds to one decimal before formatting. A formula that does not
 * parse throws before any value is read, and a value that is not a number stops evaluation before
 * calc runs.
 */
#include "core/formula/resultformula.h"

#include "core/formula/calcexpress.h"
#include "core/formula/resultvalue.h"

#include <vector>

namespace qv::core {

FormulaResult evaluateResultFormula(const QString &formula, const QStringList &names,
                                    const QStringList &values, const QLocale &locale)
{
    TCalcExpress calc(locale);
    calc.setExpression(formula, names);

    std::vector<long double> args;
    args.reserve(std::size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Values match names by position; with more values than names, names.value(i) gives an
        // empty name in the message, and with fewer, calc throws MissingValue.
        const auto number = readResultNumber(values[i], locale);
        if (!number) {
            throw FormulaError(FormulaError::Kind::BadValue,
                               QStringLiteral("O valor \"%1\" da variável %2 não é um número.")
                                   .arg(values[i], names.value(i)));
        }
        args.push_back(*number);
    }

    FormulaResult result;
    result.value = calc.calc(args);
    result.rounded = roundToOneDecimal(result.value);
    result.text = formatResultValue(result.rounded, locale);
    return result;
}

} // namespace qv::core
