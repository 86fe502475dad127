/*
 * Turns stored values into screen text, and typed text into numbers, in the application's locale.
 * numberText() reads a stored number directly or parses text with parseNumber(). It then writes
 * the number with fixed decimals, as the integer itself, or in the shortest fixed form, with or
 * without group separators. displayText() formats dates and times first and hands numbers to
 * numberText(). ValueDelegate sends a grid's cells through one of the two and right-aligns
 * numbers.
 */
#include "ui/common/numbers.h"

#include "report/value.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace qv::ui {

namespace {

// Stored numbers (integer or floating columns); text is not one.
bool isNumber(const QVariant &value)
{
    return report::value::isNumeric(value);
}

} // namespace

QString numberText(const QVariant &value, int decimals, Grouping grouping)
{
    // A null value and a value whose text is empty both give empty text, before any parsing is
    // tried.
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return {};
    // Text such as "12,5" is parsed; text that does not parse is returned unchanged.
    const std::optional<double> v = isNumber(value) ? std::optional<double>(value.toDouble())
                                                    : parseNumber(value.toString());
    if (!v)
        return value.toString();
    QLocale locale;
    locale.setNumberOptions(grouping == Grouping::None ? QLocale::OmitGroupSeparator : QLocale::DefaultNumberOptions);
    if (decimals >= 0)
        return locale.toString(*v, 'f', decimals);
    // With no decimals asked for, an integer column is written from its 64-bit value rather than
    // through double, so large integers keep every digit.
    if (report::value::isInteger(value))
        return locale.toString(value.toLongLong());
    // As many digits as the value needs, never an exponent.
    return locale.toString(*v, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const QString t = text.trimmed();
    // The application's locale is tried first, so "1,5" reads as 1.5 where the comma is the
    // decimal sign; the C locale is tried only if that fails.
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok); // a point typed on a comma keyboard
    if (!ok)
        return std::nullopt;
    return v;
}

QString displayText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Dates and times are checked before numbers, each with its own fixed pattern.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default:
        break;
    }
    if (isNumber(value))
        return numberText(value);
    return value.toString();
}

ValueDelegate::ValueDelegate(QObject *parent, int decimals, Grouping grouping)
    : QStyledItemDelegate(parent), m_decimals(decimals), m_grouping(grouping)
{
}

// The locale argument is not used. Once decimals or grouping are set, every value goes through
// numberText(), so a date comes back as its plain text rather than as "dd/MM/yyyy".
QString ValueDelegate::displayText(const QVariant &value, const QLocale &) const
{
    if (m_decimals >= 0 || m_grouping != Grouping::None)
        return numberText(value, m_decimals, m_grouping);
    return ui::displayText(value);
}

void ValueDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant v = index.data(Qt::DisplayRole);
    // Alignment follows the stored type: text that merely looks like a number stays left unless
    // fixed decimals were asked for.
    if (m_decimals >= 0 || isNumber(v))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace qv::ui
