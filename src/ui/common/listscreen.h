#pragma once
// The list pattern shared by registries and pickers: a read-only grid over one
// query of a whole table, a search box that moves to the first row whose
// search column begins with the typed text, a column-title click that
// re-sorts (ascending on the first click, then alternating on every click,
// whichever column), and a double click or Enter that asks to open the row.
//
// Only the column names given to the constructor are ever pasted into the
// SQL; the search text is matched in memory.
#include <QSqlDatabase>
#include <QVariant>
#include <QWidget>
#include <vector>

class QLineEdit;
class QSqlQueryModel;
class QTableView;

namespace qv::ui {

struct ListColumn {
    QString field; // column of the query
    QString title; // grid title
};

// The title-click toggle: the first sort is ascending, each later one reverses.
class SortToggle {
public:
    // " asc" or " desc" for the next click, and flips.
    QString next();
    void reset() { m_lastAscending = false; }

private:
    bool m_lastAscending = false;
};

class ListScreen : public QWidget {
    Q_OBJECT
public:
    // baseSql: "Select * from tabela"; searchField and keyField: among the
    // query's columns (they need not be shown). A "Select * from" query reads
    // only the listed, key and search columns.
    ListScreen(QSqlDatabase db, QString baseSql, std::vector<ListColumn> columns, QString searchField,
               QString keyField, QWidget *parent = nullptr);

    // Runs the query again, in the given order ("" keeps the current one),
    // keeping the selected key when it is still there. Throws DbError.
    void reload(const QString &orderField = QString());
    // The key of the selected row, or an invalid QVariant.
    QVariant currentKey() const;
    // Selects the row with this key; false when not listed.
    bool selectKey(const QVariant &key);
    // Moves to the first row whose search column begins with text (case
    // ignored); false when none does.
    bool searchPrefix(const QString &text);
    // The column the search box matches from now on (next reload() reads it).
    void setSearchField(const QString &field);
    // Clicking the title of grid column `column`.
    void sortByColumn(int column);

    int rowCount() const;
    QVariant value(int row, const QString &field) const;
    QLineEdit *searchBox() const { return m_search; }
    QTableView *grid() const { return m_grid; }
    QString orderClause() const { return m_order; }

Q_SIGNALS:
    void openRequested(const QVariant &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int fieldIndex(const QString &field) const;
    QSqlDatabase m_db;
    QString m_baseSql;
    std::vector<ListColumn> m_columns;
    QString m_searchField;
    QString m_keyField;
    QString m_order;
    SortToggle m_toggle;
    QLineEdit *m_search;
    QTableView *m_grid;
    QSqlQueryModel *m_model;
};

} // namespace qv::ui
