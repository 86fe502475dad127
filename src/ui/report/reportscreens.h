#pragma once

namespace qv::ui {

class ScreenRegistry;

// Registers the report screens: the report template editor ("TFrmEditar").
void registerReportScreens(ScreenRegistry &registry);

} // namespace qv::ui
