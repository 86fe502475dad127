#pragma once
// An editable grid of rows, as the layout editor and the price grid use: one
// row per record, some columns read-only, text cells limited to their
// column's width, number cells shown in the locale. What is typed stays in
// the grid until the screen stores the row, which it does when the grid
// leaves the row (rowLeft) and at its own buttons. Only the cells typed into
// are handed back, so a value the grid merely shows is never rewritten.
#include "data/recordstore.h"

#include <QTableView>
#include <vector>

class QStandardItemModel;

namespace qv::ui {

struct GridColumn {
    enum class Kind { Text, Number, Integer };
    QString field;
    QString title;
    Kind kind = Kind::Text;
    bool editable = true;
    int maxLength = 0; // text: characters; 0 = no limit
    int decimals = -1; // number: decimals shown; -1 = as stored
    int width = 0;     // pixels; 0 = the grid's default
};

class RecordGrid : public QTableView {
    Q_OBJECT
public:
    RecordGrid(std::vector<GridColumn> columns, QString keyField, QWidget *parent = nullptr);

    // Shows the rows (each a record holding the key and the columns); the
    // selection moves to `select` when listed, else to the first row.
    void setRows(const std::vector<data::Record> &rows, const QVariant &select = QVariant());
    int rowTotal() const;
    QVariant key(int row) const;
    int currentRow() const;
    QVariant currentKey() const;
    bool selectKey(const QVariant &key);
    int column(const QString &field) const;
    QString field(int column) const;

    QString cellText(int row, const QString &field) const;
    // What typing into a cell does (for the screens' tests and paste).
    void setCellText(int row, const QString &field, const QString &text);

    bool isDirty(int row) const;
    // The typed cells of the row as column values. Throws data::Refusal
    // naming the column when a number cell holds text.
    data::Record changes(int row) const;
    // The row was stored: its cells are no longer typed changes.
    void markSaved(int row);
    // Ends an open cell editor, keeping what was typed in it.
    void commitEditor();

Q_SIGNALS:
    // The current row moved away from `row`, which holds typed changes.
    void rowLeft(int row);

private:
    QString shown(const GridColumn &col, const QVariant &value) const;
    std::vector<GridColumn> m_columns;
    QString m_keyField;
    QStandardItemModel *m_model;
    bool m_loading = false;
};

} // namespace qv::ui
