#pragma once
// The figures of a billing or statistics screen drawn with Qt Charts: bars
// per row (plan, exam, veterinarian, post) or a line per day, titled with
// the table's title and subtitle. The chart window prints, saves as PNG or
// PDF, and exports the same table to CSV or XLSX (documents/spreadsheet.h),
// each through the program's Portuguese file dialogs; a failed save says so
// and leaves no file.
//
// Bars are horizontal, one per row in the table's order, each named with its
// value ("1.234,50 — HEMOGRAMA"). A table of more than kMaxBars rows (300
// exams) is drawn as its kMaxBars largest values, the largest first, and the
// subtitle tells the rest: "Os 20 maiores de 300; os outros 280 somam
// 4.891,20" (a column of averages or percentages, Number, is not summed).
// One bar summing hundreds of rows would flatten all the others.
#include "core/figures/figuretable.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <vector>

class QChartView;
class QPagedPaintDevice;
class QWidget;

namespace qv::ui {

class AppContext;

struct FigureChartSpec {
    enum class Kind { Bars, Line };
    Kind kind = Kind::Bars;
    int labelColumn = 0; // the column naming each bar, or the date column of a line
    int valueColumn = 1; // an Integer, Money or Number column
};

inline constexpr int kMaxBars = 20;

// A labelled tick of the date axis of a line per day.
struct DateTick {
    QDate day;
    QString label;
};
// The ticks from `first` to `last`, each on a whole day and labelled with
// that day: every day up to a month ("dd/MM"), every week from the first day
// up to half a year ("dd/MM"), beyond that the first of the month, every
// month or every few months so that no more than 24 are drawn ("MM/yyyy").
std::vector<DateTick> dateTicks(const QDate &first, const QDate &last);

// The chart window; showFigureChart() opens it.
class FigureChartWindow : public QDialog {
    Q_OBJECT
public:
    FigureChartWindow(const core::FigureTable &table, const FigureChartSpec &spec, QWidget *parent = nullptr);

    QChartView *chartView() const { return m_view; }
    // The bars' labels from the top (Bars), or how many days the line has.
    QStringList barLabels() const { return m_barLabels; }
    int linePoints() const { return m_linePoints; }

    // Write the chart to `path`; a failure is shown and leaves no file.
    bool savePng(const QString &path);
    bool savePdf(const QString &path);

private:
    void buildBars(const core::FigureTable &table, const FigureChartSpec &spec, QString &note);
    void buildLine(const core::FigureTable &table, const FigureChartSpec &spec);
    void paintPage(QPagedPaintDevice &device);
    void print();
    void saveAs(bool pdf);

    core::FigureTable m_table;
    QChartView *m_view = nullptr;
    QStringList m_barLabels;
    int m_linePoints = 0;
};

// Opens the chart window (modal) for `table`.
void showFigureChart(QWidget *parent, AppContext &context, const core::FigureTable &table,
                     const FigureChartSpec &spec);

// Asks for a file name and writes `table` as CSV or XLSX by the name's ending
// (".csv", ".xlsx"); a refusal is shown. Returns the path written, or empty.
QString exportFigureTable(QWidget *parent, AppContext &context, const core::FigureTable &table);

// Writes `table` to `path` as CSV or XLSX by its ending; a refusal is shown.
// True when written.
bool writeFigureTable(QWidget *parent, const core::FigureTable &table, const QString &path);

} // namespace qv::ui
