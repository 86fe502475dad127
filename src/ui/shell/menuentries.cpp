#include "ui/shell/menuentries.h"

#include "data/session.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"

namespace qv::ui {

using namespace data::right;

const std::vector<MenuEntry> &menuEntries()
{
    using P = MenuPlace;
    static const std::vector<MenuEntry> entries = {
        {P::Tile, QStringLiteral("Cadastro de requisições"), QStringLiteral("Cadastro de Requisições"), Cadastro, QStringLiteral("TFrmCadastroVisual")},
        {P::Tile, QStringLiteral("Orçamento"), QStringLiteral("Orçamento"), Orcamento, QStringLiteral("TFrmOrcamento")},
        {P::Tile, QStringLiteral("Agendamentos"), QStringLiteral("Agendamentos"), nullptr, QStringLiteral("TFrmAgendaVisual")},
        {P::Tile, QStringLiteral("Lançamento e impressão de laudos"), QStringLiteral("Resultados e impressão de laudos"), Resultado, QStringLiteral("TFrmResultdia")},
        {P::Tile, QStringLiteral("Mapas"), QStringLiteral("Mapas"), Mapas, QStringLiteral("TFrmMapa")},
        {P::Tile, QStringLiteral("Internet"), QStringLiteral("Internet"), Internet, QStringLiteral("TFrmInternet")},
        {P::Tile, QStringLiteral("Cadastro de exames"), QStringLiteral("Cadastro de exames"), Exames, QStringLiteral("TFrmExamesVisual")},
        {P::Tile, QStringLiteral("Postos de coleta"), QStringLiteral("Postos de coleta"), Postos, QStringLiteral("TFrmTrabPosto")},
        {P::Tile, QStringLiteral("Configurações"), QStringLiteral("Configurações"), Configuracao, QStringLiteral("TFrmconfig")},
        {P::Tile, QStringLiteral("Backup de dados"), QStringLiteral("Backup de dados"), nullptr, QStringLiteral("TFrmBackup")},
        {P::Tile, QStringLiteral("Caixa"), QStringLiteral("Caixas"), Caixa, QStringLiteral("TFrmCaixa")},

        {P::Cadastros, QStringLiteral("Agenda para coleta"), {}, nullptr, QStringLiteral("TFrmAgendaVisual")},
        {P::Cadastros, QStringLiteral("Cadastro de exames"), {}, Exames, QStringLiteral("TFrmExamesVisual")},
        {P::Cadastros, QStringLiteral("Espécie / Raça"), {}, Exames, QStringLiteral("TFrmEspecieVisual")},
        {P::Cadastros, QStringLiteral("Cadastro de grupos de exames"), {}, Exames, QStringLiteral("TFrmExamesGrupoVisual")},
        {P::Cadastros, QStringLiteral("Convênios"), {}, Convenio, QStringLiteral("TFrmConvenioVisual")},
        {P::Cadastros, QStringLiteral("Empresas"), {}, Cadastro, QStringLiteral("TFrmEmpresaVisual")},
        {P::Cadastros, QStringLiteral("Orçamentos"), {}, Orcamento, QStringLiteral("TFrmOrcamento")},
        {P::Cadastros, QStringLiteral("Profissionais solicitantes"), {}, Profissionais, QStringLiteral("TFrmMedicoVisual")},
        {P::Cadastros, QStringLiteral("Relação de Clientes"), {}, Cadastro, QStringLiteral("TFrmListaClientesTodos")},
        {P::Cadastros, QStringLiteral("Requisições"), {}, Cadastro, QStringLiteral("TFrmCadastroVisual")},
        {P::Cadastros, QStringLiteral("Senhas"), {}, Senhas, QStringLiteral("TFrmSenhas")},
        {P::Cadastros, QStringLiteral("Tabelas"), {}, nullptr, QStringLiteral("TFrmTabelas")},
        {P::Cadastros, QStringLiteral("Editor de Laudos"), {}, nullptr, QStringLiteral("TFrmEditar")},

        {P::Ferramentas, QStringLiteral("Configurações"), {}, Configuracao, QStringLiteral("TFrmconfig")},
        {P::Ferramentas, QStringLiteral("Banco de dados"), {}, Configuracao, QStringLiteral("TfrmCaminhoBanco")},
        {P::Ferramentas, QStringLiteral("Backup dos dados"), {}, nullptr, QStringLiteral("TFrmBackup")},
        {P::Ferramentas, QStringLiteral("Laboratório de Apoio"), {}, Resultado, QStringLiteral("TFrmApoioLab")},
        {P::Ferramentas, QStringLiteral("Laudos na Internet"), {}, Internet, QStringLiteral("TFrmInternet")},
        {P::Ferramentas, QStringLiteral("Postos de coleta"), {}, Postos, QStringLiteral("TFrmTrabPosto")},
        {P::Ferramentas, QStringLiteral("Controle de Estoque"), {}, Faturamento, QStringLiteral("TFrmEstoqueVisual")},
        {P::RelatoriosEstoque, QStringLiteral("Relatório de Estoque"), {}, nullptr, QStringLiteral("frEstoque.fr3")},
        {P::RelatoriosEstoque, QStringLiteral("Relatório de Estoque - Entradas"), {}, nullptr, QStringLiteral("TFrmEstEntrada")},
        {P::RelatoriosEstoque, QStringLiteral("Relatório de Estoque - Saídas"), {}, nullptr, QStringLiteral("TFrmEstSaida")},
        {P::RelatoriosEstoque, QStringLiteral("Relatório de Estoque Mínimo"), {}, nullptr, QStringLiteral("frEstMin.fr3")},

        {P::Faturamento, QStringLiteral("Faturamento por Convênio"), {}, Faturamento, QStringLiteral("TMainForm")},
        {P::Faturamento, QStringLiteral("Faturamento Geral"), {}, Faturamento, QStringLiteral("TFrmDataConv1")},
        {P::Faturamento, QStringLiteral("Faturamento por Posto"), {}, Faturamento, QStringLiteral("TMainForm1")},
        {P::Faturamento, QStringLiteral("Estatística por Convênio"), {}, Faturamento, QStringLiteral("TFrmDataConv2")},
        {P::Faturamento, QStringLiteral("Estatística por Exames"), {}, Faturamento, QStringLiteral("TFrmEstExame")},
        {P::Faturamento, QStringLiteral("Estatística Exames X Convênios"), {}, Faturamento, QStringLiteral("TFrmEstExameConv")},
        {P::Faturamento, QStringLiteral("Estatística Exames X Médicos"), {}, Faturamento, QStringLiteral("TFrmEstExameMed")},
        {P::Faturamento, QStringLiteral("Estatística Paciente x Dia"), {}, Faturamento, QStringLiteral("TFrmEstPac")},
        {P::Faturamento, QStringLiteral("Controle de Logs"), {}, Logs, QStringLiteral("TFrmLogs")},
        {P::Faturamento, QStringLiteral("Listagem de Promissórias"), {}, Faturamento, QStringLiteral("TFrmListaPromi")},
    };
    return entries;
}

OpenOutcome openEntry(const MenuEntry &entry, QWidget *parent, AppContext &context)
{
    if (!screens().has(entry.screen))
        return OpenOutcome::Unavailable;
    if (entry.right && !(context.loggedIn() && context.session().has(entry.right))) {
        warn(parent, QStringLiteral("Usuário sem acesso a esta função!"));
        return OpenOutcome::Denied;
    }
    screens().open(entry.screen, parent, context);
    return OpenOutcome::Opened;
}

} // namespace qv::ui
