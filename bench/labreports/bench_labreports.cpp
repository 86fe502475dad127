// bench_labreports [requisitions exams lines]
//
// The whole day's lab reports ("frtodos.fr3" and its signature variant) over
// a day of requisitions (default 250 x 8 exams x 10 result lines, about a
// third of the values out of their limits), with the columns the day print's query gives:
// laid out (a page run per requisition, numbered per requisition, its header
// repeated) and written to PDF. The baseline, measured in the same run,
// paints the same text lines with the same fonts straight into a PDF. Prints
// the medians of three runs and their ratio (goal: at most 2).
#include "median.h"
#include "painttext.h"

#include "documents/delivery.h"
#include "documents/templatecatalog.h"
#include "report/render.h"
#include "report/reporterror.h"

#include <QDate>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

// One row per result line, in the column order frtodos.fr3 declares for its first data set. That
// makes requisitions * exams * lines rows, 250 * 8 * 10 = 20,000 by default.
std::shared_ptr<report::MemoryDataSet> dayLines(int requisitions, int exams, int lines)
{
    const QStringList columns = documents::providedData(QStringLiteral("frtodos.fr3")).dataSets.at(0).fields;
    auto set = std::make_shared<report::MemoryDataSet>(columns);
    set->reserve(requisitions * exams * lines);
    // Column positions are looked up once, by name, before the loops.
    auto at = [&](const char *name) { return int(columns.indexOf(QLatin1String(name))); };
    const int code = at("CODIGO_INT"), paciente = at("PACIENTE"), nome = at("NOME"), especie = at("ESPECIE"),
              raca = at("RACA"), cadastro = at("D_CADASTRO"), horario = at("HORARIO"), conv = at("D_CONV"),
              medico = at("NO_MEDICO"), exame = at("C_EXAME"), descricao = at("DESCRICAO"), texto = at("TEXTO"),
              resultado = at("RESULTADO"), unidade = at("UNIDADE"), normal = at("NORMAL"), lim = at("LIM"),
              lsm = at("LSM"), obs = at("OBS_1"), remark = at("TEXTO_1"), responsavel = at("RESPONSAVEL");
    const QDate day(2026, 12, 10);
    for (int r = 0; r < requisitions; ++r) {
        for (int e = 0; e < exams; ++e) {
            for (int l = 0; l < lines; ++l) {
                QVariantList row(columns.size());
                // Each requisition gets its own code, e.g. r = 0 gives 01-0000000001. The rows of
                // one requisition stay together, in order.
                row[code] = QStringLiteral("01-%1").arg(r + 1, 10, 10, QLatin1Char('0'));
                row[paciente] = QStringLiteral("DM%1").arg(r + 1, 6, 10, QLatin1Char('0'));
                row[nome] = QStringLiteral("ANIMAL %1").arg(r + 1);
                row[especie] = QStringLiteral("CANINA");
                row[raca] = QStringLiteral("SRD");
                row[responsavel] = QStringLiteral("TUTOR DO ANIMAL %1").arg(r + 1);
                row[cadastro] = day;
                row[horario] = QStringLiteral("09:15");
                row[conv] = QStringLiteral("PARTICULAR");
                // Seventeen veterinarians in turn: requisitions 0, 17 and 34 share one.
                row[medico] = QStringLiteral("VETERINÁRIO %1").arg(r % 17);
                row[exame] = QStringLiteral("E%1").arg(e);
                row[descricao] = QStringLiteral("EXAME NÚMERO %1").arg(e + 1);
                row[texto] = QStringLiteral("Parâmetro %1").arg(l + 1);
                // Results run from 10,5 to 29,5. Against limits 12 and 25, 7 of every 20 fall
                // outside (10,5, 11,5 and 25,5 to 29,5), about a third.
                row[resultado] = QString::number(10 + (r + e + l) % 20) + QStringLiteral(",5");
                row[unidade] = QStringLiteral("mg/dL");
                row[normal] = QStringLiteral("12 a 25");
                row[lim] = 12.0;
                row[lsm] = 25.0;
                // Only the first exam of each requisition has an observation and only the second a
                // remark. All other rows leave them empty.
                if (e == 0)
                    row[obs] = QStringLiteral("Amostra colhida em jejum.");
                if (e == 1)
                    row[remark] = QStringLiteral("Resultado conferido pelo responsável técnico.");
                set->addRow(std::move(row));
            }
        }
    }
    return set;
}

// The single row of the second data set, holding the laboratory's header texts. Columns not set
// stay empty.
std::shared_ptr<report::MemoryDataSet> laboratory()
{
    auto lab = std::make_shared<report::MemoryDataSet>(documents::providedData(QStringLiteral("frtodos.fr3")).dataSets.at(1).fields);
    QVariantList row(lab->columns().size());
    auto set = [&](const char *name, const QString &value) { row[int(lab->columns().indexOf(QLatin1String(name)))] = value; };
    set("TITULO1", QStringLiteral("LABORATÓRIO VETERINÁRIO"));
    set("TITULO2", QStringLiteral("Análises Clínicas"));
    set("ENDERECO", QStringLiteral("Rua das Acácias, 250 - Centro"));
    set("TELEFONE", QStringLiteral("(31) 3200-1000"));
    set("CABECALHO", QStringLiteral("X"));
    set("FRASE", QStringLiteral("Os resultados devem ser interpretados pelo médico veterinário."));
    set("RESP1", QStringLiteral("DRA. MARIANA COSTA LIMA"));
    set("CRF1", QStringLiteral("CRMV-MG 12345"));
    lab->addRow(std::move(row));
    return lab;
}

} // namespace

int main(int argc, char **argv)
{
    // A GUI application needs a platform plugin for fonts and painting, so offscreen is used
    // unless one is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number.
    const int requisitions = argc > 1 ? atoi(argv[1]) : 250;
    const int exams = argc > 2 ? atoi(argv[2]) : 8;
    const int lines = argc > 3 ? atoi(argv[3]) : 10;
    // The PDFs go to a temporary directory, which is removed when it goes out of scope.
    QTemporaryDir dir;
    // Built once, outside the timing, and shared by both templates.
    const auto rows = dayLines(requisitions, exams, lines);
    const auto lab = laboratory();
    try {
        for (const char *file : {"frtodos.fr3", "frtodos_ass.fr3"}) {
            // Declared outside the timed lambda, so the last run's document is the one the
            // baseline paints and whose pages are counted.
            report::Document doc;
            const double engineMs = qvbench::medianMs(3, [&] {
                // The reports directory macro and "/" join as adjacent string literals.
                doc = documents::makeDocument(QStringLiteral(QV_REPORTS_DIR "/"), QString::fromLatin1(file),
                                              [&](report::ReportEngine &e) {
                                                  // These are the template's data set names:
                                                  // frxDBDataset4 takes the day's lines, frxDBDataset3
                                                  // the laboratory.
                                                  e.setDataSet(QStringLiteral("frxDBDataset4"), rows);
                                                  e.setDataSet(QStringLiteral("frxDBDataset3"), lab);
                                              });
                // The PDF is written inside the timed work, so the engine figure covers layout
                // plus writing. Each run overwrites dia.pdf.
                report::writePdf(doc, dir.filePath(QStringLiteral("dia.pdf")));
            });
            const double baselineMs =
                qvbench::medianMs(3, [&] { qvbench::paintTextDirectly(doc, dir.filePath(QStringLiteral("base.pdf"))); });
            std::printf("%s: %d requisitions x %d exams x %d lines -> %d pages\n", file, requisitions, exams, lines,
                        doc.pageCount());
            std::printf("  engine (layout + PDF): %.0f ms; baseline (same text painted directly): %.0f ms\n", engineMs,
                        baselineMs);
            std::printf("  ratio: %.2f (goal <= 2.00)\n", engineMs / baselineMs);
        }
    } catch (const report::ReportError &e) {
        // A report error in either template ends the program with 1.
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
