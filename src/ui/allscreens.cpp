#include "ui/allscreens.h"

#include "ui/admin/adminscreens.h"
#include "ui/common/screens.h"
#include "ui/report/reportscreens.h"
#include "ui/shell/shellscreens.h"

namespace qv::ui {

void registerAllScreens()
{
    registerShellScreens(screens());
    registerAdminScreens(screens());
    registerReportScreens(screens());
}

} // namespace qv::ui
