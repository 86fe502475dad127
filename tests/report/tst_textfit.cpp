// Text that does not fit its box is never dropped silently: it grows its
// band, shrinks, or shows "…"; bands hold their objects; cells of a table row
// line up when one of them grows.
#include "fixture.h"
#include "testregistry.h"

#include <QTest>

#include <cmath>

using namespace qv::report;
using qvtest::pageXml;

namespace {

const QString kPage = QStringLiteral("width=\"100\" height=\"100\" marginLeft=\"0\" marginTop=\"0\" marginRight=\"0\" "
                                     "marginBottom=\"0\"");
const QChar kEllipsis(0x2026);

Document layoutRows(const QString &bands, const QStringList &values)
{
    std::vector<QVariantList> rows;
    for (const QString &v : values)
        rows.push_back({v});
    ReportEngine engine(qvtest::templateOf(pageXml(bands, kPage)));
    engine.setDataSet(QStringLiteral("d"), qvtest::table({"V"}, rows));
    return engine.layout();
}

std::vector<const DisplayItem *> itemsOf(const Document &doc, DisplayItem::Kind kind)
{
    std::vector<const DisplayItem *> out;
    for (const DisplayItem &item : doc.pages.at(0).items)
        if (item.kind == kind)
            out.push_back(&item);
    return out;
}

// Every text line of page 1 joined without separators, so that a word broken
// across lines reads whole.
QString joined(const Document &doc)
{
    return doc.pageTexts(0).join(QString()).remove(u' ');
}

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingIsDroppedSilently_data()
    {
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("whole");
        const QString reagent = QStringLiteral("REAGENTE 1/320 (título alto)");
        const QString ehrlichia = QStringLiteral("Presença de Ehrlichia canis");
        const QString unit = QStringLiteral("milhões/mm³");
        // by default a text showing data grows its band
        QTest::newRow("default grows: título") << QString() << QStringLiteral("row") << reagent << true;
        QTest::newRow("default grows: Ehrlichia") << QString() << QStringLiteral("row") << ehrlichia << true;
        QTest::newRow("default grows: unidade") << QString() << QStringLiteral("row") << unit << true;
        QTest::newRow("shrink") << QStringLiteral("shrink") << QStringLiteral("row") << reagent << true;
        QTest::newRow("clip") << QStringLiteral("clip") << QStringLiteral("row") << ehrlichia << false;
        // a band that cannot grow shrinks the text instead
        QTest::newRow("fixed band") << QString() << QStringLiteral("fixed") << reagent << true;
        QTest::newRow("page footer") << QString() << QStringLiteral("pageFooter") << ehrlichia << true;
    }

    void nothingIsDroppedSilently()
    {
        QFETCH(QString, fit);
        QFETCH(QString, band);
        QFETCH(QString, value);
        QFETCH(bool, whole);
        const QString object = QStringLiteral("<text x=\"0\" y=\"0\" width=\"18\" height=\"4\" size=\"9\" %1 text=\"[d.V]\"/>")
                                   .arg(fit.isEmpty() ? QString() : QStringLiteral("fit=\"%1\"").arg(fit));
        QString bands;
        if (band == u"pageFooter")
            bands = QStringLiteral("<data dataSet=\"d\"><row height=\"4\"/></data><pageFooter height=\"4\">%1</pageFooter>");
        else if (band == u"fixed")
            bands = QStringLiteral("<data dataSet=\"d\"><row height=\"4\" canGrow=\"false\">%1</row></data>");
        else
            bands = QStringLiteral("<data dataSet=\"d\"><row height=\"4\">%1</row></data>");
        const Document doc = layoutRows(bands.arg(object), {value});
        const QString shown = joined(doc);
        if (whole) {
            QCOMPARE(shown, QString(value).remove(u' '));
        } else {
            QVERIFY2(shown.endsWith(kEllipsis), qPrintable(shown));
            QVERIFY(QString(value).remove(u' ').startsWith(shown.chopped(1)));
        }
        // whatever is shown stays inside the box's width
        for (const DisplayItem *item : itemsOf(doc, DisplayItem::Kind::Text))
            QVERIFY2(item->rect.right() <= 18 + 1e-6, qPrintable(item->text));
    }

    // A fixed caption too long for its box ends with "…"; a shrunk text
    // takes a smaller font.
    void captionsClipAndShrinkingTakesASmallerFont()
    {
        const Document doc = layoutRows(
            QStringLiteral("<reportTitle height=\"10\">"
                           "<text x=\"0\" y=\"0\" width=\"20\" height=\"4\" text=\"Valores de referência do exame\"/>"
                           "<text x=\"50\" y=\"0\" width=\"20\" height=\"4\" fit=\"shrink\" text=\"Hemoglobina glicada\"/>"
                           "</reportTitle>"),
            {});
        const QStringList texts = doc.pageTexts(0);
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].endsWith(kEllipsis));
        QCOMPARE(texts[1], QStringLiteral("Hemoglobina glicada"));
        const DisplayItem *shrunk = qvtest::findText(doc, texts[1]);
        QVERIFY(doc.fonts[size_t(shrunk->font)].font.pointSizeF() < 9);
    }

    // An object taller than its band makes the band as tall: the next row
    // starts below it, and a tall page footer keeps its room.
    void bandHoldsItsTallestObject()
    {
        const Document doc = layoutRows(
            QStringLiteral("<data dataSet=\"d\"><row height=\"5\">"
                           "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\" text=\"[d.V]\"/>"
                           "<rectangle x=\"60\" y=\"0\" width=\"10\" height=\"20\"/></row></data>"
                           "<pageFooter height=\"5\"><rectangle x=\"0\" y=\"0\" width=\"10\" height=\"30\"/></pageFooter>"),
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        const auto rows = qvtest::bandsOf(doc, 0, BandKind::Row);
        QCOMPARE(rows.size(), size_t(3)); // 3 x 20 mm above a 30 mm footer
        for (size_t i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i].rect.top() >= rows[i - 1].rect.top() + 20 - 1e-6);
        QCOMPARE(doc.pageCount(), 2);
    }

    // Three framed cells; the middle one wraps to three lines: all three
    // frames take the row's height, and text keeps off the top border.
    void cellsOfARowLineUp()
    {
        const QString cell = QStringLiteral("<text x=\"%1\" y=\"0\" width=\"%2\" height=\"5\" border=\"ltrb\" text=\"%3\"/>");
        const Document doc = layoutRows(
            QStringLiteral("<data dataSet=\"d\"><row height=\"5\">%1%2%3</row></data>")
                .arg(cell.arg(0).arg(20).arg(QStringLiteral("Exame")), cell.arg(20).arg(20).arg(QStringLiteral("[d.V]")),
                     cell.arg(40).arg(20).arg(QStringLiteral("mg/dL"))),
            {QStringLiteral("Presença de Ehrlichia canis")});
        const auto row = qvtest::bandsOf(doc, 0, BandKind::Row);
        QCOMPARE(row.size(), size_t(1));
        QVERIFY(row[0].rect.height() > 10);
        const auto frames = itemsOf(doc, DisplayItem::Kind::Rect);
        QCOMPARE(frames.size(), size_t(3));
        for (const DisplayItem *frame : frames)
            QCOMPARE(frame->rect.height(), row[0].rect.height());
        for (const DisplayItem *text : itemsOf(doc, DisplayItem::Kind::Text))
            QVERIFY2(text->rect.top() >= 0.4, qPrintable(text->text));
    }
};

QV_TEST(TextFitTest)
#include "tst_textfit.moc"
