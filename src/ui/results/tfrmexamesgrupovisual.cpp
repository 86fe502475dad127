/*
 * Lists every exam group with its description and manages the groups. A hidden panel below the
 * list creates a group, Excluir removes the current one after a question, and Editar or a double
 * click opens TFrmExamesGrupo modally on it. The ListScreen reads its rows through a callback to
 * the group service, so refresh only has to ask it to reload. After each action the list is
 * re-read, and a newly saved group is then selected by its key.
 */
#include "ui/results/tfrmexamesgrupovisual.h"

#include "data/schema.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/formboxes.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/results/catalogwidgets.h"
#include "ui/results/tfrmexamesgrupo.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmExamesGrupoVisual::TFrmExamesGrupoVisual(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    setWindowTitle(QStringLiteral("GRUPO DE EXAMES"));
    auto *newButton = toolButton(this, QStringLiteral("Novo Grupo"));
    auto *editButton = toolButton(this, QStringLiteral("Editar"));
    auto *deleteButton = toolButton(this, QStringLiteral("Excluir"));
    auto *exit = toolButton(this, QStringLiteral("X"), QStringLiteral("Sair"));
    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {newButton, editButton, deleteButton})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(exit);

    // The lambda calls m_service.list() at each reload. Each pair gives a field name and its
    // column title.
    m_list = new ListScreen([this] { return m_service.list(); },
                            {{QStringLiteral("GRUPO"), QStringLiteral("GRUPO")},
                             {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO")}},
                            this);

    // The panel "Grupo Novo".
    m_panel = new QFrame(this);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_group = new CaseBox(CaseBox::Case::Upper, m_panel);
    // Each box stops typing at the width the schema gives for its GRUPOS column, so no longer text
    // reaches create.
    m_group->setMaxLength(data::schema::textWidth("GRUPOS", "GRUPO"));
    m_description = new CaseBox(CaseBox::Case::Upper, m_panel);
    m_description->setMaxLength(data::schema::textWidth("GRUPOS", "DESCRICAO"));
    auto *panelSave = toolButton(m_panel, QStringLiteral("Gravar"));
    auto *panelCancel = toolButton(m_panel, QStringLiteral("Cancelar"));
    auto *panelClose = toolButton(m_panel, QStringLiteral("X"), QStringLiteral("Fechar"));
    auto *panelTop = new QHBoxLayout;
    panelTop->addWidget(new QLabel(QStringLiteral("Grupo Novo"), m_panel), 1);
    panelTop->addWidget(panelClose);
    // below the list, the panel's close at its top right comes first, as it reads
    tabChain({m_list->grid(), panelClose, m_group, m_description, panelSave, panelCancel});
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Grupo"), m_group);
    fields->addRow(QStringLiteral("Descrição"), m_description);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addWidget(panelSave);
    panelButtons->addWidget(panelCancel);
    panelButtons->addStretch();
    auto *panelBox = new QVBoxLayout(m_panel);
    panelBox->addLayout(panelTop);
    panelBox->addLayout(fields);
    panelBox->addLayout(panelButtons);
    // The panel starts hidden. showNewPanel shows it, and hideNewPanel hides it again after a save
    // or on Cancelar or the X.
    m_panel->hide();

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(m_list, 1);
    box->addWidget(m_panel);
    resize(700, 520);

    connect(m_list, &ListScreen::openRequested, this, &TFrmExamesGrupoVisual::editGroup);
    connect(newButton, &QToolButton::clicked, this, &TFrmExamesGrupoVisual::showNewPanel);
    connect(editButton, &QToolButton::clicked, this, &TFrmExamesGrupoVisual::editGroup);
    connect(deleteButton, &QToolButton::clicked, this, &TFrmExamesGrupoVisual::deleteGroup);
    connect(panelSave, &QToolButton::clicked, this, &TFrmExamesGrupoVisual::saveNewGroup);
    connect(panelCancel, &QToolButton::clicked, this, &TFrmExamesGrupoVisual::hideNewPanel);
    connect(panelClose, &QToolButton::clicked, this, &TFrmExamesGrupoVisual::hideNewPanel);
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);

    // This first read is not guarded, so a failure leaves the constructor by exception, as the
    // header states.
    m_list->reload();
}

// Unlike the constructor's first read, later reloads run inside guarded.
void TFrmExamesGrupoVisual::refresh()
{
    guarded(this, [&] { m_list->reload(); });
}

void TFrmExamesGrupoVisual::showNewPanel()
{
    // The boxes are cleared each time, so a cancelled entry does not reappear when the panel opens
    // again.
    m_group->clear();
    m_description->clear();
    m_panel->show();
    m_group->setFocus();
}

bool TFrmExamesGrupoVisual::saveNewGroup()
{
    // The key is kept so selectKey can find the new row after the reload. If create fails, the
    // method returns before hideNewPanel, so the panel stays open with what was typed.
    const QString group = m_group->text();
    if (!guarded(this, [&] { m_service.create(group, m_description->text()); }))
        return false;
    hideNewPanel();
    refresh();
    m_list->selectKey(group);
    return true;
}

void TFrmExamesGrupoVisual::hideNewPanel()
{
    m_panel->hide();
}

void TFrmExamesGrupoVisual::deleteGroup()
{
    // currentKey is invalid when no row is current, and then no question is asked.
    const QVariant key = m_list->currentKey();
    if (!key.isValid())
        return;
    // The description in the question comes from the list's current row, not from the service.
    const QString description =
        m_list->value(m_list->grid()->currentIndex().row(), QStringLiteral("DESCRICAO")).toString();
    if (!confirm(this, data::catalog::GroupService::deleteQuestion(description)))
        return;
    // refresh runs whether or not the removal succeeded.
    guarded(this, [&] { m_service.remove(key.toString()); });
    refresh();
}

void TFrmExamesGrupoVisual::editGroup()
{
    const QVariant key = m_list->currentKey();
    if (!key.isValid())
        return;
    guarded(this, [&] {
        // The editor's constructor can throw, and guarded takes that. The editor is modal and is
        // destroyed when the lambda ends, and the list is re-read afterwards either way.
        TFrmExamesGrupo editor(m_context, key.toString(), this);
        editor.exec();
    });
    refresh();
}

} // namespace qv::ui
