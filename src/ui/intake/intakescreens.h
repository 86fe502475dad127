#pragma once

namespace qv::ui {
class ScreenRegistry;
}

namespace qv::ui::intake {

// Patient registration: the requisition browser (TFrmCadastroVisual) and the
// client list (TFrmListaClientesTodos).
void registerIntakeScreens(ScreenRegistry &registry);

} // namespace qv::ui::intake
