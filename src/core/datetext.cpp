/*
 * Writes a date as the day, the locale's long month name and a four-digit year joined by " de ",
 * in the promissory-note layout and in the plain long layout; an invalid date gives an empty
 * string.
 */
#include "core/datetext.h"

namespace qv::core {

namespace {

QString monthName(const QDate &date, const QLocale &locale)
{
    // LongFormat gives the full month name, so the text follows the language of the locale passed
    // in.
    return locale.monthName(date.month(), QLocale::LongFormat);
}

QString yearText(const QDate &date)
{
    // Pads short years to four digits, so year 987 becomes "0987".
    return QString::number(date.year()).rightJustified(4, u'0');
}

} // namespace

QString dueDateText(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return {};
    // d, a blank, " de ", a blank, mmmm, a blank, " de ", yyyy
    const QString de = QStringLiteral(" de ");
    return QString::number(date.day()) + u' ' + de + u' ' + monthName(date, locale) + u' ' + de + yearText(date);
}

QString longDateText(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return {};
    return QString::number(date.day()) + QStringLiteral(" de ") + monthName(date, locale) + QStringLiteral(" de ")
           + yearText(date);
}

} // namespace qv::core
