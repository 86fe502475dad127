/*
 * Holds the write checks shared by the registry services, each throwing Refusal before anything is
 * written, and the insert-or-update of one row through a RecordStore. The checks only read the
 * record, except normaliseCep, which rewrites the CEP in place. Callers with a const record
 * therefore run it on a copy before writeRow.
 */
#include "data/registries/rowservice.h"

#include "core/address.h"

#include <cmath>

namespace qv::data::registries {

bool isBlank(const QVariant &value)
{
    // A value of only spaces counts as blank, so "   " fails requireFilled just as a null does.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

void requireFilled(const Record &record, std::initializer_list<const char *> columns, const QString &message)
{
    for (const char *column : columns)
        if (isBlank(record.value(QLatin1String(column))))
            throw Refusal(message);
}

void requireRange(const Record &record, const char *column, const QString &caption, double max, core::Figure figure)
{
    const QVariant v = record.value(QLatin1String(column));
    if (v.isNull() || !v.isValid())
        return;
    bool ok = false;
    const double number = v.toDouble(&ok);
    const QString problem = core::rangeProblem(caption, ok ? number : std::nan(""), max, figure);
    if (!problem.isEmpty())
        throw Refusal(problem);
}

void requireState(const Record &record, const char *column, const QString &caption)
{
    const QString problem = core::stateProblem(caption, record.value(QLatin1String(column)).toString());
    if (!problem.isEmpty())
        throw Refusal(problem);
}

void normaliseCep(Record &record, const char *column, const QString &caption, const QString &pattern)
{
    const QString key = QLatin1String(column);
    const QVariant v = record.value(key);
    if (v.isNull() || !v.isValid())
        return;
    const std::optional<QString> digits = core::cepDigits(v.toString());
    if (!digits)
        throw Refusal(core::cepProblem(caption, pattern));
    // Empty digits (a blank CEP) are stored as a typed null string instead of empty text;
    // otherwise the digits are rewritten in the pattern.
    record.insert(key, digits->isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(core::cepText(*digits, pattern)));
}

QVariant writeRow(const RecordStore &store, const QVariant &key, const Record &record, const QString &taken)
{
    const QVariant newKey = record.value(store.keyColumn());
    // On update, a record that repeats the current key skips the duplicate lookup, which would
    // otherwise find the row itself; an insert with a key always checks it.
    const bool keyChanges = newKey.isValid() && (!key.isValid() || newKey != key);
    if (keyChanges && store.exists(newKey))
        throw Refusal(taken.arg(newKey.toString()));
    if (!key.isValid())
        return store.insert(record);
    store.update(key, record);
    return newKey.isValid() ? newKey : key;
}

} // namespace qv::data::registries
