/*
 * Draws the result trend on a chart that the constructor builds once and each setPoints call
 * rebuilds. setPoints deletes the previous series and axes, drops unusable points, sorts the rest
 * by date, and then adds a date axis, a value axis, an optional shaded band between the two limits
 * and the value line. The view stays hidden when fewer than two points remain. m_points and m_band
 * record what was last drawn so that tests can read it back.
 */
#include "ui/results/resulttrend.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

// This is the x coordinate of a date: milliseconds since the epoch at the start of that day, the
// same unit the date axis range uses below.
double when(const QDate &date) { return double(date.startOfDay().toMSecsSinceEpoch()); }

QFont smallFont()
{
    QFont font;
    font.setPointSizeF(7);
    return font;
}

} // namespace

ResultTrendChart::ResultTrendChart(QWidget *parent) : QWidget(parent)
{
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale());
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    m_view = new QChartView(chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    // The minimum size keeps a readable chart when the box is small.
    m_view->setMinimumSize(160, 80);
    // a picture: Tab passes it by
    m_view->setFocusPolicy(Qt::NoFocus);
    // The viewport is a separate widget, so it also needs NoFocus to keep Tab from stopping on the
    // chart.
    m_view->viewport()->setFocusPolicy(Qt::NoFocus);
    m_view->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

QSize ResultTrendChart::sizeHint() const { return {300, 120}; }

int ResultTrendChart::pointCount() const { return m_points; }

bool ResultTrendChart::bandShown() const { return m_band; }

void ResultTrendChart::setPoints(std::vector<TrendPoint> points, std::optional<double> lowerLimit,
                                 std::optional<double> upperLimit)
{
    QChart *chart = m_view->chart();
    // removeAllSeries deletes the old series, but removeAxis hands each axis back to the caller,
    // so the old axes are deleted here one by one.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // Invalid dates and NaN or infinite values are dropped before counting, so they never stretch
    // the axes or count toward the two-point minimum.
    std::erase_if(points, [](const TrendPoint &p) { return !p.date.isValid() || !std::isfinite(p.value); });
    // A stable sort keeps points that share a date in the order they were given.
    std::stable_sort(points.begin(), points.end(), [](const TrendPoint &a, const TrendPoint &b) { return a.date < b.date; });
    m_band = false;
    m_points = 0;
    // With no usable point or only one, nothing is drawn. m_points and m_band were reset just
    // above, so the tests then read 0 and false.
    if (points.size() < 2) {
        m_view->hide();
        return;
    }
    m_points = int(points.size());

    QDate first = points.front().date, last = points.back().date;
    // When all points fall on one day, the date range is widened by a day on each side so the axis
    // span is not zero, e.g. 5 March alone becomes 4 to 6 March.
    if (first == last) {
        first = first.addDays(-1);
        last = last.addDays(1);
    }
    double low = points.front().value, high = low;
    for (const TrendPoint &p : points) {
        low = std::min(low, p.value);
        high = std::max(high, p.value);
    }

    std::vector<QAbstractSeries *> series;
    // The band needs both limits, both finite and ordered; lower 10 with upper 5 draws none.
    m_band = lowerLimit && upperLimit && std::isfinite(*lowerLimit) && std::isfinite(*upperLimit)
             && *lowerLimit <= *upperLimit;
    if (m_band) {
        auto *upper = new QLineSeries;
        auto *lower = new QLineSeries;
        // Each limit becomes a flat two-point line across the whole date range, and the area
        // series fills between them.
        upper->append({QPointF(when(first), *upperLimit), QPointF(when(last), *upperLimit)});
        lower->append({QPointF(when(first), *lowerLimit), QPointF(when(last), *lowerLimit)});
        auto *band = new QAreaSeries(upper, lower);
        upper->setParent(band);
        lower->setParent(band);
        band->setColor(QColor(120, 200, 120, 70));
        band->setBorderColor(QColor(120, 200, 120, 140));
        series.push_back(band);
        // The value range grows to take in the limits, so the whole band stays visible even when
        // every value lies inside it.
        low = std::min(low, *lowerLimit);
        high = std::max(high, *upperLimit);
    }
    auto *line = new QLineSeries;
    for (const TrendPoint &p : points)
        line->append(when(p.date), p.value);
    line->setPointsVisible(true);
    QPen pen(QColor(30, 80, 160));
    pen.setWidthF(1.6);
    line->setPen(pen);
    series.push_back(line);

    auto *dates = new QDateTimeAxis;
    dates->setFormat(QStringLiteral("dd/MM/yy"));
    dates->setRange(first.startOfDay(), last.startOfDay());
    dates->setTickCount(2);
    dates->setLabelsFont(smallFont());
    auto *values = new QValueAxis;
    // Padding is 10% of the span on each side. When all values are equal, the span is |high| with
    // a floor of 1: all 0.5 gives a span of 1 and a range of 0.4 to 0.6, and all 200 gives 180 to
    // 220.
    const double span = high > low ? high - low : std::max(1.0, std::abs(high));
    values->setRange(low - span * 0.1, high + span * 0.1);
    values->setTickCount(3);
    // Label decimals follow the span: 10 or more gives 0, 1 or more gives 1, smaller spans get one
    // more than their leading zeros, capped at 6. For example, a span of 0.05 gives ceil(1.30) + 1
    // = 3, so "%.3f".
    const int decimals = span >= 10 ? 0 : span >= 1 ? 1 : std::min(6, int(std::ceil(-std::log10(span))) + 1);
    values->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    values->setLabelsFont(smallFont());
    // The axes go on the chart before any series attaches to them, and each series is added before
    // attachAxis, since both must belong to the chart.
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries *s : series) {
        chart->addSeries(s);
        s->attachAxis(dates);
        s->attachAxis(values);
    }
    m_view->show();
}

} // namespace qv::ui
