/*
 * Registers the work-map screen: the menu entry builds TFrmMapa inside guarded and runs it
 * modally, so a constructor that throws never reaches exec.
 */
#include "ui/maps/mapscreens.h"

#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/maps/tfrmmapa.h"

namespace qv::ui {

void registerMapScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmMapa, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmMapa screen(context, parent);
            screen.exec();
        });
    });
}

} // namespace qv::ui
