/*
 * Turns query rows into Records keyed by upper-case column names. Byte-array values, such as memo
 * blobs, are converted through text so callers get strings. rowsOf drains an executed query row by
 * row.
 */
#include "data/catalog/rows.h"

#include <QSqlRecord>

namespace qv::data::catalog {

Record rowOf(const QSqlQuery &query)
{
    Record r;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QVariant v = query.value(i);
        // A column reported as "obs" is stored under "OBS".
        r.insert(rec.fieldName(i).toUpper(), v.typeId() == QMetaType::QByteArray ? QVariant(text(v)) : v);
    }
    return r;
}

std::vector<Record> rowsOf(QSqlQuery &query)
{
    std::vector<Record> out;
    // Reading starts from the query's current position and consumes it; a second call returns
    // nothing.
    while (query.next())
        out.push_back(rowOf(query));
    return out;
}

} // namespace qv::data::catalog
