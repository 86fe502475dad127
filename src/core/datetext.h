#pragma once
// Dates written out in words for promissory notes, with the locale's long
// month names ("5 de março de 2026" in Brazilian Portuguese).
#include <QDate>
#include <QLocale>
#include <QString>

namespace qv::core {

// The note's due date: the day, a blank, " de ", a blank, the month's long
// name, a blank, " de ", the year: "5  de  março  de 2026" (two blanks before
// each "de" and after the first; the year follows the second "de" after one).
// Empty for an invalid date.
QString dueDateText(const QDate &date, const QLocale &locale);

// A date as d" de "mmmm" de "yyyy: "5 de março de 2026". Empty for an
// invalid date.
QString longDateText(const QDate &date, const QLocale &locale);

} // namespace qv::core
