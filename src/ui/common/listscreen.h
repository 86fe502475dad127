#pragma once
// The list pattern shared by registries and pickers: a read-only grid over a
// list a service hands out (data::ListModel), a search box that moves to the
// first row whose search column begins with the typed text, a column-title
// click that re-sorts (ascending on the first click, then alternating on
// every click, whichever column), and a double click or Enter that asks to
// open the row.
//
// The list is read a page at a time as the grid scrolls, both ways, and the
// search is answered by the database; the screen only names columns the
// service lists.
#include "data/listmodel.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QTableView;

namespace qv::ui {

struct ListColumn {
    QString field; // column of the list
    QString title; // grid title
};

// Opens the list (the service checks the user's right). Throws Refusal or
// DbError.
using ListSource = std::function<std::unique_ptr<data::ListModel>()>;

// The title-click toggle: the first sort is ascending, each later one reverses.
class SortToggle {
public:
    // True (ascending) or false for the next click, and flips.
    bool next();
    void reset() { m_lastAscending = false; }

private:
    bool m_lastAscending = false;
};

// Sizes a grid's columns to their content and gives the spare width to
// `stretchColumn` (a model column; -1 for none), so no empty column is left
// at the right and no name or telephone number is cut.
void fitColumns(QTableView *grid, int stretchColumn);
// The width a column needs for its title and its texts (every row read).
int wantedWidth(const QTableView *grid, int column);

class ListScreen : public QWidget {
    Q_OBJECT
public:
    // searchField: what the search box matches (the service's own when
    // empty); stretchField: the column that takes the spare width (the search
    // column when empty). Nothing is read before the first reload().
    ListScreen(ListSource source, std::vector<ListColumn> columns, QWidget *parent = nullptr,
               QString stretchField = QString());

    // Reads the list (opening it the first time), keeping the selected key
    // when it is still there. Throws Refusal or DbError.
    void reload();
    // Re-reads the list in the order of this column (one of the listed
    // columns or the key). Throws Refusal or DbError.
    void sortBy(const QString &field, bool ascending);
    // The key of the selected row, or an invalid QVariant.
    QVariant currentKey() const;
    // Selects the row with this key (reading as far as needed); false when
    // not listed.
    bool selectKey(const QVariant &key);
    // Moves to the first row whose search column begins with text; false
    // when none does (the selection stays).
    bool searchPrefix(const QString &text);
    // The column the search box matches from now on.
    void setSearchField(const QString &field);
    // Clicking the title of grid column `column` (a model column).
    void sortByColumn(int column);

    int rowCount() const;
    QVariant value(int row, const QString &field) const;
    // The current row, every column by its upper-case name.
    std::optional<data::Record> currentRecord() const;
    QLineEdit *searchBox() const { return m_search; }
    QTableView *grid() const { return m_grid; }
    // Null before the first reload().
    data::ListModel *model() const { return m_model; }
    // "nome", "nome asc", "c_exame desc": the current order as the title
    // clicks left it (no direction before the first click).
    QString orderClause() const;

Q_SIGNALS:
    void openRequested(const QVariant &key);
    // A new model was set (column delegates go on again).
    void modelReset();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void adopt(std::unique_ptr<data::ListModel> model);
    void showColumns();
    void selectRow(int row);
    void readEarlier();
    ListSource m_source;
    std::vector<ListColumn> m_columns;
    QString m_stretchField;
    QString m_searchField;
    bool m_sorted = false;
    SortToggle m_toggle;
    QLineEdit *m_search;
    QTableView *m_grid;
    data::ListModel *m_model = nullptr; // a child of the screen
};

} // namespace qv::ui
