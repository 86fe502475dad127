/*
 * Builds the veterinarian editor and list on top of the shared registry editor and list classes,
 * with the field set and editor behaviour picked by the editor's mode. The editor casts its
 * service back to VeterinarianService to check access, fill the council choices and feed an
 * occupation panel that stays hidden until the button beside CODIGO_CBOS is pressed. A double
 * click in that panel writes the row at once and restarts the editor on the written key. The
 * list's callbacks open a Register-mode editor on a key or on a new row, and delete through a
 * fresh service; openQuickVeterinarian runs the Quick mode as a modal dialog.
 */
#include "ui/registries/veterinarianforms.h"

#include "data/registries/veterinarians.h"
#include "ui/exchange/tfrminternet.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

using data::registries::VeterinarianService;

namespace {

const QString kTitle = QStringLiteral("C A D A S T R O  D E  P R O F I S S I O N A I S");

// Quick mode gives both telephone fields the mask and leaves out LANCA_NET; Register mode leaves
// the mask empty and appends LANCA_NET last, so every other field keeps the same order in both
// modes.
std::vector<FieldDef> fields(TFrmMedicos::Mode mode)
{
    const bool quick = mode == TFrmMedicos::Mode::Quick;
    // The quick registration types telephones as (99)99999-9999.
    const QString phone = quick ? QStringLiteral("(00)00000-0000;_") : QString();
    std::vector<FieldDef> f{
        {"C_MEDI", QStringLiteral("Código")},
        {"NOME", QStringLiteral("Nome")},
        {"NO_ENDER", QStringLiteral("Endereço")},
        {"CO_CEP", QStringLiteral("CEP"), FieldKind::Plain},
        {"CIDADE", QStringLiteral("Cidade")},
        {"ESTADO", QStringLiteral("UF")},
        {"NO_FONE", QStringLiteral("Telefone(s)"), FieldKind::Plain, phone},
        {"NO_FONE2", QString(), FieldKind::Plain, phone},
        {"HOMEPAGE", QStringLiteral("Home Page"), FieldKind::Lower, {}, {}, QStringLiteral("www")},
        {"EMAIL", QStringLiteral("E-mail"), FieldKind::Lower, {}, {}, QStringLiteral("@")},
        {"SENHA", QStringLiteral("Senha NET"), FieldKind::Plain, {}, QStringLiteral("(senha inicial: seis dígitos)")},
        {"CONSELHO_NOME", QStringLiteral("Conselho"), FieldKind::Choice},
        {"CONSELHO_UF", QStringLiteral("UF do conselho")},
        {"CODIGO_CBOS", QStringLiteral("CBO S"), FieldKind::ReadOnly, {}, {}, QStringLiteral("...")},
    };
    if (!quick)
        f.push_back({"LANCA_NET", QStringLiteral("Lançado NET")});
    return f;
}

// Both modes hide record navigation and close on cancel; Quick cannot delete and closes once
// saved, while Register stays open after a save and closes only after a delete.
EditorMode editorMode(TFrmMedicos::Mode mode)
{
    EditorMode m;
    m.navigation = false;
    m.closeOnCancel = true;
    if (mode == TFrmMedicos::Mode::Quick) {
        m.canDelete = false;
        m.closeOnSave = true;
    } else {
        m.closeAfterDelete = true;
    }
    return m;
}

// Shared by the editor (setDeleteQuestion) and the list config, so both confirmations name the row
// by its NOME value.
QString vetQuestion(const data::Record &vet)
{
    return QStringLiteral("Você tem certeza que deseja Excluir o(a) ") + vet.value(QStringLiteral("NOME")).toString()
           + QStringLiteral("?");
}

} // namespace

// The right handed to the service depends on the mode: Cadastro for Quick, Profissionais for
// Register.
TFrmMedicos::TFrmMedicos(const data::Session &session, Mode mode, QWidget *parent)
    : RegistryEditor(kTitle,
                     std::make_unique<VeterinarianService>(session, mode == Mode::Quick ? data::right::Cadastro
                                                                                        : data::right::Profissionais),
                     fields(mode), editorMode(mode), parent)
{
    // service() returns the base type; this cast holds only because the constructor above always
    // passes a VeterinarianService.
    const auto &vets = static_cast<VeterinarianService &>(service());
    vets.checkAccess();
    setDeleteQuestion(vetQuestion);
    setChoices("CONSELHO_NOME", vets.councils());

    m_occupations = new QGroupBox(QStringLiteral("CBO S"), body());
    // The loader captures `vets` by reference, i.e. the service owned by this editor, so each
    // later reload reads occupations through it for as long as the editor lives.
    m_occupationList = new ListScreen([&vets] { return vets.occupations(); },
                                      {{QStringLiteral("CD_OCUPACAO"), QStringLiteral("CÓDIGO")},
                                       {QStringLiteral("NM_TITULO"), QStringLiteral("DESCRIÇÃO")}},
                                      m_occupations);
    // The list serves only as a picker here, so its search box is hidden.
    m_occupationList->searchBox()->hide();
    auto *close = new QPushButton(QStringLiteral("Fechar"), m_occupations);
    auto *panel = new QVBoxLayout(m_occupations);
    panel->addWidget(m_occupationList);
    panel->addWidget(close, 0, Qt::AlignRight);
    m_occupations->hide();
    // Assumes body() carries a QVBoxLayout; the hidden panel goes below the fields and takes space
    // only while shown.
    static_cast<QVBoxLayout *>(body()->layout())->addWidget(m_occupations);

    connect(buttonOf("CODIGO_CBOS"), &QToolButton::clicked, this, &TFrmMedicos::showOccupations);
    connect(close, &QPushButton::clicked, m_occupations, &QWidget::hide);
    // openRequested carries the row key, which is the CD_OCUPACAO code the save uses.
    connect(m_occupationList, &ListScreen::openRequested, this,
            [this](const QVariant &code) { chooseOccupation(code.toString()); });
    connect(buttonOf("EMAIL"), &QToolButton::clicked, this, [this] { openMail(lineBox("EMAIL")->text()); });
    connect(buttonOf("HOMEPAGE"), &QToolButton::clicked, this, [this] { openWebPage(lineBox("HOMEPAGE")->text()); });
}

void TFrmMedicos::showOccupations()
{
    // The panel is shown only when the reload inside guarded succeeded; on a failure it stays
    // hidden.
    if (guarded(this, [&] { m_occupationList->reload(); }))
        m_occupations->show();
}

void TFrmMedicos::chooseOccupation(const QString &code)
{
    QVariant written;
    const bool ok = guarded(this, [&] {
        const auto &vets = static_cast<VeterinarianService &>(service());
        // A new row passes a null key so the save creates it; otherwise the current key is
        // updated, with every box's value written together with the chosen code.
        written = vets.saveOccupation(isNew() ? QVariant() : currentKey(), boxes(), code);
    });
    // On failure nothing else changes: the panel stays open and the editor keeps its state.
    if (!ok)
        return;
    Q_EMIT changed();
    toolbar()->endInsert();
    // Restarting on the key returned by the save turns an insert into the stored row, after the
    // toolbar has left insert mode and listeners have been told of the change.
    start(written);
    m_occupations->hide();
}

TFrmMedicoVisual::TFrmMedicoVisual(const data::Session &session, QWidget *parent)
    : RegistryList(RegistryListConfig{
                       kTitle,
                       [&session] { return VeterinarianService(session).list(); },
                       {{QStringLiteral("C_MEDI"), QStringLiteral("CÓD.")},
                        {QStringLiteral("NOME"), QStringLiteral("PROFISSIONAL")},
                        {QStringLiteral("CONSELHO_NOME"), QStringLiteral("CONSELHO")},
                        {QStringLiteral("CONSELHO_UF"), QStringLiteral("UF")},
                        {QStringLiteral("NO_FONE"), QStringLiteral("TELEFONE")},
                        {QStringLiteral("NO_FONE1"), QStringLiteral("TELEFONE")}},
                       QStringLiteral("Profissional"),
                       QStringLiteral("Novo Profis."),
                       vetQuestion,
                       [&session](RegistryList &list, const QVariant &key) {
                           // Opening a row and creating one both use Register mode; start(key)
                           // loads a stored row, start(QVariant(), true) begins a new one.
                           TFrmMedicos editor(session, TFrmMedicos::Mode::Register, &list);
                           editor.start(key);
                           list.runEditor(editor);
                       },
                       [&session](RegistryList &list) {
                           TFrmMedicos editor(session, TFrmMedicos::Mode::Register, &list);
                           editor.start(QVariant(), true);
                           list.runEditor(editor);
                       },
                       [&session](const QVariant &key) { VeterinarianService(session).remove(key); },
                   },
                   parent)
{
    // The access check runs once the base list has been built, so a missing right aborts
    // construction.
    VeterinarianService(session).checkAccess();
    addWebPublishButton(*this, session, data::exchange::WebKind::Veterinarians);
}

void openQuickVeterinarian(QWidget *parent, const data::Session &session)
{
    // Any error from building the editor (such as the access check) or from the dialog is handled
    // inside guarded instead of reaching the caller.
    guarded(parent, [&] {
        TFrmMedicos editor(session, TFrmMedicos::Mode::Quick, parent);
        editor.start(QVariant(), true);
        editor.exec();
    });
}

} // namespace qv::ui
