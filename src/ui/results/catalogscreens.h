#pragma once
// The exam catalog's screens for the main window: the exam list (with the
// price grid it leads to) and the group list.
namespace qv::ui {

class ScreenRegistry;

void registerCatalogScreens(ScreenRegistry &registry);

} // namespace qv::ui
