/*
 * Registers two intake screens; each opener builds its dialog inside guarded and runs it modally,
 * and the dialog is destroyed when exec returns.
 */
#include "ui/intake/intakescreens.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/intake/tfrmcadastrovisual.h"
#include "ui/intake/tfrmlistaclientes.h"

namespace qv::ui::intake {

void registerIntakeScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmCadastroVisual, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmCadastroVisual screen(context, parent);
            screen.exec();
        });
    });
    registry.add(Screen::TFrmListaClientesTodos, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            // The client list takes only the session from the context, while the registration
            // screen takes the whole context.
            TFrmListaClientesTodos screen(context.session(), parent);
            screen.exec();
        });
    });
}

} // namespace qv::ui::intake
