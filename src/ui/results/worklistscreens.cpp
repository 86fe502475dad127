/*
 * Registers the day list as Screen::TFrmResultdia: each opening builds the dialog on the stack,
 * runs it modally, and does both inside guarded.
 */
#include "ui/results/worklistscreens.h"

#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/results/tfrmresultdia.h"

namespace qv::ui {

void registerWorklistScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmResultdia, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmResultdia screen(context, parent);
            screen.exec();
        });
    });
}

} // namespace qv::ui
