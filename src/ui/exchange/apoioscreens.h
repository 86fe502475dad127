#pragma once
// The support-laboratory batches for the main window ("Laboratório de
// Apoio", right RESULTADO).
namespace qv::ui {

class ScreenRegistry;

void registerApoioScreens(ScreenRegistry &registry);

} // namespace qv::ui
