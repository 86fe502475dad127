#pragma once
// Price tables and insurance plans: the price-table screen (TFrmTabelas), the
// plan list (TFrmConvenioVisual) and the plan editor with the plan's contacts
// (TFrmConv). The quick registration of a plan from patient registration
// (TFrmConv2) is the plan editor in its Quick mode.
#include "data/session.h"
#include "ui/registries/registryeditor.h"
#include "ui/registries/registrylist.h"

namespace qv::ui {

// "TABELAS": one price table at a time, with the full record toolbar.
class TFrmTabelas : public RegistryEditor {
    Q_OBJECT
public:
    explicit TFrmTabelas(QSqlDatabase db, QWidget *parent = nullptr);
};

// "CADASTRO DE CONVÊNIOS": the editor of one plan and its contacts.
class TFrmConv : public RegistryEditor {
    Q_OBJECT
public:
    enum class Mode {
        Register, // opened from the plan list; "Gravar" keeps it open
        Quick,    // patient registration's TFrmConv2: no "Excluir", "Gravar" closes
    };
    // Throws AccessDenied without the right ("CONVENIO"; "CADASTRO" in Quick).
    TFrmConv(const data::Session &session, Mode mode, QWidget *parent = nullptr);

    // Starts on a new plan with the next code. Refusal when no code can be
    // proposed.
    void startNewPlan();

    // The "CONTATOS" group: the plan's contacts with their own toolbar. A
    // contact of a plan not yet saved saves the plan first, so no contact is
    // ever left without its plan.
    RegistryEditor *contacts() const { return m_contacts; }

protected:
    void recordShown() override;

private:
    RegistryEditor *m_contacts;
    bool m_contactsStarted = false;
};

// "CADASTRO DE CONVÊNIOS": the plan list.
class TFrmConvenioVisual : public RegistryList {
    Q_OBJECT
public:
    TFrmConvenioVisual(const data::Session &session, QWidget *parent = nullptr);
};

// The quick registration of a plan (TFrmConv2): the editor on a new plan.
void openQuickPlan(QWidget *parent, const data::Session &session);

} // namespace qv::ui
