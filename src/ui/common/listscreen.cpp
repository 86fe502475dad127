#include "ui/common/listscreen.h"

#include <algorithm>

#include "ui/common/casebox.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"

#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::ui {

bool SortToggle::next()
{
    m_lastAscending = !m_lastAscending;
    return m_lastAscending;
}

namespace {

// What the column's texts need, every row read (up to a thousand), not only
// those in view as resizeColumnsToContents measures.
int textWidth(const QTableView *grid, int column)
{
    const QAbstractItemModel *model = grid->model();
    const QFontMetrics metrics(grid->font());
    int widest = 0;
    for (int r = 0, rows = std::min(model->rowCount(), 1000); r < rows; ++r)
        widest = std::max(widest, metrics.horizontalAdvance(model->index(r, column).data().toString()));
    return widest + 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 4;
}

} // namespace

int wantedWidth(const QTableView *grid, int column)
{
    return std::max(grid->horizontalHeader()->sectionSizeHint(column), textWidth(grid, column));
}

void fitColumns(QTableView *grid, int stretchColumn)
{
    QHeaderView *header = grid->horizontalHeader();
    grid->setWordWrap(false); // one line a row; what does not fit ends in "…"
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    grid->resizeColumnsToContents();
    if (stretchColumn < 0 || stretchColumn >= header->count())
        return;
    // The name column keeps what its names need, up to half the grid, and at
    // least a quarter: when the other columns need more than the rest, the
    // widest of them give way (their long texts end in "…"), the narrow ones
    // keep their width.
    // (before the grid is laid out, its width less a frame and a scroll bar)
    const int width = std::max(grid->viewport()->width(), grid->width() - 2 * grid->frameWidth()
                                                              - grid->verticalScrollBar()->sizeHint().width());
    const int names = std::min(wantedWidth(grid, stretchColumn), width / 2);
    std::vector<int> others;
    for (int c = 0; c < header->count(); ++c)
        if (c != stretchColumn && !header->isSectionHidden(c))
            others.push_back(header->sectionSize(c));
    const int room = std::min(width * 3 / 4, width - names);
    int total = 0;
    for (int w : others)
        total += w;
    if (total > room && !others.empty()) {
        std::sort(others.begin(), others.end());
        // the largest cap with sum(min(w, cap)) <= room
        int cap = others.back();
        int below = 0;
        for (size_t i = 0; i < others.size(); ++i) {
            const int rest = int(others.size() - i);
            const int even = (room - below) / rest;
            if (even <= others[i]) {
                cap = std::max(even, header->minimumSectionSize() * 3);
                break;
            }
            below += others[i];
        }
        // a column gives way down to its title, never cutting it
        for (int c = 0; c < header->count(); ++c)
            if (c != stretchColumn && header->sectionSize(c) > cap)
                header->resizeSection(c, std::max(cap, header->sectionSizeHint(c)));
    }
    header->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
}

ListScreen::ListScreen(ListSource source, std::vector<ListColumn> columns, QWidget *parent, QString stretchField)
    : QWidget(parent), m_source(std::move(source)), m_columns(std::move(columns)),
      m_stretchField(std::move(stretchField))
{
    m_search = new CaseBox(CaseBox::Case::Upper, this);
    m_search->setPlaceholderText(QStringLiteral("Localizar"));
    m_grid = new QTableView(this);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setItemDelegate(new ValueDelegate(m_grid));
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->installEventFilter(this);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_search);
    box->addWidget(m_grid);

    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &t) { guarded(this, [&] { searchPrefix(t); }); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded(this, [&] { sortByColumn(column); }); });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &) {
        const QVariant key = currentKey();
        if (key.isValid())
            Q_EMIT openRequested(key);
    });
    // Rows above those read come in as the grid reaches its top; rows below
    // come through the model's fetchMore() as it reaches its bottom.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == m_grid->verticalScrollBar()->minimum())
            guarded(this, [&] { readEarlier(); });
    });
}

void ListScreen::readEarlier()
{
    if (!m_model || !m_model->canFetchEarlier())
        return;
    const int added = m_model->fetchEarlier();
    if (added > 0)
        m_grid->scrollTo(m_model->index(added, 0), QAbstractItemView::PositionAtTop);
}

void ListScreen::adopt(std::unique_ptr<data::ListModel> model)
{
    data::ListModel *old = m_model;
    m_model = model.release();
    m_model->setParent(this);
    m_grid->setModel(m_model);
    delete old;
    if (!m_searchField.isEmpty())
        m_model->setSearchColumn(m_searchField);
    m_searchField = m_model->searchColumn();
    showColumns();
    Q_EMIT modelReset();
}

void ListScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_model) // the grid has its real width now
        fitColumns(m_grid, m_model->column(m_stretchField.isEmpty() ? m_searchField : m_stretchField));
}

void ListScreen::showColumns()
{
    // Only the listed columns are shown, with their titles, in their order.
    QHeaderView *header = m_grid->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    int visual = 0;
    for (const ListColumn &col : m_columns) {
        const int c = m_model->column(col.field);
        if (c < 0)
            continue;
        m_grid->setColumnHidden(c, false);
        m_model->setHeaderData(c, Qt::Horizontal, col.title);
        header->moveSection(header->visualIndex(c), visual++);
    }
    fitColumns(m_grid, m_model->column(m_stretchField.isEmpty() ? m_searchField : m_stretchField));
}

void ListScreen::reload()
{
    const QVariant keep = currentKey();
    if (!m_model) {
        adopt(m_source());
        selectRow(0);
        return;
    }
    // Read again around the row, with the page above it, so the grid does
    // not sit at its top (where it would read the rows above while the row
    // is being selected).
    m_model->reloadAt(keep);
    m_grid->resizeColumnsToContents();
    fitColumns(m_grid, m_model->column(m_stretchField.isEmpty() ? m_searchField : m_stretchField));
    const int row = m_model->rowOfKey(keep);
    selectRow(row >= 0 ? row : 0);
}

void ListScreen::sortBy(const QString &field, bool ascending)
{
    if (!m_model)
        reload();
    // The selection follows its row into the new order.
    const QVariant keep = currentKey();
    m_model->sortBy(field, ascending);
    // a row beyond the first page is read around, with the page above it,
    // so that rows coming in above do not push it out of view
    if (!keep.isValid() || !selectKey(keep))
        selectRow(0);
}

QString ListScreen::orderClause() const
{
    if (!m_model)
        return {};
    const QString column = m_model->orderColumn().toLower();
    if (!m_sorted)
        return column;
    return column + (m_model->ascending() ? QStringLiteral(" asc") : QStringLiteral(" desc"));
}

void ListScreen::selectRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    // The row found replaces the selection, also in grids that let the
    // person select several rows.
    // by a column shown: the grid does not scroll to a hidden one
    const QHeaderView *header = m_grid->horizontalHeader();
    int column = 0;
    for (int v = header->count() - 1; v >= 0; --v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            column = header->logicalIndex(v);
    const QModelIndex at = m_model->index(row, column);
    m_grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(at);
}

QVariant ListScreen::currentKey() const
{
    const QModelIndex idx = m_grid->currentIndex();
    if (!m_model || !idx.isValid())
        return {};
    return m_model->key(idx.row());
}

bool ListScreen::selectKey(const QVariant &key)
{
    if (!m_model)
        return false;
    int row = m_model->rowOfKey(key);
    if (row < 0)
        m_model->reloadAt(key); // with the page above it
    row = m_model->rowOfKey(key);
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

bool ListScreen::searchPrefix(const QString &text)
{
    if (!m_model)
        return false;
    int row = m_model->locate(text);
    if (row < 0)
        return false;
    // Moved to a row not read yet: a page above it comes in at once, so the
    // rows before it are there to scroll to.
    if (row == 0 && m_model->canFetchEarlier())
        row += m_model->fetchEarlier();
    selectRow(row);
    return true;
}

void ListScreen::setSearchField(const QString &field)
{
    m_searchField = field.toUpper();
    if (m_model)
        m_model->setSearchColumn(m_searchField);
}

void ListScreen::sortByColumn(int column)
{
    if (!m_model)
        return;
    const QString field = m_model->field(column);
    // Only a column the screen lists can be sorted by.
    bool known = false;
    for (const ListColumn &col : m_columns)
        known = known || col.field.compare(field, Qt::CaseInsensitive) == 0;
    if (!known)
        return;
    sortBy(field, m_toggle.next());
    m_sorted = true;
}

int ListScreen::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

QVariant ListScreen::value(int row, const QString &field) const
{
    return m_model ? m_model->value(row, field) : QVariant();
}

std::optional<data::Record> ListScreen::currentRecord() const
{
    const QModelIndex idx = m_grid->currentIndex();
    if (!m_model || !idx.isValid())
        return std::nullopt;
    return m_model->record(idx.row());
}

bool ListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QVariant k = currentKey();
            if (k.isValid())
                Q_EMIT openRequested(k);
            return true;
        }
        if (key == Qt::Key_Up && m_grid->currentIndex().row() == 0)
            guarded(this, [&] { readEarlier(); });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qv::ui
