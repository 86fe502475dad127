#pragma once
// The database schema, described in one place. Creating a database and
// upgrading one made by an older version both work from this description:
// missing tables, columns and indexes are added and text columns narrower
// than described are widened; no row is ever dropped.
#include "data/connection.h"

#include <QSqlDatabase>
#include <QString>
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
};

struct Table {
    const char *name;
    std::vector<Column> columns;
    std::vector<const char *> primaryKey; // empty: none
    std::vector<Index> indexes;
};

// The version this build writes; stored in table QV_SCHEMA.
constexpr int kVersion = 1;

const std::vector<Table> &tables();
const Table *findTable(const QString &name);
// The width of a text column as described (20 when no size is given), or 0
// when there is no such text column.
int textWidth(const char *table, const char *column);

// Creates what is missing and widens what is narrower; records kVersion.
// Throws DbError. Refuses a database whose recorded version is newer, and a
// foreign one.
void upgrade(const QSqlDatabase &db);
// What the application does with the database it opened: an older database
// of this system is brought up to date and the requisition count folded;
// anything without the settings table (an empty file, another program's) is
// refused with a DbError naming `path` and left untouched.
void prepareForUse(const QSqlDatabase &db, const QString &path);
// Opens the database, creating it first when it does not exist, and brings
// its schema up to date. Throws DbError.
void openOrCreate(Database &database, const ConnectionSettings &settings);
// The version recorded in the database; 0 when it has none (not ours, or
// empty).
int storedVersion(const QSqlDatabase &db);
// True when every table of the description exists (a database of this system).
bool looksLikeOurs(const QSqlDatabase &db);
// True for a database of something else: it has tables, but neither the
// settings table nor the requisitions table of this system. upgrade()
// refuses such a database; an older database of this system (some tables
// missing) is upgraded.
bool isForeign(const QSqlDatabase &db);
bool hasTable(const QSqlDatabase &db, const char *table);

// Number of `paciente` rows, kept by triggers; cheap on any size of table.
qint64 patientCount(const QSqlDatabase &db);
// Folds the count's change rows into one; run now and then (at start-up).
void foldPatientCount(const QSqlDatabase &db);

} // namespace qv::data::schema
