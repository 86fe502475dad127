#pragma once
// Numbers in result values: reading a typed value, rounding a formula's value
// to one decimal, and writing a value as the text a result stores.
#include <QLocale>
#include <QString>

#include <optional>

namespace qv::core {

// A typed result read as a number with the locale's rules (decimal comma in
// Brazilian Portuguese). Group separators are refused, so "1.500" in a
// decimal-comma locale is not silently read as fifteen hundred. Blanks around
// the number are ignored. Empty when the text is not a finite number.
std::optional<long double> readResultNumber(const QString &text, const QLocale &locale);

// Rounds to one decimal place, halves away from zero: 0.25 gives 0.3 and
// -0.25 gives -0.3. The value times ten is first cut to 15 significant digits,
// so the binary noise of a value such as 1.45 (really 1.4499999...) does not
// turn a half into a lower number.
long double roundToOneDecimal(long double value);

// The plain number in the locale's formatting, up to 15 significant digits,
// with no group separator and no trailing zeros: 12 rather than 12,0, and 3,5
// in a decimal-comma locale. Zero is written "0", never "-0".
// Throws FormulaError(Kind::Overflow) for a value beyond the range a stored
// number can hold.
QString formatResultValue(long double value, const QLocale &locale);

} // namespace qv::core
