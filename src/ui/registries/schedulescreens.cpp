/*
 * Registers the collection schedule screen: a factory that builds a TFrmAgendaVisual inside
 * guarded and runs it modal until it closes.
 */
#include "ui/registries/schedulescreens.h"

#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/registries/tfrmagendavisual.h"

namespace qv::ui {

void registerScheduleScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmAgendaVisual, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmAgendaVisual form(context, parent);
            form.exec();
        });
    });
}

} // namespace qv::ui
