/*
 * Finds the first row whose text in a given column begins with the typed text, case ignored, and
 * moves a grid's selection there.
 */
#include "ui/common/gridsearch.h"

#include <QTableView>

namespace qv::ui {

int firstRowStartingWith(const QAbstractItemModel &model, int column, const QString &text)
{
    if (column < 0 || text.isEmpty())
        return -1;
    // Rows scan from the top, so the earliest of several matches wins.
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.index(r, column).data(Qt::EditRole).toString().startsWith(text, Qt::CaseInsensitive))
            return r;
    return -1;
}

bool moveToPrefix(QTableView *grid, int column, const QString &text)
{
    const int row = firstRowStartingWith(*grid->model(), column, text);
    if (row < 0)
        return false;
    grid->selectRow(row);
    grid->scrollTo(grid->model()->index(row, column));
    return true;
}

} // namespace qv::ui
