#pragma once
// The standard dialog texts in Portuguese. ChangeValues() runs once, before
// any window exists: it loads Qt's own Portuguese texts (file dialogs, edit
// menus) and fixes the titles and buttons every message box of the program
// uses.
#include <QString>

namespace qv::ui {

enum class StandardText {
    WarningTitle, ErrorTitle, InformationTitle, ConfirmTitle,
    Yes, No, Ok, Cancel, Help, HelpTitle, Abort, Retry, Ignore, All, NoToAll, YesToAll, Close,
};

class TTraducao {
public:
    // Before the application object exists: dates that Qt's own dialogs
    // take from the environment (the file dialog's "Data de modificação")
    // follow the application's language, whatever the session's locale.
    static void useApplicationDates();
    static void ChangeValues();
    static QString text(StandardText which);
};

} // namespace qv::ui
