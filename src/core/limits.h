#pragma once
// The largest numbers a person may type where the laboratory counts or
// prices something, kept in one place, and the check that names the box
// when a typed number goes past them. No laboratory keeps a negative
// quantity or price, or a million units of one supply.
#include <QString>

namespace qv::core {

namespace limits {
// A quantity of a supply: one entry or exit, a minimum stock.
inline constexpr double kQuantity = 1'000'000;
// An amount of money in reais: a unit price, the value of a unit of service.
inline constexpr double kMoney = 1'000'000.00;
// The last requisition number issued at a collection post: ten digits.
inline constexpr double kPostSequence = 9'999'999'999;
} // namespace limits

// How a limit is written in a message: "1.000.000" or "1.000.000,00".
enum class Figure { Whole, Money };

// The limit as a message writes it, in the Brazilian form.
QString limitText(double limit, Figure figure);

// The message for a typed number that is not a number, is negative or is
// larger than `max`, naming the box (`field`); empty when the number fits.
QString rangeProblem(const QString &field, double value, double max, Figure figure);

} // namespace qv::core
