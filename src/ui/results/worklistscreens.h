#pragma once
// The day list of results for the main window ("Lançamento e impressão de
// laudos", right RESULTADO).
namespace qv::ui {

class ScreenRegistry;

void registerWorklistScreens(ScreenRegistry &registry);

} // namespace qv::ui
