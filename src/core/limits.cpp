/*
 * Writes limits in the Brazilian form and returns the first problem a typed number has: not
 * finite, then negative, then above the maximum.
 */
#include "core/limits.h"

#include <QLocale>

#include <cmath>

namespace qv::core {

QString limitText(double limit, Figure figure)
{
    // Money gets two decimals and other figures none, so 1000000 as Money gives 1.000.000,00.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(limit, 'f', figure == Figure::Money ? 2 : 0);
}

QString rangeProblem(const QString &field, double value, double max, Figure figure)
{
    if (!std::isfinite(value))
        return QStringLiteral("O campo \"%1\" precisa de um número.").arg(field);
    if (value < 0)
        return QStringLiteral("O campo \"%1\" não pode ser negativo.").arg(field);
    if (value > max)
        return QStringLiteral("O campo \"%1\" aceita no máximo %2.").arg(field, limitText(max, figure));
    return {};
}

} // namespace qv::core
