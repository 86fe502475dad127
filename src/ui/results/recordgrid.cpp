/*
 * Implements RecordGrid, a QTableView over a QStandardItemModel with one column per GridColumn.
 * setRows fills it with display text and stores each row's key on column 0. Every cell the user
 * changes afterwards gets a "typed" flag. changes() turns the typed cells of a row into a Record
 * of typed values, and markSaved clears the flags. The m_loading flag suppresses the typed marking
 * and the rowLeft signal while the grid itself changes cells or rows. rowLeft fires when the
 * current row moves away from a row that has typed cells, so the owner can save it.
 */
#include "ui/results/recordgrid.h"

#include "ui/common/numbers.h"

#include "ui/common/bindings.h"
#include "ui/results/catalogwidgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace qv::ui {

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;   // on column 0: the row's key
constexpr int kTypedRole = Qt::UserRole + 2; // on a cell: typed since shown

// Cell editors limited to the column's width.
class CellDelegate : public QStyledItemDelegate {
public:
    // Holds a reference to the grid's m_columns; the delegate is owned by the grid, so the vector
    // outlives it.
    CellDelegate(const std::vector<GridColumn> &columns, QObject *parent)
        : QStyledItemDelegate(parent), m_columns(columns)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A maxLength of 0 or less means no limit.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && m_columns[size_t(index.column())].maxLength > 0)
            line->setMaxLength(m_columns[size_t(index.column())].maxLength);
        return editor;
    }

private:
    const std::vector<GridColumn> &m_columns;
};

} // namespace

RecordGrid::RecordGrid(std::vector<GridColumn> columns, QString keyField, QWidget *parent)
    : QTableView(parent), m_columns(std::move(columns)), m_keyField(std::move(keyField))
{
    m_model = new QStandardItemModel(0, int(m_columns.size()), this);
    for (int c = 0; c < int(m_columns.size()); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, m_columns[size_t(c)].title);
    setModel(m_model);
    for (int c = 0; c < int(m_columns.size()); ++c)
        if (m_columns[size_t(c)].width > 0)
            setColumnWidth(c, m_columns[size_t(c)].width);
    setItemDelegate(new CellDelegate(m_columns, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a selected cell start editing it.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);

    // itemChanged fires for every role, including kTypedRole itself. The m_loading guard stops
    // setting the flag from re-entering this handler. setCellText also passes through here, so
    // text set from code counts as typed and appears in changes().
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (!m_loading && !item->data(kTypedRole).toBool()) {
            m_loading = true; // setData below changes the item again
            item->setData(true, kTypedRole);
            m_loading = false;
        }
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Fires only for a real row change off a dirty row, and not while setRows or
                // markSaved run.
                if (!m_loading && previous.isValid() && current.row() != previous.row() && isDirty(previous.row()))
                    Q_EMIT rowLeft(previous.row());
            });
}

QString RecordGrid::shown(const GridColumn &col, const QVariant &value) const
{
    // Number cells hold formatted text, for example "12.50" with 2 decimals, not the raw value;
    // nulls show as empty.
    if (col.kind == GridColumn::Kind::Number && !value.isNull())
        return numberText(value, col.decimals);
    return value.isNull() ? QString() : value.toString();
}

void RecordGrid::setRows(const std::vector<data::Record> &rows, const QVariant &select)
{
    // The flag covers setRowCount(0) too, whose current-row change must not emit rowLeft for rows
    // being discarded.
    m_loading = true;
    m_model->setRowCount(0);
    for (const data::Record &r : rows) {
        QList<QStandardItem *> items;
        for (const GridColumn &col : m_columns) {
            auto *item = new QStandardItem(shown(col, r.value(col.field)));
            if (col.kind != GridColumn::Kind::Text)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!col.editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            items << item;
        }
        // The key sits only on the first column, so the grid needs at least one column.
        items.first()->setData(r.value(m_keyField), kKeyRole);
        m_model->appendRow(items);
    }
    m_loading = false;
    // When `select` is invalid or matches no key, the first row is selected instead.
    if (!selectKey(select) && m_model->rowCount() > 0)
        selectRow(0);
}

int RecordGrid::rowTotal() const
{
    return m_model->rowCount();
}

QVariant RecordGrid::key(int row) const
{
    return m_model->index(row, 0).data(kKeyRole);
}

int RecordGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

QVariant RecordGrid::currentKey() const
{
    const int row = currentRow();
    return row >= 0 ? key(row) : QVariant();
}

// An invalid key never matches. Otherwise the first row with an equal key is selected and scrolled
// into view.
bool RecordGrid::selectKey(const QVariant &k)
{
    if (!k.isValid())
        return false;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (key(r) == k) {
            selectRow(r);
            scrollTo(m_model->index(r, 0));
            return true;
        }
    }
    return false;
}

// The field name is matched ignoring case. An unknown field gives -1, for which cellText returns
// an empty string and setCellText changes nothing.
int RecordGrid::column(const QString &field) const
{
    for (int c = 0; c < int(m_columns.size()); ++c)
        if (m_columns[size_t(c)].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString RecordGrid::field(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].field : QString();
}

QString RecordGrid::cellText(int row, const QString &field) const
{
    return m_model->index(row, column(field)).data(Qt::EditRole).toString();
}

void RecordGrid::setCellText(int row, const QString &field, const QString &text)
{
    m_model->setData(m_model->index(row, column(field)), text, Qt::EditRole);
}

bool RecordGrid::isDirty(int row) const
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->index(row, c).data(kTypedRole).toBool())
            return true;
    return false;
}

data::Record RecordGrid::changes(int row) const
{
    data::Record out;
    for (int c = 0; c < int(m_columns.size()); ++c) {
        const QModelIndex idx = m_model->index(row, c);
        if (!idx.data(kTypedRole).toBool())
            continue;
        const GridColumn &col = m_columns[size_t(c)];
        // Only cells flagged as typed are read, and their text is trimmed. An empty cell becomes a
        // null QVariant of the column's type, so the field is cleared rather than dropped.
        const QString text = idx.data(Qt::EditRole).toString().trimmed();
        switch (col.kind) {
        case GridColumn::Kind::Text:
            out.insert(col.field, text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text));
            break;
        case GridColumn::Kind::Number: {
            if (text.isEmpty()) {
                out.insert(col.field, QVariant(QMetaType(QMetaType::Double)));
                break;
            }
            const auto v = Bindings::parseNumber(text);
            if (!v)
                throw data::Refusal(QStringLiteral("O campo \"%1\" precisa de um número.").arg(col.title));
            out.insert(col.field, *v);
            break;
        }
        case GridColumn::Kind::Integer: {
            if (text.isEmpty()) {
                out.insert(col.field, QVariant(QMetaType(QMetaType::Int)));
                break;
            }
            bool ok = false;
            const int v = text.toInt(&ok);
            if (!ok)
                throw data::Refusal(QStringLiteral("O campo \"%1\" precisa de um número inteiro.").arg(col.title));
            out.insert(col.field, v);
            break;
        }
        }
    }
    return out;
}

void RecordGrid::markSaved(int row)
{
    // Guarded so that clearing the flags does not mark the cells as typed again through
    // itemChanged.
    m_loading = true;
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_model->setData(m_model->index(row, c), false, kTypedRole);
    m_loading = false;
}

// Pushes the text of an open cell editor into the model, so changes() sees it before a save. The
// editor is taken to be the focused widget, so nothing is committed when focus is elsewhere.
void RecordGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = QApplication::focusWidget();
    if (editor && isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace qv::ui
