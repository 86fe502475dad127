#pragma once
// The lookup picker: a small modal dialog over one list with a title bar and
// an exit image, an upper-case search box, a read-only grid read as it
// scrolls, search by prefix, title-click sorting, and a pick by double click
// or Enter (in the grid or in the search box). The list, its columns and
// where the pick goes are parameters; pickers::exams(), veterinarians() and
// plans() give the laboratory's configurations.
//
// Usage:
//   Picker picker(pickers::veterinarians(session, data::right::Cadastro),
//                 {[&](const data::Record &row) { crm->setText(row.value("C_MEDI").toString()); }}, this);
//   picker.exec();
#include "data/recordstore.h"
#include "data/session.h"
#include "ui/common/listscreen.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;

namespace qv::ui {

struct PickerConfig {
    QString title;
    ListSource source;               // the service's list, in its default order
    std::vector<ListColumn> columns; // shown, and the only ones sorted by
    QString searchLabel;
    QString hint;             // the line under the grid
    bool multiSelect = false; // several rows can be selected; a pick takes the current one
};

namespace pickers {

// Who opened an exam picker: the requisition forms (TFrmPegaExame), the
// budget screen (TFrmPegaExame1) or the exam-group editor (TFrmPegaExame2).
enum class ExamCaller { Requisition, Budget, GroupEditor };

// The session must outlive the picker; `right` is the caller's right.
PickerConfig exams(const data::Session &session, ExamCaller caller);
PickerConfig veterinarians(const data::Session &session, const char *right); // TFrmPegamedico
PickerConfig plans(const data::Session &session, const char *right);         // TFrmPegaconv

} // namespace pickers

// Where a pick goes. `picked` receives the picked row, every column of the
// table by its upper-case name; `left` (optional) runs when the picker is
// closed without a pick.
struct PickTarget {
    std::function<void(const data::Record &row)> picked;
    std::function<void()> left;
};

class Picker : public QDialog {
    Q_OBJECT
public:
    // Opens the list at the first row of the default order, with the search
    // box cleared and focused. Throws data::Refusal (no right) or DbError.
    Picker(PickerConfig config, PickTarget target, QWidget *parent = nullptr);

    // Shows a picker modally and gives back the picked row, if any. Database
    // failures are shown to the user.
    static std::optional<data::Record> choose(const PickerConfig &config, QWidget *parent);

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
