#pragma once
// Requisition entry ("E X A M E S", TFrmPedidos): the exams of one saved
// requisition, added by code or by group, priced through its plan.
#include <QString>

class QWidget;

namespace qv::ui {
class AppContext;
}

namespace qv::ui::intake {

// How the registration form was opened. The requisition form it opens is
// the same screen for every mode.
enum class RegistrationMode { NewClient, ReturningClient, Repeat, Edit };

// Shows requisition entry for the saved requisition, modally.
void openRequisitionEntry(QWidget *parent, AppContext &context, const QString &codigoInt, RegistrationMode mode);

} // namespace qv::ui::intake
