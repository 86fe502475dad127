#pragma once
// How report values (QVariant) read as numbers, compare and turn into text.
// Numbers are shown with the report's locale (Brazilian Portuguese by
// default: decimal comma, no thousands separator unless a pattern asks), dates
// as dd/MM/yyyy, times as HH:mm:ss.
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace qv::report::value {

bool isNull(const QVariant &v);          // invalid or SQL NULL
bool isNumeric(const QVariant &v);       // an integer or floating type
bool isInteger(const QVariant &v);       // an integer type
bool isTemporal(const QVariant &v);      // QDate, QTime or QDateTime
bool isEmpty(const QVariant &v);         // null, or text that is blank

// A number from a numeric value or from text such as "12", "-3,5", "0.25"
// (one decimal separator, comma or point; no thousands separators); nullopt
// for anything else, null included.
std::optional<double> toNumber(const QVariant &v);

// The value as the report prints it when no display format is given.
QString display(const QVariant &v, const QLocale &locale);

// A number by a pattern of '0' (digit always shown), '#' (digit when needed),
// ',' (thousands grouping) and '.' (decimal point), with any text before or
// after, e.g. "#,##0.00" gives 1.234,50 in the Brazilian locale.
QString formatNumber(double number, const QString &pattern, const QLocale &locale);

// A date, time or date-time by a Qt date pattern ("dd/MM/yyyy", "HH:mm",
// "d 'de' MMMM 'de' yyyy").
QString formatTemporal(const QVariant &v, const QString &pattern, const QLocale &locale);

// A display format applied to any value: numbers (and text that reads as a
// number) by formatNumber, dates and times by formatTemporal; other values are
// shown as display() shows them. An empty pattern is display().
QString format(const QVariant &v, const QString &pattern, const QLocale &locale);

// Three-way comparison used by the expression operators; nullopt when the
// values cannot be ordered (a null in an ordering comparison).
std::optional<int> compare(const QVariant &a, const QVariant &b);
bool equals(const QVariant &a, const QVariant &b);

} // namespace qv::report::value
