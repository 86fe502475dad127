/*
 * Registers TFrmApoioLab on the registry: each time it is opened, it is built with the default
 * ConfigFile and run modally inside guarded on the parent.
 */
#include "ui/exchange/apoioscreens.h"

#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/exchange/tfrmapoiolab.h"

namespace qv::ui {

void registerApoioScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmApoioLab, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmApoioLab screen(context, data::ConfigFile(), parent);
            screen.exec();
        });
    });
}

} // namespace qv::ui
