/*
 * Registers the template editor screen, whose factory runs a TFrmEditar dialog modally on the
 * parent given.
 */
#include "ui/report/reportscreens.h"

#include "ui/common/screens.h"
#include "ui/report/tfrmeditar.h"

namespace qv::ui {

void registerReportScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmEditar, [](QWidget *parent, AppContext &context) {
        TFrmEditar form(context, parent);
        form.exec();
    });
}

} // namespace qv::ui
