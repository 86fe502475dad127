// The figure chart window (bars, a day line, many bars cut to the largest,
// saving PNG and PDF, exporting by the name's ending) and the small result
// trend.
#include "figuresample.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "ui/common/figurechart.h"
#include "ui/common/filedialogs.h"
#include "ui/results/resulttrend.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace qv;
using ui::FigureChartSpec;

Q_DECLARE_METATYPE(core::FigureColumn::Kind)

class ChartsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The test case runs in the Brazilian Portuguese locale, so the expected texts below use "."
    // for thousands, "," for decimals and day-first dates, as in "1.234,50" and "01/11".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // Each row names a chart kind, the label column and the value column of sampleFigures(), and
    // what the window should show. With money in cents, 123450 becomes "1.234,50", -5 becomes
    // "-0,05" and 100000000 becomes "1.000.000,00". The line break inside the second name is shown
    // as a space in its bar label.
    void windowDrawsAndSaves_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("labelColumn");
        QTest::addColumn<int>("valueColumn");
        QTest::addColumn<QStringList>("bars");
        QTest::addColumn<int>("linePoints");
        // Bars put the value before the row's label, joined by " — ", one bar for each of the
        // three data rows; the totals row is not a bar.
        QTest::newRow("barras de valor") << int(FigureChartSpec::Kind::Bars) << 0 << 2
                                         << QStringList{"1.234,50 — PARTICULAR", "-0,05 — Plano; \"Ouro\" Anual",
                                                        "1.000.000,00 — =SOMA(A1)"}
                                         << 0;
        // the row without a date is left out of the line
        QTest::newRow("linha por dia") << int(FigureChartSpec::Kind::Line) << 4 << 1 << QStringList{} << 2;
    }
    // Builds the window from the sample table and checks what it drew, its subtitle in the chart
    // title, and both file formats. After that it checks two saves that must fail, each telling
    // the sink, and that the scratch folder holds only the two good files afterwards.
    void windowDrawsAndSaves()
    {
        QFETCH(int, kind);
        QFETCH(int, labelColumn);
        QFETCH(int, valueColumn);
        QFETCH(QStringList, bars);
        QFETCH(int, linePoints);
        // The sink is created before the window so that every message the window reports lands in
        // it; the checks at the end count them.
        qvtest::RecordingSink sink;
        ui::FigureChartWindow window(qvtest::sampleFigures(),
                                     {FigureChartSpec::Kind(kind), labelColumn, valueColumn});
        window.show();
        // The window has to be exposed before the checks, so the chart is drawn before the labels
        // are read and the image is taken.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.barLabels(), bars);
        QCOMPARE(window.linePoints(), linePoints);
        QVERIFY(window.chartView()->chart()->title().contains("01/11/2026 a 30/11/2026"));

        QTemporaryDir dir;
        QVERIFY(window.savePng(dir.filePath("grafico.png")));
        // Only checks that the PNG loads back as an image; its size and contents are not compared.
        QVERIFY(!QImage(dir.filePath("grafico.png")).isNull());
        QVERIFY(window.savePdf(dir.filePath("grafico.pdf")));
        QFile pdf(dir.filePath("grafico.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Every PDF file begins with the bytes "%PDF-", so this shows a real PDF was written, not
        // an empty or partial file.
        QVERIFY(pdf.read(5) == "%PDF-");
        // Both good saves must pass without a single message, so the two counted below come only
        // from the failing saves.
        QVERIFY(sink.messages.isEmpty());

        // a folder that cannot be written: told, nothing left
        QVERIFY(!window.savePng(dir.filePath("falta/grafico.png")));
        // /proc does not accept new regular files, so this save fails even though the folder
        // exists.
        QVERIFY(!window.savePdf("/proc/grafico-qv.pdf"));
        QCOMPARE(sink.messages.size(), 2);
        // Index 1 is the PDF failure, the second message; it must name the file it could not
        // write.
        QVERIFY(sink.messages[1].contains("grafico-qv.pdf"));
        QVERIFY(!QFile::exists("/proc/grafico-qv.pdf"));
        // The listing includes hidden entries, so a temporary or partly written file left by
        // either failed save would show up here and fail the comparison.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"grafico.pdf", "grafico.png"}));
    }

    // The date axis of a line per day: ticks on whole days, each labelled
    // with its own date, every day, week or month by the period's length.
    void dateTicksFallOnWholeDays_data()
    {
        // The period is given by its first and last day, both inclusive.
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("firstTwoAndLast");
        const QDate nov(2026, 11, 1);
        // A single day gives one tick, so the first and the last label are the same "01/11" and
        // there is no second one.
        QTest::newRow("um dia") << nov << nov << 1 << QStringList{"01/11", "01/11"};
        QTest::newRow("dias salteados de novembro")
            << nov.addDays(2) << nov.addDays(9) << 8 << QStringList{"03/11", "04/11", "10/11"};
        QTest::newRow("o mês inteiro") << nov << nov.addDays(29) << 30 << QStringList{"01/11", "02/11", "30/11"};
        QTest::newRow("31 dias, ainda por dia")
            << QDate(2026, 12, 15) << QDate(2027, 1, 15) << 32 << QStringList{"15/12", "16/12", "15/01"};
        QTest::newRow("um trimestre por semana")
            << QDate(2026, 12, 1) << QDate(2027, 2, 28) << 13 << QStringList{"01/12", "08/12", "23/02"};
        QTest::newRow("um ano pelo primeiro de cada mês")
            << QDate(2026, 1, 15) << QDate(2026, 12, 31) << 11 << QStringList{"02/2026", "03/2026", "12/2026"};
        QTest::newRow("dez anos, no máximo 24 marcas")
            << QDate(2017, 1, 1) << QDate(2026, 12, 31) << 24 << QStringList{"01/2017", "06/2017", "08/2026"};
        // A last day before the first gives no ticks at all.
        QTest::newRow("fim antes do início") << nov << nov.addDays(-1) << 0 << QStringList{};
    }
    // Checks the count, the first two and the last labels, then each tick in turn. Every tick must
    // fall inside the period and carry its own date in its format. Ticks must rise strictly in
    // date, and no two neighbours may share a label.
    void dateTicksFallOnWholeDays()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, count);
        QFETCH(QStringList, firstTwoAndLast);
        const std::vector<ui::DateTick> ticks = ui::dateTicks(first, last);
        QCOMPARE(int(ticks.size()), count);
        // When there are no ticks there is nothing left to check.
        if (ticks.empty())
            return;
        QStringList seen{ticks.front().label};
        if (ticks.size() > 1)
            seen << ticks[1].label;
        seen << ticks.back().label;
        QCOMPARE(seen, firstTwoAndLast);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            QVERIFY(ticks[i].day >= first && ticks[i].day <= last);
            // each label is its own day's, never one between two days
            const QString own = ticks[i].day.toString(ticks[i].label.size() == 5 ? "dd/MM" : "MM/yyyy");
            QCOMPARE(ticks[i].label, own);
            if (i > 0) {
                QVERIFY(ticks[i - 1].day < ticks[i].day);
                QVERIFY(ticks[i].label != ticks[i - 1].label);
            }
        }
    }

    // The window's line puts each day on its tick: the axis of days from the
    // first, labelled by dateTicks(), and the value axis named by the column.
    void lineDrawsDaysOnTheirTicks()
    {
        core::FigureTable table;
        table.title = QStringLiteral("Faturamento por convênio");
        table.columns = {{QStringLiteral("Data"), core::FigureColumn::Kind::Date},
                         {QStringLiteral("Total em R$"), core::FigureColumn::Kind::Money}};
        // Three days carry amounts in cents: 5000 on the 3rd, 12000 on the 5th and 3000 on the
        // 10th.
        for (const auto &[day, cents] : {std::pair{3, 5000}, {5, 12000}, {10, 3000}})
            table.rows.push_back({QDate(2026, 11, day), qint64(cents)});
        ui::FigureChartWindow window(table, {FigureChartSpec::Kind::Line, 0, 1});
        const QChart *chart = window.chartView()->chart();
        const auto horizontal = chart->axes(Qt::Horizontal);
        QCOMPARE(horizontal.size(), 1);
        auto *days = qobject_cast<QCategoryAxis *>(horizontal.front());
        QVERIFY(days);
        // The axis labels every day from the first date to the last, 03/11 to 10/11, including the
        // days that have no value.
        QCOMPARE(days->categoriesLabels(),
                 (QStringList{"03/11", "04/11", "05/11", "06/11", "07/11", "08/11", "09/11", "10/11"}));
        for (int i = 0; i < days->count(); ++i)
            QCOMPARE(days->endValue(days->categoriesLabels()[i]), double(i));
        QCOMPARE(days->min(), 0.0);
        QCOMPARE(days->max(), 7.0);
        const auto *line = qobject_cast<QLineSeries *>(chart->series().front());
        QVERIFY(line);
        // Days 3, 5 and 10 fall at x 0, 2 and 7. The money in cents is drawn in whole units, so
        // 5000 becomes 50.
        QCOMPARE(line->points(), (QList<QPointF>{{0, 50}, {2, 120}, {7, 30}}));
        QCOMPARE(chart->axes(Qt::Vertical).front()->titleText(), QStringLiteral("Total em R$"));
    }

    void exportWritesByTheNamesEnding_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        // An empty written name means the path is expected to stay as typed and the export is
        // expected to be refused.
        QTest::addColumn<QString>("written"); // the file's name, or empty when refused
        QTest::addColumn<QByteArray>("starts");
        // withFilterSuffix takes the ending from the filter's first pattern, so this filter gives
        // .xlsx to a name without an ending.
        const QString xlsx = QStringLiteral("Planilha do Excel (*.xlsx);;Texto separado por ponto e vírgula (*.csv)");
        const QString csv = QStringLiteral("Texto separado por ponto e vírgula (*.csv)");
        // An XLSX file is a zip archive, and zip archives start with "PK".
        QTest::newRow("sem terminação, filtro xlsx") << "convenios" << xlsx << "convenios.xlsx" << QByteArray("PK");
        // A CSV file starts with the same three bytes that the spreadsheet test checks for at the
        // start of writeCsv's output.
        QTest::newRow("sem terminação, filtro csv") << "convenios" << csv << "convenios.csv" << QByteArray("\xEF\xBB\xBF");
        // A spreadsheet ending is recognised whatever its case, so ".CSV" is kept and the file is
        // written as CSV even though the chosen filter offers .xlsx first.
        QTest::newRow("terminação em maiúsculas") << "convenios.CSV" << xlsx << "convenios.CSV" << QByteArray("\xEF\xBB\xBF");
        // ".2026" is not a spreadsheet ending, so the filter's ".csv" is added after it rather
        // than replacing it.
        QTest::newRow("outra terminação ganha a do filtro") << "nov.2026" << csv << "nov.2026.csv" << QByteArray("\xEF\xBB\xBF");
        // A ".txt" name with a filter for all files gets no ending, and writeFigureTable refuses
        // it.
        QTest::newRow("terminação que não é planilha") << "convenios.txt" << "Todos (*)" << "" << QByteArray();
    }
    void exportWritesByTheNamesEnding()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, starts);
        qvtest::RecordingSink sink;
        QTemporaryDir dir;
        const QString path = ui::withFilterSuffix(dir.filePath(typed), filter);
        QCOMPARE(QFileInfo(path).fileName(), written.isEmpty() ? typed : written);
        // The export succeeds exactly when a name is expected. A null parent is passed because the
        // test has no window to attach messages to.
        QCOMPARE(ui::writeFigureTable(nullptr, qvtest::sampleFigures(), path), !written.isEmpty());
        if (written.isEmpty()) {
            QCOMPARE(sink.messages.size(), 1);
            // A refused export tells the sink once and creates nothing in the folder.
            QVERIFY(QDir(dir.path()).isEmpty());
            return;
        }
        QVERIFY(sink.messages.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith(starts));
    }

    void manyBarsStayReadable_data()
    {
        // Uses the Kind enum as a column type, which is why it is declared as a metatype at the
        // top of the file.
        QTest::addColumn<core::FigureColumn::Kind>("kind");
        QTest::addColumn<QString>("lastBar");
        QTest::addColumn<QString>("note");
        // 300 exams valued 1..300: the 20 largest, the other 280 summed
        QTest::newRow("contagens") << core::FigureColumn::Kind::Integer << "281 — EXAME 281"
                                   << "Os 20 maiores de 300; os outros 280 somam 39.340";
        QTest::newRow("valores") << core::FigureColumn::Kind::Money << "2,81 — EXAME 281"
                                 << "Os 20 maiores de 300; os outros 280 somam 393,40";
        // averages cannot be summed
        QTest::newRow("médias") << core::FigureColumn::Kind::Number << "281 — EXAME 281" << "Os 20 maiores de 300";
    }
    // Builds 300 rows named "EXAME i" with value i, as a double for averages and as an integer
    // otherwise. It then checks that the bars keep only the largest ones, in falling order, and
    // that the title says how many were left out.
    void manyBarsStayReadable()
    {
        QFETCH(core::FigureColumn::Kind, kind);
        QFETCH(QString, lastBar);
        QFETCH(QString, note);
        core::FigureTable table;
        table.title = QStringLiteral("Exames");
        table.columns = {{QStringLiteral("Exame"), core::FigureColumn::Kind::Text}, {QStringLiteral("Valor"), kind}};
        for (int i = 1; i <= 300; ++i)
            table.rows.push_back({QStringLiteral("EXAME %1").arg(i),
                                  kind == core::FigureColumn::Kind::Number ? QVariant(double(i)) : QVariant(qint64(i))});
        ui::FigureChartWindow window(table, {FigureChartSpec::Kind::Bars, 0, 1});
        const QStringList bars = window.barLabels();
        // The window keeps no more than kMaxBars bars, which is 20 according to the note texts in
        // the data.
        QCOMPARE(bars.size(), ui::kMaxBars);
        // The largest value, 300, comes first, so the bars run from largest to smallest.
        QVERIFY2(bars.first().endsWith(" — EXAME 300"), qPrintable(bars.first()));
        QCOMPARE(bars.last(), lastBar);
        // The note is compared in its HTML-escaped form because that is how it appears inside the
        // chart title.
        QVERIFY(window.chartView()->chart()->title().contains(QString(note).toHtmlEscaped()));
    }

    // Each row gives the points, the optional lower and upper limits, how many points should be
    // drawn, and whether the band between the limits should be shown.
    void trendDrawsNumbersWithTheirBand_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QDate d(2026, 3, 10);
        using Points = std::vector<ui::TrendPoint>;
        QTest::addColumn<Points>("points");
        QTest::addColumn<std::optional<double>>("lower");
        QTest::addColumn<std::optional<double>>("upper");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<bool>("band");
        const Points two{{d, 4.2}, {d.addDays(30), 5.1}};
        QTest::newRow("dois valores e a faixa") << two << std::optional(3.5) << std::optional(5.0) << 2 << true;
        // One value alone draws nothing, and no band is shown with it either.
        QTest::newRow("um valor só") << Points{{d, 4.2}} << std::optional(3.5) << std::optional(5.0) << 0 << false;
        QTest::newRow("nenhum valor") << Points{} << std::optional(3.5) << std::optional(5.0) << 0 << false;
        QTest::newRow("só o limite inferior") << two << std::optional(3.5) << std::optional<double>() << 2 << false;
        // With the lower limit above the upper one, the band is not shown, but the line still is.
        QTest::newRow("limites invertidos") << two << std::optional(5.0) << std::optional(3.5) << 2 << false;
        QTest::newRow("fora de ordem, dois no mesmo dia")
            << Points{{d.addDays(60), 6.0}, {d, 4.2}, {d.addDays(60), 5.5}} << std::optional(3.5)
            << std::optional(5.0) << 3 << true;
        QTest::newRow("valor que não é número e data vazia")
            << Points{{d, nan}, {QDate(), 4.0}, {d.addDays(1), 4.5}} << std::optional(3.5) << std::optional(5.0)
            << 0 << false;
    }
    // First draws a valid series with a band to show that setPoints replaces it. Then it checks
    // the count and the band against the data row, and that the line series is last and runs left
    // to right.
    void trendDrawsNumbersWithTheirBand()
    {
        using Points = std::vector<ui::TrendPoint>;
        QFETCH(Points, points);
        QFETCH(std::optional<double>, lower);
        QFETCH(std::optional<double>, upper);
        QFETCH(int, drawn);
        QFETCH(bool, band);
        ui::ResultTrendChart trend;
        // what was drawn before is replaced
        const QDate d(2025, 1, 2);
        // Plain doubles are passed as the limits here, which convert to the optional parameters.
        trend.setPoints({{d, 1}, {d.addDays(1), 2}, {d.addDays(2), 3}}, 0.5, 2.5);
        QCOMPARE(trend.pointCount(), 3);
        QVERIFY(trend.bandShown());

        trend.setPoints(points, lower, upper);
        QCOMPARE(trend.pointCount(), drawn);
        QCOMPARE(trend.bandShown(), band);
        const QChart *chart = trend.findChild<QChartView *>()->chart();
        // The band adds a second series in front of the line. When nothing is drawn, even the
        // earlier band is removed.
        QCOMPARE(chart->series().size(), drawn == 0 ? 0 : band ? 2 : 1);
        if (drawn > 0) {
            const auto *line = qobject_cast<QLineSeries *>(chart->series().last());
            QVERIFY(line);
            QCOMPARE(line->count(), drawn);
            for (int i = 1; i < line->count(); ++i)
                QVERIFY(line->at(i - 1).x() <= line->at(i).x());
        }
    }
};
QV_TEST(ChartsTest)
#include "tst_charts.moc"
