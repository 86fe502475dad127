#include "core/exchange/batchtext.h"

#include <algorithm>
#include <array>

namespace qv::core::exchange {

namespace {

// Day zero of the date system the peers' programs count dates from.
const QDate kDayZero(1899, 12, 30);

// Bytes 0x80 to 0x9F of Windows-1252; 0 where the code page has no
// character of its own there (0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for the
// control characters of the same number, as in Windows' own table).
constexpr std::array<char16_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighBlock.size(); ++i)
        if (kHighBlock[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QString removeAccents(const QString &text)
{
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

QByteArray toWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            ++p; // one character outside the code page, one "?"
            c = 0x10000;
        }
        out.append(windows1252Byte(c));
    }
    return out;
}

QString isoDateText(const QDate &date)
{
    return (date.isValid() ? date : kDayZero).toString(QStringLiteral("yyyy-MM-dd"));
}

QString shortDateText(const QDate &date)
{
    return (date.isValid() ? date : kDayZero).toString(QStringLiteral("dd/MM/yyyy"));
}

QString batchLotCode(const QString &codNet, const QDateTime &moment)
{
    return codNet + moment.toString(QStringLiteral("ddMMyyyyHHmmss"));
}

QString batchFileName(const QString &codNet, const QDateTime &moment)
{
    return batchLotCode(codNet, moment) + QStringLiteral(".xml");
}

void OneLineXml::open(const char *name)
{
    m_text += u'<' + QLatin1String(name) + u'>';
    m_open.push_back(name);
}

void OneLineXml::close()
{
    m_text += QLatin1String("</") + QLatin1String(m_open.back()) + u'>';
    m_open.pop_back();
}

void OneLineXml::value(const char *name, const QString &text)
{
    open(name);
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c != u'&' && c != u'<' && c != u'>';
    });
    if (plain) {
        m_text += text;
        close();
        return;
    }
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': m_text += QLatin1String("&amp;"); break;
        case '<': m_text += QLatin1String("&lt;"); break;
        case '>': m_text += QLatin1String("&gt;"); break;
        // a line break inside a value keeps the document on one line
        case '\r': m_text += QLatin1String("&#13;"); break;
        case '\n': m_text += QLatin1String("&#10;"); break;
        case '\t': m_text += c; break;
        default:
            // other control characters cannot stand in an XML document
            m_text += c.unicode() < 0x20 ? QChar(u'?') : c;
        }
    }
    close();
}

} // namespace qv::core::exchange
