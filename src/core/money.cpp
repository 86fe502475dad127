#include "core/money.h"

#include <QRegularExpression>

namespace qv::core {

namespace {

// More whole digits than any amount the laboratory writes.
constexpr int kMaxWholeDigits = 13;

} // namespace

TypedHundredths parseHundredths(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // sign, whole part (plain digits or groups of three after the first),
    // decimal mark and up to two decimals
    static const QRegularExpression brazilian(
        QStringLiteral("^([+-]?)(\\d+|\\d{1,3}(?:\\.\\d{3})+)?(?:,(\\d{0,2}))?$"));
    static const QRegularExpression pointDecimal(QStringLiteral("^([+-]?)(\\d+)?(?:\\.(\\d{0,2}))?$"));
    QRegularExpressionMatch m = brazilian.match(t);
    if (!m.hasMatch())
        m = pointDecimal.match(t);
    if (!m.hasMatch())
        return {TypedHundredths::Invalid, 0};
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    const QString decimals = m.captured(3);
    if (whole.isEmpty() && decimals.isEmpty())
        return {TypedHundredths::Invalid, 0}; // a sign or a mark alone
    whole.remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
    if (whole.size() > kMaxWholeDigits)
        return {TypedHundredths::Invalid, 0};
    qint64 value = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    if (!decimals.isEmpty())
        value += decimals.leftJustified(2, QLatin1Char('0')).toLongLong();
    if (m.captured(1) == QLatin1String("-"))
        value = -value;
    return {TypedHundredths::Number, value};
}

qint64 percentOf(qint64 amount, qint64 percentHundredths)
{
    const qint64 product = amount * percentHundredths;
    const qint64 half = kWholePercent / 2;
    return product >= 0 ? (product + half) / kWholePercent : -((-product + half) / kWholePercent);
}

} // namespace qv::core
