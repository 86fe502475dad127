// What leaves the engine: bar codes as known bar patterns, pages painted by
// QPainter, and PDF files whose text can be extracted.
#include "fixture.h"
#include "sampledata.h"
#include "testregistry.h"

#include "report/barcode.h"
#include "report/render.h"
#include "report/reporterror.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace qv::report;

using qvtest::pdfText;

namespace {

// Widths of the bars and of the spaces between them, in narrow modules,
// e.g. "211232" for the Code 128 start C symbol.
QString barWidths(const BarcodeResult &code)
{
    const double module = 1.0 / code.modules;
    QString widths;
    double edge = 0;
    for (const QRectF &bar : code.bars) {
        if (bar.x() > edge + module / 2)
            widths += QString::number(qRound((bar.x() - edge) / module));
        widths += QString::number(qRound(bar.width() / module));
        edge = bar.x() + bar.width();
    }
    return widths;
}

Document sampleDocument(const QString &logo)
{
    const qvtest::SampleData data = qvtest::sampleData(12, 4, 6, logo);
    ReportEngine engine(Template::loadFromFolder(QStringLiteral(QV_REPORTS_DIR "/"), QStringLiteral("amostra.fr3")));
    engine.setDataSet(QStringLiteral("labo"), data.labo);
    engine.setDataSet(QStringLiteral("req"), data.req);
    engine.setDataSet(QStringLiteral("exames"), data.exames);
    engine.setDataSet(QStringLiteral("resultados"), data.resultados);
    return engine.layout();
}

} // namespace

class OutputTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void barcodes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("widths");
        // Code 39, narrow/wide 1:2, narrow gaps between characters: * A *
        QTest::newRow("code39 A") << int(BarcodeType::Code39) << QStringLiteral("A")
                                  << QStringLiteral("121121211") + u'1' + QStringLiteral("211112112") + u'1'
                                         + QStringLiteral("121121211");
        // Code 128 set C: start C, 12, 00, check (105 + 12 + 0) mod 103 = 14, stop
        QTest::newRow("code128 1200") << int(BarcodeType::Code128) << QStringLiteral("1200")
                                      << QStringLiteral("211232" "112232" "212222" "122231" "2331112");
        // Code 128 set B: start B, "A" (33), check (104 + 33) mod 103 = 34, stop
        QTest::newRow("code128b A") << int(BarcodeType::Code128B) << QStringLiteral("A")
                                    << QStringLiteral("211214" "111323" "131123" "2331112");
    }

    void barcodes()
    {
        QFETCH(int, type);
        QFETCH(QString, data);
        QFETCH(QString, widths);
        const BarcodeResult code = encodeBarcode(BarcodeType(type), data);
        QVERIFY2(code.error.isEmpty(), qPrintable(code.error));
        QCOMPARE(barWidths(code), widths);
        for (const QRectF &bar : code.bars)
            QVERIFY(QRectF(0, 0, 1, 1).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(bar));
    }

    // Data a symbology cannot carry stops the report, naming the object's line.
    void unencodableBarcode()
    {
        QVERIFY(!encodeBarcode(BarcodeType::Code39, QStringLiteral("é")).error.isEmpty());
        const QString xml = qvtest::pageXml(
            QStringLiteral("<summary height=\"10\">\n<barcode x=\"0\" y=\"0\" width=\"40\" height=\"10\" type=\"code39\" "
                           "data=\"'ação'\"/></summary>"));
        try {
            ReportEngine(qvtest::templateOf(xml)).layout();
            QFAIL("no error");
        } catch (const ReportError &e) {
            QCOMPARE(e.line(), 4);
            QVERIFY2(e.message().contains(QStringLiteral("\"ação\"")), qPrintable(e.text()));
        }
    }

    // The bars keep a quiet zone of ten narrow modules inside the box on each
    // side (a frame line next to the box does not touch them), and the text
    // under a Code 39 shows what the bars encode: capitals.
    void barcodeQuietZoneAndCode39Text()
    {
        const QString xml = qvtest::pageXml(
            QStringLiteral("<summary height=\"15\"><barcode x=\"0\" y=\"0\" width=\"80\" height=\"15\" type=\"code39\" "
                           "data=\"'abc-xyz'\"/></summary>"));
        const Document doc = ReportEngine(qvtest::templateOf(xml)).layout();
        QCOMPARE(doc.pageTexts(0), QStringList{QStringLiteral("ABC-XYZ")});
        const BarcodeResult code = encodeBarcode(BarcodeType::Code39, QStringLiteral("ABC-XYZ"));
        const double module = 80 / (code.modules + 20);
        for (const DisplayItem &item : doc.pages[0].items) {
            if (item.kind != DisplayItem::Kind::Bars)
                continue;
            QVERIFY(std::fabs(item.rect.left() - (10 + 10 * module)) < 1e-6);
            QVERIFY(std::fabs(item.rect.right() - (10 + 80 - 10 * module)) < 1e-6);
        }
    }

    // "fibrina" reads as plain letters from the PDF, no "ﬁ" ligature, so a
    // search of the PDF finds the word.
    void pdfTextHasNoLigatures()
    {
        const QString xml = qvtest::pageXml(QStringLiteral(
            "<summary height=\"10\"><text x=\"0\" y=\"0\" width=\"150\" height=\"10\" text=\"fibrina fluido efluente\"/>"
            "</summary>"));
        const QString pdf = m_dir.filePath(QStringLiteral("ligaduras.pdf"));
        writePdf(ReportEngine(qvtest::templateOf(xml)).layout(), pdf);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("fibrina fluido efluente")), qPrintable(text));
        for (QChar c : text)
            QVERIFY(c.unicode() < 0xfb00 || c.unicode() > 0xfb06);
    }

    // A 3000 x 2000 logo printed 20 mm wide on every page is kept at 300 dpi of
    // its printed size, once: the PDF stays small.
    void picturesAreKeptAtTheirPrintedSize()
    {
        const QString logo = m_dir.filePath(QStringLiteral("grande.png"));
        QImage img(3000, 2000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x ^ y) % 256));
        QVERIFY(img.save(logo));
        const QString xml = qvtest::pageXml(
            QStringLiteral("<pageHeader height=\"15\"><picture x=\"0\" y=\"0\" width=\"20\" height=\"15\" file=\"'%1'\"/>"
                           "</pageHeader><data dataSet=\"d\"><row height=\"100\"/></data>")
                .arg(logo));
        ReportEngine engine(qvtest::templateOf(xml));
        engine.setDataSet(QStringLiteral("d"), qvtest::numbered(5));
        const Document doc = engine.layout();
        QVERIFY(doc.pageCount() >= 2);
        for (const DocumentPage &page : doc.pages)
            for (const DisplayItem &item : page.items)
                if (item.kind == DisplayItem::Kind::Image)
                    QVERIFY(item.image->width() <= 237 && item.image->height() <= 158);
        const QString pdf = m_dir.filePath(QStringLiteral("logo.pdf"));
        writePdf(doc, pdf);
        QVERIFY2(QFileInfo(pdf).size() < 300 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));
    }

    // The same painting routine on a raster device: a filled rectangle lands
    // where its millimetres say at the device's resolution, text is drawn.
    void paintsAtTheDeviceResolution()
    {
        const QString xml = qvtest::pageXml(
            QStringLiteral("<reportTitle height=\"40\"><rectangle x=\"10\" y=\"10\" width=\"20\" height=\"10\" lineWidth=\"0\" "
                           "background=\"#000000\"/><text x=\"40\" y=\"10\" width=\"60\" height=\"10\" size=\"20\" "
                           "color=\"#ff0000\" text=\"Teste\"/></reportTitle>"),
            QStringLiteral("width=\"120\" height=\"60\" marginLeft=\"0\" marginTop=\"0\""));
        const Document doc = ReportEngine(qvtest::templateOf(xml)).layout();
        QImage image(120 * 4, 60 * 4, QImage::Format_RGB32); // 4 px per mm
        image.setDotsPerMeterX(4000);
        image.setDotsPerMeterY(4000);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, doc, 0);
        painter.end();
        QCOMPARE(image.pixelColor(20 * 4, 15 * 4), QColor(Qt::black));
        QCOMPARE(image.pixelColor(8 * 4, 15 * 4), QColor(Qt::white));
        QCOMPARE(image.pixelColor(32 * 4, 15 * 4), QColor(Qt::white));
        int red = 0;
        for (int y = 10 * 4; y < 20 * 4; ++y)
            for (int x = 40 * 4; x < 100 * 4; ++x)
                red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
        QVERIFY(red > 100);
    }

    // The PDF keeps real text (extracted by pdftotext, accents included), one
    // page per laid-out page, and the picture once however many pages show it.
    void pdfTextCanBeExtracted()
    {
        const QString logo = m_dir.filePath(QStringLiteral("logo.png"));
        QImage img(30, 30, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(logo));
        const Document doc = sampleDocument(logo);
        QVERIFY(doc.pageCount() >= 3);
        const QString pdf = m_dir.filePath(QStringLiteral("amostra.pdf"));
        writePdf(doc, pdf);
        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
        QCOMPARE(int(text.count(u'\f')), doc.pageCount());
        for (const QString &expected :
             {QStringLiteral("LAUDOS DO DIA"), QStringLiteral("Laboratório Veterinário Modelo"),
              QStringLiteral("Responsável: MARIA DA SILVA"), QStringLiteral("Código: %1").arg(qvtest::requisitionCode(11)),
              QStringLiteral("Valores de referência"), QStringLiteral("Página %1 de %1").arg(doc.pageCount())})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(int(file.readAll().count("/Subtype /Image")), 1);
    }

    // Embedded fonts are named as subsets ("ABCDEF+Name") wherever a reader
    // looks, and the cross-reference table still points at every object.
    void fontSubsetsAreTaggedAndObjectsFound()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("fontes.pdf"));
        { // an older copy readable by all is replaced by an owner-only one
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        writePdf(sampleDocument(QString()), pdf);
        QCOMPARE(QFileInfo(pdf).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(fonts.waitForFinished(30000));
        const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!rows.isEmpty());
        for (const QString &row : rows)
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+ .* yes +yes +yes")).match(row).hasMatch(), qPrintable(row));
        QVERIFY2(fonts.readAllStandardError().isEmpty(), "pdffonts complained");

        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const qsizetype startxref = bytes.lastIndexOf("startxref");
        const qsizetype xref = bytes.mid(startxref + 9, 32).simplified().split(' ').value(0).toLongLong();
        QVERIFY(bytes.mid(xref, 4) == "xref");
        const qsizetype entries = bytes.indexOf('\n', bytes.indexOf('\n', xref) + 1) + 1;
        const int count = bytes.mid(bytes.indexOf('\n', xref) + 1, 16).simplified().split(' ').value(1).toInt();
        QVERIFY(count > 5);
        for (int i = 1; i < count; ++i) {
            const QByteArray entry = bytes.mid(entries + qsizetype(i) * 20, 20);
            if (entry.at(17) != 'n')
                continue;
            const QByteArray object = QByteArray::number(i) + " 0 obj";
            QVERIFY2(bytes.mid(entry.left(10).toLongLong(), object.size()) == object, object.constData());
        }
    }

    // Bar codes are painted as vector bars, not as pictures.
    void pdfBarcodesAreVectors()
    {
        const QString xml = qvtest::pageXml(
            QStringLiteral("<summary height=\"20\"><barcode x=\"0\" y=\"0\" width=\"60\" height=\"15\" data=\"'01-0000000001'\"/>"
                           "</summary>"));
        const QString pdf = m_dir.filePath(QStringLiteral("barras.pdf"));
        writePdf(ReportEngine(qvtest::templateOf(xml)).layout(), pdf);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("/Subtype /Image"));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("01-0000000001")));
    }

    void unwritablePdfNamesTheFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("nao/existe/saida.pdf"));
        const Document doc = ReportEngine(qvtest::templateOf(qvtest::pageXml(QString()))).layout();
        try {
            writePdf(doc, path);
            QFAIL("no error");
        } catch (const ReportError &e) {
            QCOMPARE(e.file(), path);
        }
    }
};

QV_TEST(OutputTest)
#include "tst_output.moc"
