// bench_report [requisitions exams lines]
//
// Lays out the sample lab report (reports/amostra.fr3) over a day of
// requisitions (default 200 x 8 exams x 10 result lines: groups, repeated
// headers, two bar codes per requisition) and writes it to PDF. The baseline,
// measured in the same run, paints the same text lines with the same fonts
// straight into a PDF with QPainter. Prints both times and their ratio (the
// goal is at most 2), and the memory taken by the laid-out pages.
//
// A second case prints the same report with a large logo (3000 x 2000 pixels,
// printed 20 mm wide on every page) and without one, and compares the PDF's
// size per page (goal: with the logo at most twice the size without).
#include "sampledata.h"
#include "painttext.h"

#include "report/render.h"
#include "report/reportengine.h"
#include "report/reporterror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv::report;

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void bind(ReportEngine &engine, const qvtest::SampleData &data)
{
    engine.setDataSet(QStringLiteral("labo"), data.labo);
    engine.setDataSet(QStringLiteral("req"), data.req);
    engine.setDataSet(QStringLiteral("exames"), data.exames);
    engine.setDataSet(QStringLiteral("resultados"), data.resultados);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int requisitions = argc > 1 ? atoi(argv[1]) : 200;
    const int exams = argc > 2 ? atoi(argv[2]) : 8;
    const int lines = argc > 3 ? atoi(argv[3]) : 10;

    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(logo);
    const qvtest::SampleData data = qvtest::sampleData(requisitions, exams, lines, logo);

    try {
        const Template tpl = Template::loadFromFolder(QStringLiteral(QV_REPORTS_DIR "/"), QStringLiteral("amostra.fr3"));
        double engineMs = 1e18, baselineMs = 1e18, layoutMs = 0;
        long displayKb = 0;
        int pages = 0;
        size_t items = 0;
        for (int run = 0; run < 3; ++run) {
            const long before = residentKb();
            QElapsedTimer timer;
            timer.start();
            ReportEngine engine(tpl);
            bind(engine, data);
            const Document doc = engine.layout();
            const double laidOut = timer.nsecsElapsed() / 1e6;
            writePdf(doc, dir.filePath(QStringLiteral("engine.pdf")));
            const double total = timer.nsecsElapsed() / 1e6;
            if (total < engineMs) {
                engineMs = total;
                layoutMs = laidOut;
            }
            displayKb = std::max(displayKb, residentKb() - before);
            pages = doc.pageCount();
            items = 0;
            for (const DocumentPage &page : doc.pages)
                items += page.items.size();

            timer.restart();
            qvbench::paintTextDirectly(doc, dir.filePath(QStringLiteral("baseline.pdf")));
            baselineMs = std::min(baselineMs, timer.nsecsElapsed() / 1e6);
        }
        std::printf("report: %d requisitions x %d exams x %d lines -> %d pages, %zu display items\n", requisitions,
                    exams, lines, pages, items);
        std::printf("engine (layout %.0f ms + PDF): %.0f ms\n", layoutMs, engineMs);
        std::printf("baseline (same text painted directly to PDF): %.0f ms\n", baselineMs);
        std::printf("ratio: %.2f (goal <= 2.00)\n", engineMs / baselineMs);
        std::printf("memory of the laid-out document: about %ld KB (%.1f KB per page)\n", displayKb,
                    pages ? double(displayKb) / pages : 0.0);

        // the logo on every page: PDF size per page with a large photo-like
        // logo against none
        const QString bigLogo = dir.filePath(QStringLiteral("logo-grande.png"));
        QImage big(3000, 2000, QImage::Format_RGB32);
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                big.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x ^ y) % 256));
        big.save(bigLogo);
        auto pdfBytesPerPage = [&](const QString &logoPath, int *pageCount) {
            ReportEngine engine(tpl);
            bind(engine, qvtest::sampleData(requisitions, exams, lines, logoPath));
            const Document doc = engine.layout();
            const QString path = dir.filePath(QStringLiteral("logo-case.pdf"));
            writePdf(doc, path);
            *pageCount = doc.pageCount();
            return double(QFileInfo(path).size()) / doc.pageCount();
        };
        int withPages = 0, withoutPages = 0;
        const double withLogo = pdfBytesPerPage(bigLogo, &withPages);
        const double withoutLogo = pdfBytesPerPage(QString(), &withoutPages);
        std::printf("logo on every page (3000 x 2000 px, 20 mm wide): %.1f KB per page over %d pages; "
                    "without logo: %.1f KB per page\n",
                    withLogo / 1024, withPages, withoutLogo / 1024);
        std::printf("logo ratio: %.2f (goal <= 2.00)\n", withLogo / withoutLogo);
    } catch (const ReportError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
