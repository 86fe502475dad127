/*
 * Registers TFrmTrabPosto: each time it is opened, the session must first have the right Postos,
 * so without it no dialog is built; the screen then runs modally, all inside guarded.
 */
#include "ui/exchange/postoscreens.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/exchange/tfrmtrabposto.h"

namespace qv::ui {

void registerPostScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmTrabPosto, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            context.session().require(data::right::Postos);
            TFrmTrabPosto screen(context, parent);
            screen.exec();
        });
    });
}

} // namespace qv::ui
