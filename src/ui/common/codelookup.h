#pragma once
// A code box with its list: F2 opens the list, and a code typed and left
// brings its name, or is said to be unknown with the cursor kept in the box
// for another try. Drop-downs open their list with F2 too.
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace qv::ui {

struct CodeLookup {
    QLineEdit *code = nullptr;
    // Where the name shows; none when the screen shows it otherwise.
    QLineEdit *name = nullptr;
    // F2: opens the list (the pick goes into the box).
    std::function<void()> pick;
    // The name of a code typed, nothing when no row has it; may throw
    // (shown as the screen shows every refusal).
    std::function<std::optional<QString>(const QString &)> find;
    // What an unknown code is told, "%1" the code.
    QString unknown;
    // Whether leaving the box now asks for the code at all (a screen that
    // is not taking a code, or the person went to "Cancelar"); always when
    // not given. Asked once the focus has moved on.
    std::function<bool()> wanted;
};

// Watches `lookup.code` for F2 and for the person leaving it (Tab, a click, a
// shortcut; not another window taking the focus). `owner` shows the
// messages.
void attachLookup(QWidget *owner, CodeLookup lookup);
// F2 in each of these drop-downs opens its list.
void openListOnF2(std::initializer_list<QComboBox *> boxes);

} // namespace qv::ui
