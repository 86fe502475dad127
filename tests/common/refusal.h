#pragma once
// The text of the Refusal an action throws, or an empty text when it runs
// through: lets a table of cases compare the message a service gives.
#include "data/errors.h"

#include <QString>
#include <functional>

namespace qvtest {

inline QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const qv::data::Refusal &e) {
        return e.text();
    }
    return QString();
}

// The refusal of a text one character longer than its column of `width`.
inline QString tooLong(const QString &caption, int width)
{
    return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres; o texto digitado tem %3. Nada foi gravado.")
        .arg(caption)
        .arg(width)
        .arg(width + 1);
}

} // namespace qvtest
