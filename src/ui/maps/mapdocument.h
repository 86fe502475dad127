#pragma once
// A work map's rows given to its template: the lines and the laboratory row
// under the data set names the map's template uses (a column a joined query
// reads twice comes again as NAME_1), and its report variables as quoted
// texts.
#include "data/maps/workmaps.h"
#include "report/reportengine.h"

namespace qv::ui {

void bindMap(report::ReportEngine &engine, const data::maps::MapPrint &print);

} // namespace qv::ui
