/*
 * Compiles a parsed Template against the caller's data sets and variables, and then serves as the
 * scope in which the compiled expressions are evaluated. compile builds every data section of a
 * page before binding anything, so that aggregates can name any section of that page. Binding an
 * expression goes through bindField, bindVariable, bindBuiltin and bindAggregate, which return
 * integer handles into m_fields, m_variables, m_sections and m_aggregates. m_context tells those
 * methods which page, section and reset list the expression belongs to. During layout the engine
 * moves each data slot's row and feeds and resets aggregates, and field, variable, builtin and
 * aggregate read values back through the handles.
 */
#include "report/runtime.h"

#include "report/reporterror.h"
#include "report/value.h"

#include <cmath>
#include <tuple>

namespace qv::report::detail {

// Errors are reported against the template's file name, or against its name when the template was
// not loaded from a file.
Runtime::Runtime(const Template &tpl, const QHash<QString, std::shared_ptr<const DataSet>> &dataSets,
                 const QHash<QString, CallerVariable> &variables, const QLocale &locale, const QDateTime &now)
    : m_template(tpl), m_file(tpl.fileName.isEmpty() ? tpl.name : tpl.fileName), m_locale(locale), m_now(now)
{
    // Keys are lower-cased so that bindVariable can match names case-insensitively with a single
    // hash lookup.
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        m_callerVariables.insert(it.key().toLower(), it.value());
    // Slot indices follow QHash iteration order, which is unspecified. Code must therefore reach a
    // slot through the index stored by buildSection or bindField, never by assuming an order.
    for (auto it = dataSets.cbegin(); it != dataSets.cend(); ++it) {
        DataSlot slot;
        slot.name = it.key();
        slot.data = it.value();
        const QStringList columns = slot.data->columns();
        // Column names map to their position in the data set. If two columns differ only in case,
        // the later one replaces the earlier in this map.
        for (int i = 0; i < columns.size(); ++i)
            slot.columns.insert(columns[i].toLower(), i);
        // rowCount is read once, here. field() checks the current row against this cached count,
        // not against the data set.
        slot.rowCount = slot.data->rowCount();
        m_slots.push_back(std::move(slot));
    }
}

// ---------------------------------------------------------------- errors and evaluation

void Runtime::fail(SourceLine line, const QString &message) const
{
    throw ReportError(m_file, line.value, message);
}

// Builds the user-facing message. For example, what "objeto \"Total\"", error "x" and text "a+"
// give: objeto "Total": x em "a+". An empty what or text leaves that part out.
void Runtime::failExpression(const ExpressionError &e, SourceLine line, const QString &what, const QString &text) const
{
    QString message = e.message();
    if (!text.isEmpty())
        message += QStringLiteral(" em \"%1\"").arg(text);
    if (!what.isEmpty())
        message = what + QStringLiteral(": ") + message;
    fail(line, message);
}

// failExpression never returns, so the catch branch needs no return value. Only ExpressionError is
// converted to ReportError; any other exception passes through unchanged.
QVariant Runtime::evaluate(const Expression &e, SourceLine line) const
{
    try {
        return e.evaluate(*this);
    } catch (const ExpressionError &err) {
        failExpression(err, line, QString(), e.text());
    }
}

// Same conversion as evaluate. An empty expression counts as true, as declared in the header.
bool Runtime::condition(const Expression &e, SourceLine line) const
{
    try {
        return e.evaluateCondition(*this);
    } catch (const ExpressionError &err) {
        failExpression(err, line, QString(), e.text());
    }
}

QString Runtime::text(const TextTemplate &t, const QString &format, SourceLine line) const
{
    try {
        return t.evaluate(*this, format);
    } catch (const ExpressionError &err) {
        failExpression(err, line, QString(), t.text());
    }
}

// Evaluates what can be evaluated now and returns a template still holding the rest, with errors
// converted in the same way.
TextTemplate Runtime::folded(const TextTemplate &t, const QString &format, SourceLine line) const
{
    try {
        return t.folded(*this, format);
    } catch (const ExpressionError &err) {
        failExpression(err, line, QString(), t.text());
    }
}

// Sets every data set back to its first row. It does not touch aggregates or section line numbers.
void Runtime::resetRows()
{
    for (DataSlot &slot : m_slots)
        slot.row = 0;
}

// Takes a snapshot in slot, aggregate and section order. restore relies on that same order, so the
// vectors must not be reordered between the two calls.
std::shared_ptr<const DataCursor> Runtime::cursor() const
{
    auto c = std::make_shared<DataCursor>();
    c->rows.reserve(m_slots.size());
    for (const DataSlot &slot : m_slots)
        c->rows.push_back(slot.row);
    c->aggregates.reserve(m_aggregates.size());
    for (const AggregateSlot &a : m_aggregates)
        c->aggregates.emplace_back(a.sum, a.count);
    c->lines.reserve(m_sections.size());
    for (const CompiledSection *s : m_sections)
        c->lines.push_back(s->line);
    return c;
}

// Copies back only as many entries as both sides have. A cursor taken before more aggregates or
// sections were added leaves the extra ones unchanged.
void Runtime::restore(const DataCursor &cursor)
{
    for (size_t i = 0; i < m_slots.size() && i < cursor.rows.size(); ++i)
        m_slots[i].row = cursor.rows[i];
    for (size_t i = 0; i < m_aggregates.size() && i < cursor.aggregates.size(); ++i)
        std::tie(m_aggregates[i].sum, m_aggregates[i].count) = cursor.aggregates[i];
    for (size_t i = 0; i < m_sections.size() && i < cursor.lines.size(); ++i)
        m_sections[i]->line = cursor.lines[i];
}

// The ids come from the resets lists filled by bindAggregate. No bounds are checked, so each id
// must be a handle that this Runtime returned.
void Runtime::reset(const std::vector<int> &aggregates)
{
    for (int id : aggregates) {
        m_aggregates[size_t(id)].sum = 0;
        m_aggregates[size_t(id)].count = 0;
    }
}

// Called once per row for each aggregate in a section's feeds list, with that row current.
void Runtime::feed(const std::vector<int> &aggregates)
{
    for (int id : aggregates) {
        AggregateSlot &a = m_aggregates[size_t(id)];
        // Count rises for sums too. It is read only for Count aggregates.
        ++a.count;
        if (a.kind != Aggregate::Sum)
            continue;
        // The argument is evaluated at the current row. Empty values are skipped without error, so
        // the values 2, empty and 3 give a sum of 5 and a count of 3.
        const QVariant v = evaluate(a.argument, a.line);
        if (auto n = value::toNumber(v)) {
            a.sum += *n;
            // An overflow to infinity stops the report at once, rather than printing an infinite
            // total.
            if (!std::isfinite(a.sum))
                fail(a.line, QStringLiteral("soma fora do intervalo numérico em \"%1\"").arg(a.argument.text()));
        }
        else if (!value::isEmpty(v))
            fail(a.line, QStringLiteral("valor não numérico na soma: \"%1\" em \"%2\"")
                             .arg(value::display(v, m_locale), a.argument.text()));
    }
}

// ---------------------------------------------------------------- compiling

Expression Runtime::compileExpression(const QString &text, SourceLine line, const QString &what)
{
    // A blank attribute compiles to a default Expression. Callers treat that as "not set", and
    // condition() treats it as true.
    if (text.trimmed().isEmpty())
        return {};
    // Recorded so that bindAggregate and bindVariable can attach the template line to the slots
    // they create.
    m_context.line = line;
    try {
        Expression e = Expression::parse(text);
        e.bind(*this);
        return e;
    } catch (const ExpressionError &err) {
        failExpression(err, line, what, text);
    }
}

TextTemplate Runtime::compileText(const QString &text, SourceLine line, const QString &what)
{
    m_context.line = line;
    // TotalPages# is allowed only while a text template is being bound. The flag is put back on
    // both the normal and the error path, so a later expression never inherits it.
    const bool saved = m_context.allowTotalPages;
    m_context.allowTotalPages = true;
    try {
        TextTemplate t = TextTemplate::parse(text);
        t.bind(*this);
        m_context.allowTotalPages = saved;
        return t;
    } catch (const ExpressionError &err) {
        m_context.allowTotalPages = saved;
        failExpression(err, line, what, text);
    }
}

// Splits the list on ';' outside quotes and compiles each part with the same line and label. The
// number of keys was already checked against the matching key list when the template was read.
std::vector<Expression> Runtime::compileKeys(const QString &text, SourceLine line, const QString &what)
{
    std::vector<Expression> keys;
    for (const QString &part : splitExpressionList(text))
        keys.push_back(compileExpression(part, line, what));
    return keys;
}

// owner records the section or group the band is compiled under, as passed by compileSection. Page
// bands get an empty owner.
CompiledBand Runtime::compileBand(const Band &band, const QString &owner)
{
    CompiledBand cb;
    cb.source = &band;
    cb.owner = owner;
    cb.visible = compileExpression(band.visible, band.line, QString());
    for (const ReportObject &o : band.objects) {
        const QString what = o.name.isEmpty() ? QString() : QStringLiteral("objeto \"%1\"").arg(o.name);
        CompiledObject co;
        co.source = &o;
        co.visible = compileExpression(o.visible, o.line, what);
        // Each style condition is kept together with a pointer to its rule. The rule must
        // therefore outlive the compiled band, like every other source pointer here.
        for (const StyleRule &rule : o.styles)
            co.styles.emplace_back(compileExpression(rule.condition, rule.line, what), &rule);
        // Only text, picture and barcode objects carry expressions besides visibility and styles.
        // Lines and rectangles keep default text and data.
        switch (o.kind) {
        case ObjectKind::Text:
            co.text = compileText(o.text, o.line, what);
            break;
        case ObjectKind::Picture:
            co.data = compileExpression(o.file, o.line, what);
            break;
        case ObjectKind::Barcode:
            co.data = compileExpression(o.data, o.line, what);
            break;
        default:
            break;
        }
        cb.objects.push_back(std::move(co));
    }
    return cb;
}

void Runtime::compileBand(const std::optional<Band> &band, std::optional<CompiledBand> &out, const QString &owner)
{
    if (band)
        out = compileBand(*band, owner);
}

// Walks the section tree in pre-order before any expression is bound. Every section of the page is
// thus registered for findSection, and has an id for Line#, before an aggregate might refer to it.
std::unique_ptr<CompiledSection> Runtime::buildSection(const DataSection &section)
{
    auto cs = std::make_unique<CompiledSection>();
    cs->source = &section;
    cs->name = section.name.isEmpty() ? section.dataSet : section.name;
    // Data set names match case-insensitively, and the first slot found wins.
    for (size_t i = 0; i < m_slots.size() && cs->dataSlot < 0; ++i)
        if (m_slots[i].name.compare(section.dataSet, Qt::CaseInsensitive) == 0)
            cs->dataSlot = int(i);
    if (cs->dataSlot < 0)
        fail(section.line, QStringLiteral("conjunto de dados desconhecido \"%1\"").arg(section.dataSet));
    // m_sections is never cleared between pages, so section ids keep growing across pages and a
    // Line# handle stays valid. m_pageSections holds only the current page's sections.
    m_sections.push_back(cs.get());
    m_pageSections.push_back(cs.get());
    for (const DataSection &detail : section.details)
        cs->details.push_back(buildSection(detail));
    return cs;
}

// Context must be set before each compile call, because the binder methods read it. An aggregate
// in a key or filter resets with this section's runs, and one in a band resets with the band's
// section or group.
void Runtime::compileSection(CompiledSection &cs, CompiledSection *master)
{
    const DataSection &s = *cs.source;
    // The master key is evaluated against the master's scope. An aggregate or Line# in it
    // therefore belongs to the master section, or is rejected at top level where master is null.
    m_context.section = master;
    cs.masterKey = compileKeys(s.masterKey, s.line, QString());
    m_context.section = &cs;
    m_context.resets = &cs.resets;
    cs.detailKey = compileKeys(s.detailKey, s.line, QString());
    cs.filter = compileExpression(s.filter, s.line, QString());
    compileBand(s.header, cs.header, cs.name);
    cs.row = compileBand(s.row, cs.name);
    compileBand(s.footer, cs.footer, cs.name);
    // Group conditions are bound under the section's reset list, so aggregates inside a condition
    // start again with each run of the section, not with each group.
    for (const Group &g : s.groups) {
        CompiledGroup cg;
        cg.source = &g;
        m_context.resets = &cs.resets;
        cg.condition = compileExpression(g.condition, g.line, QString());
        cs.groups.push_back(std::move(cg));
    }
    // groups are compiled once their vector no longer moves: aggregates keep
    // a pointer to each group's reset list
    for (CompiledGroup &cg : cs.groups) {
        const QString owner = cg.source->name.isEmpty() ? cs.name : cg.source->name;
        m_context.section = &cs;
        m_context.resets = &cg.resets;
        compileBand(cg.source->header, cg.header, owner);
        compileBand(cg.source->footer, cg.footer, owner);
    }
    // Details are compiled after their master's bands, with this section passed as their master.
    for (auto &detail : cs.details)
        compileSection(*detail, &cs);
}

// Returns one compiled page per page template. Compiled objects keep pointers into m_template, so
// the template must outlive the result.
std::vector<std::unique_ptr<CompiledPage>> Runtime::compile()
{
    std::vector<std::unique_ptr<CompiledPage>> pages;
    for (const PageTemplate &p : m_template.pages) {
        auto cp = std::make_unique<CompiledPage>();
        cp->source = &p;
        // Aggregates that name a section look only at the current page's sections.
        m_pageSections.clear();
        for (const DataSection &s : p.data)
            cp->data.push_back(buildSection(s));
        // Page-level expressions have no section and reset with the page's resets list. The last
        // Context field is the template line of the page.
        m_context = Context{cp.get(), nullptr, &cp->resets, false, p.line};
        cp->width = compileExpression(p.widthExpression, p.line, QString());
        cp->height = compileExpression(p.heightExpression, p.line, QString());
        cp->copies = compileExpression(p.copies, p.line, QString());
        compileBand(p.pageHeader, cp->pageHeader, QString());
        compileBand(p.reportTitle, cp->reportTitle, QString());
        compileBand(p.columnHeader, cp->columnHeader, QString());
        compileBand(p.summary, cp->summary, QString());
        compileBand(p.pageFooter, cp->pageFooter, QString());
        // Sections are compiled after the page bands. Page bands can still use aggregates over any
        // section, because buildSection already registered them all.
        for (auto &s : cp->data)
            compileSection(*s, nullptr);
        pages.push_back(std::move(cp));
    }
    return pages;
}

// A section name anywhere on the page beats a data set name. For example, a section named "Itens"
// over data set "A" is found before a section whose data set is "Itens".
CompiledSection *Runtime::findSection(const QString &name) const
{
    for (CompiledSection *s : m_pageSections)
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    for (CompiledSection *s : m_pageSections)
        if (s->source->dataSet.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

// ---------------------------------------------------------------- binding

int Runtime::bindField(const QString &dataSet, const QString &field)
{
    // Fields are looked up by data set name and column name, both case-insensitively.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].name.compare(dataSet, Qt::CaseInsensitive) != 0)
            continue;
        auto column = m_slots[i].columns.constFind(field.toLower());
        if (column == m_slots[i].columns.cend())
            throw ExpressionError(QStringLiteral("campo desconhecido \"%1\" no conjunto de dados \"%2\"").arg(field, dataSet));
        // Every reference gets a new handle, even when the same field was bound before.
        m_fields.emplace_back(int(i), *column);
        return int(m_fields.size()) - 1;
    }
    throw ExpressionError(QStringLiteral("conjunto de dados desconhecido \"%1\"").arg(dataSet));
}

// Variables are shared: a second reference to the same name, in any case, returns the first
// handle.
int Runtime::bindVariable(const QString &name)
{
    const QString key = name.toLower();
    for (size_t i = 0; i < m_variables.size(); ++i)
        if (m_variables[i].name == key)
            return int(i);
    VariableSlot slot;
    slot.name = key;
    QString expression;
    SourceLine line = m_context.line;
    // A variable supplied by the caller hides a template declaration of the same name. It is an
    // expression only when the caller gave a non-empty expression.
    if (auto it = m_callerVariables.constFind(key); it != m_callerVariables.cend()) {
        slot.value = it->value;
        expression = it->expression;
        slot.isExpression = !expression.isEmpty();
    } else {
        const VariableDeclaration *declared = nullptr;
        // If the template declares the name more than once, the last declaration wins.
        for (const VariableDeclaration &v : m_template.variables)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                declared = &v;
        if (!declared)
            throw ExpressionError(QStringLiteral("variável desconhecida \"%1\"").arg(name));
        expression = declared->value;
        slot.isExpression = true;
        line = declared->line;
    }
    // The slot is added before its expression is bound. A variable that refers to itself then gets
    // this handle instead of recursing, and the cycle is reported only when the variable is
    // evaluated.
    m_variables.push_back(std::move(slot));
    const int handle = int(m_variables.size()) - 1;
    // m_variables may grow while the expression is bound, so the slot is reached again by handle
    // rather than through a reference kept from before.
    if (m_variables.back().isExpression) {
        // a variable's value is bound on its own: it belongs to no band
        const Context saved = m_context;
        // With no section and no reset list, an aggregate, Line# or TotalPages# in a variable is
        // rejected when it is bound.
        m_context = Context{saved.page, nullptr, nullptr, false, line};
        Expression bound = compileExpression(expression, line, QStringLiteral("variável \"%1\"").arg(name));
        m_context = saved;
        m_variables[size_t(handle)].expression = std::move(bound);
    }
    return handle;
}

// The handle returned for TotalPages# and the default builtins is 0. builtin() does not use the
// handle for those.
int Runtime::bindBuiltin(Builtin builtin)
{
    switch (builtin) {
    case Builtin::TotalPages:
        if (!m_context.allowTotalPages)
            throw ExpressionError(QStringLiteral("TotalPages# só pode ser usado no texto de um objeto"));
        return 0;
    case Builtin::Line:
        if (!m_context.section)
            throw ExpressionError(QStringLiteral("Line# só pode ser usado dentro de uma seção de dados"));
        // Line# is bound to the id of its section in m_sections. That id is later used to read the
        // section's current line.
        for (size_t i = 0; i < m_sections.size(); ++i)
            if (m_sections[i] == m_context.section)
                return int(i);
        return 0;
    default:
        return 0;
    }
}

// An explicit section name is searched on the current page. Without one, the aggregate counts rows
// of the enclosing section, or else of the page's first data section.
int Runtime::bindAggregate(Aggregate kind, const Expression &argument, const QString &section)
{
    const QString function = kind == Aggregate::Sum ? QStringLiteral("sum") : QStringLiteral("count");
    // A null resets list marks a place with no band to reset the total, such as a variable's
    // value.
    if (!m_context.resets)
        throw ExpressionError(QStringLiteral("\"%1\" não pode ser usada aqui").arg(function));
    CompiledSection *source = nullptr;
    if (!section.isEmpty()) {
        source = findSection(section);
        if (!source)
            throw ExpressionError(QStringLiteral("seção de dados desconhecida \"%1\"").arg(section));
    } else {
        source = m_context.section;
        if (!source && m_context.page && !m_context.page->data.empty())
            source = m_context.page->data.front().get();
        if (!source)
            throw ExpressionError(QStringLiteral("não há seção de dados para \"%1\"").arg(function));
    }
    // The new slot records the argument and the template line, which feed uses to evaluate the
    // argument and report errors.
    m_aggregates.push_back({kind, argument, m_context.line});
    const int id = int(m_aggregates.size()) - 1;
    // The id is added to two lists: the section that feeds it each row, and the reset list of the
    // current page, section or group. A sum in a group footer therefore starts again with each
    // group.
    source->feeds.push_back(id);
    m_context.resets->push_back(id);
    return id;
}

// ---------------------------------------------------------------- scope

QVariant Runtime::field(int handle) const
{
    // A handle is an index into m_fields, which stores a slot index and a column index.
    const auto [slotIndex, column] = m_fields[size_t(handle)];
    const DataSlot &slot = m_slots[size_t(slotIndex)];
    // A row outside the data, such as row 0 of an empty data set, yields an empty value rather
    // than an error.
    if (slot.row < 0 || slot.row >= slot.rowCount)
        return {};
    return slot.data->value(slot.row, column);
}

QVariant Runtime::variable(int handle) const
{
    const VariableSlot &v = m_variables[size_t(handle)];
    if (!v.isExpression)
        return v.value;
    // The busy flag catches cycles. If a = b + 1 and b = a, evaluating a evaluates b, and b
    // reaches a while a is still busy.
    if (v.busy)
        throw ExpressionError(QStringLiteral("a variável \"%1\" depende de si mesma").arg(v.name));
    v.busy = true;
    try {
        QVariant result = v.expression.evaluate(*this);
        v.busy = false;
        return result;
    } catch (...) {
        v.busy = false;
        throw;
    }
}

QVariant Runtime::builtin(Builtin builtin, int handle) const
{
    switch (builtin) {
    case Builtin::Page:
        // Page# is whatever setPageNumber last set, and is 1 until then.
        return m_page;
    case Builtin::Line:
        return m_sections[size_t(handle)]->line;
    case Builtin::Date:
        return m_now.date();
    case Builtin::Time:
        return m_now.time();
    // TotalPages# has no value here and yields an empty QVariant.
    case Builtin::TotalPages:
        break;
    }
    return {};
}

QVariant Runtime::aggregate(int handle) const
{
    const AggregateSlot &a = m_aggregates[size_t(handle)];
    // Count gives the number of rows fed since the last reset; Sum gives the running total.
    if (a.kind == Aggregate::Count)
        return a.count;
    return a.sum;
}

} // namespace qv::report::detail
