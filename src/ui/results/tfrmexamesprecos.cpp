/*
 * Shows every exam with four editable unit values in a RecordGrid. A row's changes are written
 * through the exam service when the grid leaves that row, and again when the dialog closes.
 * Sorting, by a clicked column title or by the search-column choice, goes through reload. reload
 * first stores the current row, re-reads only when that save succeeds, and keeps the same exam
 * current. m_order, m_ascending and m_clicked remember the last order that was read successfully,
 * and order() builds its lower-case text from them.
 */
#include "ui/results/tfrmexamesprecos.h"

#include "ui/common/casebox.h"
#include "ui/common/messages.h"
#include "ui/results/catalogwidgets.h"
#include "ui/results/recordgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

std::vector<GridColumn> priceColumns()
{
    using K = GridColumn::Kind;
    std::vector<GridColumn> columns = {{QStringLiteral("C_EXAME"), QStringLiteral("CÓDIGO"), K::Text, false, 0, -1, 70},
                                       {QStringLiteral("NOME"), QStringLiteral("DESCRIÇÃO"), K::Text, false, 0, -1, 260}};
    // n runs from 1 to 4, so CH1 gets the title VALOR US1 and CH4 gets VALOR US4.
    for (int n = 1; n <= 4; ++n)
        columns.push_back({QStringLiteral("CH%1").arg(n), QStringLiteral("VALOR US%1").arg(n), K::Number, true, 0, 2});
    return columns;
}

} // namespace

TFrmExamesPrecos::TFrmExamesPrecos(const data::Session &session, QWidget *parent)
    : QDialog(parent), m_service(session)
{
    setWindowTitle(QStringLiteral("CADASTRO DE EXAMES ( PREÇOS )"));
    auto *exit = toolButton(this, QStringLiteral("X"), QStringLiteral("Sair"));
    m_search = new CaseBox(CaseBox::Case::Upper, this);
    m_choice = new SearchColumnChoice(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Localizar"), this));
    top->addWidget(m_search, 1);
    top->addWidget(m_choice);
    top->addWidget(exit);
    m_grid = new RecordGrid(priceColumns(), QStringLiteral("C_EXAME"), this);

    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(m_grid, 1);
    resize(800, 600);

    // The row index from rowLeft goes straight to postRow, so the edits are stored before another
    // row becomes current.
    connect(m_grid, &RecordGrid::rowLeft, this, &TFrmExamesPrecos::postRow);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmExamesPrecos::sortByColumn);
    connect(m_search, &QLineEdit::textChanged, this, &TFrmExamesPrecos::search);
    // A new search column clears the box and sorts ascending by that field. clicked is false, so
    // order() then shows no direction.
    connect(m_choice, &SearchColumnChoice::changed, this, [this](const QString &field) {
        m_search->clear();
        reload(field, true, false);
    });
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);

    // The first read uses the default order NOME outside guarded, so a failure leaves the
    // constructor by exception.
    m_grid->setRows(m_service.unitRows(m_order));
}

QString TFrmExamesPrecos::order() const
{
    // Example: m_order CH2 after a title click with m_ascending false gives "ch2 desc". Before any
    // click it is just "nome".
    return m_order.toLower() + (!m_clicked ? QString() : m_ascending ? QStringLiteral(" asc") : QStringLiteral(" desc"));
}

void TFrmExamesPrecos::reload(const QString &column, bool ascending, bool clicked)
{
    // What was typed in the current row is stored before the rows are read
    // again.
    m_grid->commitEditor();
    // If the row's save fails, the re-read stops, so the typed values stay on screen instead of
    // being replaced.
    if (!postRow(m_grid->currentRow()))
        return;
    // The key is taken before setRows so the same exam is current again under the new order.
    const QVariant keep = m_grid->currentKey();
    if (guarded(this, [&] { m_grid->setRows(m_service.unitRows(column, ascending), keep); })) {
        // These change only after a successful read, so order() never describes rows that were not
        // loaded.
        m_order = column;
        m_ascending = ascending;
        m_clicked = clicked;
    }
}

bool TFrmExamesPrecos::postRow(int row)
{
    // No current row, or a row with no changes, counts as stored.
    if (row < 0 || !m_grid->isDirty(row))
        return true;
    return guarded(this, [&] {
        m_service.saveUnits(m_grid->key(row).toString(), m_grid->changes(row));
        // markSaved runs only after saveUnits returned, so a refused save leaves the row dirty and
        // it is sent again the next time the row is left.
        m_grid->markSaved(row);
    });
}

void TFrmExamesPrecos::sortByColumn(int column)
{
    const QString field = m_grid->field(column);
    // A column with no field name is ignored. Otherwise the direction for this click comes from
    // m_toggle.next().
    if (!field.isEmpty())
        reload(field, m_toggle.next(), true);
}

void TFrmExamesPrecos::search(const QString &text)
{
    // The chosen field is turned into its grid column index before the prefix search.
    moveToPrefix(m_grid, m_grid->column(m_choice->field()), text);
}

void TFrmExamesPrecos::done(int result)
{
    // The open editor is committed and the current row posted before closing. postRow's result is
    // not checked, so a refused save does not keep the dialog open.
    m_grid->commitEditor();
    postRow(m_grid->currentRow());
    QDialog::done(result);
}

} // namespace qv::ui
