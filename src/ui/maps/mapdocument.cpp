/*
 * Turns each row set of a map print into an in-memory report data set and binds those sets, with
 * the print's variables, to the report engine under the names the print carries.
 */
#include "ui/maps/mapdocument.h"

#include "documents/requisitiondocuments.h"
#include "report/dataset.h"

namespace qv::ui {

namespace {

std::shared_ptr<report::MemoryDataSet> dataSet(const data::maps::Rows &rows)
{
    // suffixedColumns renames a column that comes twice, so each data set column has its own name;
    // rows are then copied in their given order.
    auto set = std::make_shared<report::MemoryDataSet>(documents::suffixedColumns(rows.columns));
    set->reserve(rows.count());
    for (const QVariantList &row : rows.values)
        set->addRow(row);
    return set;
}

} // namespace

void bindMap(report::ReportEngine &engine, const data::maps::MapPrint &print)
{
    engine.setDataSet(print.linesName, dataSet(print.lines));
    engine.setDataSet(print.labName, dataSet(print.laboratory));
    for (const data::maps::MapVariable &v : print.variables)
        engine.setVariableExpression(v.name, report::ReportEngine::quoted(v.text));
}

} // namespace qv::ui
