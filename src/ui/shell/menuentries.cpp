/*
 * Holds the main window's menu table and opens one of its entries. Each MenuEntry gives its place
 * (a tile or one of the menus), a caption, a second text that only tiles fill, the right it needs
 * (nullptr for none) and the screen it opens. A screen can appear in several places, as
 * TFrmResultdia does. openEntry checks first that the screen is registered, then the right, and
 * only then opens it.
 */
#include "ui/shell/menuentries.h"

#include "data/session.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"

namespace qv::ui {

using namespace data::right;

// The table is built once, on the first call, and then returned by reference; within each place,
// entries keep the order written here.
const std::vector<MenuEntry> &menuEntries()
{
    using P = MenuPlace;
    using S = Screen;
    // A nullptr right skips the check in openEntry, so such entries open even when nobody is
    // logged in; every other entry needs a logged-in session that holds its right.
    static const std::vector<MenuEntry> entries = {
        {P::Tile, QStringLiteral("Cadastro de requisições"), QStringLiteral("Cadastro de Requisições"), Cadastro, S::TFrmCadastroVisual},
        {P::Tile, QStringLiteral("Orçamento"), QStringLiteral("Orçamento"), Orcamento, S::TFrmOrcamento},
        {P::Tile, QStringLiteral("Agendamentos"), QStringLiteral("Agendamentos"), nullptr, S::TFrmAgendaVisual},
        {P::Tile, QStringLiteral("Lançamento e impressão de laudos"), QStringLiteral("Resultados e impressão de laudos"), Resultado, S::TFrmResultdia},
        {P::Tile, QStringLiteral("Mapas"), QStringLiteral("Mapas"), Mapas, S::TFrmMapa},
        {P::Tile, QStringLiteral("Internet"), QStringLiteral("Internet"), Internet, S::TFrmInternet},
        {P::Tile, QStringLiteral("Cadastro de exames"), QStringLiteral("Cadastro de exames"), Exames, S::TFrmExamesVisual},
        {P::Tile, QStringLiteral("Postos de coleta"), QStringLiteral("Postos de coleta"), Postos, S::TFrmTrabPosto},
        {P::Tile, QStringLiteral("Configurações"), QStringLiteral("Configurações"), Configuracao, S::TFrmconfig},
        {P::Tile, QStringLiteral("Backup de dados"), QStringLiteral("Backup de dados"), nullptr, S::TFrmBackup},
        {P::Tile, QStringLiteral("Caixa"), QStringLiteral("Caixas"), Caixa, S::TFrmCaixa},

        {P::Cadastros, QStringLiteral("Agenda para coleta"), {}, nullptr, S::TFrmAgendaVisual},
        {P::Cadastros, QStringLiteral("Cadastro de exames"), {}, Exames, S::TFrmExamesVisual},
        {P::Cadastros, QStringLiteral("Espécie / Raça"), {}, Exames, S::TFrmEspecieVisual},
        {P::Cadastros, QStringLiteral("Cadastro de grupos de exames"), {}, Exames, S::TFrmExamesGrupoVisual},
        {P::Cadastros, QStringLiteral("Seções"), {}, Exames, S::TFrmSecaoVisual},
        {P::Cadastros, QStringLiteral("Materiais"), {}, Exames, S::TFrmMaterialVisual},
        {P::Cadastros, QStringLiteral("Prioridades"), {}, Exames, S::TFrmPrioridadeVisual},
        {P::Cadastros, QStringLiteral("Abreviaturas"), {}, Exames, S::TFrmAbrevVisual},
        {P::Cadastros, QStringLiteral("Convênios"), {}, Convenio, S::TFrmConvenioVisual},
        {P::Cadastros, QStringLiteral("Empresas"), {}, Cadastro, S::TFrmEmpresaVisual},
        {P::Cadastros, QStringLiteral("Orçamentos"), {}, Orcamento, S::TFrmOrcamento},
        {P::Cadastros, QStringLiteral("Profissionais solicitantes"), {}, Profissionais, S::TFrmMedicoVisual},
        {P::Cadastros, QStringLiteral("Relação de Clientes"), {}, Cadastro, S::TFrmListaClientesTodos},
        {P::Cadastros, QStringLiteral("Requisições"), {}, Cadastro, S::TFrmCadastroVisual},
        {P::Cadastros, QStringLiteral("Senhas"), {}, Senhas, S::TFrmSenhas},
        {P::Cadastros, QStringLiteral("Tabelas"), {}, nullptr, S::TFrmTabelas},
        {P::Cadastros, QStringLiteral("Editor de Laudos"), {}, nullptr, S::TFrmEditar},

        {P::Ferramentas, QStringLiteral("Configurações"), {}, Configuracao, S::TFrmconfig},
        {P::Ferramentas, QStringLiteral("Banco de dados"), {}, Configuracao, S::TfrmCaminhoBanco},
        {P::Ferramentas, QStringLiteral("Backup dos dados"), {}, nullptr, S::TFrmBackup},
        {P::Ferramentas, QStringLiteral("Laboratório de Apoio"), {}, Resultado, S::TFrmApoioLab},
        {P::Ferramentas, QStringLiteral("Laudos na Internet"), {}, Internet, S::TFrmInternet},
        {P::Ferramentas, QStringLiteral("Postos de coleta"), {}, Postos, S::TFrmTrabPosto},
        {P::Ferramentas, QStringLiteral("Controle de Estoque"), {}, Faturamento, S::TFrmEstoqueVisual},
        {P::RelatoriosEstoque, QStringLiteral("Relatório de Estoque"), {}, nullptr, S::StockReport},
        {P::RelatoriosEstoque, QStringLiteral("Relatório de Estoque - Entradas"), {}, nullptr, S::TFrmEstEntrada},
        {P::RelatoriosEstoque, QStringLiteral("Relatório de Estoque - Saídas"), {}, nullptr, S::TFrmEstSaida},
        {P::RelatoriosEstoque, QStringLiteral("Relatório de Estoque Mínimo"), {}, nullptr, S::MinimumStockReport},

        {P::Faturamento, QStringLiteral("Faturamento por Convênio"), {}, Faturamento, S::TMainForm},
        {P::Faturamento, QStringLiteral("Faturamento Geral"), {}, Faturamento, S::TFrmDataConv1},
        {P::Faturamento, QStringLiteral("Faturamento por Posto"), {}, Faturamento, S::TMainForm1},
        {P::Faturamento, QStringLiteral("Estatística por Convênio"), {}, Faturamento, S::TFrmDataConv2},
        {P::Faturamento, QStringLiteral("Estatística por Exames"), {}, Faturamento, S::TFrmEstExame},
        {P::Faturamento, QStringLiteral("Estatística Exames X Convênios"), {}, Faturamento, S::TFrmEstExameConv},
        {P::Faturamento, QStringLiteral("Estatística Exames X Médicos"), {}, Faturamento, S::TFrmEstExameMed},
        {P::Faturamento, QStringLiteral("Estatística Paciente x Dia"), {}, Faturamento, S::TFrmEstPac},
        {P::Faturamento, QStringLiteral("Controle de Logs"), {}, Logs, S::TFrmLogs},
        {P::Faturamento, QStringLiteral("Listagem de Promissórias"), {}, Faturamento, S::TFrmListaPromi},
    };
    return entries;
}

// The outcome tells the caller what happened. An unregistered screen returns Unavailable with no
// message, before any right is checked. For example, "Senhas" while logged out warns and returns
// Denied, while "Tabelas" opens for anyone once its screen is registered.
OpenOutcome openEntry(const MenuEntry &entry, QWidget *parent, AppContext &context)
{
    if (!screens().has(entry.screen))
        return OpenOutcome::Unavailable;
    // Both conditions are required: being logged in is checked before the session is asked for the
    // right.
    if (entry.right && !(context.loggedIn() && context.session().has(entry.right))) {
        warn(parent, QStringLiteral("Usuário sem acesso a esta função!"));
        return OpenOutcome::Denied;
    }
    // The screen opens only after both checks; Opened is returned once open() returns.
    screens().open(entry.screen, parent, context);
    return OpenOutcome::Opened;
}

} // namespace qv::ui
