/*
 * Builds the client company editor and list over CompanyService. The editor shows seven fields
 * with a read-only code. A new company is opened with a code the service proposes. The list's
 * callbacks create a fresh CompanyService to list, remove and check access, open a TFrmEmpresas to
 * edit or add a company, and add a button that publishes companies to the web.
 */
#include "ui/registries/companyforms.h"

#include "data/registries/companies.h"
#include "ui/exchange/tfrminternet.h"

namespace qv::ui {

using data::registries::CompanyService;

TFrmEmpresas::TFrmEmpresas(const data::Session &session, QWidget *parent)
    : RegistryEditor(
        QStringLiteral("EMPRESAS / CLÍNICAS / HOSPITAIS"), std::make_unique<CompanyService>(session),
        {
            {"CODIGO", QStringLiteral("Código"), FieldKind::ReadOnly},
            {"NOME", QStringLiteral("Nome")},
            {"TELEFONE", QStringLiteral("Telefone")},
            {"ENDERECO", QStringLiteral("Endereço")},
            {"OBS", QStringLiteral("Obs."), FieldKind::Memo},
            {"SENHA", QStringLiteral("Senha"), FieldKind::Upper, {}, QStringLiteral("(senha inicial: seis dígitos)")},
            {"LANCA_NET", QStringLiteral("Lança NET")},
        },
        listRecordMode(), parent)
{
    // Access is checked after the base editor is built, so a missing right throws out of the
    // constructor.
    static_cast<CompanyService &>(service()).checkAccess();
    setDeleteQuestion(
        [](const data::Record &) { return QStringLiteral("Você tem certeza que deseja Excluir esta empresa?"); });
}

void TFrmEmpresas::startNewCompany()
{
    // setNewValues must come before start(…, true) so the new record opens showing the proposed
    // code. The code is fetched at the moment the editor opens.
    setNewValues({{QStringLiteral("CODIGO"), static_cast<CompanyService &>(service()).proposeCode()}});
    start(QVariant(), true);
}

TFrmEmpresaVisual::TFrmEmpresaVisual(const data::Session &session, QWidget *parent)
    : RegistryList(RegistryListConfig{
                       QStringLiteral("C A D A S T R O  D E    E M P R E S A S"),
                       [&session] { return CompanyService(session).list(); },
                       {{QStringLiteral("CODIGO"), QStringLiteral("CÓD.")},
                        {QStringLiteral("NOME"), QStringLiteral("EMPRESAS")},
                        {QStringLiteral("TELEFONE"), QStringLiteral("TELEFONE")}},
                       QStringLiteral("Empresa"),
                       QStringLiteral("Novo Empresa"),
                       [](const data::Record &company) {
                           // Unlike the editor's fixed question, the list's question names the
                           // company by its NOME value, used untrimmed.
                           return QStringLiteral("Você tem certeza que deseja Excluir o(a) ")
                                  + company.value(QStringLiteral("NOME")).toString() + QStringLiteral("?");
                       },
                       [&session](RegistryList &list, const QVariant &key) {
                           TFrmEmpresas editor(session, &list);
                           editor.start(key);
                           list.runEditor(editor);
                       },
                       [&session](RegistryList &list) {
                           TFrmEmpresas editor(session, &list);
                           // New companies go through startNewCompany rather than start, so they
                           // open with a proposed code.
                           editor.startNewCompany();
                           list.runEditor(editor);
                       },
                       [&session](const QVariant &key) { CompanyService(session).remove(key); },
                   },
                   parent)
{
    CompanyService(session).checkAccess();
    // Runs after the access check, so the web button is added only to a list the user may open.
    addWebPublishButton(*this, session, data::exchange::WebKind::Companies);
}

} // namespace qv::ui
