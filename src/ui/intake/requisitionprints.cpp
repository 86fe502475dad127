// PLACEHOLDER: replaced by the requisition documents.
#include "ui/intake/requisitionprints.h"

namespace qv::ui::intake {

void printProtocol(QWidget *, AppContext &, const QString &, ProtocolState &) {}
void printLabels(QWidget *, AppContext &, const QString &) {}

PromissoryPanel::PromissoryPanel(AppContext &context, QWidget *parent) : QFrame(parent), m_context(context) {}
void PromissoryPanel::start(const QString &) {}

} // namespace qv::ui::intake
