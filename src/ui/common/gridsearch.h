#pragma once
// The incremental search of the lists and grids: the first row whose column
// text begins with what was typed (case ignored).
#include <QString>

class QAbstractItemModel;
class QTableView;

namespace qv::ui {

// The row, or -1 when there is none (or no text or column).
int firstRowStartingWith(const QAbstractItemModel &model, int column, const QString &text);
// Selects and shows that row in the grid; false when there is none (the
// selection then stays where it was).
bool moveToPrefix(QTableView *grid, int column, const QString &text);

} // namespace qv::ui
