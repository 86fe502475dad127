#pragma once
// The requisition's documents, previewed from the reports folder: the
// protocol, the tube labels and the promissory note's panel.
#include <QFrame>
#include <QString>

namespace qv::ui {
class AppContext;
}

namespace qv::ui::intake {

// What the requisition screen remembers between the protocols it prints.
struct ProtocolState {
    QString lastDiscount; // vdesconto of the previous protocol (plan-billed requisitions print it again)
};

// Previews the protocol of the requisition ("frprotocolo.fr3", or
// "frprotocolo2.fr3" for the printer kind "Gráfica normal").
void printProtocol(QWidget *parent, AppContext &context, const QString &codigoInt, ProtocolState &state);
// Previews the requisition's tube labels ("fretiquetas.fr3").
void printLabels(QWidget *parent, AppContext &context, const QString &codigoInt);

// The panel "Nota Promissória" of the requisition screen: shown by start(),
// hidden by its exit image.
class PromissoryPanel : public QFrame {
public:
    PromissoryPanel(AppContext &context, QWidget *parent = nullptr);
    // Shows the panel for the requisition with a new note.
    void start(const QString &codigoInt);

private:
    AppContext &m_context;
};

} // namespace qv::ui::intake
