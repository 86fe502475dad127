#include "data/registries/rowservice.h"

namespace qv::data::registries {

bool isBlank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

void requireFilled(const Record &record, std::initializer_list<const char *> columns, const QString &message)
{
    for (const char *column : columns)
        if (isBlank(record.value(QLatin1String(column))))
            throw Refusal(message);
}

QVariant writeRow(const RecordStore &store, const QVariant &key, const Record &record, const QString &taken)
{
    const QVariant newKey = record.value(store.keyColumn());
    const bool keyChanges = newKey.isValid() && (!key.isValid() || newKey != key);
    if (keyChanges && store.exists(newKey))
        throw Refusal(taken.arg(newKey.toString()));
    if (!key.isValid())
        return store.insert(record);
    store.update(key, record);
    return newKey.isValid() ? newKey : key;
}

} // namespace qv::data::registries
