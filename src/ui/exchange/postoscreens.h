#pragma once
// The collection-post exchange for the main window ("Postos de coleta",
// right POSTOS).
namespace qv::ui {

class ScreenRegistry;

void registerPostScreens(ScreenRegistry &registry);

} // namespace qv::ui
