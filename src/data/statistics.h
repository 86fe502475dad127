#pragma once
// The index statistics the database plans its queries with. Firebird
// computes an index's selectivity only when the index is made or when told
// to; an index built on an empty table keeps a selectivity of 0 for ever,
// which the planner reads as "unknown" and then prefers reading a whole
// table (a month's billing reading ten years of exam lines). They are
// computed again after loads, restores and schema changes, and now and then
// as the laboratory's data grows.
#include "data/connection.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <optional>

namespace qv::data::statistics {

// Computes again the selectivity of every index of the laboratory's tables
// (the database's own are left alone) and records when; returns how many
// indexes were computed. Each index in its own statement, so a workstation
// working meanwhile is not held up. Throws DbError.
int refresh(const QSqlDatabase &db);

// When refresh() last ran to the end on this database; empty when never.
std::optional<QDateTime> refreshedAt(const QSqlDatabase &db);

// True when the statistics are older than a week (or were never computed)
// at `now`.
bool stale(const QSqlDatabase &db, const QDateTime &now = QDateTime::currentDateTime());

// For a thread of its own, while the program works on: opens a connection
// of its own with `settings` and refreshes the statistics when stale().
// Returns how many indexes were computed (0 when they were fresh). Throws
// DbError.
int refreshWhenStale(const ConnectionSettings &settings);

} // namespace qv::data::statistics
