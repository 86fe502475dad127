#pragma once
// The small trend drawn in result entry's " Últimos resultados " box: the
// numeric values of one result line over the animal's earlier requisitions,
// oldest at the left, with the line's reference band (lower to upper limit)
// shaded behind them. Values that are not numbers are left out; with fewer
// than two numeric values the chart shows nothing (the box still shows the
// previous result's text).
#include <QDate>
#include <QWidget>

#include <optional>
#include <vector>

class QChartView;

namespace qv::ui {

struct TrendPoint {
    QDate date;
    double value = 0;
};

class ResultTrendChart : public QWidget {
    Q_OBJECT
public:
    explicit ResultTrendChart(QWidget *parent = nullptr);

    // Points in any order (drawn by date); the band is shaded only when both
    // limits are given and lower <= upper.
    void setPoints(std::vector<TrendPoint> points, std::optional<double> lowerLimit,
                   std::optional<double> upperLimit);

    // For tests: the points drawn and whether the band is shown.
    int pointCount() const;
    bool bandShown() const;

    QSize sizeHint() const override;

private:
    QChartView *m_view = nullptr;
    int m_points = 0;
    bool m_band = false;
};

} // namespace qv::ui
