#pragma once

namespace qv::ui {

class ScreenRegistry;

// The activity log viewer, the laboratory settings and the database backup.
void registerAdminScreens(ScreenRegistry &registry);

} // namespace qv::ui
