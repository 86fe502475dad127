#pragma once
// Reading query rows as Records (column name in upper case -> value; memo
// blobs as text).
#include "data/recordstore.h"
#include "data/sql.h"

#include <vector>

namespace qv::data::catalog {

Record rowOf(const QSqlQuery &query);
// Every remaining row of an executed query.
std::vector<Record> rowsOf(QSqlQuery &query);

} // namespace qv::data::catalog
