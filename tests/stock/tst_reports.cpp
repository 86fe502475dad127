// The four stock prints over a product received in two batches, used until
// it fell below its minimum: each template laid out over the service's query
// shows the right figures (read back from the PDF).
#include "stockfixture.h"
#include "testregistry.h"

#include "documents/delivery.h"
#include "documents/sqldataset.h"
#include "documents/templatecatalog.h"
#include "report/render.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using data::stock::ReportQuery;
using data::stock::StockService;
using qvtest::StockLab;

namespace {

// Lays a shipped template out over the query's rows, writes it as a PDF and reads the PDF back
// through pdftotext with -layout, so each printed line comes out as one text line. Folding the
// blanks lets a test match "REAGENTE GLICOSE REAGENTES 6 UN 8 13,10" whatever the column widths.
// If pdftotext does not finish within 60 seconds or exits with an error, the result is empty and
// every expectAll check on it fails.
QString layOut(const QString &fileName, const QString &dataSet, const ReportQuery &q, const QSqlDatabase &db,
               const QStringList &period = {})
{
    const report::Document doc =
        documents::makeDocument(QStringLiteral(QV_REPORTS_DIR "/"), fileName, [&](report::ReportEngine &e) {
            // The data set name has to be the one the template reads, for example "Estoque" for
            // frEstoque.fr3, as catalogNamesTheDataSets checks.
            e.setDataSet(dataSet, documents::queryDataSet(db, q.sql, q.binds));
            // The period variables are set only when both dates are given; the April print passes
            // none.
            if (period.size() == 2) {
                e.setVariableExpression("idata", report::ReportEngine::quoted(period[0]));
                e.setVariableExpression("fdata", report::ReportEngine::quoted(period[1]));
            }
        });
    // The PDF's text line by line as laid out, each line's blanks folded.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("estoque.pdf");
    report::writePdf(doc, pdf);
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        lines << line.simplified();
    return lines.join(u'\n');
}

// Each missing piece fails on its own, and the message shows it together with the whole text.
void expectAll(const QString &text, const QStringList &expected)
{
    for (const QString &e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + " in: " + text));
}

} // namespace

class StockReportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsShowTheMovements()
    {
        StockLab lab;
        const QVariant glicose = lab.product("REAGENTE GLICOSE", 0, 8);
        lab.product("LUVAS M", 40, 10);
        lab.product("ALCOOL 70", 5, 5); // at its minimum: not below it
        const QVariant forn = lab.supplier("DISTRIBUIDORA SUL");
        StockService service(lab.session());
        data::stock::Entry e;
        e.date = QDate(2026, 3, 2);
        e.product = glicose;
        e.supplier = forn;
        e.lot = "G-TARDE";
        e.expiry = QDate(2027, 6, 30);
        e.quantity = 10;
        e.unitPrice = 12.4;
        // The first batch: 10 units of G-TARDE at 12,40, expiring 30/06/2027. The second, saved
        // next, is 5 units of G-CEDO at 13,10, expiring earlier.
        service.saveEntry(e);
        e.date = QDate(2026, 3, 9);
        e.lot = "G-CEDO";
        e.expiry = QDate(2026, 12, 31);
        e.quantity = 5;
        e.unitPrice = 13.1;
        service.saveEntry(e);
        data::stock::Exit x;
        x.date = QDate(2026, 3, 20);
        x.product = glicose;
        x.quantity = 9; // 5 of G-CEDO, then 4 of G-TARDE
        x.destination = "BIOQUÍMICA";
        service.recordExit(x);
        // 10 + 5 received, 9 taken: 6 left.
        QCOMPARE(lab.stockOf(glicose), 6.0);

        // Stock 6, minimum 8, and the last price 13,10, which comes from the later entry.
        expectAll(layOut("frEstoque.fr3", "Estoque", StockService::stockReport(), lab.db()),
                  {"RELATÓRIO DE ESTOQUE", "ALCOOL 70", "LUVAS M", "REAGENTE GLICOSE REAGENTES 6 UN 8 13,10",
                   "Produtos: 3"});

        // Only the glucose is below its minimum: 6 against 8, so it is short by 8 - 6 = 2. ALCOOL
        // is at its minimum of 5, so it is left out.
        const QString minimum = layOut("frEstMin.fr3", "EstMin", StockService::minimumReport(), lab.db());
        expectAll(minimum, {"RELATÓRIO DE ESTOQUE MÍNIMO", "REAGENTE GLICOSE REAGENTES 6 UN 8 2",
                            "Produtos abaixo do mínimo: 1"});
        QVERIFY(!minimum.contains("ALCOOL"));
        QVERIFY(!minimum.contains("LUVAS"));

        const QStringList march{"01/03/2026", "31/03/2026"};
        // Each entry row shows what is left in its batch: G-TARDE 10 - 4 = 6 and G-CEDO 5 - 5 = 0.
        expectAll(layOut("frEstEntrada.fr3", "EstEntrada",
                         StockService::entriesReport(QDate(2026, 3, 1), QDate(2026, 3, 31)), lab.db(), march),
                  {"ENTRADA NO ESTOQUE", "Período: 01/03/2026 a 31/03/2026", "DISTRIBUIDORA SUL",
                   "G-TARDE 30/06/2027 6 12,40", "G-CEDO 31/12/2026 0 13,10", "Entradas no período: 2"});

        const QString exits = layOut("frEstSaida.fr3", "EstSaida",
                                     StockService::exitsReport(QDate(2026, 3, 1), QDate(2026, 3, 31)), lab.db(),
                                     march);
        // The exit of 9 gives one row per batch it took from, each naming the destination and ANA,
        // the user the lab logs in.
        expectAll(exits, {"SAÍDA DO ESTOQUE", "G-CEDO 31/12/2026 5 BIOQUÍMICA ANA",
                          "G-TARDE 30/06/2027 4 BIOQUÍMICA ANA", "Saídas no período: 2"});
        // outside the period: nothing
        const QString april = layOut("frEstSaida.fr3", "EstSaida",
                                     StockService::exitsReport(QDate(2026, 4, 1), QDate(2026, 4, 30)), lab.db());
        QVERIFY(!april.contains("G-CEDO"));
    }

    // The designer lists what the stock prints are given.
    void catalogNamesTheDataSets()
    {
        // The file names are given in mixed case ("FREstEntrada.fr3", "frestmin.fr3"), so the
        // lookup has to find the templates regardless of case.
        const documents::ProvidedData entries = documents::providedData("FREstEntrada.fr3");
        QCOMPARE(int(entries.dataSets.size()), 1);
        QCOMPARE(entries.dataSets[0].name, QString("EstEntrada"));
        QVERIFY(entries.dataSets[0].fields.contains("VALIDADE"));
        // These are the two variables that layOut sets from the period.
        QCOMPARE(entries.variables, (QStringList{"idata", "fdata"}));
        QCOMPARE(documents::providedData("frEstSaida.fr3").dataSets[0].name, QString("EstSaida"));
        QCOMPARE(documents::providedData("frEstoque.fr3").dataSets[0].name, QString("Estoque"));
        QCOMPARE(documents::providedData("frestmin.fr3").dataSets[0].name, QString("EstMin"));
    }
};
QV_TEST(StockReportsTest)

#include "tst_reports.moc"
