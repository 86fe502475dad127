#pragma once
// The database schema, described in one place (schema_tables.cpp, one table
// at a time), the mark that tells this system's databases from any other,
// and the versioned changes that bring an older database up to date.
#include "data/connection.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

namespace qv::data::schema {

enum class Type { Text, Integer, SmallInt, BigInt, Float, Date, Time, Timestamp, Memo, Blob };

struct Column {
    const char *name;
    Type type;
    int size = 0;          // characters, for Text; 0 means the default of 20
    bool identity = false; // filled by the database with increasing values
};

struct Index {
    const char *name;
    std::vector<const char *> columns;
    bool unique = false;
    bool descending = false; // read from the last key down (lists in descending order)
    const char *expression = nullptr; // an index on this expression instead of columns
};

struct Table {
    const char *name;
    std::vector<Column> columns;
    std::vector<const char *> primaryKey; // empty: none
    std::vector<Index> indexes;
};

// The version this build writes.
constexpr int kVersion = 7;

const std::vector<Table> &tables();
const Table *findTable(const QString &name);
// The width of a text column as described (20 when no size is given), or 0
// when there is no such text column.
int textWidth(const char *table, const char *column);

// ---- The mark ---------------------------------------------------------
// A database of this system carries the table QV_SCHEMA, one row per
// version applied. It is created first when a database is made, and a
// version row is written only when everything of that version is in place,
// so a database whose creation was cut short carries the table without rows.
// Anything without the table belongs to someone else, whatever tables it
// holds, and nothing is ever written into it.
enum class Mark { Absent, Incomplete, Complete };
Mark markOf(const QSqlDatabase &db);
// The version recorded in the database; 0 when it has none.
int storedVersion(const QSqlDatabase &db);

// ---- Versioned changes ------------------------------------------------
// The description above is what the newest version looks like. Changes the
// description cannot express (a column renamed, data moved) are steps
// numbered by the version that introduces them; upgrading runs the steps of
// every version after the stored one, in order, then brings the tables in
// line with the description (missing tables, columns and indexes added,
// narrower text columns widened; nothing dropped), and records the newest
// version only when all of it succeeded. Steps must be safe to run again:
// an upgrade cut short is simply run again.
struct Step {
    int version;
    const char *summary;
    std::function<void(const QSqlDatabase &db)> apply;
};
const std::vector<Step> &steps();

// Helpers for steps. Each does nothing when it was done already.
bool hasColumn(const QSqlDatabase &db, const char *table, const char *column);
void renameColumn(const QSqlDatabase &db, const char *table, const char *from, const char *to);

// ---- Creating, upgrading, opening -------------------------------------
// Brings a marked database up to kVersion. Throws DbError: a database
// without the mark or whose creation did not finish (nothing written), a
// newer version, a change the database refused (the version is then not
// recorded).
void upgrade(const QSqlDatabase &db);
// The same with another list of steps and target version (tests).
void upgrade(const QSqlDatabase &db, const std::vector<Step> &steps, int targetVersion);
// Creates a new database of this system at `settings`. A local file is made
// under a temporary name beside it and given its name only when complete,
// so a creation cut short leaves no file of that name; on a server the
// mark comes first, and a creation cut short is completed by running
// openOrCreate again. Throws DbError, also when the file already exists.
void create(const ConnectionSettings &settings);
// Opens the database, creating it first when it does not exist, finishing a
// creation that was cut short, and bringing it up to date. Refuses (DbError,
// nothing written) a database without the mark.
void openOrCreate(Database &database, const ConnectionSettings &settings);
// What the application does with the database it opened: an older database
// of this system is brought up to date and the requisition count folded.
// A database without the mark, or whose creation did not finish, is
// refused with a DbError naming `path` and left untouched.
void prepareForUse(const QSqlDatabase &db, const QString &path);
// Takes a database of an earlier installation of this system (made before
// databases carried the mark) as ours: it must hold the settings, users,
// counters, requisition, exam-line and result tables. Marks it and brings it
// up to date. Throws DbError when those tables are not all there.
void adopt(const QSqlDatabase &db);
bool hasTable(const QSqlDatabase &db, const char *table);

// Number of `paciente` rows, kept by triggers; cheap on any size of table.
qint64 patientCount(const QSqlDatabase &db);
// Folds the count's change rows into one; run now and then (at start-up).
void foldPatientCount(const QSqlDatabase &db);

} // namespace qv::data::schema
