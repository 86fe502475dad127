#pragma once
// Amounts of money and percentages as a person types them, read exactly in
// hundredths (cents), never through a floating value: "10,10" is 1010.
#include <QString>

namespace qv::core {

// A number as typed in a money or percentage box, in hundredths: the
// Brazilian form ("1.234,56", "10,1", "10") or a point as the decimal mark
// ("10.10"); a sign is allowed, at most two decimals.
struct TypedHundredths {
    enum Kind { Empty, Invalid, Number } kind = Empty;
    qint64 value = 0; // hundredths, when kind is Number
};
TypedHundredths parseHundredths(const QString &text);

// One hundredth of a percent: 100 % is kWholePercent.
inline constexpr qint64 kWholePercent = 10000;

// `amount` (cents) times a percentage given in hundredths of a percent
// ("12,5" % is 1250), rounded to the cent, half a cent away from zero. The
// one rule every discount by percentage follows, at the counter and in
// budgets alike.
qint64 percentOf(qint64 amount, qint64 percentHundredths);

} // namespace qv::core
