#pragma once
// The results web service screen for the main window ("Laudos na Internet",
// "Internet", right INTERNET).
namespace qv::ui {

class ScreenRegistry;

void registerInternetScreens(ScreenRegistry &registry);

} // namespace qv::ui
