#pragma once
// Small helpers over QSqlQuery that turn driver failures into DbError, so a
// service reads as the list of statements it runs.
#include "data/connection.h"

#include <QSqlQuery>
#include <QVariant>
#include <utility>
#include <vector>

namespace qv::data {

// Named parameters and their values: {{":vcod", code}, {":vnome", name}}.
using Binds = std::vector<std::pair<QString, QVariant>>;

// Prepares, binds the named parameters (":vcod") and executes. Throws DbError.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const Binds &binds = {});
// A statement without parameters (DDL above all) in a transaction of its
// own, committed at once, even when the caller has one open. Firebird
// carries out some changes only at commit (a unique index is built then,
// and refused on duplicate rows), so a failed commit is an error like a
// failed statement, and the change is rolled back. Throws DbError.
void execDirect(const QSqlDatabase &db, const QString &sql);
// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const Binds &binds = {});
// A text column: memo blobs come back from the driver as UTF-8 bytes.
QString text(const QVariant &value);

// Another workstation changed the same row at the same moment: the
// statement may simply be run again (read committed sees the new row).
bool isWriteConflict(const DbError &e);
// The row stayed locked by another workstation longer than the wait allowed.
bool isLockTimeout(const DbError &e);

// All or nothing: begins in the constructor, rolls back in the destructor
// unless commit() ran.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

} // namespace qv::data
