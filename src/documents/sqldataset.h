#pragma once
// A report data set filled from a query: the rows are read once, forward
// only, into memory. Memo columns come back as text.
#include "data/sql.h"
#include "report/dataset.h"

#include <memory>

namespace qv::documents {

// Throws data::DbError.
std::shared_ptr<report::MemoryDataSet> queryDataSet(const QSqlDatabase &db, const QString &sql,
                                                    const data::Binds &binds = {});

} // namespace qv::documents
