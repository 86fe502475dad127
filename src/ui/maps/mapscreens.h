#pragma once
// The work maps of the main menu ("Mapas", right MAPAS).
namespace qv::ui {

class ScreenRegistry;

void registerMapScreens(ScreenRegistry &registry);

} // namespace qv::ui
