/*
 * Converts between result texts and numbers: a typed value is read strictly with the locale, a
 * formula's value is rounded to one decimal, and a value is written back as locale text.
 */
#include "core/formula/resultvalue.h"

#include "core/formula/formulaerror.h"

#include <charconv>
#include <cmath>

namespace qv::core {

std::optional<long double> readResultNumber(const QString &text, const QLocale &locale)
{
    QLocale strict = locale;
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

long double roundToOneDecimal(long double value)
{
    const long double scaled = value * 10;
    if (!std::isfinite(scaled))
        return value; // so large that it has no decimals to round
    // Write with 15 significant digits and read back.
    char text[64];
    // Scientific form with 14 decimals keeps 15 significant digits, so a scaled value just under
    // 14.5 reads back as 14.5, its fraction is 0.5, and the result is 1.5.
    const auto written = std::to_chars(text, text + sizeof text, scaled, std::chars_format::scientific, 14);
    long double cut = scaled;
    std::from_chars(text, written.ptr, cut);
    long double whole = 0;
    const long double fraction = std::modf(cut, &whole);
    if (fraction >= 0.5L)
        whole += 1;
    else if (fraction <= -0.5L)
        whole -= 1;
    return whole / 10;
}

QString formatResultValue(long double value, const QLocale &locale)
{
    // Comparing to zero turns -0 into +0, so no minus sign is ever written on zero.
    const double stored = value == 0 ? 0.0 : double(value);
    if (!std::isfinite(stored))
        throw FormulaError::overflow();
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(stored, 'g', 15);
}

} // namespace qv::core
