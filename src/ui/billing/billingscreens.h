#pragma once
// The billing and statistics screens of the main menu (right FATURAMENTO).
namespace qv::ui {

class ScreenRegistry;

void registerBillingScreens(ScreenRegistry &registry);

} // namespace qv::ui
