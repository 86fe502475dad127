/*
 * Validates a CNPJ: it strips the punctuation, checks the character kinds and both check digits,
 * and rewrites the number in the dotted form.
 */
#include "core/taxid.h"

namespace qv::core {

namespace {

int value(QChar c)
{
    return c.unicode() - u'0';
}

// The check digit over `chars`, weights 2 to 9 from the right, repeated.
int checkDigit(const QString &chars)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = chars.size() - 1; i >= 0; --i) {
        sum += value(chars[i]) * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    // Example over "11": 1×2 + 1×3 = 5, rest 5, digit 6. A rest of 0 or 1 gives the digit 0.
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

std::optional<QString> formattedCnpj(const QString &typed)
{
    QString chars;
    for (const QChar c : typed.trimmed()) {
        if (c == u'.' || c == u'/' || c == u'-' || c == u' ')
            continue;
        const QChar upper = c.toUpper();
        if (!((upper >= u'0' && upper <= u'9') || (upper >= u'A' && upper <= u'Z')))
            return std::nullopt;
        chars += upper;
    }
    // Separators are dropped wherever they appear, so only the count of what remains is checked. A
    // string of one character repeated fourteen times is refused even when its digits would check.
    if (chars.size() != 14 || chars.count(chars[0]) == chars.size())
        return std::nullopt;
    // The two check digits must be plain digits, even though the first twelve characters may be
    // letters.
    for (qsizetype i = 12; i < 14; ++i)
        if (!chars[i].isDigit())
            return std::nullopt;
    const QString base = chars.left(12);
    const int first = checkDigit(base);
    // The second digit is computed over thirteen characters: the twelve plus the first check
    // digit.
    const int second = checkDigit(base + QChar(u'0' + first));
    if (value(chars[12]) != first || value(chars[13]) != second)
        return std::nullopt;
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(chars.mid(0, 2), chars.mid(2, 3), chars.mid(5, 3), chars.mid(8, 4), chars.mid(12, 2));
}

} // namespace qv::core
