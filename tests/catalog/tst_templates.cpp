// The catalog's shipped templates laid out on a small laboratory: the layout
// print ("frExames.fr3") and the price list ("frListaExames.fr3"); their PDF
// text holds the names and values.
#include "catalogfixture.h"
#include "testregistry.h"

#include "data/catalog/layouts.h"
#include "data/catalog/pricelist.h"
#include "report/render.h"
#include "report/reportengine.h"
#include "documents/sqldataset.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using qvtest::CatalogDb;

namespace {

// The PDF's text as pdftotext gives it, lines joined by single spaces
// ("fi" may come out as a ligature).
QString pdfText(const report::Document &doc)
{
    // The temporary folder, and the PDF in it, is removed when the function returns, after
    // pdftotext has read the file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("saida.pdf");
    report::writePdf(doc, pdf);
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
    // A timeout of 60 s or a failed run gives an empty string, so every later contains check fails
    // and prints the empty text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // simplified collapses the layout's spacing and line breaks into single spaces, so the
    // expected phrases must use single spaces.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

report::ReportEngine engineFor(const QString &fileName)
{
    // QV_REPORTS_DIR is pasted as a string literal, so it must expand to a quoted path.
    return report::ReportEngine(report::Template::loadFromFolder(QStringLiteral(QV_REPORTS_DIR "/"), fileName));
}

} // namespace

class CatalogTemplatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutPrintListsTheLinesInOrder()
    {
        CatalogDb lab;
        lab.exam("HEM", "HEMOGRAMA");
        data::catalog::LayoutService layouts(lab.session());
        const QVariant title = layouts.appendLine("HEM");
        const QVariant red = layouts.appendLine("HEM");
        const QVariant vcm = layouts.appendLine("HEM");
        // The title line is saved with APARECE 0 and must still be printed, before HEMACIAS.
        layouts.updateLine(title, {{"TEXTO", "ERITROGRAMA"}, {"APARECE", 0}});
        layouts.updateLine(red, {{"TEXTO", "HEMACIAS"}, {"UNIDADE", "milhões"}, {"NORMAL", "5,5 a 8,5"},
                                 {"LIM", 5.5}, {"LSM", 8.5}, {"APARECE", 1}});
        layouts.updateLine(vcm, {{"TEXTO", "VCM"}, {"TIPO", "C"}, {"VARIAVEL", "VCM"}, {"FORMULA", "HT/HE*10"}});

        const data::catalog::Query q = layouts.printQuery("HEM");
        report::ReportEngine engine = engineFor("frExames.fr3");
        // The template reads its rows from a dataset named "exames", fed by the service's own
        // print query.
        engine.setDataSet("exames", documents::queryDataSet(lab.db(), q.sql, q.binds));
        const report::Document doc = engine.layout();
        QCOMPARE(doc.pageCount(), 1);
        const QString text = pdfText(doc);
        for (const char *expected : {"ração do Laudo", "Exame: HEM", "REFERÊNCIA", "FÓRMULA", "milhões",
                                     "5,5 a 8,5", "HT/HE*10", "Linhas do laudo: 3", "Página: 1 - 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " in: " + text));
        QVERIFY(text.indexOf("ERITROGRAMA") < text.indexOf("HEMACIAS"));
        QVERIFY(text.indexOf("HEMACIAS") < text.indexOf("VCM"));
    }

    void priceListShowsThePlanAndThePrices()
    {
        CatalogDb lab;
        lab.exam("HEM", "HEMOGRAMA", {{"TAB3", "T1"}, {"CH3", 40.0}, {"PRAZO", 2}, {"COD", "40304361"}, {"C_SECAO", "HEM"}});
        lab.exam("GLI", "GLICOSE", {{"TAB3", "T1"}, {"CH3", 7.0}, {"PRAZO", 1}});
        // URE holds T1 only in slot 1, so 2470 × 0.5 = 1235, printed as "1.235,00". HEM gives 40 ×
        // 0.5 = 20,00 and GLI gives 7 × 0.5 = 3,50.
        lab.exam("URE", "UREIA", {{"TAB1", "T1"}, {"CH1", 2470.0}, {"CH3", 99.0}}); // its own slot prices it
        lab.plan("001", "PLANO D'OURO", "T1", 0.5);
        const data::catalog::PriceList list = data::catalog::PriceListService(lab.session()).build("001");

        report::ReportEngine engine = engineFor("frListaExames.fr3");
        auto rows = std::make_shared<report::MemoryDataSet>(list.columns);
        for (const QVariantList &row : list.rows)
            rows->addRow(row);
        engine.setDataSet("protocolo", rows);
        // The plan name contains an apostrophe, so it is passed through quoted and becomes a valid
        // expression.
        engine.setVariableExpression("vconv", report::ReportEngine::quoted(list.planName));
        const QString text = pdfText(engine.layout());
        for (const char *expected : {"Relação de Exames e Preços", "Convênio: PLANO D'OURO", "HEMOGRAMA HEM 40304361",
                                     "20,00 2 dia(s)", "3,50 1 dia(s)", "1.235,00", "Exames: 3", "Página: 1 - 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " in: " + text));
        // by name: GLICOSE, HEMOGRAMA, UREIA
        QVERIFY(text.indexOf("GLICOSE") < text.indexOf("HEMOGRAMA"));
        // Rows keep the price list's order by name, so GLICOSE comes before HEMOGRAMA and
        // HEMOGRAMA before UREIA.
        QVERIFY(text.indexOf("HEMOGRAMA") < text.indexOf("UREIA"));
    }
};
QV_TEST(CatalogTemplatesTest)

#include "tst_templates.moc"
