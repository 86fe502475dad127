#pragma once
// Client companies: the list (TFrmEmpresaVisual) and the editor (TFrmEmpresas).
#include "data/session.h"
#include "ui/registries/registryeditor.h"
#include "ui/registries/registrylist.h"

namespace qv::ui {

// "EMPRESAS / CLÍNICAS / HOSPITAIS": one company. "Gravar" closes it;
// "Excluir" leaves it open.
class TFrmEmpresas : public RegistryEditor {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "CADASTRO".
    explicit TFrmEmpresas(const data::Session &session, QWidget *parent = nullptr);

    // Starts on a new company showing the code it would get now.
    void startNewCompany();
};

// "C A D A S T R O  D E    E M P R E S A S": the list.
class TFrmEmpresaVisual : public RegistryList {
    Q_OBJECT
public:
    TFrmEmpresaVisual(const data::Session &session, QWidget *parent = nullptr);
};

} // namespace qv::ui
