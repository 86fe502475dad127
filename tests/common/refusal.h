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

} // namespace qvtest
