#pragma once
// Small helpers over QSqlQuery that turn driver failures into DbError, so a
// service reads as the list of statements it runs.
#include "data/connection.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>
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
// The next row of a query, as QSqlQuery::next(), except that a fetch the
// database refused throws DbError instead of reading as the end of the rows:
// a row read "with lock" that another workstation holds fails its fetch,
// not the statement, and must not read as absent (or end a list short).
bool nextRow(QSqlQuery &q);
// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const Binds &binds = {});
// A text column: memo blobs come back from the driver as UTF-8 bytes.
QString text(const QVariant &value);

// Another workstation changed (or deleted) the same row at the same
// moment: the statement may simply be run again (read committed sees the
// row as that workstation left it).
bool isWriteConflict(const DbError &e);
// The row stayed locked by another workstation longer than the wait allowed.
bool isLockTimeout(const DbError &e);

// How many times retryingConflicts() runs a piece of work at most.
inline constexpr int kConflictAttempts = 12;

// retryingConflicts()'s decision on a failure of attempt number `attempt`
// of `attempts`, called while the failure is being handled: rethrows what is
// not to be run again (translated as said there), else waits a moment and
// returns.
void afterConflict(const DbError &e, int attempt, int attempts, const QString &lockedTooLong);

// Runs `work` and, while the database refuses it because another
// workstation wrote the same rows at the same moment (isWriteConflict: an
// update conflict, a deadlock), runs it again, whole, after a short pause
// drawn at random so that the two workstations do not meet again. `work` is
// either a whole transaction (it begins and commits its own, so nothing of a
// refused attempt stays) or a single statement inside the caller's
// transaction (read committed: run again, it reads the row the other
// workstation committed). A row held by another workstation past the lock
// wait ends in a DbError with `lockedTooLong` (a general Portuguese text when
// empty), conflicts on every one of `attempts` in one with a Portuguese text
// too; any other failure passes through as it was.
//
//   retryingConflicts([&] { Transaction tx(db); ...; tx.commit(); });
template <class Work>
decltype(auto) retryingConflicts(Work &&work, const QString &lockedTooLong = QString(),
                                 int attempts = kConflictAttempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const DbError &e) {
            afterConflict(e, attempt, attempts, lockedTooLong);
        }
    }
}

// How many times in this process a piece of work was run again after a
// conflict (the concurrency tests report it).
quint64 conflictRetries();

// A database failure in the laboratory's words where the program can tell
// what happened (a code already used, a record in use elsewhere, a value
// too long, a row another workstation is changing, the server out of reach,
// the database file missing or not a database, the login refused); nothing
// otherwise.
std::optional<QString> knownDbFailure(const QString &engineText);
// The text of a DbError for a place where nothing may reach a person in
// English alone (the command line): the program's own Portuguese text as it
// stands; else the explanation above when there is one; anything else (the
// engine's or the driver's words) after a Portuguese sentence, as a detail.
QString dbFailureText(const QString &text);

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
