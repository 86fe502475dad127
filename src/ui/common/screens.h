#pragma once
// The screens the main window can open, each by a typed key named after its
// form class (Screen::TFrmSenhas), so a misspelt screen does not build. A
// menu entry is offered only when its screen is registered, so nothing opens
// an empty screen. Each subsystem registers its screens once at start.
#include <QString>
#include <QStringView>
#include <functional>
#include <map>

class QWidget;

namespace qv::ui {

class AppContext;

enum class Screen {
    TFrmCadastroVisual,
    TFrmOrcamento,
    TFrmAgendaVisual,
    TFrmResultdia,
    TFrmMapa,
    TFrmInternet,
    TFrmExamesVisual,
    TFrmTrabPosto,
    TFrmconfig,
    TFrmBackup,
    TFrmCaixa,
    TFrmEspecieVisual,
    TFrmExamesGrupoVisual,
    TFrmConvenioVisual,
    TFrmEmpresaVisual,
    TFrmMedicoVisual,
    TFrmListaClientesTodos,
    TFrmSenhas,
    TFrmTabelas,
    TFrmEditar,
    TfrmCaminhoBanco,
    TFrmApoioLab,
    TFrmEstoqueVisual,
    TFrmEstEntrada,
    TFrmEstSaida,
    TMainForm,
    TFrmDataConv1,
    TMainForm1,
    TFrmDataConv2,
    TFrmEstExame,
    TFrmEstExameConv,
    TFrmEstExameMed,
    TFrmEstPac,
    TFrmLogs,
    TFrmListaPromi,
    TFrmPosto,
    TFrmMedico2,
    TFrmConv2,
    TFrmSecaoVisual,      // the catalog's small registries
    TFrmMaterialVisual,
    TFrmPrioridadeVisual,
    TFrmAbrevVisual,
    StockReport,        // the print "frEstoque.fr3"
    MinimumStockReport, // the print "frEstMin.fr3"
};

// The form's class name ("TFrmSenhas"); for the reports, the template file.
QString screenName(Screen screen);
// A key compared with a class name, as messages and tests spell it.
inline bool operator==(Screen screen, QStringView name) { return screenName(screen) == name; }

// Creates the screen, shows it modally and frees it when it closes.
using ScreenOpener = std::function<void(QWidget *parent, AppContext &context)>;

class ScreenRegistry {
public:
    void add(Screen screen, ScreenOpener opener) { m_openers[screen] = std::move(opener); }
    bool has(Screen screen) const { return m_openers.count(screen) != 0; }
    // By class name ("TFrmEditar"): true when a screen of that name is registered.
    bool has(QStringView name) const;
    // False when no such screen is registered.
    bool open(Screen screen, QWidget *parent, AppContext &context) const;

private:
    std::map<Screen, ScreenOpener> m_openers;
};

ScreenRegistry &screens();

} // namespace qv::ui
