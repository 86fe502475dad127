/*
 * Writes a money amount in Portuguese words. The tables give the words for units, tens, hundreds
 * and scales. belowHundred and groupWords turn a number from 1 to 999 into words. amountInWords
 * splits the integer part into groups of three digits from the right, adds each group's scale
 * word, chooses real, reais or de reais, then appends the rounded cents.
 */
#include "core/amountwords.h"

#include <QStringList>

#include <cfenv>
#include <cmath>

namespace qv::core {

namespace {

const char *const kUnits[] = {"",       "um",       "dois",      "três",      "quatro",   "cinco",   "seis",
                              "sete",   "oito",     "nove",      "dez",       "onze",     "doze",    "treze",
                              "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char *const kTens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char *const kHundreds[] = {"",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Scale words of the groups 1 (thousands) to 4 (trillions).
const char *const kScaleSingular[] = {"", "mil", "milhão", "bilhão", "trilhão"};
const char *const kScalePlural[] = {"", "mil", "milhões", "bilhões", "trilhões"};

// The index must lie within the table. The callers pass 0–19 for kUnits, 0–9 for the tens and
// hundreds, and 1–4 for the scales.
QString word(const char *const *table, int index)
{
    return QString::fromUtf8(table[index]);
}

// 1 ... 99 in words ("vinte e três").
QString belowHundred(int r)
{
    // 0 would give an empty text. centsWords is reached only with non-zero cents, and groupWords
    // calls this only for a non-zero remainder.
    if (r <= 19)
        return word(kUnits, r);
    QString text = word(kTens, r / 10);
    if (r % 10 != 0)
        text += QStringLiteral(" e ") + word(kUnits, r % 10);
    return text;
}

// 1 ... 999 in words; exactly 100 is "cem".
QString groupWords(int g)
{
    // 123 gives "cento" and "vinte e três", joined as "cento e vinte e três". 200 gives only
    // "duzentos".
    if (g == 100)
        return QStringLiteral("cem");
    QStringList words;
    if (g / 100 != 0)
        words << word(kHundreds, g / 100);
    if (g % 100 != 0)
        words << belowHundred(g % 100);
    return words.join(QStringLiteral(" e "));
}

QString centsWords(int cents)
{
    if (cents == 1)
        return QStringLiteral("um centavo");
    return belowHundred(cents) + QStringLiteral(" centavos");
}

} // namespace

QString amountInWords(double amount)
{
    // -0.0 compares equal to 0, so it also gives "zero".
    if (amount == 0)
        return QStringLiteral("zero");
    if (std::isnan(amount))
        return kAmountTooLarge;
    if (amount < 0)
        return QStringLiteral("menos ") + amountInWords(-amount);

    double integerPart = std::trunc(amount);
    // more than 15 digits (infinity too)
    if (!(integerPart < 1e15))
        return kAmountTooLarge;
    // nearbyint rounds with the current mode. The mode is set to nearest here and restored after,
    // so the caller's mode is left as it was. 1.125 gives 12.5 cents, which becomes 12.
    const int savedRounding = std::fegetround();
    std::fesetround(FE_TONEAREST); // halves to even
    int cents = int(std::nearbyint((amount - integerPart) * 100));
    std::fesetround(savedRounding);
    // 0.999 gives 99.9 cents, which rounds to 100. That becomes one more real and 0 cents, so the
    // 15-digit limit is checked again.
    if (cents >= 100) { // ,995 and above: one more real
        integerPart += 1;
        cents -= 100;
        if (!(integerPart < 1e15))
            return kAmountTooLarge;
    }

    qint64 rest = qint64(integerPart);
    QString text;
    bool singular = false;
    bool reais = false;
    // i is the group index (0 units, 1 thousands, and so on). For 1000001, group 2 gives "um
    // milhão" and group 0 marks singular, so the text is "um milhão, um real".
    for (int i = 0; rest > 0; ++i, rest /= 1000) {
        const int g = int(rest % 1000);
        if (g != 0) {
            QString group = groupWords(g);
            if (g == 1) {
                if (i == 0)
                    singular = true;
                else
                    group += u' ' + word(kScaleSingular, i);
            } else if (i != 0) {
                group += u' ' + word(kScalePlural, i);
            }
            // Groups are found from the right, so each new, higher group is placed in front.
            text = text.isEmpty() ? group : group + QStringLiteral(", ") + text;
        }
        // For 2000000, groups 0 and 1 add nothing, so reais stays false and the text ends in " de
        // reais".
        if (i <= 1 && !text.isEmpty())
            reais = true;
    }
    // Below one real the text is empty, so 0.5 gives only "cinquenta centavos".
    if (!text.isEmpty())
        text += singular ? QStringLiteral(" real") : reais ? QStringLiteral(" reais") : QStringLiteral(" de reais");
    if (cents != 0) {
        if (!text.isEmpty())
            text += QStringLiteral(" e ");
        text += centsWords(cents);
    }
    return text;
}

} // namespace qv::core
