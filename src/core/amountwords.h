#pragma once
// Amounts of money written out in Portuguese words, as promissory notes
// carry them ("cento e vinte e três reais e quarenta e cinco centavos").
#include <QString>


namespace qv::core {

// The text given instead of words for an amount whose integer part has more
// than 15 digits.
inline const QString kAmountTooLarge = QStringLiteral("Erro: valor superior a 999 trilhões.");

// The amount in words, in lower case:
// - 0 gives "zero";
// - the integer part is written in groups of three digits from the right
//   (units, thousands, millions, billions, trillions), each group in words
//   ("cem" for exactly 100, words joined with " e "), followed by its scale
//   word, singular after a group of 1 ("um mil", "um milhão"), plural
//   otherwise; groups are joined with ", " and groups of "000" left out;
// - then " real" when the units group is 1, " reais" when the units or the
//   thousands hold something, " de reais" when only millions and above do;
// - the cents (the fraction × 100 rounded half to even) follow after " e ":
//   "um centavo", or their words and " centavos".
// Fractions that round to 100 cents count one more real. A negative amount
// is written as "menos " and the words of its absolute value. An integer
// part of more than 15 digits (or a value that is not finite) gives
// kAmountTooLarge.
QString amountInWords(double amount);

} // namespace qv::core
