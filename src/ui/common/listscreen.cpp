#include "ui/common/listscreen.h"

#include "data/errors.h"
#include "ui/common/casebox.h"
#include "ui/common/gridsearch.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::ui {

QString SortToggle::next()
{
    m_lastAscending = !m_lastAscending;
    return m_lastAscending ? QStringLiteral(" asc") : QStringLiteral(" desc");
}

ListScreen::ListScreen(QSqlDatabase db, QString baseSql, std::vector<ListColumn> columns, QString searchField,
                       QString keyField, QWidget *parent)
    : QWidget(parent), m_db(std::move(db)), m_baseSql(std::move(baseSql)), m_columns(std::move(columns)),
      m_searchField(std::move(searchField)), m_keyField(std::move(keyField))
{
    m_search = new CaseBox(CaseBox::Case::Upper, this);
    m_search->setPlaceholderText(QStringLiteral("Localizar"));
    m_grid = new QTableView(this);
    m_model = new QSqlQueryModel(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->installEventFilter(this);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_search);
    box->addWidget(m_grid);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) { searchPrefix(t); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListScreen::sortByColumn);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &) {
        const QVariant key = currentKey();
        if (key.isValid())
            Q_EMIT openRequested(key);
    });
}

int ListScreen::fieldIndex(const QString &field) const
{
    return m_model->record().indexOf(field);
}

void ListScreen::reload(const QString &orderField)
{
    if (!orderField.isEmpty())
        m_order = orderField;
    const QVariant keep = currentKey();
    QString sql = m_baseSql;
    // "Select * from t" reads only what the grid needs: wide memo columns
    // make reading a whole catalog several times slower.
    static const QRegularExpression selectAll(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = selectAll.match(sql);
    if (m.hasMatch()) {
        QStringList fields{m_keyField, m_searchField};
        for (const ListColumn &col : m_columns)
            fields << col.field;
        fields.removeDuplicates();
        fields.removeAll(QString());
        sql = QStringLiteral("select ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" from ")
            + sql.mid(m.capturedEnd());
    }
    if (!m_order.isEmpty())
        sql += QStringLiteral(" order by ") + m_order;
    QSqlQuery q(m_db);
    q.setForwardOnly(false);
    if (!q.exec(sql))
        throw data::DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    m_model->setQuery(std::move(q));
    while (m_model->canFetchMore())
        m_model->fetchMore();
    // Only the listed columns are shown, with their titles, in their order.
    const QSqlRecord rec = m_model->record();
    for (int c = 0; c < rec.count(); ++c)
        m_grid->setColumnHidden(c, true);
    int visual = 0;
    for (const ListColumn &col : m_columns) {
        const int c = rec.indexOf(col.field);
        if (c < 0)
            continue;
        m_grid->setColumnHidden(c, false);
        m_model->setHeaderData(c, Qt::Horizontal, col.title);
        const int from = m_grid->horizontalHeader()->visualIndex(c);
        m_grid->horizontalHeader()->moveSection(from, visual++);
    }
    if (!keep.isValid() || !selectKey(keep))
        if (m_model->rowCount() > 0)
            m_grid->selectRow(0);
}

QVariant ListScreen::currentKey() const
{
    const QModelIndex idx = m_grid->currentIndex();
    const int c = fieldIndex(m_keyField);
    if (!idx.isValid() || c < 0)
        return {};
    return m_model->data(m_model->index(idx.row(), c));
}

bool ListScreen::selectKey(const QVariant &key)
{
    const int c = fieldIndex(m_keyField);
    if (c < 0)
        return false;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->data(m_model->index(r, c)) == key) {
            m_grid->selectRow(r);
            return true;
        }
    }
    return false;
}

bool ListScreen::searchPrefix(const QString &text)
{
    return moveToPrefix(m_grid, fieldIndex(m_searchField), text);
}

void ListScreen::sortByColumn(int column)
{
    const QString field = m_model->record().fieldName(column);
    // Only a column the screen lists can be pasted into the order clause.
    bool known = false;
    for (const ListColumn &col : m_columns)
        known = known || col.field.compare(field, Qt::CaseInsensitive) == 0;
    if (!known)
        return;
    reload(field.toLower() + m_toggle.next());
}

void ListScreen::setSearchField(const QString &field)
{
    m_searchField = field;
}

int ListScreen::rowCount() const
{
    return m_model->rowCount();
}

QVariant ListScreen::value(int row, const QString &field) const
{
    return m_model->data(m_model->index(row, fieldIndex(field)));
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
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qv::ui
