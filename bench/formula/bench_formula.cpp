// The formula run of result entry over a 25-line blood count: both passes,
// the reference check of every store, the values read and written in the
// locale's format. Baseline: the same formulas parsed and calculated directly
// with the evaluator over values already converted, in the same run.
// Goal: one run <= 20 ms.
#include "core/formula/calcexpress.h"
#include "core/results/formularun.h"
#include "median.h"

#include <QCoreApplication>
#include <QTextStream>

#include <vector>

using namespace qv::core;

namespace {

// One line of the blood count: a line with a variable and a result is an input, a line of type "C"
// with a formula is computed from those inputs, and a line with neither is a heading; lim and lsm
// go only to the catalog line.
struct Line {
    const char *texto;
    const char *tipo;
    const char *variavel;
    const char *resultado;
    const char *formula;
    double lim, lsm;
};

// Erythrogram, leukogram with relative and absolute counts, platelets.
constexpr Line kBloodCount[] = {
    {"ERITROGRAMA", "", "", "", "", 0, 0},
    {"Hemácias", "", "HE", "6,82", "", 5.5, 8.5},
    {"Hemoglobina", "", "HB", "15,3", "", 12, 18},
    {"Hematócrito", "", "HT", "46", "", 37, 55},
    {"VCM", "C", "", "", "ht/he*10", 60, 77},
    {"HCM", "C", "", "", "hb/he*10", 19.5, 24.5},
    {"CHCM", "C", "", "", "hb/ht*100", 31, 36},
    {"RDW", "", "", "14,1", "", 12, 16},
    {"LEUCOGRAMA", "", "", "", "", 0, 0},
    {"Leucócitos totais", "", "LT", "11200", "", 6000, 17000},
    {"Mielócitos %", "", "MIE", "0", "", 0, 0},
    {"Mielócitos /mm³", "C", "", "", "lt*mie/100", 0, 0},
    {"Bastonetes %", "", "BAST", "1", "", 0, 3},
    {"Bastonetes /mm³", "C", "", "", "lt*bast/100", 0, 300},
    {"Segmentados %", "", "SEG", "68", "", 60, 77},
    {"Segmentados /mm³", "C", "", "", "lt*seg/100", 3000, 11500},
    {"Eosinófilos %", "", "EOS", "5", "", 2, 10},
    {"Eosinófilos /mm³", "C", "", "", "lt*eos/100", 100, 1250},
    {"Basófilos %", "", "BAS", "0", "", 0, 1},
    {"Basófilos /mm³", "C", "", "", "lt*bas/100", 0, 100},
    {"Linfócitos %", "", "LIN", "22", "", 12, 30},
    {"Linfócitos /mm³", "C", "", "", "lt*lin/100", 1000, 4800},
    {"Monócitos %", "", "MON", "4", "", 3, 10},
    {"Monócitos /mm³", "C", "", "", "lt*mon/100", 150, 1350},
    {"Plaquetas", "", "PLAQ", "310000", "", 200000, 500000},
};

// The same text goes into the row's normal and its catalog line's normal, one distinct text per
// line, e.g. "VCM: ref".
QString reference(const Line &l)
{
    return QString::fromUtf8(l.texto) + QStringLiteral(": ref");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);

    std::vector<ResultRow> rows;
    std::vector<LayoutLine> catalog;
    int controle = 0;
    for (const Line &l : kBloodCount) {
        ResultRow r;
        // Numbered from 1 in table order, so VCM is controle 5 and sits at index 4.
        r.controle = ++controle;
        r.texto = QString::fromUtf8(l.texto);
        r.tipo = QString::fromLatin1(l.tipo);
        r.variavel = QString::fromLatin1(l.variavel);
        r.resultado = QString::fromLatin1(l.resultado);
        r.formula = QString::fromLatin1(l.formula);
        r.normal = reference(l);
        rows.push_back(r);
        LayoutLine d;
        d.normal = r.normal;
        d.lim = l.lim;
        d.lsm = l.lsm;
        catalog.push_back(d);
    }

    // The baseline's input: names and values as numbers, and the formulas.
    QStringList names;
    std::vector<long double> args;
    QStringList formulas;
    for (const ResultRow &r : rows) {
        // Only lines with both a variable and a result feed the evaluator: 12 of them, HE to PLAQ.
        // RDW has a result but no variable and is left out. Together with the 10 formulas these
        // make the 22 stored values the check expects.
        if (!r.variavel.isEmpty() && !r.resultado.isEmpty()) {
            names << r.variavel;
            // In the Brazilian locale the comma is the decimal separator, so "6,82" reads as 6.82.
            args.push_back(locale.toDouble(r.resultado));
        }
        if (!r.formula.isEmpty())
            formulas << r.formula;
    }

    // Run once before timing: unless it finishes and stores all 22 values, the timings would
    // measure a partial run, so the program stops with 1.
    const FormulaRun check = runFormulas(rows, catalog, locale);
    if (check.stopped || check.stored.size() != std::size_t(names.size() + formulas.size())) {
        out << "the formula run did not compute the blood count\n";
        return 1;
    }

    // Each of the 15 samples times 100 runs and is divided by 100, giving milliseconds per run.
    constexpr int kBatch = 100;
    // The results are summed into a volatile so the timed work cannot be dropped as unused.
    volatile long double sink = 0;
    const double runMs = qvbench::medianMs(15, [&] {
        for (int i = 0; i < kBatch; ++i)
            sink = sink + runFormulas(rows, catalog, locale).rows.size();
    }) / kBatch;
    const double baseMs = qvbench::medianMs(15, [&] {
        for (int i = 0; i < kBatch; ++i) {
            for (const QString &f : formulas) {
                // A new evaluator per formula and per run, so parsing is timed together with the
                // calculation.
                TCalcExpress calc(locale);
                calc.setExpression(f, names);
                // Values are taken by position, in the order of names.
                sink = sink + calc.calc(args);
            }
        }
    }) / kBatch;

    out << "Formula run over a " << rows.size() << "-line blood count (" << formulas.size()
        << " formulas, " << names.size() << " variables), median of 15 batches of " << kBatch << " runs:\n";
    out << QStringLiteral("  formula run          %1 ms per run (goal <= 20 ms)\n").arg(runMs, 0, 'f', 4);
    out << QStringLiteral("  evaluator directly   %1 ms per run\n").arg(baseMs, 0, 'f', 4);
    out << QStringLiteral("  ratio                %1\n").arg(runMs / baseMs, 0, 'f', 2);
    // Indices 4, 5, 6 and 15 are VCM, HCM, CHCM and Segmentados /mm³. For example, VCM = 46 / 6.82
    // * 10 ≈ 67.4 and segmentados = 11200 * 68 / 100 = 7616.
    out << "  VCM " << check.rows[4].resultado << ", HCM " << check.rows[5].resultado << ", CHCM "
        << check.rows[6].resultado << ", segmentados /mm³ " << check.rows[15].resultado << "\n";
    // Exit 2 when the median run is over the 20 ms goal, 1 when the check failed, 0 otherwise.
    return runMs <= 20 ? 0 : 2;
}
