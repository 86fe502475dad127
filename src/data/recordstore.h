#pragma once
// Plain maintenance of one table's rows by a single key column: read, list,
// insert, update, delete. Column and table names come only from the schema
// description; a name that is not described there is refused, so nothing a
// person types can change the SQL. Values always travel as parameters.
//
// Registries build their services on this: the service checks the right and
// the record's rules, then lets the store write.
#include "data/errors.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace qv::data {

// A row: column name (upper case) -> value. Missing columns are left as the
// database has them.
using Record = QVariantMap;

class RecordStore {
public:
    // Throws DbError for a table or key column the schema does not describe.
    RecordStore(QSqlDatabase db, const char *table, const char *keyColumn);

    QString table() const { return m_table; }
    QString keyColumn() const { return m_key; }
    QSqlDatabase db() const { return m_db; }

    // The row with this key, or nothing.
    std::optional<Record> read(const QVariant &key) const;
    // Every key, ordered by the given column (the key when empty).
    QVariantList keys(const QString &orderColumn = QString()) const;
    bool exists(const QVariant &key) const;
    // Inserts and returns the new row's key (an identity key comes back from
    // the database).
    QVariant insert(const Record &values) const;
    // Updates the row `key` with the values given (the key column may change).
    void update(const QVariant &key, const Record &values) const;
    void remove(const QVariant &key) const;

    // True when the table described has this column.
    bool hasColumn(const QString &column) const;

private:
    QString checked(const QString &column) const;
    QSqlDatabase m_db;
    QString m_table;
    QString m_key;
    QStringList m_columns;
};

} // namespace qv::data
