/*
 * Shows a FigureTable as a chart in a modal window and writes it out. The constructor checks the
 * spec's columns and builds either horizontal bars or a dated line on a QChartView, and its
 * buttons print, save a PNG or a PDF, or export the table. Values are read as numbers of their
 * column's kind, with money held as whole cents. The value axis is cut into round steps. One
 * remembered folder, kept for the whole run, is offered by every save and export dialog.
 */
#include "ui/common/figurechart.h"

#include "data/errors.h"
#include "documents/spreadsheet.h"
#include "ui/common/filedialogs.h"
#include "ui/common/fitscreen.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCategoryAxis>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QImageWriter>
#include <QLineSeries>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qv::ui {

using core::FigureColumn;
using core::FigureTable;

namespace {

using Kind = FigureColumn::Kind;

// The folder the last chart or spreadsheet went to, offered next time.
QString &lastFolder()
{
    // The static is set up once. When the Documents location is not a directory, for example when
    // it comes back empty, the home folder is used instead.
    static QString folder = [] {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileInfo(documents).isDir() ? documents : QDir::homePath();
    }();
    return folder;
}

QString suggestedPath(const QString &title, const QString &suffix)
{
    QString name = title.trimmed();
    // Characters that Windows file names forbid become spaces, then runs of spaces collapse;
    // "Exames: A/B" becomes "Exames A B".
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        name.replace(bad, u' ');
    name = name.simplified();
    // A title made only of those characters, or blank, falls back to the default name.
    if (name.isEmpty())
        name = QStringLiteral("grafico");
    return QDir(lastFolder()).filePath(name + suffix);
}

void rememberFolder(const QString &path) { lastFolder() = QFileInfo(path).absolutePath(); }

// Asks for a spreadsheet's name and writes it; the path written, or empty.
QString askAndExport(QWidget *parent, const FigureTable &table)
{
    const QString path = chooseFileToSave(
        parent, QStringLiteral("Exportar planilha"), suggestedPath(table.title, QStringLiteral(".xlsx")),
        QStringLiteral("Planilha do Excel (*.xlsx);;Texto separado por ponto e vírgula (*.csv)"));
    // A cancelled dialog or a failed write returns empty and leaves the remembered folder
    // unchanged.
    if (path.isEmpty() || !writeFigureTable(parent, table, path))
        return {};
    rememberFolder(path);
    return path;
}

// A value of the chart's column as a number of its unit (money in reais).
double chartValue(const QVariant &value, Kind kind)
{
    bool ok = false;
    if (kind == Kind::Money) {
        // Money arrives as integer cents, so 12345 draws as 123.45; an unreadable value draws as
        // zero.
        const qint64 cents = value.toLongLong(&ok);
        return ok ? double(cents) / 100.0 : 0.0;
    }
    const double d = value.toDouble(&ok);
    // NaN and infinity are read as zero, like unreadable values.
    return ok && std::isfinite(d) ? d : 0.0;
}

QString valueText(double value, Kind kind)
{
    switch (kind) {
    case Kind::Money:
        return numberText(value, 2, Grouping::Thousands);
    case Kind::Integer:
        return numberText(value, 0, Grouping::Thousands);
    default:
        return numberText(value, -1, Grouping::Thousands);
    }
}

QString labelText(const QVariant &value)
{
    QString text = displayText(value).simplified();
    // A label longer than 45 characters keeps 44 of them plus the ellipsis, so it is still 45
    // long.
    constexpr int kLongest = 45;
    if (text.size() > kLongest)
        text = text.left(kLongest - 1) + u'…';
    return text;
}

// The value axis over [low, high] (0 always in), in round steps, labelled
// with the locale's decimal comma and never an exponent.
QValueAxis *valueAxis(double low, double high, Kind kind, const QString &title)
{
    // Widening the range to take in zero makes bars start at the axis origin, and negative values
    // stay visible.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    double span = high - low;
    // When every value is zero the span becomes 1. For Number the steps are then 0.2 and the last
    // tick is forced to 0.2; for Integer the axis runs 0 to 1.
    if (span <= 0)
        span = 1;
    // The step aims at about five intervals, rounded up to 1, 2, 2.5 or 5 times a power of ten.
    // For 0 to 1234: raw 246.8, magnitude 100, norm 2.468, step 250; the axis runs 0 to 1250 with
    // six ticks.
    const double raw = span / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 2.5 ? 2.5 : norm <= 5 ? 5 : 10) * magnitude;
    if (kind == Kind::Integer)
        step = std::max(1.0, std::ceil(step));
    const double first = std::floor(low / step) * step;
    double last = std::ceil(high / step) * step;
    if (last <= first)
        last = first + step;

    auto *axis = new QValueAxis;
    axis->setRange(first, last);
    axis->setTickCount(int(std::lround((last - first) / step)) + 1);
    // Steps of 1 or more show no decimals, and money below 1 shows two. Otherwise the step's order
    // sets the count: 0.2 gives 1 decimal and 0.05 gives 2.
    const int decimals = step >= 1 ? 0 : kind == Kind::Money ? 2 : int(std::ceil(-std::log10(step)));
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    axis->setTitleText(title);
    return axis;
}

} // namespace

std::vector<DateTick> dateTicks(const QDate &first, const QDate &last)
{
    std::vector<DateTick> ticks;
    // An invalid date or a reversed range gives no ticks at all.
    if (!first.isValid() || !last.isValid() || last < first)
        return ticks;
    const qint64 span = first.daysTo(last);
    const QString dayMonth = QStringLiteral("dd/MM");
    // Up to 182 days there is one tick a day for spans of 31 days or less, and one a week beyond
    // that, each counted from the first date.
    if (span <= 182) {
        const int step = span <= 31 ? 1 : 7;
        for (QDate d = first; d <= last; d = d.addDays(step))
            ticks.push_back({d, d.toString(dayMonth)});
        return ticks;
    }
    // Longer spans tick on month starts, beginning with the first one on or after the first date.
    QDate month(first.year(), first.month(), 1);
    if (month < first)
        month = month.addMonths(1);
    const int months = (last.year() - month.year()) * 12 + last.month() - month.month() + 1;
    // The step keeps the count at about 24 ticks: 60 months gives (60+23)/24 = 3, so every third
    // month, 20 ticks in all.
    const int step = std::max(1, (months + 23) / 24);
    for (QDate d = month; d <= last; d = d.addMonths(step))
        ticks.push_back({d, d.toString(QStringLiteral("MM/yyyy"))});
    return ticks;
}

namespace {

// The page or picture: the chart drawn into `target`, keeping its shape.
void renderChart(QChartView *view, QPainter &painter, const QRect &target)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // KeepAspectRatio scales the viewport into the target without stretching, so a page or a
    // picture keeps the chart's shape.
    view->render(&painter, target, view->viewport()->rect(), Qt::KeepAspectRatio);
}

} // namespace

FigureChartWindow::FigureChartWindow(const FigureTable &table, const FigureChartSpec &spec, QWidget *parent)
    : QDialog(parent), m_table(table)
{
    setModal(true);
    setWindowTitle(table.title.isEmpty() ? QStringLiteral("Gráfico") : table.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *chart = new QChart;
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale());
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);

    QString note;
    const int columns = int(table.columns.size());
    // A label or value column outside the table leaves the chart without a series, but the window
    // still opens with its title and buttons.
    const bool usable = spec.labelColumn >= 0 && spec.labelColumn < columns && spec.valueColumn >= 0
                        && spec.valueColumn < columns;
    m_view = new QChartView(chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    if (usable) {
        if (spec.kind == FigureChartSpec::Kind::Bars)
            buildBars(table, spec, note);
        else
            buildLine(table, spec);
    }
    // The title is rich text, so the table's title, subtitle and note are escaped before they are
    // wrapped in tags.
    QString title = QStringLiteral("<b>%1</b>").arg(table.title.toHtmlEscaped());
    for (const QString &line : {table.subtitle, note})
        if (!line.isEmpty())
            title += QStringLiteral("<br/><small>%1</small>").arg(line.toHtmlEscaped());
    chart->setTitle(title);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    auto *buttons = new QHBoxLayout;
    auto addButton = [this, buttons](const QString &caption, auto slot) {
        auto *button = new QPushButton(caption, this);
        // No button takes the default when it gets the focus, so Enter always goes to Fechar, the
        // single default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("Imprimir"), [this] { print(); });
    addButton(QStringLiteral("Salvar PNG"), [this] { saveAs(false); });
    addButton(QStringLiteral("Salvar PDF"), [this] { saveAs(true); });
    // Exporting from here goes through the same dialog and remembered folder as exportFigureTable.
    addButton(QStringLiteral("Exportar planilha"), [this] { askAndExport(this, m_table); });
    buttons->addStretch(1);
    addButton(QStringLiteral("Fechar"), [this] { accept(); })->setDefault(true);
    layout->addLayout(buttons);

    // fits a 1366 x 768 screen with its task bar
    resize(1000, 640);
    keepOnScreen(this);
}

void FigureChartWindow::buildBars(const FigureTable &table, const FigureChartSpec &spec, QString &note)
{
    const Kind kind = table.columns[spec.valueColumn].kind;
    struct Bar {
        QString label;
        double value;
    };
    std::vector<Bar> bars;
    for (const auto &row : table.rows) {
        // A row shorter than either column gives a null label and a zero value instead of being
        // dropped.
        const QVariant label = spec.labelColumn < int(row.size()) ? row[spec.labelColumn] : QVariant();
        const QVariant value = spec.valueColumn < int(row.size()) ? row[spec.valueColumn] : QVariant();
        bars.push_back({labelText(label), chartValue(value, kind)});
    }
    // Past kMaxBars rows only the largest are drawn, and the note tells how many there were.
    if (int(bars.size()) > kMaxBars) {
        // the rest is told, not drawn: one bar summing hundreds of rows
        // would flatten every other bar
        const std::size_t all = bars.size();
        // The stable sort puts the largest values first and keeps table order among equal ones.
        std::stable_sort(bars.begin(), bars.end(), [](const Bar &a, const Bar &b) { return a.value > b.value; });
        note = QStringLiteral("Os %1 maiores de %2").arg(kMaxBars).arg(all);
        // Only Number columns get no total for the rest. Money is summed as whole cents rounded
        // bar by bar, so 0.10 + 0.20 comes to exactly 0.30.
        if (kind != Kind::Number) { // averages and percentages do not add up
            qint64 cents = 0; // money summed in cents
            double rest = 0;
            for (std::size_t i = kMaxBars; i < all; ++i) {
                cents += std::llround(bars[i].value * 100);
                rest += bars[i].value;
            }
            if (kind == Kind::Money)
                rest = double(cents) / 100.0;
            note += QStringLiteral("; os outros %1 somam %2").arg(all - kMaxBars).arg(valueText(rest, kind));
        }
        bars.resize(kMaxBars);
    }

    // a category axis runs from the bottom up: the first bar goes last
    auto *set = new QBarSet(table.columns[spec.valueColumn].title);
    QStringList categories;
    double low = 0, high = 0;
    // The bars are fed in reverse because the category axis grows upward; the first table row ends
    // up at the top.
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        *set << it->value;
        // the value first: a long name is cut at its end, the value never
        categories << QStringLiteral("%1 — %2").arg(valueText(it->value, kind), it->label);
        low = std::min(low, it->value);
        high = std::max(high, it->value);
    }
    // m_barLabels holds the same labels in top-to-bottom order, matching the order of bars.
    for (auto it = categories.crbegin(); it != categories.crend(); ++it)
        m_barLabels << *it;

    QChart *chart = m_view->chart();
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    // The 0.7 bar width leaves a gap between neighbouring bars.
    series->setBarWidth(0.7);
    chart->addSeries(series);
    auto *names = new QBarCategoryAxis;
    names->append(categories);
    names->setTitleText(table.columns[spec.labelColumn].title);
    chart->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    QValueAxis *values = valueAxis(low, high, kind, table.columns[spec.valueColumn].title);
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
}

void FigureChartWindow::buildLine(const FigureTable &table, const FigureChartSpec &spec)
{
    const Kind kind = table.columns[spec.valueColumn].kind;
    std::vector<std::pair<QDate, double>> days;
    for (const auto &row : table.rows) {
        // Rows too short for either column, and rows whose label is not a valid date, are left out
        // of the line.
        if (spec.labelColumn >= int(row.size()) || spec.valueColumn >= int(row.size()))
            continue;
        const QDate date = row[spec.labelColumn].toDate();
        if (date.isValid())
            days.emplace_back(date, chartValue(row[spec.valueColumn], kind));
    }
    // The stable sort orders points by date; rows sharing a day keep their table order.
    std::stable_sort(days.begin(), days.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // m_linePoints counts only the points actually drawn, after the skipped rows.
    m_linePoints = int(days.size());

    // x is the number of days from the first date: the ticks fall on whole
    // days, each labelled with its own date
    QChart *chart = m_view->chart();
    auto *series = new QLineSeries;
    series->setName(table.columns[spec.valueColumn].title);
    // Point markers show only up to 62 points; denser lines are drawn as a bare curve.
    series->setPointsVisible(days.size() <= 62);
    double low = 0, high = 0;
    const QDate first = days.empty() ? QDate() : days.front().first;
    for (const auto &[date, value] : days) {
        // x is the number of days since the earliest date, so a row four days later sits at x = 4.
        series->append(double(first.daysTo(date)), value);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    chart->addSeries(series);

    auto *dates = new QCategoryAxis;
    dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dates->setTitleText(table.columns[spec.labelColumn].title);
    if (!days.empty()) {
        const QDate last = days.back().first;
        const std::vector<DateTick> ticks = dateTicks(first, last);
        // Starting the first category at -1 makes its boundary, and so its label, fall on day 0,
        // the first date.
        dates->setStartValue(-1);
        for (const DateTick &t : ticks)
            dates->append(t.label, double(first.daysTo(t.day)));
        // a day alone is drawn between the day before and the day after
        const qint64 span = first.daysTo(last);
        // A single day gets the range -1 to 1, so its lone point sits in the middle of the axis.
        dates->setRange(span == 0 ? -1 : 0, span == 0 ? 1 : double(span));
        // more than about two weeks of dates side by side would overlap
        if (ticks.size() > 16)
            dates->setLabelsAngle(-90);
    }
    chart->addAxis(dates, Qt::AlignBottom);
    series->attachAxis(dates);
    // The value axis is built from the same lowest and highest values as the bars, always taking
    // in zero.
    QValueAxis *values = valueAxis(low, high, kind, table.columns[spec.valueColumn].title);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

void FigureChartWindow::paintPage(QPagedPaintDevice &device)
{
    QPainter painter(&device);
    renderChart(m_view, painter, QRect(0, 0, device.width(), device.height()));
}

bool FigureChartWindow::savePng(const QString &path)
{
    QSaveFile file(path);
    bool written = false;
    if (file.open(QIODevice::WriteOnly)) {
        // Doubling the pixel count while setting a device pixel ratio of 2 keeps painting in
        // viewport units but gives a sharper image.
        const qreal scale = 2; // sharper than the screen
        QImage image(m_view->viewport()->size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        // The image is filled white first, so the saved picture has a white background rather than
        // uninitialised pixels.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            renderChart(m_view, painter, m_view->viewport()->rect());
        }
        QImageWriter writer(&file, "png");
        // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
        // untouched.
        written = writer.write(image) && file.commit();
    }
    if (!written)
        warn(this, QStringLiteral("Não foi possível salvar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
    return written;
}

bool FigureChartWindow::savePdf(const QString &path)
{
    QSaveFile file(path);
    bool written = false;
    if (file.open(QIODevice::WriteOnly)) {
        {
            QPdfWriter pdf(&file);
            pdf.setTitle(m_table.title);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
            // At 300 dpi the device's width and height are in dots, so paintPage fills the A4
            // landscape page inside its 10 mm margins.
            pdf.setResolution(300);
            paintPage(pdf);
        }
        // An empty file counts as a failure and is not committed.
        written = file.size() > 0 && file.commit();
    }
    if (!written)
        warn(this, QStringLiteral("Não foi possível salvar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
    return written;
}

void FigureChartWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(m_table.title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // The chart is one page, so the page-range choice is switched off.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    paintPage(printer);
}

void FigureChartWindow::saveAs(bool pdf)
{
    const QString path =
        pdf ? chooseFileToSave(this, QStringLiteral("Salvar PDF"), suggestedPath(m_table.title, QStringLiteral(".pdf")),
                               QStringLiteral("Arquivos PDF (*.pdf)"))
            : chooseFileToSave(this, QStringLiteral("Salvar PNG"), suggestedPath(m_table.title, QStringLiteral(".png")),
                               QStringLiteral("Imagens PNG (*.png)"));
    if (path.isEmpty())
        return;
    // Only a successful save moves the remembered folder.
    if (pdf ? savePdf(path) : savePng(path))
        rememberFolder(path);
}

void showFigureChart(QWidget *parent, AppContext & /*context*/, const FigureTable &table, const FigureChartSpec &spec)
{
    FigureChartWindow window(table, spec, parent);
    window.exec();
}

bool writeFigureTable(QWidget *parent, const FigureTable &table, const QString &path)
{
    // The extension alone, in any letter case, picks the format; any other path is refused. A
    // throw from either writer is handled by guarded, which then gives false.
    return guarded(parent, [&] {
        if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            documents::writeCsv(table, path);
        else if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            documents::writeXlsx(table, path);
        else
            throw data::Refusal(
                QStringLiteral("Indique um arquivo terminado em .xlsx ou .csv: \"%1\".").arg(QDir::toNativeSeparators(path)));
    });
}

QString exportFigureTable(QWidget *parent, AppContext & /*context*/, const FigureTable &table)
{
    return askAndExport(parent, table);
}

} // namespace qv::ui
