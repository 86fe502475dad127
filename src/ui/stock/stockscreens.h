#pragma once

namespace qv::ui {

class ScreenRegistry;

// Stock control: the stock screen (TFrmEstoqueVisual), the period prints of
// entries and exits (TFrmEstEntrada, TFrmEstSaida) and the menu's stock and
// minimum-stock prints.
void registerStockScreens(ScreenRegistry &registry);

} // namespace qv::ui
