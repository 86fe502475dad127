#include "ui/common/screens.h"

namespace qv::ui {

bool ScreenRegistry::open(const QString &name, QWidget *parent, AppContext &context) const
{
    auto it = m_openers.find(name);
    if (it == m_openers.end())
        return false;
    it->second(parent, context);
    return true;
}

ScreenRegistry &screens()
{
    static ScreenRegistry registry;
    return registry;
}

} // namespace qv::ui
