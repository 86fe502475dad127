// The desktop application: Portuguese dialog texts, splash, main window,
// connection, login, event loop.
#include "data/configfile.h"
#include "data/connection.h"
#include "ui/allscreens.h"
#include "ui/common/appcontext.h"
#include "ui/common/formboxes.h"
#include "ui/common/termination.h"
#include "ui/common/translation.h"
#include "ui/shell/tfrmprinc.h"
#include "ui/shell/tfrmsplash.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qv::ui::TTraducao::useApplicationDates();
    QApplication app(argc, argv);
    qv::ui::TTraducao::ChangeValues();
    QApplication::setApplicationName(QStringLiteral("quorvane"));
    // Alt with a letter no button takes never types into a box
    qv::ui::keepAltKeysOutEverywhere(&app);
    // every window's buttons take the focus, answer Enter and have a key
    qv::ui::keyboardRuleEverywhere(&app);

    auto *splash = new qv::ui::TFrmSplash;
    splash->show();
    app.processEvents();

    qv::ui::registerAllScreens();
    qv::data::Database database;
    qv::ui::AppContext context(database);
    qv::ui::TFrmPrinc main(context, qv::data::ConfigFile());
    if (!main.connectDatabase()) {
        delete splash;
        return 0;
    }
    // From here on SIGTERM closes the windows and ends the loop; the
    // connection closes after them, when `database` goes.
    qv::ui::TerminationWatcher termination;
    main.showMaximized();
    const bool in = main.runLogin(splash);
    splash->hide();
    delete splash;
    if (!in || termination.requested())
        return 0;
    return app.exec();
}
