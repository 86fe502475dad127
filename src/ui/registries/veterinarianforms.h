#pragma once
// Requesting veterinarians: the list (TFrmMedicoVisual) and the editor
// (TFrmMedicos). The quick registration from patient registration
// (TFrmMedico2) is the editor in its Quick mode.
#include "data/session.h"
#include "ui/registries/registryeditor.h"
#include "ui/registries/registrylist.h"

class QGroupBox;

namespace qv::ui {

class ListScreen;

// "C A D A S T R O  D E  P R O F I S S I O N A I S": one veterinarian.
class TFrmMedicos : public RegistryEditor {
    Q_OBJECT
public:
    enum class Mode {
        Register, // opened from the list; "Gravar" keeps it open
        Quick,    // patient registration's TFrmMedico2: always a new row, no "Excluir", "Gravar" closes
    };
    // Throws AccessDenied without the right ("PROFISSIONAIS"; "CADASTRO" in Quick).
    TFrmMedicos(const data::Session &session, Mode mode, QWidget *parent = nullptr);

    // The occupation panel "CBO S" shown by "..." beside "CBO S".
    QGroupBox *occupationPanel() const { return m_occupations; }
    ListScreen *occupationList() const { return m_occupationList; }
    // A double click in the panel: CODIGO_CBOS takes the occupation and the
    // row is written at once; the panel hides.
    void chooseOccupation(const QString &code);

private:
    void showOccupations();
    QGroupBox *m_occupations;
    ListScreen *m_occupationList;
};

// "C A D A S T R O  D E  P R O F I S S I O N A I S": the list.
class TFrmMedicoVisual : public RegistryList {
    Q_OBJECT
public:
    TFrmMedicoVisual(const data::Session &session, QWidget *parent = nullptr);
};

// The quick registration of a veterinarian (TFrmMedico2), on a new row.
void openQuickVeterinarian(QWidget *parent, const data::Session &session);

} // namespace qv::ui
