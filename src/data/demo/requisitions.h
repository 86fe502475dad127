#pragma once
// Requisitions as a laboratory makes them day after day: returning and new
// animals, exams drawn by how often they are ordered, and each requisition
// taken as far along its road as its age makes likely: open, cashed in full
// or in part (and settled later), results pending, entered, released,
// printed. Writes through RequisitionWriter, so the rows are exactly those
// requisition entry writes.
#include <QDate>
#include <QSqlDatabase>

#include <functional>

namespace qv::data::demo {

struct LoadPlan {
    qint64 count = 0;
    QDate first, last;     // registration days, both included; `last` is "today"
    double growth = 1.0;   // > 1: the later days are busier
    double lastDayShare = 0; // share of the requisitions registered on the last day
    quint32 seed = 1;      // the same seed writes the same data (passwords aside)
    int commitEvery = 250; // requisitions per transaction
    bool writeLogs = false; // activity-log rows for what was entered, printed, settled
    // Through the screens' services (registration, requisition entry, the
    // counter's payments), each action its own transaction, instead of the
    // bulk writer (the same rows, many requisitions a transaction). Results
    // and their states are typed in directly.
    bool throughServices = false;
    std::function<void(int percent)> progress;
};

struct LoadSummary {
    qint64 requisitions = 0;
    qint64 examLines = 0;
    qint64 resultRows = 0;
    qint64 cashEntries = 0;
};

// Needs posts, plans and exams in the database. Throws Refusal when one of
// them is missing, DbError for a database failure (the transaction open at
// that moment is rolled back; earlier ones stay).
LoadSummary writeRequisitions(const QSqlDatabase &db, const LoadPlan &plan);

} // namespace qv::data::demo
