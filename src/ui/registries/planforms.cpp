/*
 * Builds three screens: the price-table editor, the plan editor with its embedded contacts editor,
 * and the plan list. Each field table is turned into form rows by RegistryEditor. The plan
 * editor's Register or Quick mode picks the access right checked for both plan and contacts, and
 * which toolbar buttons show and close the form. Whenever a plan is shown, recordShown points the
 * contacts service at that plan's code and reloads the contacts. Saving a contact of a plan that
 * is not yet saved first saves the plan. The list opens a fresh modal plan editor for each
 * "Editar" or "Novo" and reloads whenever that editor reports a change.
 */
#include "ui/registries/planforms.h"

#include "data/registries/plans.h"
#include "data/registries/pricetables.h"
#include "ui/common/messages.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

using data::registries::ContactService;
using data::registries::PlanService;
using data::registries::PriceTableService;

namespace {

const QString kPlanTitle = QStringLiteral("CADASTRO DE CONVÊNIOS");

// The same right is given to the plan service and to the contacts service, so in Quick mode both
// are checked against Cadastro and in Register mode both against Convenio.
const char *rightFor(TFrmConv::Mode mode)
{
    return mode == TFrmConv::Mode::Quick ? data::right::Cadastro : data::right::Convenio;
}

// Rows appear in this order. NOME is the first box that is not ReadOnly, so it gets the cursor on
// a new plan. The C_TAB combo is empty until the constructor fills it with setChoices.
std::vector<FieldDef> planFields()
{
    return {
        {"C_CONV", QStringLiteral("Código"), FieldKind::ReadOnly},
        {"NOME", QStringLiteral("Convênio")},
        {"RAZAO", QStringLiteral("Razão Social")},
        {"CODIGO_OPERADORA", QStringLiteral("Cód. Operadora")},
        {"REGISTRO_ANS", QStringLiteral("Código ANS")},
        {"C_TAB", QStringLiteral("Tabela"), FieldKind::Choice},
        {"V_US", QStringLiteral("Valor US"), FieldKind::Number},
        {"FATURA", QStringLiteral("Faturado?"), FieldKind::Upper, {}, QStringLiteral("(Sim ou Não)")},
        {"CGI", QStringLiteral("CNPJ"), FieldKind::Plain},
        {"INSCRICAO", QStringLiteral("Inscrição")},
        {"NO_ENDER", QStringLiteral("Endereço")},
        {"NO_BAIRRO", QStringLiteral("Bairro")},
        {"NO_CIDADE", QStringLiteral("Cidade")},
        {"CO_UF", QStringLiteral("UF")},
        // typed as 99-999-999 and stored with its dashes
        {"CO_CEP", QStringLiteral("CEP"), FieldKind::Plain, QStringLiteral("00-000-000")},
    };
}

// In Register mode the phone mask is empty, so the three phone boxes take free text with no length
// limit. The "@" on E_MAIL creates the button that the constructor connects to openMail.
std::vector<FieldDef> contactFields(TFrmConv::Mode mode)
{
    // The quick registration types telephones as (999)99000-0000.
    const QString phone = mode == TFrmConv::Mode::Quick ? QStringLiteral("(000)00999-9999;_") : QString();
    return {
        {"NOME", QStringLiteral("Nome")},
        {"SETOR", QStringLiteral("Setor")},
        {"FUNC", QStringLiteral("Função")},
        {"TEL1", QStringLiteral("Telefone(s)"), FieldKind::Upper, phone},
        {"TEL2", QString(), FieldKind::Upper, phone},
        {"TEL3", QString(), FieldKind::Upper, phone},
        {"E_MAIL", QStringLiteral("E-mail"), FieldKind::Lower, {}, {}, QStringLiteral("@")},
    };
}

// Neither mode offers navigation or "Novo", and "Cancelar" always closes. Quick hides "Excluir"
// and closes after a successful "Gravar". Register keeps the form open on save and closes after
// "Excluir", whatever the answer to the question.
EditorMode planMode(TFrmConv::Mode mode)
{
    EditorMode m;
    m.navigation = false;
    m.closeOnCancel = true;
    if (mode == TFrmConv::Mode::Quick) {
        m.canDelete = false;
        m.closeOnSave = true;
    } else {
        m.closeAfterDelete = true;
    }
    return m;
}

// Used both by the editor, which passes the record it shows, and by the list, which passes the
// selected row. A plan named ABC gives "...Excluir o Convênio ABC?".
QString planQuestion(const data::Record &plan)
{
    return QStringLiteral("Você tem certeza que deseja Excluir o Convênio ")
           + plan.value(QStringLiteral("NOME")).toString() + QStringLiteral("?");
}

} // namespace

// The default EditorMode keeps navigation, "Novo" and "Excluir", and no button closes the form.
TFrmTabelas::TFrmTabelas(QSqlDatabase db, QWidget *parent)
    : RegistryEditor(QStringLiteral("TABELAS"), std::make_unique<PriceTableService>(std::move(db)),
                     {
                         {"C_TAB", QStringLiteral("Código")},
                         {"DESCRICAO", QStringLiteral("Descrição")},
                         {"TABTISS", QStringLiteral("Código TISS")},
                     },
                     EditorMode{}, parent)
{
    // The question names the table by its C_TAB code, not by its description.
    setDeleteQuestion([](const data::Record &table) {
        return QStringLiteral("Você tem certeza que deseja Excluir a tabela ")
               + table.value(QStringLiteral("C_TAB")).toString() + QStringLiteral("?");
    });
    // Called last, after the delete question is set, because the form must be complete before it
    // starts.
    start();
}

TFrmConv::TFrmConv(const data::Session &session, Mode mode, QWidget *parent)
    : RegistryEditor(kPlanTitle, std::make_unique<PlanService>(session, rightFor(mode)), planFields(),
                     planMode(mode), parent)
{
    // The cast holds because the initializer built a PlanService. The check runs before any other
    // part of the form is built, so a missing right ends the constructor by throwing.
    static_cast<PlanService &>(service()).checkAccess();
    setDeleteQuestion(planQuestion);
    // The codes are read from price tables on the session's database. setChoices puts an empty
    // item first, so a plan can be left without a table.
    setChoices("C_TAB", PriceTableService(session.db()).codes());

    auto *group = new QGroupBox(QStringLiteral("CONTATOS"), body());
    m_contacts = new RegistryEditor(QString(), std::make_unique<ContactService>(session, rightFor(mode)),
                                    contactFields(mode), EditorMode{}, group);
    // embed() runs before the toolbar captions are changed. From here on, done() does not close
    // the contacts editor.
    m_contacts->embed();
    // The contacts' toolbar stands beside the plan's: keys of its own, so
    // Alt+G saves the plan and Alt+R the contact
    const RecordToolbar *bar = m_contacts->toolbar();
    bar->previousButton()->setText(QStringLiteral("An&terior"));
    bar->nextButton()->setText(QStringLiteral("Pró&ximo"));
    bar->newButton()->setText(QStringLiteral("N&ovo"));
    bar->saveButton()->setText(QStringLiteral("G&ravar"));
    bar->cancelButton()->setText(QStringLiteral("Cance&lar"));
    bar->deleteButton()->setText(QStringLiteral("Excl&uir"));
    m_contacts->setDeleteQuestion([](const data::Record &contact) {
        return QStringLiteral("Deseja excluir este contato para ") + contact.value(QStringLiteral("NOME")).toString()
               + QStringLiteral(" ?");
    });
    // For a plan that is not yet saved, the plan is saved first. If that save fails, the contact
    // is not written, so no contact is stored without its plan.
    m_contacts->setBeforeSave([this] { return !isNew() || save(); });
    // buttonOf("E_MAIL") finds a button only because contactFields gives E_MAIL the "@" button.
    // The address is read when the button is clicked, not when it is connected.
    connect(m_contacts->buttonOf("E_MAIL"), &QToolButton::clicked, this,
            [this] { openMail(m_contacts->lineBox("E_MAIL")->text()); });
    auto *inGroup = new QVBoxLayout(group);
    inGroup->addWidget(m_contacts);
    // The cast holds because the RegistryEditor constructor gives body() a QVBoxLayout. The
    // contacts group goes below the plan's own rows.
    static_cast<QVBoxLayout *>(body()->layout())->addWidget(group);
}

void TFrmConv::startNewPlan()
{
    // The proposed code goes into the new values. showRecord fills the boxes from them when the
    // key is invalid, so C_CONV shows the next code.
    setNewValues({{QStringLiteral("C_CONV"), static_cast<PlanService &>(service()).nextCode()}});
    start(QVariant(), true);
}

// The contacts follow the code in the C_CONV box. The first call always starts them. Later calls
// only start them again when the code changes, for example when moving from plan 12 to plan 13
// calls setPlan("13") and reloads.
void TFrmConv::recordShown()
{
    auto &contacts = static_cast<ContactService &>(m_contacts->service());
    const QString plan = lineBox("C_CONV")->text();
    if (m_contactsStarted && plan == contacts.plan())
        return;
    contacts.setPlan(plan);
    m_contactsStarted = true;
    // A contact being typed is kept: it is written under the plan's code.
    if (!m_contacts->toolbar()->inserting())
        m_contacts->start();
}

// The lambdas capture the session by reference, so the session must outlive this list.
TFrmConvenioVisual::TFrmConvenioVisual(const data::Session &session, QWidget *parent)
    : RegistryList(RegistryListConfig{
                       kPlanTitle,
                       [&session] { return PlanService(session).list(); },
                       {{QStringLiteral("C_CONV"), QStringLiteral("CÓD")},
                        {QStringLiteral("NOME"), QStringLiteral("CONVÊNIO")},
                        {QStringLiteral("RAZAO"), QStringLiteral("RAZÃO SOCIAL")},
                        {QStringLiteral("CODIGO_OPERADORA"), QStringLiteral("C.O.")},
                        {QStringLiteral("REGISTRO_ANS"), QStringLiteral("ANS")}},
                       QStringLiteral("Convênio"),
                       QStringLiteral("Novo convênio"),
                       planQuestion,
                       [&session](RegistryList &list, const QVariant &key) {
                           // The editor lives on the stack with the list as its parent. runEditor
                           // reloads the list on each change, and the editor is freed when the
                           // lambda returns.
                           TFrmConv editor(session, TFrmConv::Mode::Register, &list);
                           editor.start(key);
                           list.runEditor(editor);
                       },
                       [&session](RegistryList &list) {
                           TFrmConv editor(session, TFrmConv::Mode::Register, &list);
                           editor.startNewPlan();
                           list.runEditor(editor);
                       },
                       [&session](const QVariant &key) { PlanService(session).remove(key); },
                   },
                   parent)
{
    // A missing right makes this constructor throw, so the list is never shown.
    PlanService(session).checkAccess();
}

void openQuickPlan(QWidget *parent, const data::Session &session)
{
    // A refusal thrown by the constructor's access check or by startNewPlan is shown, and then no
    // editor opens.
    guarded(parent, [&] {
        TFrmConv editor(session, TFrmConv::Mode::Quick, parent);
        editor.startNewPlan();
        editor.exec();
    });
}

} // namespace qv::ui
