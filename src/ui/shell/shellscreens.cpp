/*
 * Adds two screens to the registry. The users form is built on the context's session and runs
 * inside guarded, so its errors are shown to the person. The database path dialog quits the
 * application when it is accepted.
 */
#include "ui/shell/shellscreens.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/shell/tfrmcaminhobanco.h"
#include "ui/shell/tfrmsenhas.h"

#include <QApplication>

namespace qv::ui {

void registerShellScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmSenhas, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmSenhas form(context.session(), parent);
            form.exec();
        });
    });
    registry.add(Screen::TfrmCaminhoBanco, [](QWidget *parent, AppContext &) {
        TfrmCaminhoBanco dialog(data::ConfigFile(), parent);
        // The dialog is accepted only after the file was written, so quitting here is what makes
        // the new values apply at the next start.
        if (dialog.exec() == QDialog::Accepted)
            qApp->quit();
    });
}

} // namespace qv::ui
