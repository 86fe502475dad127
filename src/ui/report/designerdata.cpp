/*
 * Works out what a report template reads, then lays it out for the designer's preview.
 * NeedsCollector walks the variables, each page's size and copies expressions, and every band,
 * group and section of the template. It parses each expression and binds it to the collector, so
 * each field and undeclared variable is recorded in a TemplateNeeds instead of being resolved.
 * designPreview matches each needed data set to the sample's tables, either padding the best table
 * with empty columns or building a one-row sample set. It then runs a ReportEngine, first with
 * field names as values and, if that fails, with empty values.
 */
#include "ui/report/designerdata.h"

#include "report/expression.h"
#include "report/reportengine.h"
#include "report/reporterror.h"

namespace qv::ui {

using namespace report;

namespace {

bool containsName(const QStringList &list, const QString &name)
{
    // Every name comparison here is case-insensitive, so "Nome" and "nome" count as one field or
    // variable.
    return list.contains(name, Qt::CaseInsensitive);
}

// Records every name an expression binds instead of resolving it.
class NeedsCollector : public ExpressionBinder {
public:
    explicit NeedsCollector(TemplateNeeds &needs, QStringList declared) : m_needs(needs), m_declared(std::move(declared))
    {
    }

    void dataSet(const QString &name)
    {
        // A linear search is used because QMap keys compare case-sensitively; a set first seen as
        // "Exames" keeps that spelling when it is later written "exames".
        for (auto it = m_needs.fields.cbegin(); it != m_needs.fields.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return;
        m_needs.fields.insert(name, {});
    }

    // Makes sure the set has an entry, then appends the field to that entry unless it is already
    // listed.
    int bindField(const QString &set, const QString &field) override
    {
        dataSet(set);
        for (auto it = m_needs.fields.begin(); it != m_needs.fields.end(); ++it)
            if (it.key().compare(set, Qt::CaseInsensitive) == 0 && !containsName(*it, field))
                it->append(field);
        // Every bind returns 0: the collector only records names.
        return 0;
    }
    int bindVariable(const QString &name) override
    {
        // Variables the template declares are skipped, and each undeclared name is kept once.
        if (!containsName(m_declared, name) && !containsName(m_needs.callerVariables, name))
            m_needs.callerVariables << name;
        return 0;
    }
    int bindBuiltin(Builtin) override { return 0; }
    int bindAggregate(Aggregate, const Expression &, const QString &) override { return 0; }

    void expression(const QString &text)
    {
        // A text may hold several expressions; each part is parsed and bound on its own, so a part
        // that fails to parse does not hide the names in the others.
        for (const QString &part : splitExpressionList(text)) {
            try {
                Expression e = Expression::parse(part);
                e.bind(*this);
            } catch (const ExpressionError &) {
                // the template was checked when it was read; nothing to collect
            }
        }
    }

    // Text objects hold a template with embedded expressions; parse errors are ignored here just
    // as for expressions.
    void textTemplate(const QString &text)
    {
        try {
            TextTemplate t = TextTemplate::parse(text);
            t.bind(*this);
        } catch (const ExpressionError &) {
        }
    }

    // An absent optional band contributes nothing.
    void band(const std::optional<Band> &b)
    {
        if (b)
            band(*b);
    }

    // Collects the band's visibility, each object's visibility and style conditions, and the
    // content that holds expressions for its kind: the text template for Text, the file for
    // Picture and the data for Barcode.
    void band(const Band &b)
    {
        expression(b.visible);
        for (const ReportObject &o : b.objects) {
            expression(o.visible);
            for (const StyleRule &s : o.styles)
                expression(s.condition);
            switch (o.kind) {
            case ObjectKind::Text:
                textTemplate(o.text);
                break;
            case ObjectKind::Picture:
                expression(o.file);
                break;
            case ObjectKind::Barcode:
                expression(o.data);
                break;
            default:
                break;
            }
        }
    }

    void section(const DataSection &s)
    {
        // The section's data set is registered even when none of its fields is used, so that it
        // still gets a DataSet in the preview.
        dataSet(s.dataSet);
        expression(s.filter);
        expression(s.masterKey);
        expression(s.detailKey);
        band(s.header);
        for (const Group &g : s.groups) {
            expression(g.condition);
            band(g.header);
            band(g.footer);
        }
        band(s.row);
        // Detail sections recurse in the same order, so nested sets are collected too.
        for (const DataSection &d : s.details)
            section(d);
        band(s.footer);
    }

private:
    TemplateNeeds &m_needs;
    QStringList m_declared;
};

// The fields a table does not hold.
QStringList missingFrom(const QStringList &fields, const QStringList &columns)
{
    QStringList missing;
    for (const QString &f : fields)
        if (!containsName(columns, f))
            missing << f;
    return missing;
}

// The table's rows with the fields it lacks added, empty.
std::shared_ptr<const DataSet> withEmptyColumns(const std::shared_ptr<const DataSet> &table, const QStringList &missing)
{
    // When nothing is lacking, the table itself is shared and no rows are copied.
    if (missing.isEmpty())
        return table;
    // Missing columns are appended after the table's own columns, so existing column indexes keep
    // their values; each row is copied and then padded with null values.
    auto set = std::make_shared<MemoryDataSet>(table->columns() + missing);
    const int columns = int(table->columns().size());
    for (int r = 0; r < table->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row << table->value(r, c);
        for (int i = 0; i < missing.size(); ++i)
            row << QVariant();
        set->addRow(std::move(row));
    }
    return set;
}

// How the sample rows are filled: first each field holds its own name (the
// preview then shows where each field prints); a template that computes with
// its fields gets empty values instead.
enum class Sample { Names, Empty };

// A single row, so every band bound to the set prints once.
std::shared_ptr<DataSet> sampleSet(const QStringList &fields, Sample sample)
{
    auto set = std::make_shared<MemoryDataSet>(fields);
    QVariantList row;
    for (const QString &f : fields)
        row << (sample == Sample::Names ? QVariant(f) : QVariant());
    set->addRow(row);
    return set;
}

} // namespace

TemplateNeeds templateNeeds(const Template &t)
{
    TemplateNeeds needs;
    // All declared names are gathered before any expression is walked, so a variable used by an
    // earlier declaration is still known as declared.
    QStringList declared;
    for (const VariableDeclaration &v : t.variables)
        declared << v.name;
    NeedsCollector c(needs, declared);
    for (const VariableDeclaration &v : t.variables)
        c.expression(v.value);
    for (const PageTemplate &p : t.pages) {
        c.expression(p.widthExpression);
        c.expression(p.heightExpression);
        c.expression(p.copies);
        c.band(p.pageHeader);
        c.band(p.reportTitle);
        c.band(p.columnHeader);
        for (const DataSection &s : p.data)
            c.section(s);
        c.band(p.summary);
        c.band(p.pageFooter);
    }
    return needs;
}

DesignPreview designPreview(const Template &t, const documents::LaboratorySample &sample)
{
    const TemplateNeeds needs = templateNeeds(t);
    const auto tables = sample.tables();
    // A data set is filled by the table holding most of its fields (more
    // than half of them); the fields that table lacks print empty.
    QMap<QString, std::shared_ptr<const DataSet>> real;
    QStringList sampled, empty;
    bool fromRequisition = false;
    // For each set, the table that lacks the fewest of its fields wins; the comparison is strict,
    // so on a tie the first such table is kept. Example: a set needs 4 fields, table A lacks 1 and
    // table B lacks 3, so A is chosen; 1*2 < 4, so A fills the set with one empty column. Had A
    // lacked 2, 4 < 4 fails and the set would be sampled.
    for (auto it = needs.fields.cbegin(); it != needs.fields.cend(); ++it) {
        std::shared_ptr<const DataSet> found;
        // Starting from all fields means a table must hold at least one of them to be chosen.
        QStringList lacking = *it;
        for (const auto &table : tables) {
            const QStringList missing = missingFrom(*it, table.second->columns());
            if (missing.size() < lacking.size()) {
                found = table.second;
                lacking = missing;
            }
        }
        // A set with no fields, named only by a section, always gets sample data.
        if (found && !it->isEmpty() && lacking.size() * 2 < it->size()) {
            real.insert(it.key(), withEmptyColumns(found, lacking));
            // If any set is filled by a table other than the laboratory table, the note names the
            // requisition.
            fromRequisition = fromRequisition || found != sample.laboratory;
            for (const QString &f : lacking)
                empty << it.key() + u'.' + f;
        } else {
            sampled << it.key();
        }
    }

    DesignPreview out;
    // The real tables are the same on both tries. Only the sample sets and caller variables
    // change: names first, and if that layout throws, empty values.
    for (Sample fill : {Sample::Names, Sample::Empty}) {
        // A fresh engine for each try, so nothing set on the failed try carries over.
        ReportEngine engine(t);
        for (auto it = needs.fields.cbegin(); it != needs.fields.cend(); ++it)
            engine.setDataSet(it.key(), real.contains(it.key()) ? real.value(it.key()) : sampleSet(*it, fill));
        for (const QString &v : needs.callerVariables)
            engine.setVariable(v, fill == Sample::Names ? QVariant(v) : QVariant());
        try {
            out.document = engine.layout();
            // Clears an error left by a failed first try.
            out.error.clear();
            QStringList notes;
            if (fromRequisition)
                notes << QStringLiteral("Dados da requisição %1.").arg(sample.requisitionCode);
            else if (sample.laboratory && !sample.hasRequisition())
                notes << QStringLiteral("O banco de dados não tem requisição; a visualização usa dados de exemplo.");
            if (!empty.isEmpty())
                notes << QStringLiteral("Campos sem valor no banco, aqui vazios: %1.").arg(empty.join(QStringLiteral(", ")));
            if (!sampled.isEmpty())
                notes << (fill == Sample::Names ? QStringLiteral("Dados de exemplo (o nome de cada campo) em: %1.")
                                                : QStringLiteral("Dados de exemplo vazios em: %1."))
                             .arg(sampled.join(QStringLiteral(", ")));
            if (!needs.callerVariables.isEmpty())
                notes << QStringLiteral("Variáveis da tela que imprime, aqui de exemplo: %1.")
                             .arg(needs.callerVariables.join(QStringLiteral(", ")));
            if (!sampled.isEmpty() || !needs.callerVariables.isEmpty())
                notes << QStringLiteral("Os dados reais vêm da tela que imprime o relatório.");
            out.note = notes.join(u' ');
            return out;
        } catch (const ReportError &e) {
            out.error = e.text();
        }
    }
    // Both tries threw: no pages, and the error from the second try.
    out.document = Document();
    return out;
}

} // namespace qv::ui
