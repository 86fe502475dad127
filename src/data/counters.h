#pragma once
// The laboratory's counters. Each number is taken by one statement that
// increments the stored value and returns it, so two workstations never get
// the same number; a write conflict with another workstation is retried.
#include <QSqlDatabase>
#include <QString>

namespace qv::data::counters {

// posto.CO_PACIENT + 1 of the post, stored back. Throws DbError when the post
// does not exist.
qint64 takeRequisitionNumber(const QSqlDatabase &db, const QString &post);
// codigos.CODLAB + 1, stored back.
qint64 takeRegistrationNumber(const QSqlDatabase &db);
// codigos.ORCAM + 1, stored back.
qint64 takeBudgetNumber(const QSqlDatabase &db);
// codigos.PROMISSORIA + 1 (the next promissory note), stored back.
qint64 takeNoteNumber(const QSqlDatabase &db);
// codigos.EMPRESA as it stands (the next company's number); 1 is added.
qint64 takeCompanyNumber(const QSqlDatabase &db);

} // namespace qv::data::counters
