/*
 * Runs one exam's formula lines in two passes over the rows sorted by CONTROLE. collect() stores
 * each row that has both a variable name and a value, and appends its name and value to two
 * parallel lists. compute() then evaluates each formula line against those lists and stores what
 * it writes, unless collect() already stopped the run. Every store goes through store(), which
 * runs the reference check, queues its warnings and records the row's position once. take() hands
 * back the rows, the stored positions and the messages built along the way.
 */
#include "core/results/formularun.h"

#include "core/formula/formulaerror.h"
#include "core/formula/resultformula.h"
#include "core/results/referencecheck.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace qv::core {

namespace {

// Text made only of blanks counts as empty, so a variable or value of spaces neither joins the
// lists nor makes a line computable.
bool hasText(const QString &text)
{
    return !text.trimmed().isEmpty();
}

class Run {
public:
    // m_pairOf is sized from the parameter before the body moves it. Each entry stays empty until
    // collect() gives that row a list position.
    Run(std::vector<ResultRow> rows, const std::vector<LayoutLine> &catalog, const QLocale &locale)
        : m_catalog(catalog), m_locale(locale), m_pairOf(rows.size())
    {
        // The sort is stable, so rows that share a CONTROLE keep their input order in both passes.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ResultRow &a, const ResultRow &b) { return a.controle < b.controle; });
        m_out.rows = std::move(rows);
        m_storedAlready.assign(m_out.rows.size(), false);
    }

    // Call once only: the result is moved out of m_out.
    FormulaRun take()
    {
        collect();
        if (!m_out.stopped)
            compute();
        return std::move(m_out);
    }

private:
    void collect()
    {
        for (std::size_t i = 0; i < m_out.rows.size(); ++i) {
            const ResultRow &row = m_out.rows[i];
            // Example: a row with VARIAVEL "HB" and RESULTADO "12,5" becomes name 0 and value 0,
            // and m_pairOf records 0 for it.
            if (!hasText(row.variavel) || !hasText(row.resultado))
                continue;
            store(i);
            m_pairOf[i] = std::size_t(m_names.size());
            m_names << row.variavel;
            m_values << row.resultado;
        }
        // The count is checked after the loop, so with 102 collected variables every one has
        // already been stored when the run stops.
        if (m_names.size() > kFormulaArguments) {
            fail(0, QStringLiteral("O exame tem %1 variáveis com valor, mais que as %2 que uma fórmula "
                                   "pode receber: as fórmulas não foram calculadas.")
                        .arg(m_names.size())
                        .arg(kFormulaArguments));
        }
    }

    void compute()
    {
        for (std::size_t i = 0; i < m_out.rows.size() && !m_out.stopped; ++i) {
            ResultRow &row = m_out.rows[i];
            const bool named = hasText(row.variavel);
            const bool valued = hasText(row.resultado);
            // The branches are tried in order. A "C" row with a name but no value, or an "H" row
            // missing either, matches none and is left as it is.
            if (row.tipo == u"C" && !named) {
                if (const auto text = evaluate(row))
                    setAndStore(i, row.resultado, *text);
            } else if (row.tipo == u"F" && named) {
                if (const auto text = evaluate(row))
                    setAndStore(i, row.resultado, *text);
            } else if (row.tipo == u"H" && named && valued) {
                if (const auto text = evaluate(row))
                    setAndStore(i, row.resultado1, *text);
            } else if (row.tipo == u"C" && named && valued) {
                if (const auto text = evaluate(row)) {
                    setAndStore(i, row.resultado, *text);
                    // Later formulas see the new value under this line's name.
                    if (m_pairOf[i])
                        m_values[qsizetype(*m_pairOf[i])] = *text;
                }
            }
        }
    }

    // The value as the row stores it, or nothing when the line is skipped or
    // the run stops.
    std::optional<QString> evaluate(const ResultRow &row)
    {
        try {
            return evaluateResultFormula(row.formula, m_names, m_values, m_locale).text;
        } catch (const FormulaError &error) {
            // Parse and missing-value errors only skip this line. Any other kind, such as a
            // collected value that is not a number or an arithmetic fault, ends the run through
            // fail().
            const bool lineOnly = error.kind() == FormulaError::Kind::Parse
                || error.kind() == FormulaError::Kind::MissingValue;
            if (lineOnly)
                message(row.controle, ResultMessage::Kind::Error, error.message());
            else
                fail(row.controle, error.message());
            return std::nullopt;
        }
    }

    void setAndStore(std::size_t i, QString &field, const QString &text)
    {
        field = text;
        store(i);
    }

    // The reference check and its warnings run on every store of a row, but m_storedAlready lets
    // the position enter stored only once. A collected row that is recomputed is therefore listed
    // once.
    void store(std::size_t i)
    {
        ResultRow &row = m_out.rows[i];
        for (const QString &warning : checkBeforeStore(row, m_catalog, m_locale))
            message(row.controle, ResultMessage::Kind::Warning, warning);
        if (!m_storedAlready[i]) {
            m_storedAlready[i] = true;
            m_out.stored.push_back(i);
        }
    }

    void message(int controle, ResultMessage::Kind kind, const QString &text)
    {
        m_out.messages.push_back({controle, kind, text});
    }

    // Setting stopped ends compute()'s loop before the next row. Rows already written keep their
    // values.
    void fail(int controle, const QString &text)
    {
        message(controle, ResultMessage::Kind::Error, text);
        m_out.stopped = true;
    }

    // These are references to runFormulas' arguments, and a Run never outlives that call.
    const std::vector<LayoutLine> &m_catalog;
    const QLocale &m_locale;
    FormulaRun m_out;
    std::vector<bool> m_storedAlready;
    std::vector<std::optional<std::size_t>> m_pairOf; // the row's entry in the lists
    QStringList m_names;
    QStringList m_values;
};

} // namespace

FormulaRun runFormulas(std::vector<ResultRow> rows, const std::vector<LayoutLine> &catalog,
                       const QLocale &locale)
{
    return Run(std::move(rows), catalog, locale).take();
}

} // namespace qv::core
