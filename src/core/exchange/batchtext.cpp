/*
 * Supplies the text pieces shared by the exchange files: dates that fall back to day zero, lot
 * codes built from a moment, and OneLineXml. OneLineXml appends tags and escaped values to one
 * string, and a stack of open element names lets close() write the matching end tag. Elements
 * close in the reverse order of opening, and text() is complete only once the stack is empty.
 */
#include "core/exchange/batchtext.h"

#include <algorithm>
#include <array>

namespace qv::core::exchange {

namespace {

// Day zero of the date system the peers' programs count dates from.
const QDate kDayZero(1899, 12, 30);

} // namespace

QString isoDateText(const QDate &date)
{
    // An invalid date, including a default-constructed one, is written as day zero, so a missing
    // date becomes "1899-12-30".
    return (date.isValid() ? date : kDayZero).toString(QStringLiteral("yyyy-MM-dd"));
}

QString shortDateText(const QDate &date)
{
    return (date.isValid() ? date : kDayZero).toString(QStringLiteral("dd/MM/yyyy"));
}

QString batchLotCode(const QString &codNet, const QDateTime &moment)
{
    // The moment adds 14 digits after the code (day, month, year, hours, minutes, seconds) with no
    // separators.
    return codNet + moment.toString(QStringLiteral("ddMMyyyyHHmmss"));
}

QString batchFileName(const QString &codNet, const QDateTime &moment)
{
    return batchLotCode(codNet, moment) + QStringLiteral(".xml");
}

void OneLineXml::open(const char *name)
{
    m_text += u'<' + QLatin1String(name) + u'>';
    // Only the pointer is kept, so the name must stay alive until its close(); string literals do.
    m_open.push_back(name);
}

void OneLineXml::close()
{
    // Needs a matching open(), because back() and pop_back() on an empty stack are undefined.
    m_text += QLatin1String("</") + QLatin1String(m_open.back()) + u'>';
    m_open.pop_back();
}

void OneLineXml::value(const char *name, const QString &text)
{
    open(name);
    const auto outsideXml = [](QChar c) { return c.unicode() == 0xFFFE || c.unicode() == 0xFFFF; };
    // Most values need no escaping, so a first pass looks for any character below 0x20, "&", "<",
    // ">" or the noncharacters U+FFFE and U+FFFF, and if it finds none the text is appended whole.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [&](QChar c) {
        return c.unicode() >= 0x20 && c != u'&' && c != u'<' && c != u'>' && !outsideXml(c);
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
        // A tab is allowed XML content, so it is kept as typed.
        case '\t': m_text += c; break;
        default:
            // other control characters cannot stand in an XML document
            m_text += c.unicode() < 0x20 || outsideXml(c) ? QChar(u'?') : c;
        }
    }
    close();
}

} // namespace qv::core::exchange
