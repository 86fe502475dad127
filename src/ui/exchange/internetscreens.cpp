/*
 * Registers TFrmInternet: each time it is opened, it is built from the context's session and run
 * modally inside guarded, which receives any exception the constructor throws.
 */
#include "ui/exchange/internetscreens.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/exchange/tfrminternet.h"

namespace qv::ui {

void registerInternetScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmInternet, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmInternet screen(context.session(), parent);
            screen.exec();
        });
    });
}

} // namespace qv::ui
