#pragma once
// What the registry services share: the four calls a record editor makes
// (list the keys, read one row, write one row, delete one row) and the rules
// every registry applies when it writes (required boxes, a key used once,
// numbers within their limits, a state and a postal code that exist).
#include "core/limits.h"
#include "data/recordstore.h"

#include <initializer_list>

namespace qv::data::registries {

class RowService {
public:
    virtual ~RowService() = default;
    // Every key, in the screen's order.
    virtual QVariantList keys() const = 0;
    virtual std::optional<Record> read(const QVariant &key) const = 0;
    // Validates and writes; an invalid key inserts a new row. Returns the
    // row's key. Throws Refusal (nothing written) or DbError. A text longer
    // than its column is refused naming its box (RecordStore).
    virtual QVariant save(const QVariant &key, const Record &values) const = 0;
    virtual void remove(const QVariant &key) const = 0;
};

// True when the value is null or holds only blanks.
bool isBlank(const QVariant &value);

// Throws Refusal(message) when any of the columns is blank in the record.
void requireFilled(const Record &record, std::initializer_list<const char *> columns, const QString &message);

// Throws Refusal naming the box (`caption`) when the column holds a number
// that is negative or above `max` (core::rangeProblem). A null or missing
// value passes: whether the box may be empty is the caller's rule.
void requireRange(const Record &record, const char *column, const QString &caption, double max, core::Figure figure);

// The address boxes of a record, checked and written alike everywhere: a
// filled UF must be one of the 27 states (Refusal naming the box); a filled
// CEP must hold eight digits and is rewritten in `pattern` ("99999-999"
// unless the registry's box shows another), else Refusal naming the box.
void requireState(const Record &record, const char *column, const QString &caption);
void normaliseCep(Record &record, const char *column, const QString &caption,
                  const QString &pattern = QStringLiteral("99999-999"));

// Writes one row by its key: inserted when `key` is invalid, else updated
// (the key column may change). A key another row already holds is refused
// with `taken`, whose %1 is that key. Returns the row's key.
QVariant writeRow(const RecordStore &store, const QVariant &key, const Record &record, const QString &taken);

} // namespace qv::data::registries
