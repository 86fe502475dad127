/*
 * Registers the two money screens of the main menu in the screen registry. Each opener builds its
 * dialog inside guarded() on the caller's parent and runs it modally with exec(); the
 * promissory-note list also opens maximized.
 */
#include "ui/intake/moneyscreens.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/intake/tfrmcaixa.h"
#include "ui/intake/tfrmlistapromi.h"

namespace qv::ui::intake {

void registerMoneyScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmCaixa, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmCaixa form(context, parent);
            form.exec();
        });
    });
    registry.add(Screen::TFrmListaPromi, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmListaPromi form(context, parent);
            form.setWindowState(Qt::WindowMaximized);
            form.exec();
        });
    });
}

} // namespace qv::ui::intake
