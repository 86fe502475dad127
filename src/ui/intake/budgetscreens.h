#pragma once

namespace qv::ui {

class ScreenRegistry;

// Budgets: the budget screen "ORÇAMENTO" (TFrmOrcamento), opened from the
// "Orçamento" tile and the "Orçamentos" menu entry.
void registerBudgetScreens(ScreenRegistry &registry);

} // namespace qv::ui
