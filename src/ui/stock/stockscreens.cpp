/*
 * Registers the stock screens with the registry. Each entry either runs its dialog modally on the
 * given parent or goes straight to a list print. Entries and exits share one registration loop and
 * differ only in the mode each lambda captures.
 */
#include "ui/stock/stockscreens.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/stock/stockprints.h"
#include "ui/stock/tfrmestoquevisual.h"

namespace qv::ui {

void registerStockScreens(ScreenRegistry &registry)
{
    registry.add(Screen::TFrmEstoqueVisual, [](QWidget *parent, AppContext &context) {
        // Building and running the stock screen are wrapped in guarded, so an exception from its
        // constructor is reported instead of leaving the handler.
        guarded(parent, [&] {
            TFrmEstoqueVisual form(context, parent);
            form.exec();
        });
    });
    for (const auto &[screen, mode] : {std::pair{Screen::TFrmEstEntrada, TFrmEstPeriodo::Mode::Entries},
                                       std::pair{Screen::TFrmEstSaida, TFrmEstPeriodo::Mode::Exits}})
        registry.add(screen, [mode](QWidget *parent, AppContext &context) {
            TFrmEstPeriodo form(context, mode, parent);
            form.exec();
        });
    registry.add(Screen::StockReport,
                 [](QWidget *parent, AppContext &context) { printStockList(parent, context, false); });
    registry.add(Screen::MinimumStockReport,
                 [](QWidget *parent, AppContext &context) { printStockList(parent, context, true); });
}

} // namespace qv::ui
