#pragma once

namespace qv::ui {

class ScreenRegistry;

// The users form and the database path dialog.
void registerShellScreens(ScreenRegistry &registry);

} // namespace qv::ui
