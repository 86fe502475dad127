/*
 * Builds the laboratory's fixed-width text codes by padding a counter with zeros to a set width
 * and joining it to a post or web code.
 */
#include "core/codes.h"

namespace qv::core {

namespace {
QString padded(qint64 number, int width)
{
    // The width is a minimum and a longer number keeps all its digits, so companyCode("AB", 1234)
    // gives "AB1234".
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}
} // namespace

QString requisitionNumberText(qint64 number)
{
    return padded(number, 10);
}

QString requisitionCode(const QString &post, qint64 number)
{
    return post + QLatin1Char('-') + requisitionNumberText(number);
}

QString registrationNumber(const QString &codnet, qint64 number)
{
    return codnet + padded(number, 6);
}

QString companyCode(const QString &codnet, qint64 number)
{
    return codnet + padded(number, 3);
}

} // namespace qv::core
