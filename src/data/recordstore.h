#pragma once
// Plain maintenance of one table's rows by a single key column: read, list,
// insert, update, delete. Column and table names come only from the schema
// description; a name that is not described there is refused, so nothing a
// person types can change the SQL. Values always travel as parameters.
//
// Registries build their services on this: the service checks the right and
// the record's rules, then lets the store write.
//
// A text longer than its column is refused before anything is written,
// naming the box and its width: the database would refuse it with a message
// nobody at the counter understands, and a text is never cut short.
#include "data/errors.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace qv::data {

// A row: column name (upper case) -> value. Missing columns are left as the
// database has them.
using Record = QVariantMap;
// The caption of each column's box (upper-case column -> caption), for
// messages; a column without one is named by itself.
using Captions = QHash<QString, QString>;

// Throws Refusal naming the box (`caption`) when `value` is a text longer
// than the text column `table`.`column` (blanks at its end aside, which the
// database drops); other values and columns pass.
void checkTextWidth(const QString &table, const QString &column, const QString &caption, const QVariant &value);

class RecordStore {
public:
    // Throws DbError for a table or key column the schema does not describe.
    RecordStore(QSqlDatabase db, const char *table, const char *keyColumn, Captions captions = {});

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
    // The caption of a column's box (the column itself without one).
    QString caption(const QString &column) const;
    // Throws Refusal naming the box when a text of the record is longer
    // than its column (blanks at its end aside). insert() and update() run
    // it first.
    void checkWidths(const Record &values) const;

private:
    QString checked(const QString &column) const;
    QSqlDatabase m_db;
    QString m_table;
    QString m_key;
    QStringList m_columns;
    Captions m_captions;
};

} // namespace qv::data
