#pragma once
// The laboratory's own rows for previewing a template while it is designed:
// the laboratory row and the latest requisition with its exams and result
// lines. Screens and tests share this one reading.
#include "report/dataset.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <utility>

namespace qv::documents {

struct LaboratorySample {
    std::shared_ptr<const report::DataSet> laboratory;  // the laborato row
    std::shared_ptr<const report::DataSet> requisition; // the latest paciente row
    std::shared_ptr<const report::DataSet> exams;       // its resultdia rows
    std::shared_ptr<const report::DataSet> results;     // its result rows
    QString requisitionCode;                             // empty when the database has none

    bool hasRequisition() const { return !requisitionCode.isEmpty(); }
    // The tables read, in the order a data set is matched against them (a
    // data set is filled by the first table holding every field it uses).
    QList<std::pair<QString, std::shared_ptr<const report::DataSet>>> tables() const;
};

// Reads the laboratory row and the latest requisition (latest D_CADASTRO,
// then highest CODIGO_INT). Throws data::DbError.
LaboratorySample readLaboratorySample(const QSqlDatabase &db);

} // namespace qv::documents
