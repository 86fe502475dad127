#include "data/demo/resultvalues.h"

#include "core/formula/resultvalue.h"
#include "core/results/formularun.h"
#include "core/results/referencecheck.h"
#include "data/demo/catalogdata.h"

#include <QStringList>

#include <cmath>

namespace qv::data::demo {

namespace {

double uniform(QRandomGenerator &rng, double low, double high)
{
    return low + (high - low) * rng.generateDouble();
}

// Decimals for a line the demonstration catalog does not describe.
int decimalsFor(double lsm)
{
    if (lsm >= 100)
        return 0;
    return lsm >= 10 ? 1 : 2;
}

QString number(double v, int decimals, const QLocale &locale)
{
    return locale.toString(v, 'f', decimals);
}

// A value near the limits: mostly inside, sometimes below or above.
double nearLimits(QRandomGenerator &rng, double lim, double lsm)
{
    if (lsm <= lim)
        return rng.bounded(10) == 0 ? lsm + 1 : lsm;
    const double span = lsm - lim;
    const int roll = static_cast<int>(rng.bounded(100));
    if (roll < 6)
        return std::max(0.0, lim - span * uniform(rng, 0.05, 0.4));
    if (roll < 15)
        return lsm + span * uniform(rng, 0.05, 0.6);
    return uniform(rng, lim, lsm);
}

QString word(QRandomGenerator &rng, const std::vector<QString> &choices)
{
    if (choices.size() == 1 || rng.bounded(100) < 75)
        return choices.front();
    return choices[1 + rng.bounded(static_cast<quint32>(choices.size() - 1))];
}

// Values that go together: a haematocrit near seven times the red-cell
// count, a haemoglobin near a third of the haematocrit, a direct bilirubin
// below the total, so the computed indices come out plausible.
struct Relation {
    const char *variable;
    const char *base;
    double low, high;
    int decimals;
};
constexpr Relation kRelations[] = {
    {"HT", "HE", 6.2, 7.4, 1},
    {"HB", "HT", 0.32, 0.355, 1},
    {"BD", "BT", 0.2, 0.45, 2},
};

core::ResultRow *rowOf(std::vector<core::ResultRow> &rows, const QString &variable)
{
    for (core::ResultRow &r : rows)
        if (r.variavel.compare(variable, Qt::CaseInsensitive) == 0 && !r.resultado.isEmpty())
            return &r;
    return nullptr;
}

void relate(std::vector<core::ResultRow> &rows, QRandomGenerator &rng, const QLocale &locale)
{
    for (const Relation &rel : kRelations) {
        core::ResultRow *target = rowOf(rows, QLatin1String(rel.variable));
        const core::ResultRow *base = rowOf(rows, QLatin1String(rel.base));
        if (!target || !base)
            continue;
        const auto b = core::readResultNumber(base->resultado, locale);
        if (b)
            target->resultado = number(static_cast<double>(*b) * uniform(rng, rel.low, rel.high), rel.decimals, locale);
    }
}

bool isComputed(const core::ResultRow &r)
{
    return r.tipo == QLatin1String("C") || r.tipo == QLatin1String("F") || r.tipo == QLatin1String("H");
}

// The exam's layout as the requisition copied it: the limits the reference
// check compares with, so the demonstration stores the verdicts result entry
// would have stored.
std::vector<core::LayoutLine> layoutOf(const std::vector<core::ResultRow> &rows)
{
    std::vector<core::LayoutLine> layout;
    layout.reserve(rows.size());
    for (const core::ResultRow &r : rows)
        layout.push_back({QString(), r.lim, r.lsm, r.unidade, r.texto, r.normal, r.aparece, r.tipo, r.variavel,
                          r.formula});
    return layout;
}

// "Lançar Fórmulas" as the technician presses it after typing, then the
// reference check of every value, as storing each row runs it.
void computeFormulas(std::vector<core::ResultRow> &rows, const QLocale &locale)
{
    const std::vector<core::LayoutLine> layout = layoutOf(rows);
    rows = core::runFormulas(std::move(rows), layout, locale).rows;
    for (core::ResultRow &r : rows)
        core::checkBeforeStore(r, layout, locale);
}

} // namespace

void typeResults(OrderedExamRows &exam, QRandomGenerator &rng, const QLocale &locale)
{
    const DemoExam *known = findDemoExam(exam.line.cExame);
    for (core::ResultRow &r : exam.results) {
        if (r.aparece == std::optional<int>(0) || isComputed(r))
            continue;
        const DemoLine *line = nullptr;
        if (known && r.controle >= 1 && r.controle <= static_cast<int>(known->lines.size())
            && known->lines[r.controle - 1].texto == r.texto)
            line = &known->lines[r.controle - 1];
        if (line && !line->choices.empty()) {
            r.resultado = word(rng, line->choices);
        } else if (r.lim && r.lsm) {
            const int decimals = line ? line->decimals : decimalsFor(*r.lsm);
            r.resultado = number(nearLimits(rng, *r.lim, *r.lsm), decimals, locale);
        }
    }
    relate(exam.results, rng, locale);
    computeFormulas(exam.results, locale);
    if (known && !known->longResults.empty())
        exam.longo = known->longResults[rng.bounded(static_cast<quint32>(known->longResults.size()))];
}

} // namespace qv::data::demo
