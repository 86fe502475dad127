/*
 * Registers the budget screen's opener, which builds a modal TFrmOrcamento with the caller's
 * context and parent and runs it inside guarded.
 */
#include "ui/intake/budgetscreens.h"

#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/intake/tfrmorcamento.h"

namespace qv::ui {

void registerBudgetScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmOrcamento, [](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            TFrmOrcamento form(context, parent);
            form.exec();
        });
    });
}

} // namespace qv::ui
