#pragma once
// The report expression language. An expression is made of:
//   literals      12, 3.5 (point as decimal separator), 'text' (a quote inside
//                 is doubled: 'd''água'), true, false
//   fields        dataset."FIELD" or dataset.FIELD
//   variables     a bare name set by the caller or declared by the template
//   built-ins     Page#, TotalPages#, Line# (row number in its data band),
//                 Date, Time (when the report was laid out)
//   operators     + - * / (numbers; + joins text when either side is text),
//                 & (always joins text), = <> < <= > >=, and, or, not, ( )
//   functions     if(c, a, b), isEmpty(x), isNumber(x), toNumber(x),
//                 formatNumber(x, '#,##0.00'), formatDate(x, 'dd/MM/yyyy'),
//                 upper(s), lower(s), trim(s),
//                 sum(x [, 'Section']), count(['Section'])
// Names of functions, keywords and built-ins are matched without regard to
// case. A comparison with a null value is false, except that null equals an
// empty text. There is no script engine: nothing else can be called.
//
// A TextTemplate is plain text with expressions in square brackets:
// "Nome: [req."NOME"] - [upper(req.ESPECIE)]"; "[[" stands for a literal "[".
#include <QLocale>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::report {

// A syntax error (when parsing), an unknown name (when binding) or a value an
// operator cannot take (when evaluating). position: offset into the text, or -1.
class ExpressionError : public std::runtime_error {
public:
    explicit ExpressionError(QString message, int position = -1);
    const QString &message() const { return m_message; }
    int position() const { return m_position; }

private:
    QString m_message;
    int m_position;
};

enum class Builtin { Page, TotalPages, Line, Date, Time };
enum class Aggregate { Sum, Count };

class Expression;

// Resolves the names of an expression to handles; implemented by the engine.
// Each call throws ExpressionError naming what is unknown or not allowed.
class ExpressionBinder {
public:
    virtual ~ExpressionBinder() = default;
    virtual int bindField(const QString &dataSet, const QString &field) = 0;
    virtual int bindVariable(const QString &name) = 0;
    virtual int bindBuiltin(Builtin builtin) = 0;
    // argument is empty for count(); section is empty when not named.
    virtual int bindAggregate(Aggregate kind, const Expression &argument, const QString &section) = 0;
};

// Supplies the values behind the handles while evaluating.
class ExpressionScope {
public:
    virtual ~ExpressionScope() = default;
    virtual QVariant field(int handle) const = 0;
    virtual QVariant variable(int handle) const = 0;
    virtual QVariant builtin(Builtin builtin, int handle) const = 0;
    virtual QVariant aggregate(int handle) const = 0;
    virtual const QLocale &locale() const = 0;
};

class Expression {
public:
    struct Node;

    Expression();
    // Throws ExpressionError on a syntax error or an unknown function.
    static Expression parse(const QString &text);

    bool isEmpty() const { return !m_root; }
    const QString &text() const { return m_text; }

    void bind(ExpressionBinder &binder);
    // An empty expression evaluates to a null value. Throws ExpressionError.
    QVariant evaluate(const ExpressionScope &scope) const;
    bool evaluateCondition(const ExpressionScope &scope) const;

    // True when the value depends on Page# or TotalPages#.
    bool dependsOnPage() const;
    // A copy in which every part that does not depend on the page numbers is
    // replaced by its current value, to be evaluated once pages are numbered.
    Expression folded(const ExpressionScope &scope) const;

private:
    Expression(std::shared_ptr<Node> root, QString text);
    std::shared_ptr<Node> m_root;
    QString m_text;
};

class TextTemplate {
public:
    // Throws ExpressionError (position counted in the whole text).
    static TextTemplate parse(const QString &text);

    bool hasExpressions() const;
    const QString &text() const { return m_text; }
    void bind(ExpressionBinder &binder);
    // The text with every expression replaced by its value, shown by the
    // display format when one is given (see value::format).
    QString evaluate(const ExpressionScope &scope, const QString &format) const;
    bool dependsOnPage() const;
    TextTemplate folded(const ExpressionScope &scope, const QString &format) const;

private:
    struct Segment {
        QString literal;
        Expression expression; // empty for a literal segment
        int offset = 0;
    };
    std::vector<Segment> m_segments;
    QString m_text;
};

} // namespace qv::report
