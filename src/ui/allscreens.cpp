#include "ui/allscreens.h"

#include "ui/common/screens.h"
#include "ui/shell/shellscreens.h"

namespace qv::ui {

void registerAllScreens()
{
    registerShellScreens(screens());
}

} // namespace qv::ui
