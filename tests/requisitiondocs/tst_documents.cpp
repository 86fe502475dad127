// The requisition's documents: the protocol's data and variables, the
// template chosen by the printer kind, the label's bar code read back by a
// scanner program, and the shipped templates laid out on the demonstration
// laboratory.
#include "docsfixture.h"
#include "testregistry.h"

#include "data/demo/demo.h"
#include "data/intake/promissory.h"
#include "documents/delivery.h"
#include "documents/requisitiondocuments.h"
#include "documents/templatecatalog.h"
#include "report/render.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using qvtest::DocsLab;
using qvtest::kRequisition;

namespace {

// The compiled-in reports folder with a slash appended. makeDocument receives it as the folder in
// which to look up the template files.
const QString kReports = QStringLiteral(QV_REPORTS_DIR "/");
// Passed to readProtocol so that amounts use the decimal comma: preco 90 comes back as "90,00",
// padded.
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);

// Finds the column by name in the data set's column list and reads that row's value as text. A
// name that is not present gives indexOf's -1 as the column index.
QString column(const report::DataSet &set, int row, const QString &name)
{
    return set.value(row, int(set.columns().indexOf(name))).toString();
}

// Every text of the document, pages joined.
QString allTexts(const report::Document &doc)
{
    // Collects each page's texts in page order and joins them with newlines, so contains() finds a
    // phrase on any page. A phrase split across two pages would not match.
    QStringList texts;
    for (int p = 0; p < doc.pageCount(); ++p)
        texts << doc.pageTexts(p);
    return texts.join(u'\n');
}

report::Document protocolDocument(const documents::ProtocolPrint &p, const QString &file)
{
    // Lays out a template from kReports, with the protocol's data sets and variables bound by
    // bindProtocol. The lambda captures p by reference and runs inside makeDocument, while p is
    // still alive.
    return documents::makeDocument(kReports, file, [&](report::ReportEngine &e) { documents::bindProtocol(e, p); });
}

} // namespace

class TestRequisitionDocuments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sets the default locale for the whole test case, so calls that are not given kPtBr, and the
    // rendered dates, also use the Brazilian formats.
    void initTestCase() { QLocale::setDefault(kPtBr); }

    // Three exams in two sections: by section, then description; the
    // requisition's observations are OBS_1 beside the exam line's OBS.
    void protocolOfAClientPaidRequisition()
    {
        DocsLab lab;
        // Passes an empty previous discount. Because faturado is 'N', the three amounts come from
        // the patient row, right-aligned, for example "   90,00".
        const documents::ProtocolPrint p = documents::readProtocol(lab.db(), kRequisition, QString(), kPtBr);
        QCOMPARE(p.templateFile, "frprotocolo.fr3");
        // The exams were inserted as UREIA, HEMOGRAMA, GLICOSE, yet the list reads GLICOSE, UREIA,
        // HEMOGRAMA, because section BIO sorts before HEM.
        QCOMPARE(p.variables.vexames, " || GLICOSE || UREIA || HEMOGRAMA |");
        QCOMPARE(p.variables.vtotal, "   90,00");
        QCOMPARE(p.variables.vsaldo, "   30,00");
        QCOMPARE(p.variables.vdesconto, "   10,00");
        QCOMPARE(p.protocolo->rowCount(), 3);
        // Row 0 keeps the exam line's own observation and the requisition's observation in
        // separate columns, so the two sources never mix.
        QCOMPARE(column(*p.protocolo, 0, "OBS"), "obs do exame");
        QCOMPARE(column(*p.protocolo, 0, "OBS_1"), "jejum de 12 horas");
        // Patient columns repeat on every exam row, so even the last of the three rows carries the
        // animal's name.
        QCOMPARE(column(*p.protocolo, 2, "NOME"), "REX");
        // labo holds the laboratory's single row, which the templates use for the header.
        QCOMPARE(p.labo->rowCount(), 1);

        // both variants lay out on one page with every variable
        for (const QString &file : {documents::kProtocolTemplate, documents::kProtocolGraphicTemplate}) {
            const QString text = allTexts(protocolDocument(p, file));
            // Each expected line joins a template label with a seeded value: entrega 2 gives the
            // delivery days, senha gives the password line, and d_cadastro gives the registration
            // date.
            for (const QString &expected :
                 {QStringLiteral("Total R$:    90,00"), QStringLiteral("Saldo R$:    30,00"),
                  QStringLiteral("Desconto R$:    10,00"), QStringLiteral(" || GLICOSE || UREIA || HEMOGRAMA |"),
                  QStringLiteral("Obs.: jejum de 12 horas"), QStringLiteral("Pendência(s): SIM"),
                  QStringLiteral("Data Cadastro: 10/12/2026"), QStringLiteral("Código Paciente: DM000042"),
                  QStringLiteral("Data da Entrega: 2 dia(s) útil(eis)"), QStringLiteral("Senha: AB12CD")})
                QVERIFY2(text.contains(expected), qPrintable(file + ": " + expected + " in:\n" + text));
        }
    }

    // Billed to the plan: total and balance "0,00", the discount of the
    // previous protocol printed from the same screen.
    void protocolOfAPlanBilledRequisition()
    {
        DocsLab lab;
        // Once the requisition is billed to the plan, readProtocol sets total and balance to
        // "0,00" without padding and leaves the discount empty unless one is passed in.
        lab.run("update paciente set faturado = 'S'");
        const documents::ProtocolPrint first = documents::readProtocol(lab.db(), kRequisition, QString(), kPtBr);
        QCOMPARE(first.variables.vtotal, "0,00");
        QCOMPARE(first.variables.vsaldo, "0,00");
        QCOMPARE(first.variables.vdesconto, QString());
        // The third argument carries the discount from the screen's previous protocol, and
        // readProtocol returns it unchanged as vdesconto.
        const documents::ProtocolPrint again = documents::readProtocol(lab.db(), kRequisition, "   10,00", kPtBr);
        QCOMPARE(again.variables.vdesconto, "   10,00");
    }

    // The requesting veterinarian's line: with a name, "Dr(a)" and the
    // name; without one, nothing of the line.
    void protocolNamesTheVeterinarianOnlyWhenThereIsOne_data()
    {
        QTest::addColumn<QString>("noMedico");
        QTest::addColumn<QString>("line");
        QTest::newRow("named") << "JOÃO VET" << "Solicitante:  Dr(a) JOÃO VET";
        QTest::newRow("none") << "" << "";
        // "null" is a marker that the test turns into an SQL NULL, so a missing name is checked
        // apart from an empty string.
        QTest::newRow("null") << "null" << "";
    }
    void protocolNamesTheVeterinarianOnlyWhenThereIsOne()
    {
        QFETCH(QString, noMedico);
        QFETCH(QString, line);
        DocsLab lab;
        if (noMedico == "null")
            lab.run("update paciente set no_medico = null");
        else
            lab.run("update paciente set no_medico = :v", {{":v", noMedico}});
        const documents::ProtocolPrint p = documents::readProtocol(lab.db(), kRequisition, QString(), kPtBr);
        for (const QString &file : {documents::kProtocolTemplate, documents::kProtocolGraphicTemplate}) {
            const QString text = allTexts(protocolDocument(p, file));
            // When there is no name, both the label and the "Dr(a)" prefix must vanish, not just
            // the name.
            QCOMPARE(text.contains("Solicitante"), !line.isEmpty());
            QCOMPARE(text.contains("Dr(a)"), !line.isEmpty());
            if (!line.isEmpty())
                QVERIFY2(text.contains(line), qPrintable(file + ":\n" + text));
        }
    }

    void protocolTemplateFollowsThePrinterKind_data()
    {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QString>("file");
        // Only the "Gráfica normal" kind selects the graphic template. The thermal kind and an
        // empty value both get frprotocolo.fr3.
        QTest::newRow("graphic") << "Gráfica normal" << "frprotocolo2.fr3";
        QTest::newRow("thermal") << "Não fiscal (Térmica)" << "frprotocolo.fr3";
        QTest::newRow("not set") << "" << "frprotocolo.fr3";
    }
    void protocolTemplateFollowsThePrinterKind()
    {
        QFETCH(QString, impressora);
        QFETCH(QString, file);
        DocsLab lab;
        lab.run("update laborato set impressora = :v", {{":v", impressora}});
        QCOMPARE(documents::readProtocol(lab.db(), kRequisition, QString()).templateFile, file);
    }

    void unknownRequisitionIsRefused()
    {
        DocsLab lab;
        // An unknown code makes both readers throw Refusal instead of returning empty data sets.
        QVERIFY_THROWS_EXCEPTION(data::Refusal, documents::readProtocol(lab.db(), "01-0000009999", QString()));
        QVERIFY_THROWS_EXCEPTION(data::Refusal, documents::readLabels(lab.db(), "01-0000009999"));
    }

    // The label laid out on the laboratory's label size, as many copies as
    // set; rasterised, a scanner program reads the requisition's code back.
    void labelBarcodeReadsBack()
    {
        // pdftoppm rasterises the PDF and zbarimg decodes the bar code. Without either tool the
        // test skips, or fails under CI.
        QV_NEED_TOOL("pdftoppm");
        QV_NEED_TOOL("zbarimg");
        DocsLab lab;
        // Two copies lay out as two pages, one label per page.
        lab.run("update laborato set et_quant = 2");
        const documents::LabelsPrint labels = documents::readLabels(lab.db(), kRequisition);
        const report::Document doc = documents::makeDocument(
            kReports, documents::kLabelsTemplate, [&](report::ReportEngine &e) { documents::bindLabels(e, labels); });
        QCOMPARE(doc.pageCount(), 2);
        // The page size takes the seeded et_lag and et_alt numbers.
        QCOMPARE(doc.pages[0].size, QSizeF(75, 35));
        const QString text = allTexts(doc);
        QVERIFY2(text.contains("REX"), qPrintable(text));
        // The label shows the registration date and the horario column, joined by " - ".
        QVERIFY2(text.contains("10/12/2026 - 09:15"), qPrintable(text));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("etiqueta.pdf");
        report::writePdf(doc, pdf);
        QProcess raster;
        // Renders only page 1, at 300 dpi in grey. -singlefile drops the page-number suffix, so
        // the output is etiqueta.png in the temporary folder.
        raster.start("pdftoppm", {"-r", "300", "-gray", "-png", "-f", "1", "-l", "1", "-singlefile", pdf,
                                  dir.filePath("etiqueta")});
        // Waits up to 60 seconds. waitForFinished gives false on timeout or when the program could
        // not start.
        QVERIFY(raster.waitForFinished(60000));
        QCOMPARE(raster.exitCode(), 0);
        QProcess scan;
        // -Sdisable turns every symbology off and -Scode39.enable turns Code 39 back on, so only a
        // Code 39 read counts. --raw prints just the decoded data.
        scan.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Scode39.enable", dir.filePath("etiqueta.png")});
        QVERIFY(scan.waitForFinished(60000));
        QCOMPARE(scan.exitCode(), 0);
        // trimmed() drops the newline that zbarimg prints after the data.
        QCOMPARE(QString::fromUtf8(scan.readAllStandardOutput()).trimmed(), kRequisition);
    }

    // Another label size from the settings; empty settings keep the design.
    void labelSizeFromTheSettings()
    {
        DocsLab lab;
        // Reads the labels again and lays them out again on each call, so each settings change
        // below is picked up.
        auto layout = [&] {
            const documents::LabelsPrint labels = documents::readLabels(lab.db(), kRequisition);
            return documents::makeDocument(kReports, documents::kLabelsTemplate,
                                           [&](report::ReportEngine &e) { documents::bindLabels(e, labels); });
        };
        // A NULL et_quant still gives one page.
        lab.run("update laborato set et_lag = '80', et_alt = '40', et_quant = null");
        report::Document doc = layout();
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pages[0].size, QSizeF(80, 40));
        // An empty width and a NULL height fall back to the template's own design size, which
        // matches the seeded 75 by 35.
        lab.run("update laborato set et_lag = '', et_alt = null");
        doc = layout();
        QCOMPARE(doc.pages[0].size, QSizeF(75, 35));
    }

    void promissoryNotePrintsTheSavedRecord()
    {
        DocsLab lab;
        // The service needs a session with the register right. The input fields are the amount,
        // due date, CPF, city and address, in that order.
        const data::PromissoryNote note = data::PromissoryService(*lab.session)
                                              .save(kRequisition, {"1.234,56", "05/03/2027", "123.456.789-00",
                                                                   "Campinas - SP", "Rua das Flores, 10"});
        // Reads the saved note back by its id and requisition, as the data set that the promissory
        // template binds.
        const auto row = documents::readPromissoryNote(lab.db(), note.id, kRequisition);
        const report::Document doc = documents::makeDocument(
            kReports, documents::kPromissoryTemplate, [&](report::ReportEngine &e) { documents::bindPromissoryNote(e, row); });
        QCOMPARE(doc.pageCount(), 1);
        // The promissory template lays out on one full page of 210 by 297.
        QCOMPARE(doc.pages[0].size, QSizeF(210, 297));
        // lines wrapped by the layout joined again
        const QString text = allTexts(doc).replace(u'\n', u' ');
        for (const QString &expected :
             {QStringLiteral("Nº 1"), QStringLiteral("R$ 1.234,56"),
              QStringLiteral("UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"),
              QStringLiteral("Campinas - SP"), QStringLiteral("EMITENTE: MARIA DA SILVA"),
              QStringLiteral("CPF/CNPJ: 123.456.789-00"), QStringLiteral("ASS. DO EMITENTE")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " in:\n" + text));
        // No note exists with the next id, so reading it is refused rather than giving an empty
        // row.
        QVERIFY_THROWS_EXCEPTION(data::Refusal, documents::readPromissoryNote(lab.db(), note.id + 1, kRequisition));
    }

    // The four shipped templates, found in the reports folder the
    // demonstration laboratory names, on its latest requisition; the
    // designer offers the fields the data sets hold.
    void shippedTemplatesLayOutOnTheDemo()
    {
        // Uses a fresh database filled by the demo writer instead of DocsLab's seed.
        qvtest::TempDatabase db;
        data::demo::DemoOptions options;
        options.reportsDir = QStringLiteral(QV_REPORTS_DIR); // as quorvane-admin demo gives it
        options.requisitions = 20;
        data::demo::writeDemo(db.db(), options);
        // Picks the newest requisition that has at least one exam line. Ties on d_cadastro go to
        // the higher code.
        const QString code = data::scalar(db.db(), "select first 1 codigo_int from paciente where exists "
                                                   "(select 1 from resultdia r where r.codigo_int = paciente.codigo_int) "
                                                   "order by d_cadastro desc, codigo_int desc")
                                 .toString();
        QVERIFY(!code.isEmpty());
        // Uses the reports folder that the demo stored in laborato, not kReports, so the templates
        // must be found where the demo points.
        const QString folder = data::text(data::scalar(db.db(), "select relatorios from laborato"));
        // The demo writes no user with the register right, so one is added before the promissory
        // service is built.
        data::exec(db.db(), "insert into senhas (usuario, cadastro) values ('ANA', 'S')");
        data::Session session(db.db(), "ANA");
        session.refreshRights();

        const documents::ProtocolPrint protocol = documents::readProtocol(db.db(), code, QString());
        QVERIFY(protocol.protocolo->rowCount() > 0);
        for (const QString &file : {documents::kProtocolTemplate, documents::kProtocolGraphicTemplate})
            QCOMPARE(documents::makeDocument(folder, file, [&](report::ReportEngine &e) { documents::bindProtocol(e, protocol); })
                         .pageCount(),
                     1);

        const documents::LabelsPrint labels = documents::readLabels(db.db(), code);
        // The number of copies comes from the demo's settings, so only at least one page is
        // required.
        QVERIFY(documents::makeDocument(folder, documents::kLabelsTemplate,
                                        [&](report::ReportEngine &e) { documents::bindLabels(e, labels); })
                    .pageCount()
                >= 1);

        const data::PromissoryNote note = data::PromissoryService(session).save(
            code, {"99,90", "10/01/2027", "", "Cidade - UF", ""});
        const auto row = documents::readPromissoryNote(db.db(), note.id, code);
        QCOMPARE(documents::makeDocument(folder, documents::kPromissoryTemplate,
                                         [&](report::ReportEngine &e) { documents::bindPromissoryNote(e, row); })
                     .pageCount(),
                 1);

        // the designer's field list holds the columns the bound data sets have
        const documents::ProvidedData provided = documents::providedData("frprotocolo2.fr3");
        QCOMPARE(provided.dataSets.at(0).name, "protocolo");
        QCOMPARE(provided.dataSets.at(0).fields, protocol.protocolo->columns());
        // The four variables are listed in this order.
        QCOMPARE(provided.variables, QStringList({"vexames", "vtotal", "vsaldo", "vdesconto"}));
        QCOMPARE(documents::providedData("fretiquetas.fr3").dataSets.at(0).fields, labels.etiquetas->columns());
        QCOMPARE(documents::providedData("frpromo.fr3").dataSets.at(0).fields, row->columns());
    }
};
QV_TEST(TestRequisitionDocuments)

#include "tst_documents.moc"
