#pragma once
// The lookup picker: a small modal dialog over one table with a title bar and
// an exit image, an upper-case search box, a read-only grid of the whole
// table, incremental search by prefix, title-click sorting, and a pick by
// double click or Enter. The table, its columns and where the pick goes are
// parameters; pickers::exams(), veterinarians() and plans() give the
// laboratory's configurations.
//
// Usage:
//   Picker picker(db, pickers::veterinarians(),
//                 {[&](const data::Record &row) { crm->setText(row.value("C_MEDI").toString()); }}, this);
//   picker.exec();
#include "data/recordstore.h"
#include "ui/common/listscreen.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;

namespace qv::ui {

struct PickerConfig {
    QString title;
    QString table;                   // the query is "Select * from " + table
    QString order;                   // column of the default order
    std::vector<ListColumn> columns; // shown, and the only ones sorted by
    QString searchField;             // column the search box matches
    QString keyField;                // column that identifies a row
    QString searchLabel;
    QString hint;             // the line under the grid
    bool multiSelect = false; // several rows can be selected; a pick takes the current one
};

namespace pickers {

// Who opened an exam picker: the requisition forms (TFrmPegaExame), the
// budget screen (TFrmPegaExame1) or the exam-group editor (TFrmPegaExame2).
enum class ExamCaller { Requisition, Budget, GroupEditor };

PickerConfig exams(ExamCaller caller);
PickerConfig veterinarians(); // TFrmPegamedico
PickerConfig plans();         // TFrmPegaconv

} // namespace pickers

// Where a pick goes. `picked` receives the picked row, every column of the
// table by its upper-case name; `left` (optional) runs when the picker is
// closed without a pick.
struct PickTarget {
    std::function<void(const data::Record &row)> picked;
    std::function<void()> left;
};

// The current row of a list, every column by its upper-case name (text
// blobs as text); nothing when no row is current.
std::optional<data::Record> currentRecord(const ListScreen &list);

class Picker : public QDialog {
    Q_OBJECT
public:
    // Opens the query at the first row of the default order, with the search
    // box cleared and focused. Throws data::DbError when the query fails.
    Picker(QSqlDatabase db, PickerConfig config, PickTarget target, QWidget *parent = nullptr);

    // Shows a picker modally and gives back the picked row, if any. Database
    // failures are shown to the user.
    static std::optional<data::Record> choose(QSqlDatabase db, const PickerConfig &config, QWidget *parent);

    ListScreen *list() const { return m_list; }
    const PickerConfig &config() const { return m_config; }
    bool hasPicked() const { return m_picked; }

    // The current row goes to the target and the picker closes; false when
    // no row is current.
    bool pickCurrent();
    // The exit image: closes without a pick.
    void leave();

    void done(int result) override;

private:
    PickerConfig m_config;
    PickTarget m_target;
    ListScreen *m_list;
    bool m_picked = false;
    bool m_finished = false;
};

} // namespace qv::ui
