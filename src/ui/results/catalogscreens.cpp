/*
 * Registers the exam list and the exam group list with the main window's screen registry. Each
 * factory runs its dialogs modally inside guarded, so a failure while opening or running them is
 * reported to the user rather than escaping.
 */
#include "ui/results/catalogscreens.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/results/tfrmexamesgrupovisual.h"
#include "ui/results/tfrmexamesprecos.h"
#include "ui/results/tfrmexamesvisual.h"

namespace qv::ui {

void registerCatalogScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmExamesVisual, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            bool prices = false;
            {
                // The list lives in its own block, so it is destroyed before the price grid is
                // shown.
                TFrmExamesVisual list(context, parent);
                list.exec();
                prices = list.pricesRequested();
            }
            // "Preço" closes the list and opens the price grid in its place.
            if (prices) {
                TFrmExamesPrecos grid(context.session(), parent);
                grid.exec();
            }
        });
    });
    registry.add(Screen::TFrmExamesGrupoVisual, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmExamesGrupoVisual list(context, parent);
            list.exec();
        });
    });
}

} // namespace qv::ui
