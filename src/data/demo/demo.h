#pragma once
// The demonstration laboratory and benchmark data, as quorvane-admin writes
// them ("demo" and "generate").
#include "data/connection.h"
#include "data/demo/requisitions.h"

#include <QDate>
#include <QString>

#include <functional>

namespace qv::data::demo {

// Requisitions in the database (count of paciente rows).
qint64 requisitionCount(const QSqlDatabase &db);

struct DemoOptions {
    QString reportsDir;            // the laboratory's reports folder
    QDate today = QDate::currentDate();
    qint64 requisitions = 320;     // spread over the last months
    int months = 3;
    quint32 seed = 20240601;
};

// A complete demonstration laboratory: settings, registries, catalog, users
// and requisitions of recent months in every state. Refuses (Refusal) a
// database that already holds requisitions.
LoadSummary writeDemo(const QSqlDatabase &db, const DemoOptions &options);

// True when generate has written into the database.
bool holdsSyntheticData(const QSqlDatabase &db);

struct GenerateOptions {
    qint64 requisitions = 0;
    QString reportsDir;            // used when the catalog is written
    QDate today = QDate::currentDate();
    int years = 10;
    quint32 seed = 20150101;
    int commitEvery = 2000;        // requisitions per transaction
    std::function<void(int percent)> progress;
};

// Benchmark data shaped like a busy laboratory over the years: the catalog
// of the demonstration when the database has none, then the requisitions,
// busier in later years, committed in batches. Refuses (Refusal, nothing
// written) a database holding requisitions it did not make: synthetic data
// never mixes with a laboratory's own.
LoadSummary generate(const QSqlDatabase &db, const GenerateOptions &options);

} // namespace qv::data::demo
