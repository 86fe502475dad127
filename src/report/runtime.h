#pragma once
// The template compiled against the caller's data: every expression parsed
// and bound to data-set columns, variables and aggregates, with the current
// row of each data set. Internal to the engine.
#include "report/dataset.h"
#include "report/expression.h"
#include "report/template.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <memory>
#include <optional>
#include <vector>

namespace qv::report::detail {

struct CompiledObject {
    const ReportObject *source = nullptr;
    Expression visible;
    std::vector<std::pair<Expression, const StyleRule *>> styles;
    TextTemplate text;
    Expression data; // bar code data or picture file
};

struct CompiledBand {
    const Band *source = nullptr;
    QString owner;
    Expression visible;
    std::vector<CompiledObject> objects;
};

struct CompiledGroup {
    const Group *source = nullptr;
    Expression condition;
    std::optional<CompiledBand> header;
    std::optional<CompiledBand> footer;
    std::vector<int> resets; // aggregates that start again with each group
    // while laying out
    QVariant key;
    int keep = -1;
    int repeat = -1;
};

struct CompiledSection {
    const DataSection *source = nullptr;
    QString name;
    int dataSlot = -1;
    Expression filter;
    std::vector<Expression> masterKey;
    std::vector<Expression> detailKey;
    std::optional<CompiledBand> header;
    CompiledBand row;
    std::optional<CompiledBand> footer;
    std::vector<CompiledGroup> groups;
    std::vector<std::unique_ptr<CompiledSection>> details;
    std::vector<int> resets; // aggregates that start again with each run of the section
    std::vector<int> feeds;  // aggregates that count this section's rows
    // while laying out
    int line = 0;
    std::optional<QHash<QString, std::vector<int>>> index; // detail rows by key
};

struct CompiledPage {
    const PageTemplate *source = nullptr;
    Expression width;
    Expression height;
    Expression copies;
    std::optional<CompiledBand> pageHeader;
    std::optional<CompiledBand> reportTitle;
    std::optional<CompiledBand> columnHeader;
    std::vector<std::unique_ptr<CompiledSection>> data;
    std::optional<CompiledBand> summary;
    std::optional<CompiledBand> pageFooter;
    std::vector<int> resets;
};

// The rows current in every data set, the aggregates and the line numbers
// at one moment of the layout.
struct DataCursor {
    std::vector<int> rows;
    std::vector<std::pair<double, qint64>> aggregates;
    std::vector<int> lines;
};

struct CallerVariable {
    QVariant value;
    QString expression; // used instead of value when not empty
};

class Runtime : public ExpressionBinder, public ExpressionScope {
public:
    Runtime(const Template &tpl, const QHash<QString, std::shared_ptr<const DataSet>> &dataSets,
            const QHash<QString, CallerVariable> &variables, const QLocale &locale, const QDateTime &now);

    // Throws ReportError naming the file, line and name of what cannot be bound.
    std::vector<std::unique_ptr<CompiledPage>> compile();

    const QString &fileName() const { return m_file; }
    [[noreturn]] void fail(SourceLine line, const QString &message) const;

    // evaluation, with errors reported against a template line
    QVariant evaluate(const Expression &e, SourceLine line) const;
    bool condition(const Expression &e, SourceLine line) const; // empty: true
    QString text(const TextTemplate &t, const QString &format, SourceLine line) const;
    TextTemplate folded(const TextTemplate &t, const QString &format, SourceLine line) const;

    // data cursors
    int row(int slot) const { return m_slots[size_t(slot)].row; }
    void setRow(int slot, int row) { m_slots[size_t(slot)].row = row; }
    int rowCount(int slot) const { return m_slots[size_t(slot)].rowCount; }
    void resetRows();
    std::shared_ptr<const DataCursor> cursor() const;
    void restore(const DataCursor &cursor);

    // aggregates
    void reset(const std::vector<int> &aggregates);
    void feed(const std::vector<int> &aggregates);

    void setPageNumber(int page) { m_page = page; }

    // ExpressionBinder
    int bindField(const QString &dataSet, const QString &field) override;
    int bindVariable(const QString &name) override;
    int bindBuiltin(Builtin builtin) override;
    int bindAggregate(Aggregate kind, const Expression &argument, const QString &section) override;

    // ExpressionScope
    QVariant field(int handle) const override;
    QVariant variable(int handle) const override;
    QVariant builtin(Builtin builtin, int handle) const override;
    QVariant aggregate(int handle) const override;
    const QLocale &locale() const override { return m_locale; }

private:
    struct DataSlot {
        QString name;
        std::shared_ptr<const DataSet> data;
        QHash<QString, int> columns; // lower-case name -> index
        int rowCount = 0;
        int row = 0;
    };
    struct VariableSlot {
        QString name;
        QVariant value;
        Expression expression;
        bool isExpression = false;
        mutable bool busy = false;
    };
    struct AggregateSlot {
        Aggregate kind;
        Expression argument;
        SourceLine line;
        double sum = 0;
        qint64 count = 0;
    };
    struct Context {
        CompiledPage *page = nullptr;
        CompiledSection *section = nullptr;
        std::vector<int> *resets = nullptr;
        bool allowTotalPages = false;
        SourceLine line;
    };

    Expression compileExpression(const QString &text, SourceLine line, const QString &what);
    TextTemplate compileText(const QString &text, SourceLine line, const QString &what);
    std::vector<Expression> compileKeys(const QString &text, SourceLine line, const QString &what);
    CompiledBand compileBand(const Band &band, const QString &owner);
    void compileBand(const std::optional<Band> &band, std::optional<CompiledBand> &out, const QString &owner);
    std::unique_ptr<CompiledSection> buildSection(const DataSection &section);
    void compileSection(CompiledSection &section, CompiledSection *master);
    CompiledSection *findSection(const QString &name) const;
    [[noreturn]] void failExpression(const ExpressionError &e, SourceLine line, const QString &what,
                                     const QString &text) const;

    const Template &m_template;
    QString m_file;
    QHash<QString, CallerVariable> m_callerVariables; // lower-case names
    QLocale m_locale;
    QDateTime m_now;
    std::vector<DataSlot> m_slots;
    std::vector<std::pair<int, int>> m_fields; // slot, column
    std::vector<VariableSlot> m_variables;
    std::vector<AggregateSlot> m_aggregates;
    std::vector<CompiledSection *> m_sections;        // by id (Line#)
    std::vector<CompiledSection *> m_pageSections;    // sections of the page being compiled
    Context m_context;
    int m_page = 1;
};

} // namespace qv::report::detail
