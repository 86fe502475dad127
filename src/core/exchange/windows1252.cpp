/*
 * Converts between QString and Windows-1252 bytes, and strips the accents that exchange files
 * replace. Both directions share one 32-entry table for bytes 0x80 to 0x9F. Every other byte
 * stands for the code point of the same value.
 */
#include "core/exchange/windows1252.h"

#include <array>

namespace qv::core::exchange {

namespace {

// Bytes 0x80 to 0x9F of Windows-1252.
constexpr std::array<char16_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char windows1252Byte(char32_t c)
{
    // Code points below 0x80, and from 0xA0 to 0xFF, are their own byte, so U+00E9 becomes 0xE9.
    // Anything else is looked up in the table, and becomes "?" when not found.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighBlock.size(); ++i)
        if (kHighBlock[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray toWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        // A surrogate pair is one character. It becomes 0x10000, which nothing above matches, so
        // one "?" is written instead of two. An unpaired surrogate is not in the table and also
        // becomes "?".
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            ++p; // one character outside the code page, one "?"
            c = 0x10000;
        }
        out.append(windows1252Byte(c));
    }
    return out;
}

QString fromWindows1252(const QByteArray &bytes)
{
    // Every byte gives exactly one character, so the loop fills every position of the preallocated
    // string.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (const char b : bytes) {
        const uchar u = uchar(b);
        *to++ = QChar(u >= 0x80 && u < 0xA0 ? kHighBlock[u - 0x80] : char16_t(u));
    }
    return out;
}

QString removeAccents(const QString &text)
{
    // The two strings are aligned by position: each accented letter is replaced by the plain
    // letter at the same index. A character not found is kept.
    static const QString accented = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString plain = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    QString out = text;
    for (QChar &c : out) {
        const qsizetype at = accented.indexOf(c);
        if (at >= 0)
            c = plain[at];
    }
    return out;
}

} // namespace qv::core::exchange
