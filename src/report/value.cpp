/*
 * Classifies report values held in QVariant (null, integer, numeric, temporal, blank text), reads
 * numbers out of them, turns them into text and orders them. Every function works only on its
 * arguments; there is no shared state. format() routes each value to one path: an empty pattern or
 * a null goes to display(), dates and times go to formatTemporal(), anything toNumber() accepts
 * goes to formatNumber(), and the rest goes back to display(). compare() tries a numeric order
 * first, then a temporal one, then the C-locale display texts. equals() builds on compare() but
 * first settles the cases with a null on either side.
 */
#include "report/value.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qv::report::value {

bool isNull(const QVariant &v)
{
    // An invalid (default-constructed) QVariant and a valid but typed null both count as null.
    return !v.isValid() || v.isNull();
}

bool isInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        // A typed null integer is rejected so that it is never read as 0.
        return !v.isNull();
    default:
        return false;
    }
}

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return !v.isNull();
    default:
        // Integer kinds count as numeric too; Bool is neither integer nor numeric here.
        return isInteger(v);
    }
}

bool isTemporal(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return !v.isNull();
    default:
        return false;
    }
}

bool isEmpty(const QVariant &v)
{
    if (isNull(v))
        return true;
    // Only QString is checked for blankness, so "  " is empty while a QByteArray of spaces is not.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    return false;
}

namespace {

std::optional<double> parseNumber(QStringView text)
{
    text = text.trimmed();
    // Each input character writes at most one byte, so refusing more than 64 characters keeps n
    // within the 64-byte buffer.
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    char buffer[64];
    int n = 0, digits = 0, separators = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ++digits;
            buffer[n++] = char(c);
        } else if (c == u',' || c == u'.') {
            ++separators;
            buffer[n++] = '.';
        } else if ((c == u'-' || c == u'+') && i == 0) {
            if (c == u'-')
                buffer[n++] = '-';
        } else {
            return std::nullopt;
        }
    }
    // Rejects text with no digits, such as "-" or ",", and text with more than one separator, such
    // as "1,2,3".
    if (digits == 0 || separators > 1)
        return std::nullopt;
    double d = 0;
    // from_chars does not depend on any locale, so '.' is always the decimal point. Requiring the
    // whole buffer to be consumed rejects partial reads.
    const auto [end, error] = std::from_chars(buffer, buffer + n, d);
    if (error != std::errc() || end != buffer + n)
        return std::nullopt;
    return d;
}

QLocale plainLocale(const QLocale &locale)
{
    QLocale l = locale;
    // Without group separators, a fractional number shown by display() never gets thousands
    // grouping, whatever the report locale.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

QDateTime asDateTime(const QVariant &v)
{
    // A date becomes midnight of that day so that it can be ordered against a QDateTime.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

} // namespace

std::optional<double> toNumber(const QVariant &v)
{
    if (isNull(v))
        return std::nullopt;
    // Numeric types convert directly. Bool is not numeric, so toNumber(true) falls through to
    // nullopt.
    if (isNumeric(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString)
        return parseNumber(v.toString());
    return std::nullopt;
}

QString display(const QVariant &v, const QLocale &locale)
{
    if (isNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        // Booleans print as "Sim" or "Não", whatever the locale.
        return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = v.toDouble();
        // Whole values under 1e15 print as integers with no decimal point: 3.0 gives "3" and -42.0
        // gives "-42". 2.5 goes on to the locale and gives "2,5" where the decimal mark is a
        // comma. The bound keeps the qint64 cast in range.
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // Uses up to 15 significant digits; very large or very small values may come out in
        // exponent form.
        return plainLocale(locale).toString(d, 'g', 15);
    }
    case QMetaType::QDate:
        // Dates, times and date-times use fixed patterns; the locale only renders them.
        return locale.toString(v.toDate(), QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return locale.toString(v.toTime(), QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return locale.toString(v.toDateTime(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        // Any other integer kind prints through toLongLong; everything else uses QVariant's own
        // string conversion.
        if (isInteger(v))
            return QString::number(v.toLongLong());
        return v.toString();
    }
}

// Only the first run of '0', '#', ',' and '.' is read as the number pattern; text before and after
// it stays literal. Example: with pattern "R$ #,##0.00" and 1234.5, start is 3 and end is 11. The
// int pattern "#,##0" turns on grouping and sets minInt to 1; the frac pattern "00" gives minFrac
// = maxFrac = 2. The digits come out as "1234.50", grouped to "1.234", and the result is "R$
// 1.234,50" in a decimal-comma locale.
QString formatNumber(double number, const QString &pattern, const QLocale &locale)
{
    auto isNumberChar = [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; };
    int start = 0;
    while (start < pattern.size() && !isNumberChar(pattern[start]))
        ++start;
    // With no pattern characters at all, the whole pattern is a prefix: "Total: " with 12 gives
    // "Total: 12".
    if (start == pattern.size())
        return pattern + display(number, locale);
    int end = start;
    while (end < pattern.size() && isNumberChar(pattern[end]))
        ++end;
    const QString numberPart = pattern.mid(start, end - start);
    const int point = numberPart.indexOf(u'.');
    const QString intPattern = point < 0 ? numberPart : numberPart.left(point);
    const QString fracPattern = point < 0 ? QString() : numberPart.mid(point + 1);
    const bool grouping = intPattern.contains(u',');
    const int minInt = int(intPattern.count(u'0'));
    const int minFrac = int(fracPattern.count(u'0'));
    const int maxFrac = minFrac + int(fracPattern.count(u'#'));

    // 'f' rounds to maxFrac decimals. The absolute value is used because the sign is added at the
    // end.
    QString digits = QString::number(std::fabs(number), 'f', maxFrac);
    QString intDigits = digits.section(u'.', 0, 0);
    QString fracDigits = maxFrac > 0 ? digits.section(u'.', 1, 1) : QString();
    // Trailing zeros beyond minFrac are dropped. With "0.##", 2.5 gives "2.50", then "2.5"; 2.0
    // gives "2", with an empty fraction and so no decimal mark.
    while (fracDigits.size() > minFrac && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    // With no '0' before the point, a zero integer part disappears: "#.00" with 0.5 gives ",50".
    if (intDigits == u"0" && minInt == 0)
        intDigits.clear();
    // Pads on the left to minInt: "000" with 7 gives "007".
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    if (grouping) {
        const QString sep = locale.groupSeparator();
        // Inserts from the right every three digits. "1234567" becomes "1234.567" at i=4, then
        // "1.234.567" at i=1; an insertion never shifts the positions still to come.
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, sep);
    }
    QString body = intDigits;
    if (!fracDigits.isEmpty())
        body += locale.decimalPoint() + fracDigits;
    // The minus appears only if a nonzero digit survives rounding: -0.001 with "0.00" gives
    // "0,00", not "-0,00".
    const bool negative = number < 0
                          && std::any_of(body.begin(), body.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    // The sign goes before the literal prefix: "-R$ 5,00".
    return (negative ? QStringLiteral("-") : QString()) + pattern.left(start) + body + pattern.mid(end);
}

// The pattern is applied through the locale, so month and day names follow it. A value that is not
// temporal falls back to display().
QString formatTemporal(const QVariant &v, const QString &pattern, const QLocale &locale)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return locale.toString(v.toDate(), pattern);
    case QMetaType::QTime:
        return locale.toString(v.toTime(), pattern);
    case QMetaType::QDateTime:
        return locale.toString(v.toDateTime(), pattern);
    default:
        return display(v, locale);
    }
}

QString format(const QVariant &v, const QString &pattern, const QLocale &locale)
{
    // A null value gives display()'s empty text even when a pattern is set.
    if (pattern.isEmpty() || isNull(v))
        return display(v, locale);
    if (isTemporal(v))
        return formatTemporal(v, pattern, locale);
    // Text that reads as a number, such as "3,5", is formatted too. Bool is not accepted by
    // toNumber and so falls through to "Sim" or "Não".
    if (auto n = toNumber(v))
        return formatNumber(*n, pattern, locale);
    return display(v, locale);
}

std::optional<int> compare(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return std::nullopt;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // Unlike toNumber(), Bool counts as a number here (true is 1, false is 0), so true compares
    // equal to 1.
    const bool aNum = isNumeric(a) || a.typeId() == QMetaType::Bool;
    const bool bNum = isNumeric(b) || b.typeId() == QMetaType::Bool;
    if (aNum || bNum) {
        // When only one side is numeric, the other side is parsed: 10 against "9,5" gives 1. If
        // that parse fails, ordering falls through to the temporal and text steps, so 10 against
        // "abc" compares "10" with "abc".
        auto x = aNum ? std::optional<double>(a.toDouble()) : toNumber(a);
        auto y = bNum ? std::optional<double>(b.toDouble()) : toNumber(b);
        if (x && y)
            return sign(*x, *y);
    }
    if (isTemporal(a) && isTemporal(b)) {
        // Two times compare as times. A date against a date-time compares through midnight of that
        // date.
        if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
            return sign(a.toTime(), b.toTime());
        return sign(asDateTime(a), asDateTime(b));
    }
    // The C locale keeps the text order independent of the report locale. sign(…, 0) reduces
    // QString::compare's result to -1, 0 or 1.
    const QLocale c = QLocale::c();
    return sign(QString::compare(display(a, c), display(b, c)), 0);
}

bool equals(const QVariant &a, const QVariant &b)
{
    // With a null on either side, the values are equal only when each side is null or blank text:
    // a null equals "" and "  " but not 0.
    if (isNull(a) || isNull(b))
        return isEmpty(a) && isEmpty(b) && (isNull(a) || a.typeId() == QMetaType::QString)
               && (isNull(b) || b.typeId() == QMetaType::QString);
    // Both values are non-null here, so compare() always yields a number.
    return compare(a, b) == 0;
}

} // namespace qv::report::value
