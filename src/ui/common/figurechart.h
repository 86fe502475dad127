#pragma once
// The figures of a billing or statistics screen drawn with Qt Charts: bars
// per row (plan, exam, veterinarian, post) or a line per day, titled with
// the table's title and subtitle. The chart window prints, saves as PNG or
// PDF, and exports the same table to CSV or XLSX (documents/spreadsheet.h),
// each through the program's Portuguese file dialogs; a failed save says so
// and leaves no file.
#include "core/figures/figuretable.h"

class QWidget;

namespace qv::ui {

class AppContext;

struct FigureChartSpec {
    enum class Kind { Bars, Line };
    Kind kind = Kind::Bars;
    int labelColumn = 0; // the column naming each bar, or the date column of a line
    int valueColumn = 1; // an Integer, Money or Number column
};

// Opens the chart window (modal) for `table`.
void showFigureChart(QWidget *parent, AppContext &context, const core::FigureTable &table,
                     const FigureChartSpec &spec);

// Asks for a file name and writes `table` as CSV or XLSX by the name's ending
// (".csv", ".xlsx"); a refusal is shown. Returns the path written, or empty.
QString exportFigureTable(QWidget *parent, AppContext &context, const core::FigureTable &table);

} // namespace qv::ui
