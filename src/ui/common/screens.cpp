/*
 * Maps each Screen key to a name and keeps one registry of openers for the whole process.
 * screenName() gives the form's class name, or the template file for a report. The == operator
 * compares a key with that name, and has() by name uses it in a linear walk over the registered
 * keys. open() runs the opener registered for a key. screens() returns a single function-local
 * registry, created on its first call, which both the registrations and the later lookups share.
 */
#include "ui/common/screens.h"

namespace qv::ui {

QString screenName(Screen screen)
{
    switch (screen) {
    case Screen::TFrmCadastroVisual:
        return QStringLiteral("TFrmCadastroVisual");
    case Screen::TFrmOrcamento:
        return QStringLiteral("TFrmOrcamento");
    case Screen::TFrmAgendaVisual:
        return QStringLiteral("TFrmAgendaVisual");
    case Screen::TFrmResultdia:
        return QStringLiteral("TFrmResultdia");
    case Screen::TFrmMapa:
        return QStringLiteral("TFrmMapa");
    case Screen::TFrmInternet:
        return QStringLiteral("TFrmInternet");
    case Screen::TFrmExamesVisual:
        return QStringLiteral("TFrmExamesVisual");
    case Screen::TFrmTrabPosto:
        return QStringLiteral("TFrmTrabPosto");
    case Screen::TFrmconfig:
        return QStringLiteral("TFrmconfig");
    case Screen::TFrmBackup:
        return QStringLiteral("TFrmBackup");
    case Screen::TFrmCaixa:
        return QStringLiteral("TFrmCaixa");
    case Screen::TFrmEspecieVisual:
        return QStringLiteral("TFrmEspecieVisual");
    case Screen::TFrmExamesGrupoVisual:
        return QStringLiteral("TFrmExamesGrupoVisual");
    case Screen::TFrmConvenioVisual:
        return QStringLiteral("TFrmConvenioVisual");
    case Screen::TFrmEmpresaVisual:
        return QStringLiteral("TFrmEmpresaVisual");
    case Screen::TFrmMedicoVisual:
        return QStringLiteral("TFrmMedicoVisual");
    case Screen::TFrmListaClientesTodos:
        return QStringLiteral("TFrmListaClientesTodos");
    case Screen::TFrmSenhas:
        return QStringLiteral("TFrmSenhas");
    case Screen::TFrmTabelas:
        return QStringLiteral("TFrmTabelas");
    case Screen::TFrmEditar:
        return QStringLiteral("TFrmEditar");
    case Screen::TfrmCaminhoBanco:
        return QStringLiteral("TfrmCaminhoBanco");
    case Screen::TFrmApoioLab:
        return QStringLiteral("TFrmApoioLab");
    case Screen::TFrmEstoqueVisual:
        return QStringLiteral("TFrmEstoqueVisual");
    case Screen::TFrmEstEntrada:
        return QStringLiteral("TFrmEstEntrada");
    case Screen::TFrmEstSaida:
        return QStringLiteral("TFrmEstSaida");
    case Screen::TMainForm:
        return QStringLiteral("TMainForm");
    case Screen::TFrmDataConv1:
        return QStringLiteral("TFrmDataConv1");
    case Screen::TMainForm1:
        return QStringLiteral("TMainForm1");
    case Screen::TFrmDataConv2:
        return QStringLiteral("TFrmDataConv2");
    case Screen::TFrmEstExame:
        return QStringLiteral("TFrmEstExame");
    case Screen::TFrmEstExameConv:
        return QStringLiteral("TFrmEstExameConv");
    case Screen::TFrmEstExameMed:
        return QStringLiteral("TFrmEstExameMed");
    case Screen::TFrmEstPac:
        return QStringLiteral("TFrmEstPac");
    case Screen::TFrmLogs:
        return QStringLiteral("TFrmLogs");
    case Screen::TFrmListaPromi:
        return QStringLiteral("TFrmListaPromi");
    case Screen::TFrmPosto:
        return QStringLiteral("TFrmPosto");
    case Screen::TFrmMedico2:
        return QStringLiteral("TFrmMedico2");
    case Screen::TFrmConv2:
        return QStringLiteral("TFrmConv2");
    case Screen::TFrmSecaoVisual:
        return QStringLiteral("TFrmSecaoVisual");
    case Screen::TFrmMaterialVisual:
        return QStringLiteral("TFrmMaterialVisual");
    case Screen::TFrmPrioridadeVisual:
        return QStringLiteral("TFrmPrioridadeVisual");
    case Screen::TFrmAbrevVisual:
        return QStringLiteral("TFrmAbrevVisual");
    // The two reports are named by their template file rather than by a class name.
    case Screen::StockReport:
        return QStringLiteral("frEstoque.fr3");
    case Screen::MinimumStockReport:
        return QStringLiteral("frEstMin.fr3");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

bool ScreenRegistry::has(QStringView name) const
{
    // Each registered key is turned into its name and compared exactly, with case mattering, so
    // "TFrmconfig" does not match "TFrmConfig".
    for (const auto &[screen, opener] : m_openers)
        if (screen == name)
            return true;
    return false;
}

bool ScreenRegistry::open(Screen screen, QWidget *parent, AppContext &context) const
{
    // An unregistered screen returns false without running anything.
    auto it = m_openers.find(screen);
    if (it == m_openers.end())
        return false;
    // The opener runs synchronously, and open() returns only once the opener returns.
    it->second(parent, context);
    return true;
}

ScreenRegistry &screens()
{
    // A function-local static is created once, on first use, and C++ makes that creation
    // thread-safe.
    static ScreenRegistry registry;
    return registry;
}

} // namespace qv::ui
