// Facts about laid-out pages: how many, what repeats, what stays together,
// and that nothing is printed over the page footer.
#include "fixture.h"
#include "testregistry.h"

#include "report/reporterror.h"

#include <QTest>

#include <cmath>

using namespace qv::report;
using qvtest::bandsOf;
using qvtest::numbered;
using qvtest::pageOfText;
using qvtest::pageXml;

namespace {

// Lays out small XML report templates against in-memory data sets and checks the resulting
// Document: page counts and sizes, which bands repeat or move together, conditional styles,
// totals, warnings, and the errors raised for bad templates. Each test builds template XML with
// pageXml and the text helper. It then runs ReportEngine::layout, through the local layout helper
// or through an engine of its own when it needs several data sets. It reads the pages back through
// pageTexts, bandsOf, pageOfText and each page's items. Data-driven tests pair a _data slot that
// adds rows with a slot that fetches them, so QtTest runs each case once. kEps absorbs
// floating-point error when band edges are compared with fixed positions.
constexpr double kEps = 1e-6;

// Registers the single data set under the name "d", which every template using d.TXT, d.GRP or
// d.ID refers to; tests needing more than one data set build and feed their own engine.
Document layout(const QString &xml, std::shared_ptr<const DataSet> d)
{
    ReportEngine engine(qvtest::templateOf(xml));
    engine.setDataSet(QStringLiteral("d"), std::move(d));
    return engine.layout();
}

// A page 100 mm tall with no margins: ten 10 mm bands fill it.
const QString kSmallPage = QStringLiteral("width=\"100\" height=\"100\" marginLeft=\"0\" marginTop=\"0\" "
                                          "marginRight=\"0\" marginBottom=\"0\"");

// A text object as wide as the 100 wide small page, with its content HTML-escaped so quotes,
// ampersands or angle brackets do not break the text attribute or the XML; height defaults to 10
// to match the 10 mm bands most tests use.
QString text(const QString &content, double height = 10)
{
    return QStringLiteral("<text x=\"0\" y=\"0\" width=\"100\" height=\"%1\" text=\"%2\"/>")
        .arg(height)
        .arg(content.toHtmlEscaped());
}

// The pages holding a row band of each group ("G1", "G2", ...), by group.
QMap<QString, QSet<int>> pagesOfGroups(const Document &doc)
{
    // Keys are the first space-separated word of each page text starting with G, so "G3 Linha 9"
    // files under "G3"; a header text such as "Grupo G3" would file under "Grupo", so this only
    // suits templates whose rows print their group first. A group whose set holds more than one
    // page was split.
    QMap<QString, QSet<int>> pages;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const QString &t : doc.pageTexts(p))
            if (t.startsWith(u'G'))
                pages[t.section(u' ', 0, 0)].insert(p);
    return pages;
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class LayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageCountAndTotalPages()
    {
        // 277 mm of body less a 10 mm footer hold 26 rows of 10 mm: 100 rows take 4 pages
        const QString xml = pageXml(QStringLiteral("<data dataSet=\"d\"><row height=\"10\">%1</row></data>"
                                                   "<pageFooter height=\"10\">%2</pageFooter>")
                                        .arg(text(QStringLiteral("[d.TXT]")),
                                             text(QStringLiteral("Página [Page#] de [TotalPages#]"))));
        const Document doc = layout(xml, numbered(100));
        // Traced: 26 rows per page, 26 × 3 = 78 rows on the first three pages, the remaining 22 on
        // the fourth, and row 27 is the first on page index 1. TotalPages# must already read 4 on
        // the first page.
        QCOMPARE(doc.pageCount(), 4);
        for (int p = 0; p < 4; ++p) {
            QVERIFY(doc.pageTexts(p).contains(QStringLiteral("Página %1 de 4").arg(p + 1)));
            // No page attributes are passed, so the asserted 210 × 297 size is the page pageXml
            // builds by default.
            QCOMPARE(doc.pages[size_t(p)].size, QSizeF(210, 297));
        }
        QCOMPARE(bandsOf(doc, 0, BandKind::Row).size(), size_t(26));
        QCOMPARE(bandsOf(doc, 3, BandKind::Row).size(), size_t(22));
        QCOMPARE(pageOfText(doc, QStringLiteral("Linha 27")), 1);
    }

    // Page header, column header and the repeating headers of the data and of
    // the open group come back at the top of every continuation page, in order;
    // a header without the option does not.
    void headersRepeatOnContinuationPages()
    {
        const QString xml = pageXml(
            QStringLiteral("<pageHeader height=\"10\">%1</pageHeader>"
                           "<columnHeader height=\"10\">%2</columnHeader>"
                           "<data dataSet=\"d\">"
                           "<header height=\"10\" repeatOnEveryPage=\"true\">%3</header>"
                           "<group condition=\"d.GRP\"><header height=\"10\" repeatOnEveryPage=\"true\">%4</header></group>"
                           "<group condition=\"d.GRP\"><header height=\"10\">%5</header></group>"
                           "<row height=\"10\">%6</row></data>")
                .arg(text(QStringLiteral("Cabeçalho")), text(QStringLiteral("Colunas")),
                     text(QStringLiteral("Dados")), text(QStringLiteral("Grupo [d.GRP]")),
                     text(QStringLiteral("Interno [d.GRP]")), text(QStringLiteral("[d.GRP] [d.TXT]"))),
            kSmallPage);
        // The five 10 mm headers take 50 mm of the 100 mm page, so page 0 holds them plus five
        // rows. Page 1 restarts with the four repeating headers, which leaves room for six rows.
        const Document doc = layout(xml, numbered(12, 6));
        QVERIFY(doc.pageCount() >= 3);
        QCOMPARE(doc.pageTexts(0).mid(0, 6), (QStringList{"Cabeçalho", "Colunas", "Dados", "Grupo G1", "Interno G1",
                                                         "G1 Linha 1"}));
        QCOMPARE(doc.pageTexts(1).mid(0, 4), (QStringList{"Cabeçalho", "Colunas", "Dados", "Grupo G1"}));
        // The inner group header lacks repeatOnEveryPage, so it appears only where its group
        // starts.
        QVERIFY(!doc.pageTexts(1).contains(QStringLiteral("Interno G1")));
        // group G2 starts on a page of its own header chain, never repeated as G1
        const int g2 = pageOfText(doc, QStringLiteral("Grupo G2"));
        // G2 must start after page 0. The loop begins one page later, because page g2 itself may
        // still carry G1's repeated header above G2's start.
        QVERIFY(g2 > 0);
        for (int p = g2 + 1; p < doc.pageCount(); ++p)
            QVERIFY(!doc.pageTexts(p).contains(QStringLiteral("Grupo G1")));
    }

    void keepTogetherMovesWholeGroups_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept") << true;
        QTest::newRow("not kept") << false;
    }

    // Groups of 4 rows (40 mm) on a 100 mm page: kept together, none is split;
    // without the option the third group is.
    void keepTogetherMovesWholeGroups()
    {
        QFETCH(bool, keep);
        const QString xml =
            pageXml(QStringLiteral("<data dataSet=\"d\"><group condition=\"d.GRP\" keepTogether=\"%1\"/>"
                                   "<row height=\"10\">%2</row></data>")
                        .arg(keep ? "true" : "false", text(QStringLiteral("[d.GRP] [d.TXT]"))),
                    kSmallPage);
        // Five groups of four 10 mm rows. Kept: two 40 mm groups fit a 100 mm page (a third would
        // need 120), so five groups take 3 pages. Not kept: ten rows per page fill two pages, and
        // the third group's rows 9 to 12 straddle pages 0 and 1.
        const Document doc = layout(xml, numbered(20, 4));
        const auto pages = pagesOfGroups(doc);
        QCOMPARE(pages.size(), 5);
        int split = 0;
        for (const QSet<int> &p : pages)
            split += p.size() > 1 ? 1 : 0;
        // At least one split group must exist exactly when keepTogether is off.
        QCOMPARE(split > 0, !keep);
        QCOMPARE(doc.pageCount(), keep ? 3 : 2);
    }

    // A row kept together with its detail rows moves as a block.
    void rowKeptWithItsDetails()
    {
        // Master keys 1 and 2 each get four detail rows, so a master and its details make five 10
        // mm bands, 50 mm. On the 80 mm page the first block leaves 30 mm, too little for the
        // second. The whole second block moves to page index 1, and page 0 keeps exactly five
        // texts.
        auto master = qvtest::table({"K"}, {{1}, {2}});
        auto detail = std::make_shared<MemoryDataSet>(QStringList{"K", "TXT"});
        for (int k = 1; k <= 2; ++k)
            for (int i = 1; i <= 4; ++i)
                detail->addRow({k, QStringLiteral("M%1 detalhe %2").arg(k).arg(i)});
        const QString xml = pageXml(
            QStringLiteral("<data dataSet=\"m\"><row height=\"10\" keepTogether=\"true\">%1</row>"
                           "<data dataSet=\"e\" masterKey=\"m.K\" detailKey=\"e.K\"><row height=\"10\">%2</row></data>"
                           "</data>")
                .arg(text(QStringLiteral("Mestre [m.K]")), text(QStringLiteral("[e.TXT]"))),
            QStringLiteral("width=\"100\" height=\"80\" marginLeft=\"0\" marginTop=\"0\" marginRight=\"0\" "
                           "marginBottom=\"0\""));
        ReportEngine engine(qvtest::templateOf(xml));
        engine.setDataSet(QStringLiteral("m"), master);
        engine.setDataSet(QStringLiteral("e"), detail);
        const Document doc = engine.layout();
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(pageOfText(doc, QStringLiteral("Mestre 2")), 1);
        QCOMPARE(pageOfText(doc, QStringLiteral("M2 detalhe 4")), 1);
        QCOMPARE(doc.pageTexts(0).size(), 5);
    }

    // Group B's header would just fit at the foot of page 1, its first row
    // would not: the header moves to page 2 with its row.
    void groupHeaderNeverAloneAtFootOfPage()
    {
        const QString xml = pageXml(QStringLiteral("<data dataSet=\"d\"><group condition=\"d.GRP\">"
                                                   "<header height=\"10\">%1</header></group>"
                                                   "<row height=\"10\">%2</row></data>")
                                        .arg(text(QStringLiteral("Grupo [d.GRP]")), text(QStringLiteral("[d.TXT]"))),
                                    kSmallPage);
        const Document doc = layout(xml, numbered(12, 9));
        // The asserts fix that Linha 9 closes page 0 and G2's header opens page 1 together with
        // Linha 10, so the header is never left without its first row under it.
        QCOMPARE(pageOfText(doc, QStringLiteral("Grupo G2")), 1);
        QCOMPARE(doc.pageTexts(0).last(), QStringLiteral("Linha 9"));
        QCOMPARE(doc.pageTexts(1).mid(0, 2), (QStringList{"Grupo G2", "Linha 10"}));
    }

    void canBreakSplitsTallBands_data()
    {
        QTest::addColumn<bool>("canBreak");
        QTest::newRow("breaks") << true;
        QTest::newRow("moves") << false;
    }

    // A band that grows to many lines: with canBreak its lines continue on the
    // next page; without, the whole band starts the next page. Either way
    // every line is printed once, in order.
    void canBreakSplitsTallBands()
    {
        // Thirty lines joined by newlines make the second row grow well past one 100 mm page. The
        // first row, "Primeira", keeps the tall row from starting at the top of a page, so with
        // canBreak off it has a next page to move to.
        QStringList words;
        for (int i = 1; i <= 30; ++i)
            words << QStringLiteral("palavra%1").arg(i);
        auto data = qvtest::table({"TXT"}, {{QStringLiteral("Primeira")}, {words.join(u'\n')}});
        QFETCH(bool, canBreak);
        const QString xml =
            pageXml(QStringLiteral("<data dataSet=\"d\"><row height=\"5\" canGrow=\"true\" canBreak=\"%1\">"
                                   "<text x=\"0\" y=\"0\" width=\"100\" height=\"5\" canGrow=\"true\" text=\"[d.TXT]\"/>"
                                   "</row></data><pageFooter height=\"10\">%2</pageFooter>")
                        .arg(canBreak ? "true" : "false", text(QStringLiteral("Rodapé"))),
                    kSmallPage);
        const Document doc = layout(xml, data);
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.pageTexts(p);
        all.removeAll(QStringLiteral("Rodapé"));
        // Each wrapped line comes back as its own page text, so comparing the concatenation, after
        // dropping the footer texts, shows no line is lost, duplicated or reordered across breaks.
        QCOMPARE(all, QStringList{"Primeira"} + words);
        // With canBreak the tall row starts on page 0 right under "Primeira"; without it the row
        // begins page index 1.
        QCOMPARE(pageOfText(doc, QStringLiteral("palavra1")), canBreak ? 0 : 1);
        QVERIFY(doc.pageCount() >= 2);
    }

    // On every page of a busy report (growing, breaking, kept and repeated
    // bands) nothing reaches into the page footer's place.
    void pageFooterIsNeverOverlapped()
    {
        // Rows are grouped seven at a time (i / 7), giving G0 to G17 for 120 rows. Each text
        // repeats "texto longo " 1 + (i × 5) mod 17 times; for example, i = 4 gives 1 + 20 mod 17
        // = 4. Lengths cycle between 1 and 17 repeats, so rows grow and break, and kept groups get
        // pushed to new pages.
        auto data = std::make_shared<MemoryDataSet>(QStringList{"GRP", "TXT"});
        for (int i = 0; i < 120; ++i)
            data->addRow({QStringLiteral("G%1").arg(i / 7),
                          QString(QStringLiteral("texto longo ")).repeated(1 + (i * 5) % 17)});
        const QString xml = pageXml(
            QStringLiteral("<pageHeader height=\"8\">%1</pageHeader>"
                           "<data dataSet=\"d\"><group condition=\"d.GRP\" keepTogether=\"true\">"
                           "<header height=\"8\" repeatOnEveryPage=\"true\">%2</header>"
                           "<footer height=\"6\">%3</footer></group>"
                           "<row height=\"5\" canGrow=\"true\" canBreak=\"true\">"
                           "<text x=\"0\" y=\"0\" width=\"60\" height=\"5\" canGrow=\"true\" text=\"[d.TXT]\"/>"
                           "<rectangle x=\"0\" y=\"0\" width=\"100\" height=\"5\"/></row></data>"
                           "<pageFooter height=\"12\">%4</pageFooter>")
                .arg(text(QStringLiteral("Topo"), 8), text(QStringLiteral("Grupo [d.GRP]"), 8),
                     text(QStringLiteral("Fim [d.GRP]"), 6), text(QStringLiteral("Página [Page#]"), 12)),
            QStringLiteral("width=\"120\" height=\"150\" marginTop=\"5\" marginBottom=\"7\""));
        const Document doc = layout(xml, data);
        QVERIFY(doc.pageCount() > 5);
        // Page height 150 less bottom margin 7 less footer height 12 puts the footer top at 131.
        const double footerTop = 150 - 7 - 12;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const DocumentPage &page = doc.pages[size_t(p)];
            const auto footers = bandsOf(doc, p, BandKind::PageFooter);
            QCOMPARE(footers.size(), size_t(1));
            QCOMPARE(footers[0].rect.top(), footerTop);
            for (const BandRecord &b : page.bands)
                if (b.kind != BandKind::PageFooter)
                    QVERIFY2(b.rect.bottom() <= footerTop + kEps, qPrintable(QStringLiteral("página %1").arg(p + 1)));
            for (const DisplayItem &item : page.items)
                if (item.text != QStringLiteral("Página %1").arg(p + 1))
                    QVERIFY(item.rect.normalized().bottom() <= footerTop + kEps);
        }
    }

    void startNewPageGivesEachGroupItsPage()
    {
        const QString xml = pageXml(QStringLiteral("<data dataSet=\"d\"><group condition=\"d.GRP\" startNewPage=\"true\">"
                                                   "<header height=\"10\">%1</header></group>"
                                                   "<row height=\"10\">%2</row></data>")
                                        .arg(text(QStringLiteral("Grupo [d.GRP]")), text(QStringLiteral("[d.TXT]"))));
        // The expected texts show three groups of two rows. Each group begins a new page, so there
        // are three pages of one header and two rows each, though everything would fit on one.
        const Document doc = layout(xml, numbered(6, 2));
        QCOMPARE(doc.pageCount(), 3);
        for (int p = 0; p < 3; ++p)
            QCOMPARE(doc.pageTexts(p), (QStringList{QStringLiteral("Grupo G%1").arg(p + 1),
                                                    QStringLiteral("Linha %1").arg(2 * p + 1),
                                                    QStringLiteral("Linha %1").arg(2 * p + 2)}));
    }

    // Master-detail on a composite key, a filter, nested groups with their
    // counts and sums, and the report totals.
    void masterDetailGroupsAndTotals()
    {
        // The filter PRECO > 0 drops exam C 4. A gets exams 1 and 2 in data order, B gets exam 1,
        // and C gets exam 3. Group X sums 10 + 20 + 7.25 = 37.25 over 3 exams, and group Y sums
        // 5.5 over 1. The summary gives 42.75 over 3 requisitions.
        auto req = qvtest::table({"COD", "CONV"}, {{QStringLiteral("A"), QStringLiteral("X")},
                                                  {QStringLiteral("B"), QStringLiteral("X")},
                                                  {QStringLiteral("C"), QStringLiteral("Y")}});
        auto exams = qvtest::table({"COD", "EX", "PRECO"}, {{QStringLiteral("A"), 1, 10.0},
                                                           {QStringLiteral("C"), 3, 5.5},
                                                           {QStringLiteral("A"), 2, 20.0},
                                                           {QStringLiteral("B"), 1, 7.25},
                                                           {QStringLiteral("C"), 4, 0.0}});
        // The row keyed "A  " with EX 1 is expected under exam A 1 as "a1 bis", so the composite
        // key must match despite the trailing spaces; four lines in all reach the summary's
        // count('li').
        auto lines = qvtest::table({"COD", "EX", "TXT"}, {{QStringLiteral("A"), 1, QStringLiteral("a1")},
                                                         {QStringLiteral("A"), 2, QStringLiteral("a2")},
                                                         {QStringLiteral("A  "), 1, QStringLiteral("a1 bis")},
                                                         {QStringLiteral("C"), 3, QStringLiteral("c3")}});
        // Line# counts within each Exames section, restarting at 1 for every requisition; the
        // expected sums print with a decimal comma both through formatNumber and as a plain sum.
        const QString xml = pageXml(QStringLiteral(
            "<data name=\"Req\" dataSet=\"req\">"
            "<group condition=\"req.CONV\"><footer height=\"5\">%1</footer></group>"
            "<row height=\"5\">%2</row>"
            "<data name=\"Exames\" dataSet=\"ex\" masterKey=\"req.COD\" detailKey=\"ex.COD\" filter=\"ex.PRECO &gt; 0\">"
            "<row height=\"5\">%3</row>"
            "<data dataSet=\"li\" masterKey=\"ex.COD; ex.EX\" detailKey=\"li.COD; li.EX\"><row height=\"5\">%4</row></data>"
            "<footer height=\"5\">%5</footer></data>"
            "</data><summary height=\"5\">%6</summary>")
                                        .arg(text(QStringLiteral("Convênio [req.CONV]: [count()] req., [count('Exames')] "
                                                                 "ex., R$ [formatNumber(sum(ex.PRECO, 'Exames'), '0.00')]")),
                                             text(QStringLiteral("Req [req.COD]")),
                                             text(QStringLiteral("[Line#]) exame [ex.EX]")),
                                             text(QStringLiteral("linha [li.TXT]")),
                                             text(QStringLiteral("[count()] exame(s)")),
                                             text(QStringLiteral("Total: [count()] req., [count('li')] linhas, "
                                                                 "R$ [sum(ex.PRECO, 'Exames')]"))));
        ReportEngine engine(qvtest::templateOf(xml));
        engine.setDataSet(QStringLiteral("req"), req);
        engine.setDataSet(QStringLiteral("ex"), exams);
        engine.setDataSet(QStringLiteral("li"), lines);
        const Document doc = engine.layout();
        QCOMPARE(doc.pageTexts(0),
                 (QStringList{"Req A", "1) exame 1", "linha a1", "linha a1 bis", "2) exame 2", "linha a2", "2 exame(s)",
                              "Req B", "1) exame 1", "1 exame(s)", "Convênio X: 2 req., 3 ex., R$ 37,25",
                              "Req C", "1) exame 3", "linha c3", "1 exame(s)", "Convênio Y: 1 req., 1 ex., R$ 5,50",
                              "Total: 3 req., 4 linhas, R$ 42,75"}));
    }

    void printIfEmpty_data()
    {
        QTest::addColumn<bool>("printIfEmpty");
        QTest::newRow("printed") << true;
        QTest::newRow("left out") << false;
    }

    void printIfEmpty()
    {
        QFETCH(bool, printIfEmpty);
        const QString xml = pageXml(QStringLiteral("<data dataSet=\"d\" printIfEmpty=\"%1\"><header height=\"5\">%2</header>"
                                                   "<row height=\"5\">%3</row><footer height=\"5\">%4</footer></data>")
                                        .arg(printIfEmpty ? "true" : "false", text(QStringLiteral("Lista")),
                                             text(QStringLiteral("[d.TXT]")), text(QStringLiteral("[count()] linhas"))));
        // numbered(0) has no rows, yet layout still yields one page. With printIfEmpty the header
        // and footer print and count() gives 0; without it the page is empty.
        const Document doc = layout(xml, numbered(0));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pageTexts(0), printIfEmpty ? (QStringList{"Lista", "0 linhas"}) : QStringList());
    }

    // Conditional colour and weight, hidden objects, and objects moving down
    // below one that grew.
    void conditionalStyleVisibilityAndGrowth()
    {
        // "5,5" must count as a number with a decimal comma; 5.5 < 10 gives blue. "25" > 20 gives
        // red and bold. "positivo" fails isNumber and keeps the default black. OBS is empty in
        // rows 1 and 3, which hides that object there.
        auto data = qvtest::table({"V", "OBS"}, {{QStringLiteral("5,5"), QString()},
                                                {QStringLiteral("25"), QStringLiteral("uma\nduas\ntrês")},
                                                {QStringLiteral("positivo"), QString()}});
        const QString xml = pageXml(QStringLiteral(
            "<data dataSet=\"d\"><row height=\"10\" canGrow=\"true\">"
            "<text x=\"0\" y=\"0\" width=\"40\" height=\"5\" text=\"[d.V]\">"
            "<style if=\"isNumber(d.V) and toNumber(d.V) &gt; 20\" color=\"#cc0000\" bold=\"true\"/>"
            "<style if=\"isNumber(d.V) and toNumber(d.V) &lt; 10\" color=\"#0000cc\"/></text>"
            "<text x=\"40\" y=\"0\" width=\"40\" height=\"5\" canGrow=\"true\" text=\"[d.OBS]\" visible=\"not isEmpty(d.OBS)\"/>"
            "<text x=\"40\" y=\"5\" width=\"40\" height=\"5\" text=\"abaixo\"/>"
            "</row></data>"));
        const Document doc = layout(xml, data);
        const auto &items = doc.pages[0].items;
        auto item = [&](const QString &t) { return qvtest::findText(doc, t); };
        QCOMPARE(item(QStringLiteral("5,5"))->color, QColor(0, 0, 0xcc).rgba());
        QCOMPARE(item(QStringLiteral("25"))->color, QColor(0xcc, 0, 0).rgba());
        QVERIFY(doc.fonts[size_t(item(QStringLiteral("25"))->font)].font.bold());
        QVERIFY(!doc.fonts[size_t(item(QStringLiteral("5,5"))->font)].font.bold());
        QCOMPARE(item(QStringLiteral("positivo"))->color, QColor(Qt::black).rgba());
        // row 2: three lines push "abaixo" down and the band grows
        const auto rows = bandsOf(doc, 0, BandKind::Row);
        QCOMPARE(rows[0].rect.height(), 10.0);
        const double lineHeight = item(QStringLiteral("uma"))->rect.height();
        // Row 1 keeps its declared 10 because nothing grew. In row 2 OBS grows from 5 to three
        // lines, 3 × lineHeight. "abaixo", 5 high, is pushed down by the same growth, so the band
        // ends at 3 × lineHeight + 5.
        QCOMPARE(rows[1].rect.height(), 5 + 3 * lineHeight);
        std::vector<double> below;
        for (const DisplayItem &i : items)
            if (i.text == u"abaixo")
                below.push_back(i.rect.top());
        // "abaixo" prints once per row, and this report has three rows.
        QCOMPARE(below.size(), size_t(3));
        QCOMPARE(below[1] - rows[1].rect.top(), 3 * lineHeight);
        QCOMPARE(below[0] - rows[0].rect.top(), 5.0);
    }

    // A label page sized and copied from the laboratory settings.
    void pageSizeAndCopiesFromData()
    {
        // widthExpression reads ET_ALT = 75 and heightExpression reads ET_LAG = 35. copies reads
        // ET_QUANT = 3, so the one-page report is repeated three times, and TotalPages# counts the
        // copies, giving 1/3, 2/3 and 3/3.
        auto labo = qvtest::table({"ET_LAG", "ET_ALT", "ET_QUANT"}, {{QStringLiteral("35"), QStringLiteral("75"), 3.0}});
        const QString xml = pageXml(QStringLiteral("<reportTitle height=\"10\">%1</reportTitle>"
                                                   "<pageFooter height=\"5\">%2</pageFooter>")
                                        .arg(text(QStringLiteral("Etiqueta")), text(QStringLiteral("[Page#]/[TotalPages#]"), 5)),
                                    QStringLiteral("width=\"75\" height=\"35\" marginLeft=\"0\" marginTop=\"0\" "
                                                   "marginRight=\"0\" marginBottom=\"0\" widthExpression=\"labo.ET_ALT\" "
                                                   "heightExpression=\"labo.ET_LAG\" copies=\"labo.ET_QUANT\""));
        ReportEngine engine(qvtest::templateOf(xml));
        engine.setDataSet(QStringLiteral("labo"), labo);
        const Document doc = engine.layout();
        QCOMPARE(doc.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(doc.pages[size_t(p)].size, QSizeF(75, 35));
            QCOMPARE(doc.pageTexts(p), (QStringList{"Etiqueta", QStringLiteral("%1/3").arg(p + 1)}));
        }
    }

    void landscapeSwapsThePaper()
    {
        // An empty body still produces one page; landscape swaps width and height, so 210 × 297
        // becomes 297 × 210.
        const Document doc = layout(pageXml(QString(), QStringLiteral("width=\"210\" height=\"297\" orientation=\"landscape\"")),
                                    numbered(0));
        QCOMPARE(doc.pages[0].size, QSizeF(297, 210));
    }

    // A picture whose file does not exist stays empty and is reported once,
    // however many times it is printed.
    void missingPictureIsReportedOnce()
    {
        // The file attribute is an expression, hence the single-quoted string literal inside it.
        const QString xml =
            pageXml(QStringLiteral("<data dataSet=\"d\"><row height=\"10\">"
                                   "<picture x=\"0\" y=\"0\" width=\"10\" height=\"10\" file=\"'/nao/existe/logo.png'\"/>"
                                   "</row></data>"));
        // Forty 10 mm rows run onto a second page, so the picture is attempted many times.
        // doc.warnings still holds one message, and the missing image produces no item.
        const Document doc = layout(xml, numbered(40));
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.warnings, QStringList{QStringLiteral("Imagem não encontrada ou ilegível: /nao/existe/logo.png")});
        for (const DocumentPage &page : doc.pages)
            QVERIFY(page.items.empty());
    }

    void unknownDataSetOfASection()
    {
        const QString xml = pageXml(QStringLiteral("<data dataSet=\"outro\">\n<row height=\"5\"/></data>"));
        try {
            layout(xml, numbered(1));
            QFAIL("no error");
        } catch (const ReportError &e) {
            QCOMPARE(e.file(), QStringLiteral("teste.fr3"));
            QCOMPARE(e.line(), 3);
            QVERIFY2(e.message().contains(QStringLiteral("conjunto de dados desconhecido \"outro\"")), qPrintable(e.text()));
        }
    }

    void totalPagesOnlyInTexts()
    {
        // Using TotalPages# in a visibility condition rather than in a text must make layout throw
        // ReportError.
        const QString xml = pageXml(QStringLiteral("<reportTitle height=\"5\" visible=\"TotalPages# &gt; 1\"/>"));
        QVERIFY_THROWS_EXCEPTION(ReportError, layout(xml, numbered(1)));
    }

    // One requisition per page: the footer of a page shows the patient and
    // the row of that page, not those of the row that moved to the next page
    // or of the next requisition.
    void pageFooterShowsTheDataOfItsOwnPage()
    {
        const QString xml = pageXml(
            QStringLiteral("<data dataSet=\"d\"><group condition=\"d.GRP\" startNewPage=\"true\"/>"
                           "<row height=\"10\">%1</row></data><pageFooter height=\"10\">%2</pageFooter>")
                .arg(text(QStringLiteral("[d.TXT]")), text(QStringLiteral("Rodapé [d.GRP] [d.TXT] [sum(d.ID)]"))),
            kSmallPage);
        // Nine 10 mm rows fit above the 10 mm footer. sum(d.ID) runs up to the page's last row: 1
        // + … + 9 = 45, 1 + … + 12 = 78 on the page closing G1, and 1 + … + 15 = 120 after G2
        // forces a new page.
        const Document doc = layout(xml, numbered(15, 12));
        QCOMPARE(doc.pageCount(), 3);
        QVERIFY(doc.pageTexts(0).contains(QStringLiteral("Rodapé G1 Linha 9 45")));
        QVERIFY(doc.pageTexts(1).contains(QStringLiteral("Rodapé G1 Linha 12 78")));
        QVERIFY(doc.pageTexts(2).contains(QStringLiteral("Rodapé G2 Linha 15 120")));
    }

    // Group G1 fills page 1 exactly: its footer does not start page 2 alone,
    // its last row goes along.
    void groupFooterNeverAloneOnAPage()
    {
        const QString xml = pageXml(QStringLiteral("<data dataSet=\"d\"><group condition=\"d.GRP\">"
                                                   "<header height=\"10\">%1</header><footer height=\"10\">%2</footer>"
                                                   "</group><row height=\"10\">%3</row></data>")
                                        .arg(text(QStringLiteral("Grupo [d.GRP]")), text(QStringLiteral("Fim [d.GRP]")),
                                             text(QStringLiteral("[d.TXT]"))),
                                    kSmallPage);
        // The G1 header and rows 1 to 8 take 90 mm of page 0. Linha 9 would fit, but then Fim G1
        // would open page 1 alone, so Linha 9 moves with it.
        const Document doc = layout(xml, numbered(12, 9));
        const int footer = pageOfText(doc, QStringLiteral("Fim G1"));
        QCOMPARE(footer, 1);
        QCOMPARE(pageOfText(doc, QStringLiteral("Linha 9")), 1);
        QCOMPARE(doc.pageTexts(0).last(), QStringLiteral("Linha 8"));
        QCOMPARE(doc.pageTexts(1).mid(0, 2), (QStringList{"Linha 9", "Fim G1"}));
    }

    // Each requisition numbers its own pages ("Página 1 de 2" of that
    // patient), and starts a page of its own.
    void pageNumbersRestartPerGroup()
    {
        const QString xml = pageXml(
            QStringLiteral("<data dataSet=\"d\"><group condition=\"d.GRP\" restartPageNumbers=\"true\"/>"
                           "<row height=\"10\">%1</row></data><pageFooter height=\"10\">%2</pageFooter>")
                .arg(text(QStringLiteral("[d.TXT]")), text(QStringLiteral("[d.GRP] Página [Page#] de [TotalPages#]"))),
            kSmallPage);
        // TotalPages# counts the pages of the group, not the document's three: G1 needs two pages
        // and G2 one.
        const Document doc = layout(xml, numbered(14, 12));
        QCOMPARE(doc.pageCount(), 3);
        const QStringList expected{"G1 Página 1 de 2", "G1 Página 2 de 2", "G2 Página 1 de 1"};
        for (int p = 0; p < 3; ++p)
            QVERIFY2(doc.pageTexts(p).contains(expected[p]), qPrintable(doc.pageTexts(p).join(u'|')));
    }

    // A signature block printed at the foot of the page's body, just above
    // the page footer, however short the report.
    void bandPrintedAtTheBottomOfThePage()
    {
        const QString xml = pageXml(QStringLiteral("<data dataSet=\"d\"><row height=\"10\">%1</row>"
                                                   "<footer height=\"15\" printAtBottom=\"true\">%2</footer></data>"
                                                   "<pageFooter height=\"10\">%3</pageFooter>")
                                        .arg(text(QStringLiteral("[d.TXT]")), text(QStringLiteral("Assinatura")),
                                             text(QStringLiteral("Rodapé"))),
                                    kSmallPage);
        // The page body ends at 100 − 10 = 90, above the page footer. The 15 high data footer is
        // pushed down to end there (top 75), though the two rows fill only 20 mm.
        const Document doc = layout(xml, numbered(2));
        QCOMPARE(doc.pageCount(), 1);
        const auto footer = bandsOf(doc, 0, BandKind::DataFooter);
        QCOMPARE(footer.size(), size_t(1));
        QVERIFY(std::fabs(footer[0].rect.bottom() - 90) < kEps);
    }

    // A template keeps its printer (a label printer) for the print dialog.
    void templateKeepsItsPrinter()
    {
        const QString xml = pageXml(QString(), QStringLiteral("width=\"50\" height=\"25\" marginLeft=\"1\" marginTop=\"1\" "
                                                              "marginRight=\"1\" marginBottom=\"1\" printer=\"Etiquetas\""));
        const Template t = qvtest::templateOf(xml);
        QCOMPARE(t.pages[0].printer, QStringLiteral("Etiquetas"));
        // A round trip through toXml and fromXml must keep the printer attribute, and layout
        // copies it onto the Document.
        QVERIFY(Template::fromXml(t.toXml(), QStringLiteral("t.fr3")).toXml().contains("printer=\"Etiquetas\""));
        QCOMPARE(ReportEngine(t).layout().printer, QStringLiteral("Etiquetas"));
    }

    // Absurd numbers end in a message naming the limit, before anything big
    // is allocated.
    void layoutLimits_data()
    {
        QTest::addColumn<QString>("pageAttributes");
        QTest::addColumn<QString>("message");
        QTest::newRow("copies") << QStringLiteral("copies=\"100000000\"") << QStringLiteral("acima do limite de 1000");
        // 900 copies is under the 1000 limit, but 900 × 23 = 20700 passes 20000 while 900 × 22 =
        // 19800 does not, so this case needs the 300 rows to lay out to at least 23 pages.
        QTest::newRow("copies times pages") << QStringLiteral("copies=\"900\"")
                                            << QStringLiteral("passam do limite de 20000 páginas");
        // The expression "0 - 5" evaluates to −5, a negative height.
        QTest::newRow("height") << QStringLiteral("heightExpression=\"0 - 5\"")
                                << QStringLiteral("altura da página inválida");
        QTest::newRow("width") << QStringLiteral("widthExpression=\"100000\"")
                               << QStringLiteral("largura da página inválida");
        // A page only 15 wide leaves no width once its margins are taken.
        QTest::newRow("margins") << QStringLiteral("widthExpression=\"15\"")
                                 << QStringLiteral("não deixam espaço na largura");
    }

    void layoutLimits()
    {
        QFETCH(QString, pageAttributes);
        QFETCH(QString, message);
        const QString xml = pageXml(QStringLiteral("<data dataSet=\"d\"><row height=\"10\">%1</row></data>")
                                        .arg(text(QStringLiteral("[d.TXT]"))),
                                    QStringLiteral("width=\"100\" height=\"100\" ") + pageAttributes);
        try {
            layout(xml, numbered(300));
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.text()));
            QCOMPARE(e.line(), 2);
        }
    }
};

QV_TEST(LayoutTest)
#include "tst_layout.moc"
