#pragma once
// The money screens of the main menu: the cash register (TFrmCaixa, right
// "CAIXA") and the promissory-note list (TFrmListaPromi, right
// "FATURAMENTO").
namespace qv::ui {
class ScreenRegistry;
}

namespace qv::ui::intake {

void registerMoneyScreens(ScreenRegistry &registry);

} // namespace qv::ui::intake
