/*
 * Adds three admin screens to the registry: the activity log, the settings and the backup. Each
 * opener builds its modal dialog on the stack inside guarded() and runs exec(), so the dialog
 * lives only for that call. The backup screen first builds the service login from the
 * configuration file and the current connection's host.
 */
#include "ui/admin/adminscreens.h"

#include "ui/admin/tfrmbackup.h"
#include "ui/admin/tfrmconfig.h"
#include "ui/admin/tfrmlogs.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"

namespace qv::ui {

void registerAdminScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmLogs, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmLogs form(context, parent);
            form.exec();
        });
    });
    registry.add(Screen::TFrmconfig, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmconfig form(context, parent);
            form.exec();
        });
    });
    registry.add(Screen::TFrmBackup, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            // The login is built on each open, so a change to the configuration file or to the
            // connection host is picked up the next time the screen opens.
            const data::ServiceLogin login =
                data::ServiceLogin::fromConfig(data::ConfigFile(), context.database().settings().host);
            TFrmBackup form(context, login, parent);
            form.exec();
        });
    });
}

} // namespace qv::ui
