/*
 * Runs the query once and copies each row, column by column in the record's order, into an
 * in-memory report data set whose titles are the field names in capitals.
 */
#include "documents/sqldataset.h"

#include <QSqlRecord>

namespace qv::documents {

std::shared_ptr<report::MemoryDataSet> queryDataSet(const QSqlDatabase &db, const QString &sql, const data::Binds &binds)
{
    QSqlQuery q = data::exec(db, sql, binds);
    const QSqlRecord rec = q.record();
    QStringList columns;
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i).toUpper();
    auto set = std::make_shared<report::MemoryDataSet>(columns);
    while (q.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            // Byte-array values are turned into text by data::text; all other values are kept as
            // read.
            row << (v.typeId() == QMetaType::QByteArray ? QVariant(data::text(v)) : v);
        }
        set->addRow(std::move(row));
    }
    return set;
}

} // namespace qv::documents
