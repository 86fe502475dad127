// PLACEHOLDER: replaced by the requisition entry screen.
#include "ui/intake/tfrmpedidos.h"

namespace qv::ui::intake {

void openRequisitionEntry(QWidget *, AppContext &, const QString &, RegistrationMode) {}

} // namespace qv::ui::intake
