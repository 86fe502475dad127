/*
 * Fills the shared screen registry by passing screens() to each module's registration function in
 * turn. The intake and money screens are registered through the intake namespace.
 */
#include "ui/allscreens.h"

#include "ui/admin/adminscreens.h"
#include "ui/billing/billingscreens.h"
#include "ui/common/screens.h"
#include "ui/exchange/internetscreens.h"
#include "ui/exchange/postoscreens.h"
#include "ui/exchange/apoioscreens.h"
#include "ui/intake/budgetscreens.h"
#include "ui/intake/intakescreens.h"
#include "ui/intake/moneyscreens.h"
#include "ui/maps/mapscreens.h"
#include "ui/registries/registryscreens.h"
#include "ui/registries/schedulescreens.h"
#include "ui/report/reportscreens.h"
#include "ui/results/catalogscreens.h"
#include "ui/results/worklistscreens.h"
#include "ui/shell/shellscreens.h"
#include "ui/stock/stockscreens.h"

namespace qv::ui {

// Each of the sixteen calls gets the same registry object from screens(), so all modules add to
// one place.
void registerAllScreens()
{
    registerShellScreens(screens());
    registerAdminScreens(screens());
    registerRegistryScreens(screens());
    registerReportScreens(screens());
    registerCatalogScreens(screens());
    registerStockScreens(screens());
    registerBudgetScreens(screens());
    intake::registerIntakeScreens(screens());
    intake::registerMoneyScreens(screens());
    registerScheduleScreens(screens());
    registerWorklistScreens(screens());
    registerInternetScreens(screens());
    registerPostScreens(screens());
    registerMapScreens(screens());
    registerBillingScreens(screens());
    registerApoioScreens(screens());
}

} // namespace qv::ui
