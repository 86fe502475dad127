// quorvane-admin report: every shipped template laid out from JSON sample
// data into a PDF, and the exit codes and messages for bad arguments, bad
// templates and bad data files.
#include "../report/fixture.h"
#include "testregistry.h"

#include "documents/jsondataset.h"
#include "documents/reportcommand.h"
#include "report/reporterror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using qvtest::pdfText;

namespace {

// Runs the report command in process through runReportCommand and checks what it returns, writes
// and leaves on disk. Each call passes a template path, an output PDF path and then options:
// --data NAME=FILE binds a JSON file to a dataset, and --var NAME=VALUE passes a named value.
// Successful cases read the PDF back as text with pdfText and look for each expected string.
// Failing cases check the exit code, a message on the error stream, and that no PDF exists. The
// QTemporaryDir member lives as long as the test object, so every slot writes its outputs and
// inputs into the same directory.
const QString kSamples = QStringLiteral(QV_SOURCE_DIR "/tests/reportui/samples/");
// The trailing slash lets a data tag such as "amostra.fr3" be appended directly to form the
// template path.
const QString kReports = QStringLiteral(QV_REPORTS_DIR "/");

// One invocation's result: the exit code plus everything written to the out and err streams, held
// as strings so tests can search them.
struct Run {
    int code = 0;
    QString out;
    QString err;
};

// The streams write straight into the Run's strings. The flushes are needed because QTextStream
// buffers, and without them out or err could still be empty or cut short when the caller reads
// them.
Run run(const QStringList &args)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = qv::documents::runReportCommand(args, out, err);
    out.flush();
    err.flush();
    return r;
}

} // namespace

class ReportCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes bytes under the given name in the shared temporary directory and returns the full
    // path for use as an argument. WriteOnly on a QFile truncates, so reusing a name, as every
    // badInput row does, replaces the previous row's content instead of appending to it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private Q_SLOTS:
    // Every template in reports/ renders with its sample data, and the PDF
    // holds the data's texts, whole.
    void everyShippedTemplate_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");
        // Builds the two arguments for one dataset. For example, data("labo", "amostra-labo.json")
        // gives "--data" and "labo=" followed by kSamples and the file name. The pairs are
        // QStringLists, so + chains several datasets and --var pairs into one row.
        auto data = [](const char *name, const char *file) {
            return QStringList{QStringLiteral("--data"), QLatin1String(name) + u'=' + kSamples + QLatin1String(file)};
        };
        // Each row's tag must equal the template's file name, case included. The test function
        // appends the tag to kReports to find the template and uses it to name the PDF in m_dir.
        QTest::newRow("amostra.fr3") << data("labo", "amostra-labo.json") + data("req", "amostra-req.json")
                                            + data("exames", "amostra-exames.json")
                                            + data("resultados", "amostra-resultados.json")
                                     << QStringList{"Presença de Ehrlichia canis", "REAGENTE 1/320 (título alto)",
                                                    "milhões/mm³", "Responsável: ANA D'ÁVILA", "05/03/2024"};
        QTest::newRow("frExames.fr3") << data("exames", "frexames-exames.json")
                                      << QStringList{"Hematócrito", "HT / HEM * 10"};
        // --var supplies vconv, a value with no dataset behind it, and "PET SAÚDE" is then
        // expected in the PDF text.
        QTest::newRow("frListaExames.fr3")
            << data("protocolo", "frlistaexames-protocolo.json") + QStringList{"--var", "vconv=PET SAÚDE"}
            << QStringList{"FIBRINOGÊNIO", "PET SAÚDE", "1.234,50"};
        // The lab data file from the amostra row is bound here under another dataset name. Binding
        // names follow each template's datasets, not the file names.
        QTest::newRow("frOrcam.fr3") << data("frxOrcam", "frorcam-frxorcam.json") + data("frxLab", "amostra-labo.json")
                                     << QStringList{"ANA PAULA D'ÁVILA", "HEMOGRAMA COMPLETO", "1.234,50",
                                                    "Valor final R$: 180,00", "Laboratório Veterinário Modelo"};
        QTest::newRow("frLogs.fr3") << data("Logs", "frlogs-logs.json")
                                    << QStringList{"Lançou os resultados do exame HEMOGRAMA", "06/03/2024", "09:40:12"};
        // The padded values, such as "   90,00", still match "Total R$: 90,00" because the test
        // simplifies the extracted text. That collapses runs of spaces to one and trims the ends.
        const QStringList protocol = data("protocolo", "frprotocolo-protocolo.json") + data("labo", "protocolo-labo.json")
                                     + QStringList{"--var", "vexames= || GLICOSE || HEMOGRAMA |", "--var", "vtotal=   90,00",
                                                   "--var", "vsaldo=   30,00", "--var", "vdesconto=   10,00"};
        const QStringList protocolTexts{"Código Paciente: DM000001", "Nome / Espécie / Raça: REX - CANINA - SRD",
                                        "|| GLICOSE || HEMOGRAMA |", "Total R$: 90,00", "Pendência(s): SIM",
                                        "Obs.: Jejum de 12 horas"};
        QTest::newRow("fretiquetas.fr3") << data("Etiquetas", "fretiquetas-etiquetas.json") + data("labo", "protocolo-labo.json")
                                         << QStringList{"01-0000000001", "REX", "05/03/2024 - 09:15"};
        QTest::newRow("frpromo.fr3") << data("protocolo", "frpromo-protocolo.json")
                                     << QStringList{"Nº 7", "R$ 1.234,56", "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS",
                                                    "pagável em Campinas - SP", "EMITENTE: MARIA DA SILVA"};
        // Seven datasets and five variables, shared by the detailed and the summary cash reports
        // below.
        const QStringList cash = data("frxCaixa", "frcaixa-caixa.json") + data("frxCartao", "frcaixa-cartao.json")
                                 + data("frxConv", "frcaixa-conv.json") + data("frxDinheiro", "frcaixa-dinheiro.json")
                                 + data("frxPre", "frcaixa-pre.json") + data("frxTotais", "frcaixa-totais.json")
                                 + data("frxLab", "protocolo-labo.json")
                                 + QStringList{"--var", "vperiodo=01/12/2026 a 02/12/2026", "--var", "vlancamentos=3",
                                               "--var", "vcredito=150,00", "--var", "vdebito=0,00", "--var", "vsaldo=150,00"};
        // "Página: 5" can only appear if the layout of this data reaches a fifth page.
        QTest::newRow("frCaixa.fr3") << cash
                                     << QStringList{"MOVIMENTAÇÃO GERAL", "Acerto PG - THOR", "Saldo R$: 150,00",
                                                    "Total de pacientes: 3", "CARTÃO DE CRÉDITO", "Saldo R$: 0,00",
                                                    "CONVÊNIOS", "Saldo R$: 100,00", "À VISTA", "Saldo R$: 50,00",
                                                    "PRÉ-DATADO", "Página: 5"};
        QTest::newRow("frCaixa_res.fr3") << cash
                                         << QStringList{"RESUMO POR FORMA DE PAGAMENTO", "Período: 01/12/2026 a 02/12/2026",
                                                        "Dinheiro", "Convênio", "Créditos R$: 150,00", "Débitos R$: 0,00",
                                                        "Saldo R$: 150,00"};
        // Both protocol templates take the same arguments and must show the same texts.
        QTest::newRow("frprotocolo.fr3") << protocol << protocolTexts;
        QTest::newRow("frprotocolo2.fr3") << protocol << protocolTexts;
        QTest::newRow("frEstoque.fr3") << data("Estoque", "frestoque-estoque.json")
                                       << QStringList{"LUVAS DE PROCEDIMENTO M", "1.250", "32,50", "Produtos: 2"};
        // Reuses the frEstoque sample under the dataset name EstMin, which is the name this
        // template reads.
        QTest::newRow("frEstMin.fr3") << data("EstMin", "frestoque-estoque.json")
                                      << QStringList{"TUBO EDTA 4ML", "ESTOQUE MÍNIMO", "47"};
        QTest::newRow("frEstEntrada.fr3")
            << data("EstEntrada", "frestentrada-estentrada.json")
                   + QStringList{"--var", "idata=01/03/2024", "--var", "fdata=31/03/2024"}
            << QStringList{"Período: 01/03/2024 a 31/03/2024", "DISTRIBUIDORA SUL", "31/01/2025", "0,89"};
        QTest::newRow("frAgenda.fr3")
            << data("Estatdia", "fragenda-estatdia.json")
                   + QStringList{"--var", "idata=05/03/2024", "--var", "fdata=06/03/2024"}
            << QStringList{"AGENDA DE MARCAÇÃO", "Período: 05/03/2024 - 06/03/2024", "Data: 05/03/2024",
                           "REX - CANINA - SRD", "Total do dia: 2", "MIMI - FELINA - SIAMES"};
        // billing and statistics prints
        const QStringList period{"--var", "idata=01/11/2026", "--var", "fdata=30/11/2026"};
        // Texts common to the three billing templates. Each row adds its own title and summary
        // lines to them.
        const QStringList billed{"Cód.: 01-0000000012", "Paciente: REX", "Data: 03/11/2026", "Matrícula: M-4471",
                                 "Titular: JOÃO SOUZA", "40304361", "HEMOGRAMA COMPLETO", "45,50", "1.234,50",
                                 "Desconto: 5,00", "SINAL: 80,50", "Período: 01/11/2026 a 30/11/2026"};
        QTest::newRow("frFatconvenios.fr3")
            << data("FatConv", "fat-linhas.json") + data("totais", "fat-totais.json")
                   + data("Conv", "fatconv-conv.json") + period
            << billed + QStringList{"FATURAMENTO POR CONVÊNIO", "Convênio: 002 - PET SAÚDE", "Valor da US: 1,52",
                                    "CNPJ: 12.345.678/0001-90", "Agência: 1234-5", "RESUMO",
                                    "Total de Pacientes para o Convênio: 2", "Total de exames: 3",
                                    "Total de US: 50,50", "Total em R$: 80,50"};
        // Summary lines shared by the general and per-post billing reports, but not the
        // per-agreement one, which has its own wording.
        const QStringList summary{"Total de Pacientes: 2", "Total de exames: 3", "Total em US: 50,50",
                                  "Total em Reais: 80,50", "Convênio: PET SAÚDE"};
        QTest::newRow("frFatura_Geral.fr3")
            << data("fatgeral_fatura", "fat-linhas.json") + data("fatgeral_totais", "fat-totais.json") + period
            << billed + summary + QStringList{"FATURAMENTO GERAL"};
        QTest::newRow("frFatPostos.fr3")
            << data("FatPosto", "fat-linhas.json") + data("PostoTotais", "fat-totais.json")
                   + data("Posto", "fatpostos-posto.json") + period
            << billed + summary + QStringList{"FATURAMENTO POR POSTO", "Posto: 01 - POSTO CENTRAL"};
        QTest::newRow("frEstatConv.fr3")
            << data("Estatconv", "estatconv.json") + period
            << QStringList{"ESTATÍSTICA POR CONVÊNIOS", "PACIENTES", "PET SAÚDE", "410,50", "15 35 482,75"};
        // Expected column headers and totals shared by the three exam-statistics variants. The
        // variants differ only in the --var filter and the title.
        const QStringList exams{"CÓD.", "QUANTIDADE", "DESCRIÇÃO", "GLI 1.250", "HEMOGRAMA COMPLETO", "Total 1.287"};
        QTest::newRow("frEstatExames.fr3") << data("exames", "estatexames.json") + period
                                           << exams + QStringList{"ESTATÍSTICA DE EXAMES REALIZADOS"};
        QTest::newRow("frEstatExamesconv.fr3")
            << data("exames", "estatexames.json") + period + QStringList{"--var", "vconv=PET SAÚDE"}
            << exams + QStringList{"ESTATÍSTICA DE EXAMES REALIZADOS POR CONVÊNIO", "Convênio - PET SAÚDE"};
        QTest::newRow("frEstatExamesMed.fr3")
            << data("exames", "estatexames.json") + period + QStringList{"--var", "vmed=ANA D'ÁVILA"}
            << exams + QStringList{"ESTATÍSTICA DE EXAMES PEDIDOS POR MÉDICOS", "Médico - ANA D'ÁVILA"};
        QTest::newRow("frEstatdia.fr3")
            << data("Estatdia", "estatdia.json") + period
            << QStringList{"ESTATÍSTICA PACIENTE X DIA", "Data: 03/11/2026", "TOBIAS", "Total do dia: 2",
                           "Data: 04/11/2026", "Total do dia: 1", "ATENDENTE", "RECEPCAO"};
        // the result reports and their signature variants
        const QStringList laudoTexts{"Código: 01-0000000001", "REX - CANINA - SRD", "HEMOGRAMA COMPLETO",
                                     "Valores de referência", "milhões/mm³", "Calculado pela fórmula HT / HEM",
                                     "Obs: Amostra lipêmica", "Repetir em 30 dias.", "Impresso em:"};
        // Each result template's base name, with the dataset names its lines and its lab header
        // use. Every template reads the same two sample files under these names.
        const struct {
            const char *base, *lines, *lab;
        } results[] = {{"frlaudo1", "result_resultado", "resultLab"},
                       {"frlaudos", "frxDBDataset2", "frxDBDataset1"},
                       {"frtodos", "frxDBDataset4", "frxDBDataset3"}};
        // Each base yields two rows with the same data and texts. For example, "frlaudos" gives
        // "frlaudos.fr3" and "frlaudos_ass.fr3".
        for (const auto &r : results)
            for (const char *variant : {".fr3", "_ass.fr3"})
                QTest::newRow(qPrintable(QLatin1String(r.base) + QLatin1String(variant)))
                    << data(r.lines, "laudos-linhas.json") + data(r.lab, "laudos-labo.json") << laudoTexts;
        for (const char *variant : {"frlaudos3.fr3", "frlaudos3_ass.fr3"})
            QTest::newRow(variant) << data("resultado3", "laudos-linhas.json") + data("labo3", "laudos-labo.json")
                                   << QStringList{"Código: 01-0000000001", "HEM", "Hematócrito", "45"};
        for (const char *variant : {"frlongo.fr3", "frlongo_ass.fr3"})
            QTest::newRow(variant) << data("Longo_result", "laudos-linhas.json") + data("longoLab", "laudos-labo.json")
                                   << QStringList{"Laudo descritivo: sem alterações.", "Obs: Amostra lipêmica"};
        QTest::newRow("cartaoabo.fr3") << data("frxDBDataset8", "cartaoabo-animal.json")
                                                + data("frxDBDataset7", "laudos-labo.json")
                                                + QStringList{"--var", "vexames= DEA 1.1 POSITIVO"}
                                       << QStringList{"Tipagem Sanguíneo", "Nome: REX", "DEA 1.1 POSITIVO"};
        // the work maps
        const QStringList mapLines{"01-0000000001", "REX", "MIMI", "GLICOSE", "HEMOGRAMA COMPLETO"};
        // Work-map templates with their dataset names and the title each must print. Two of them
        // share dataset names.
        const struct {
            const char *file, *lines, *lab;
            const char *title;
        } maps[] = {{"frPorExames.fr3", "frxPorexame", "frxPorExameLab", "Mapa de trabalho por Exames do dia 05/03/2026"},
                    {"frPorSecao.fr3", "frxPorexame", "frxPorExameLab", "Mapa de trabalho por Seção do dia 05/03/2026"},
                    {"frPacxDia.fr3", "frxExDia", "frxPorExameLab", "Mapa de trabalho por Paciente do dia 05/03/2026"}};
        // Every map reads the same sample lines, so each row expects the common patient and exam
        // texts plus its own title.
        for (const auto &m : maps)
            QTest::newRow(m.file) << data(m.lines, "mapas-linhas.json") + data(m.lab, "laudos-labo.json")
                                  << mapLines + QStringList{m.title, "Laboratório Veterinário Modelo"};
        QTest::newRow("frPendente.fr3")
            << data("frxPendente", "mapas-linhas.json") + data("frxLabPendente", "laudos-labo.json")
                   + QStringList{"--var", "idata=01/03/2026", "--var", "fdata=05/03/2026"}
            << mapLines + QStringList{"EXAMES PENDENTES", "Período: 01/03/2026 a 05/03/2026", "Data: 05/03/2026"};
        QTest::newRow("frPac.fr3") << data("frxPacExame", "mapas-linhas.json") + data("frxPorPacLab", "laudos-labo.json")
                                          + QStringList{"--var", "vdata=05/03/2026"}
                                   << QStringList{"Data: 05/03/2026", "Código: 01-0000000001", "REX - CANINA - SRD",
                                                  "Pendente", "HEMOGRAMA COMPLETO", "Exames: 3"};
        // Texts shared by the two special-worksheet templates, which read the same sample under
        // different dataset names.
        const QStringList worksheet{"Código: 01-0000000001", "Nome: REX - CANINA - SRD", "Código: URI", "URINÁLISE",
                                    "Densidade", "1.015 a 1.045", "mg/dL"};
        QTest::newRow("frEspdia.fr3") << data("frEspdia", "mapas-especial.json") + data("frxPorPacLab", "laudos-labo.json")
                                      << worksheet + QStringList{"Mapa Especial do dia 05/03/2026"};
        QTest::newRow("frEspPac.fr3") << data("frEspPac", "mapas-especial.json") + data("frxLabEspPac", "laudos-labo.json")
                                      << worksheet + QStringList{"Mapa Especial do Paciente"};
        QTest::newRow("frBarra.fr3") << data("frxBarra", "mapas-barra.json") + data("frxCabBarra", "laudos-labo.json")
                                     << QStringList{"Códigos de barras do dia 05/03/2026", "Código: 01-0000000002",
                                                    "MIMI - FELINA - SIAMÊS", "Requisições: 2"};
        QTest::newRow("frEstSaida.fr3")
            << data("EstSaida", "frestsaida-estsaida.json")
                   + QStringList{"--var", "idata=01/03/2024", "--var", "fdata=31/03/2024"}
            << QStringList{"SAÍDA DO ESTOQUE", "L2403", "120", "BANCADA"};
    }

    // Argument order is template path, output path, then the row's options. The PDF is named after
    // the tag, so every row writes its own file.
    void everyShippedTemplate()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        const QString pdf = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
        const Run r = run(QStringList{kReports + QString::fromLatin1(QTest::currentDataTag()), pdf} + args);
        // On failure, the command's error output becomes the test message.
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // A successful run must report the written file on the output stream, in the command's
        // wording.
        QVERIFY2(r.out.contains(QStringLiteral("gravada")), qPrintable(r.out));
        // simplified() turns line breaks and runs of whitespace from the extracted text into
        // single spaces. A multi-word string therefore matches however the text was broken into
        // lines.
        const QString text = pdfText(pdf).simplified();
        // On a miss, the message shows the missing string and the first 400 characters of the
        // extracted text.
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" | ") + text.left(400)));
    }

    // A template added to reports/ needs its case above.
    void everyTemplateInTheFolderHasACase()
    {
        // QDir::Name sorts case-sensitively, so capital letters sort first. That puts
        // "frEspPac.fr3" before "frEspdia.fr3" and "frPorSecao.fr3" before "fretiquetas.fr3" in
        // the expected list. The list pins exactly these 43 names, independently of the data rows.
        const QStringList shipped = QDir(kReports).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
        QCOMPARE(shipped, (QStringList{"amostra.fr3", "cartaoabo.fr3", "frAgenda.fr3", "frBarra.fr3", "frCaixa.fr3",
                                       "frCaixa_res.fr3", "frEspPac.fr3", "frEspdia.fr3", "frEstEntrada.fr3",
                                       "frEstMin.fr3", "frEstSaida.fr3", "frEstatConv.fr3", "frEstatExames.fr3",
                                       "frEstatExamesMed.fr3", "frEstatExamesconv.fr3", "frEstatdia.fr3",
                                       "frEstoque.fr3", "frExames.fr3", "frFatPostos.fr3", "frFatconvenios.fr3",
                                       "frFatura_Geral.fr3", "frListaExames.fr3", "frLogs.fr3", "frOrcam.fr3",
                                       "frPac.fr3", "frPacxDia.fr3", "frPendente.fr3", "frPorExames.fr3",
                                       "frPorSecao.fr3", "fretiquetas.fr3", "frlaudo1.fr3", "frlaudo1_ass.fr3",
                                       "frlaudos.fr3", "frlaudos3.fr3", "frlaudos3_ass.fr3", "frlaudos_ass.fr3",
                                       "frlongo.fr3", "frlongo_ass.fr3", "frpromo.fr3", "frprotocolo.fr3",
                                       "frprotocolo2.fr3", "frtodos.fr3", "frtodos_ass.fr3"}));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Zero, one or three positional arguments all get the same request for the template and
        // output.
        QTest::newRow("nothing") << QStringList{} << QStringLiteral("informe o modelo");
        QTest::newRow("no output") << QStringList{"a.fr3"} << QStringLiteral("informe o modelo");
        QTest::newRow("three files") << QStringList{"a.fr3", "b.pdf", "c"} << QStringLiteral("informe o modelo");
        // --data as the last argument, with no value after it.
        QTest::newRow("data without value") << QStringList{"a.fr3", "b.pdf", "--data"} << QStringLiteral("falta NOME=VALOR");
        // The name before '=' is empty.
        QTest::newRow("data without name") << QStringList{"a.fr3", "b.pdf", "--data", "=x.json"}
                                           << QStringLiteral("esperado NOME=VALOR");
        // "d" and "D" must count as the same dataset name, so names are compared without regard to
        // case.
        QTest::newRow("same data twice") << QStringList{"a.fr3", "b.pdf", "--data", "d=x.json", "--data", "D=y.json"}
                                         << QStringLiteral("informado duas vezes");
        // An unknown option is reported by its own text rather than taken as a positional
        // argument.
        QTest::newRow("unknown option") << QStringList{"a.fr3", "b.pdf", "--database", "lab.fdb"}
                                        << QStringLiteral("opção desconhecida: --database");
    }

    void badArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = run(args);
        // Every argument error must end with exit code 64. Bad templates and data end with 1.
        QCOMPARE(r.code, 64);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // A bad template or data file: exit 1 and a message naming the file and
    // the line (or the row and column); no PDF is left behind.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("tpl");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QByteArray good = "<report version=\"1\">\n<page>\n<data dataSet=\"d\"><row height=\"5\">\n"
                                "<text width=\"50\" height=\"5\" text=\"[d.A]\"/></row></data>\n</page>\n</report>\n";
        const QByteArray json = R"({"columns": ["A"], "rows": [["x"]]})";
        QTest::newRow("xml error") << QByteArray("<report version=\"1\">\n<page>\n</report>") << json
                                   << QStringLiteral("modelo.fr3, linha 3: XML inválido");
        QTest::newRow("unknown field") << QByteArray(good).replace("d.A", "d.B") << json
                                       << QStringLiteral("modelo.fr3, linha 4: campo desconhecido \"B\"");
        QTest::newRow("copies") << QByteArray(good).replace("<page>", "<page copies=\"100000000\">") << json
                                << QStringLiteral("modelo.fr3, linha 2: número de cópias");
        QTest::newRow("json syntax") << good << QByteArray("{\"columns\": [\"A\"],\n \"rows\": [[\"x\"]\n}")
                                     << QStringLiteral("dados.json, linha 3: JSON inválido");
        // A column typed as date rejects "5/3/24". The message gives the data row as 1, counting
        // from one, and the column by name.
        QTest::newRow("bad date") << good << QByteArray(R"({"columns": ["A"], "types": {"A": "date"}, "rows": [["5/3/24"]]})")
                                  << QStringLiteral("dados.json: valor inválido na linha 1, coluna \"A\": esperado uma data");
        // Two columns declared but only one value in the row. The message states the expected
        // count.
        QTest::newRow("short row") << good << QByteArray(R"({"columns": ["A", "B"], "rows": [["x"]]})")
                                   << QStringLiteral("a linha 1 de \"rows\" deve ser uma lista de 2 valores");
        // An unknown type name fails even with no rows, so types are checked apart from the row
        // values.
        QTest::newRow("unknown type") << good << QByteArray(R"({"columns": ["A"], "types": {"A": "money"}, "rows": []})")
                                      << QStringLiteral("tipo \"money\"");
        QTest::newRow("deep json") << good << QByteArray(100000, '[') << QStringLiteral("dados.json, linha 1: JSON inválido");
    }

    void badInput()
    {
        QFETCH(QByteArray, tpl);
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        // Every row writes to the same output name. Removing it first means the final existence
        // check reflects only this row's run.
        const QString output = m_dir.filePath(QStringLiteral("ruim.pdf"));
        QFile::remove(output);
        // Writes both inputs and binds the JSON as dataset d, the name the good template reads.
        // The input files are rewritten for every row.
        const Run r = run({write(QStringLiteral("modelo.fr3"), tpl), output, QStringLiteral("--data"),
                           QStringLiteral("d=") + write(QStringLiteral("dados.json"), json)});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A failed run must not leave a PDF behind, not even a partial one.
        QVERIFY(!QFile::exists(output));
    }

    // Values of a data file arrive typed: numbers, dates, times, empty.
    void jsonValuesAreTyped()
    {
        // Builds the dataset straight from JSON text, without going through the command. Columns
        // missing from "types", here T and X, take whatever the JSON value is.
        const auto set = qv::documents::jsonDataSet(
            R"({"columns": ["N", "T", "D", "H", "DH", "X"],
                "types": {"N": "number", "D": "date", "H": "time", "DH": "datetime"},
                "rows": [["7,25", "texto", "2024-03-05", "14:30:00", "2024-03-05T14:30:00", null],
                         [3, 12, null, null, null, true]]})",
            QStringLiteral("v.json"));
        QCOMPARE(set->rowCount(), 2);
        // The number column accepts a string with a comma decimal: "7,25" becomes the double 7.25.
        QCOMPARE(set->value(0, 0), QVariant(7.25));
        QCOMPARE(set->value(0, 1), QVariant(QStringLiteral("texto")));
        QCOMPARE(set->value(0, 2), QVariant(QDate(2024, 3, 5)));
        // "14:30:00" compares equal to QTime(14, 30), because the seconds are zero.
        QCOMPARE(set->value(0, 3), QVariant(QTime(14, 30)));
        QCOMPARE(set->value(0, 4), QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30))));
        // JSON null gives a null QVariant, in the untyped X column and, in row 2, in the typed
        // date and time columns.
        QVERIFY(set->value(0, 5).isNull());
        // A JSON integer in the number column still reads as 3.0.
        QCOMPARE(set->value(1, 0).toDouble(), 3.0);
        // The untyped T column keeps the JSON number 12 as a number, not text.
        QCOMPARE(set->value(1, 1).toLongLong(), 12);
        // The untyped X column keeps JSON true as a boolean.
        QCOMPARE(set->value(1, 5), QVariant(true));
    }
};

QV_TEST(ReportCommandTest)
#include "tst_reportcommand.moc"
