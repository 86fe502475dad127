#pragma once

namespace qv::ui {

// Registers every screen of this build with the main window's registry.
void registerAllScreens();

} // namespace qv::ui
