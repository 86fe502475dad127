/*
 * A dialog for writing either one report expression or a text with bracketed expressions, helped
 * by a tree of pieces to insert. The constructor fills the tree with groups for the template's
 * data set fields, the caller's variables, function snippets, report built-ins and operators, and
 * each leaf keeps its insertion text under kInsertRole. A double click on a leaf calls insert,
 * which puts that text at the editor's cursor. Every edit runs check, which asks problem to parse
 * the text, shows the outcome and enables OK only when problem returns empty.
 */
#include "ui/report/expressionbuilder.h"

#include "report/expression.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// Role that holds the text a leaf inserts; group items hold nothing under it, so insert ignores
// them.
constexpr int kInsertRole = Qt::UserRole;

// A caption shown in the tree paired with the text that a double click inserts.
struct Snippet {
    const char *caption;
    const char *text;
};

// Inserted as written, placeholder arguments included.
constexpr Snippet kFunctions[] = {
    {"se (condição, então, senão)", "if(condição, então, senão)"},
    {"vazio?", "isEmpty(valor)"},
    {"é número?", "isNumber(valor)"},
    {"como número", "toNumber(valor)"},
    {"formatar número", "formatNumber(valor, '#,##0.00')"},
    {"formatar data", "formatDate(valor, 'dd/MM/yyyy')"},
    {"maiúsculas", "upper(texto)"},
    {"minúsculas", "lower(texto)"},
    {"sem espaços nas pontas", "trim(texto)"},
    {"soma", "sum(valor)"},
    {"contagem", "count()"},
};

constexpr Snippet kBuiltins[] = {
    {"Página", "Page#"}, {"Total de páginas", "TotalPages#"}, {"Número da linha", "Line#"},
    {"Data", "Date"},    {"Hora", "Time"},
};

} // namespace

ExpressionBuilder::ExpressionBuilder(const TemplateNeeds &needs, const QString &text, bool textTemplate,
                                     QWidget *parent)
    : QDialog(parent), m_textTemplate(textTemplate)
{
    setWindowTitle(QStringLiteral("Construtor de expressões"));
    resize(720, 480);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_edit = new QPlainTextEdit(split);
    m_edit->setObjectName(QStringLiteral("expressao"));
    m_edit->setPlainText(text);
    m_parts = new QTreeWidget(split);
    m_parts->setObjectName(QStringLiteral("partes"));
    m_parts->setHeaderLabel(QStringLiteral("Duplo clique insere no cursor"));
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("situacao"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Group items are enabled but not selectable and carry no insertion text, so double-clicking
    // one inserts nothing.
    auto group = [this](const QString &caption) {
        auto *item = new QTreeWidgetItem(m_parts, {caption});
        item->setFlags(Qt::ItemIsEnabled);
        return item;
    };
    auto leaf = [](QTreeWidgetItem *parent, const QString &caption, const QString &insert) {
        auto *item = new QTreeWidgetItem(parent, {caption});
        item->setData(0, kInsertRole, insert);
    };
    // One group per data set, and each field inserts the qualified name: set "clientes" with field
    // "nome" inserts "clientes.nome".
    for (auto it = needs.fields.cbegin(); it != needs.fields.cend(); ++it) {
        QTreeWidgetItem *set = group(it.key());
        for (const QString &f : it.value())
            leaf(set, f, it.key() + u'.' + f);
    }
    // The variables group appears only when the caller has variables, and they go in by their bare
    // names.
    if (!needs.callerVariables.isEmpty()) {
        QTreeWidgetItem *vars = group(QStringLiteral("Variáveis"));
        for (const QString &v : needs.callerVariables)
            leaf(vars, v, v);
    }
    QTreeWidgetItem *functions = group(QStringLiteral("Funções"));
    for (const Snippet &f : kFunctions)
        leaf(functions, QString::fromUtf8(f.caption), QString::fromUtf8(f.text));
    QTreeWidgetItem *builtins = group(QStringLiteral("Do relatório"));
    for (const Snippet &b : kBuiltins)
        leaf(builtins, QString::fromUtf8(b.caption), QString::fromUtf8(b.text));
    QTreeWidgetItem *operators = group(QStringLiteral("Operadores"));
    // Operators are padded with a space on each side so they do not run into the operands; inside
    // a text template insert trims that padding before bracketing.
    for (const char *op : {"+", "-", "*", "/", "&", "=", "<>", "<", "<=", ">", ">=", "and", "or", "not"})
        leaf(operators, QString::fromLatin1(op), u' ' + QString::fromLatin1(op) + u' ');
    m_parts->expandAll();

    connect(m_parts, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { insert(item); });
    connect(m_edit, &QPlainTextEdit::textChanged, this, &ExpressionBuilder::check);
    // Runs once before any edit so the label and the OK button already match the starting text.
    check();
}

QString ExpressionBuilder::text() const
{
    return m_edit->toPlainText();
}

QString ExpressionBuilder::problem() const
{
    // A text template is parsed even when empty, while a blank single expression counts as having
    // no problem.
    const QString t = text();
    try {
        if (m_textTemplate)
            report::TextTemplate::parse(t);
        else if (!t.trimmed().isEmpty())
            report::Expression::parse(t);
    } catch (const report::ExpressionError &e) {
        // The parser's position starts at 0 and the message shows it from 1, so an error at the
        // first character reads "posição 1".
        return QStringLiteral("%1 (posição %2)").arg(e.message()).arg(e.position() + 1);
    }
    return {};
}

// A field or function goes in at the cursor; in a text, between brackets
// unless the cursor already stands inside brackets.
void ExpressionBuilder::insert(QTreeWidgetItem *item)
{
    // A null item or a group item gives an empty piece and nothing is inserted.
    QString piece = item ? item->data(0, kInsertRole).toString() : QString();
    if (piece.isEmpty())
        return;
    QTextCursor cursor = m_edit->textCursor();
    if (m_textTemplate) {
        const QString before = text().left(cursor.position());
        // The cursor counts as inside brackets when the last '[' before it comes after the last
        // ']'. In "Total: [a" with the cursor at the end, '[' is at 7 and ']' at -1, so the piece
        // is not wrapped. With no bracket before the cursor both are -1, so the piece is wrapped.
        if (before.lastIndexOf(u'[') <= before.lastIndexOf(u']'))
            piece = u'[' + piece.trimmed() + u']';
    }
    // insertText replaces any selected text with the piece.
    cursor.insertText(piece);
    m_edit->setTextCursor(cursor);
    m_edit->setFocus();
}

void ExpressionBuilder::check()
{
    const QString why = problem();
    m_state->setText(why.isEmpty() ? QStringLiteral("Expressão válida.") : QStringLiteral("Expressão inválida: ") + why);
    m_state->setStyleSheet(why.isEmpty() ? QString() : QStringLiteral("QLabel { color: #b00000; }"));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(why.isEmpty());
}

} // namespace qv::ui
