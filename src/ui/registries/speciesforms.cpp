/*
 * Builds the species list dialog and the dialog for the breeds of one species. TFrmEspecieVisual
 * passes RegistryList a config with these parts: a loader, the columns, a delete question, an edit
 * action that opens TFrmRaca for the selected species, an include action that shows a hidden "Nova
 * Espécie" panel, and a remover. Both dialogs build their entry panels with makePanel and wire its
 * "Gravar" to their own save method. Every read and write goes through a SpeciesService built on
 * the spot over the shared session. A panel is hidden only after its write succeeded; otherwise it
 * stays open with what was typed.
 */
#include "ui/registries/speciesforms.h"

#include "data/registries/species.h"
#include "data/errors.h"
#include "ui/common/casebox.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

using data::registries::SpeciesService;

namespace {

// A hidden panel with a title, a close image, a form and the buttons
// "Gravar" and "Cancelar"; the close image and "Cancelar" hide it.
struct Panel {
    // The group box is the parent of the panel's widgets; `form` starts with no rows, so each
    // owner adds its own.
    QGroupBox *box;
    QFormLayout *form;
    QPushButton *save;
    QPushButton *cancel;
};

// Tab reaches the buttons after the form's last box.
void buttonsLast(const Panel &p, QWidget *lastBox)
{
    // setTabOrder links one pair at a time, so these two calls give the order last box, Gravar,
    // Cancelar.
    QWidget::setTabOrder(lastBox, p.save);
    QWidget::setTabOrder(p.save, p.cancel);
}

// Only the close image and Cancelar are connected here; Gravar is left for the caller, which knows
// what to write.
Panel makePanel(const QString &title, QWidget *parent)
{
    Panel p;
    p.box = new QGroupBox(title, parent);
    auto *close = new QToolButton(p.box);
    close->setText(QStringLiteral("X"));
    close->setToolTip(QStringLiteral("Fechar"));
    // Created without a parent; it gets one when the vertical box below adds it.
    p.form = new QFormLayout;
    p.save = new QPushButton(QStringLiteral("Gravar"), p.box);
    p.cancel = new QPushButton(QStringLiteral("Cancelar"), p.box);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(p.save);
    buttons->addWidget(p.cancel);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(close);
    auto *box = new QVBoxLayout(p.box);
    box->addLayout(top);
    box->addLayout(p.form);
    box->addLayout(buttons);
    // Both close paths only hide the box, so typed text stays until the owner's include action
    // clears the boxes.
    QObject::connect(close, &QToolButton::clicked, p.box, &QWidget::hide);
    QObject::connect(p.cancel, &QPushButton::clicked, p.box, &QWidget::hide);
    // Starts hidden, so each dialog opens showing only its list until the include action shows the
    // panel.
    p.box->hide();
    return p;
}

// An upper-case CaseBox with a length limit; the callers use 10 and 50 for the species boxes and
// 150 for the breed.
CaseBox *upperBox(QWidget *parent, int maxLength)
{
    auto *b = new CaseBox(CaseBox::Case::Upper, parent);
    b->setMaxLength(maxLength);
    return b;
}

} // namespace

// The config lambdas capture `session` by reference, as does m_session, so the session must
// outlive this dialog.
TFrmEspecieVisual::TFrmEspecieVisual(const data::Session &session, QWidget *parent)
    : RegistryList(
        RegistryListConfig{
            QStringLiteral("E S P É C I E S"),
            [&session] { return SpeciesService(session).species(); },
            {{QStringLiteral("ID"), QStringLiteral("ID")}, {QStringLiteral("ESPECIE"), QStringLiteral("DESCRIÇÃO")}},
            QStringLiteral("Espécie"),
            QStringLiteral("Nova Espécie"),
            [](const data::Record &species) {
                // The question names the row's ESPECIE value, so it reads "...Excluir a Especie
                // CANINA?" for a row whose ESPECIE is CANINA.
                return QStringLiteral("Você tem certeza que deseja Excluir a Especie ")
                       + species.value(QStringLiteral("ESPECIE")).toString() + QStringLiteral("?");
            },
            [&session](RegistryList &list, const QVariant &) {
                // With no selected row the breeds dialog still opens, with an empty species.
                const auto row = list.currentRow();
                TFrmRaca breeds(session, row ? row->value(QStringLiteral("ESPECIE")).toString() : QString(), &list);
                breeds.exec();
            },
            [](RegistryList &list) {
                // Downcasts the base reference handed back by RegistryList to reach this dialog's
                // panel boxes.
                auto &self = static_cast<TFrmEspecieVisual &>(list);
                self.m_number->clear();
                self.m_name->clear();
                self.m_panel->show();
                self.m_number->setFocus();
            },
            [&session](const QVariant &id) { SpeciesService(session).removeSpecies(id); },
        },
        parent),
      m_session(session)
{
    // Runs after the base list is built but before the panel exists.
    SpeciesService(session).checkAccess();
    // The panel is a child of this dialog; addPanel hands it to the base list screen to place.
    const Panel p = makePanel(QStringLiteral("Nova Espécie"), this);
    m_panel = p.box;
    m_number = upperBox(m_panel, 10);
    m_name = upperBox(m_panel, 50);
    p.form->addRow(QStringLiteral("Grupo"), m_number);
    p.form->addRow(QStringLiteral("Descrição"), m_name);
    buttonsLast(p, m_name);
    addPanel(m_panel);
    // Only Gravar is connected here; makePanel already made Cancelar and the close image hide the
    // panel.
    connect(p.save, &QPushButton::clicked, this, &TFrmEspecieVisual::saveNewSpecies);
}

bool TFrmEspecieVisual::saveNewSpecies()
{
    // When guarded returns false the panel stays open with the typed values and the method returns
    // false.
    if (!guarded(this, [&] { SpeciesService(m_session).addSpecies(m_number->text(), m_name->text()); }))
        return false;
    m_panel->hide();
    // A failed reload does not change the result: the species was already written, so true is
    // still returned.
    guarded(this, [&] { list()->reload(); });
    // m_name still holds the new description because hiding does not clear it, so the list moves
    // to the new species.
    list()->searchPrefix(m_name->text());
    return true;
}

// `species` is kept by value in m_species and in the loader; the session is held by reference.
TFrmRaca::TFrmRaca(const data::Session &session, const QString &species, QWidget *parent)
    : QDialog(parent), m_session(session), m_species(species)
{
    SpeciesService(session).checkAccess();
    setWindowTitle(QStringLiteral("R A Ç A S"));
    const TitleBar titleBar = makeTitleBar(this, QStringLiteral("R A Ç A S"));
    QHBoxLayout *bar = titleBar.layout;
    QToolButton *exit = titleBar.exit;

    // Read-only, so the species these breeds belong to cannot be changed from this dialog.
    auto *speciesBox = new QLineEdit(species, this);
    speciesBox->setReadOnly(true);
    // The loader re-queries the breeds of this one species on each reload.
    m_list = new ListScreen([&session, species] { return SpeciesService(session).breeds(species); },
                            {{QStringLiteral("ID"), QStringLiteral("ID")},
                             {QStringLiteral("ESPECIE"), QStringLiteral("ESPÉCIE")},
                             {QStringLiteral("RACA"), QStringLiteral("RAÇA")}},
                            this);
    // Hidden, so the breeds are shown without the list's search box.
    m_list->searchBox()->hide();
    m_grid = m_list->grid();

    auto *include = new QPushButton(QStringLiteral("Incluir Raça"), this);
    auto *remove = new QPushButton(QStringLiteral("Excluir Raça"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(include);
    buttons->addWidget(remove);
    buttons->addStretch();

    const Panel p = makePanel(QStringLiteral("Nova Raça"), this);
    m_panel = p.box;
    // A second read-only copy of the species inside the panel, above the breed box.
    auto *panelSpecies = new QLineEdit(species, m_panel);
    panelSpecies->setReadOnly(true);
    m_breed = upperBox(m_panel, 150);
    p.form->addRow(QStringLiteral("Espécie"), panelSpecies);
    p.form->addRow(QStringLiteral("Raça"), m_breed);
    buttonsLast(p, m_breed);

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(speciesBox);
    // Stretch factor 1 gives the list all spare height; the panel and buttons keep their natural
    // size.
    box->addWidget(m_list, 1);
    box->addLayout(buttons);
    box->addWidget(m_panel);
    resize(560, 480);

    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
    // Include clears the box first, so a breed typed before Cancelar does not come back.
    connect(include, &QPushButton::clicked, this, [this] {
        m_breed->clear();
        m_panel->show();
        m_breed->setFocus();
    });
    connect(remove, &QPushButton::clicked, this, &TFrmRaca::removeSelected);
    connect(p.save, &QPushButton::clicked, this, &TFrmRaca::saveNewBreed);
    // Not wrapped in guarded, so a read error leaves the constructor, as the header's DbError
    // says.
    reload();
}

void TFrmRaca::reload()
{
    m_list->reload();
}

int TFrmRaca::breedCount() const
{
    // Counts the rows the list currently holds.
    return m_list->rowCount();
}

bool TFrmRaca::saveNewBreed()
{
    // addBreed and reload share one guarded call, so a failed reload after a good write also
    // returns false and leaves the panel open.
    if (!guarded(this, [&] {
            SpeciesService(m_session).addBreed(m_species, m_breed->text());
            reload();
        }))
        return false;
    m_panel->hide();
    return true;
}

void TFrmRaca::removeSelected()
{
    // With nothing selected the method returns without asking.
    const std::optional<data::Record> row = m_list->currentRecord();
    if (!row)
        return;
    // The question names the RACA value, but the delete below goes by ID.
    if (!confirm(this, QStringLiteral("Deseja excluir este Raça? ") + row->value(QStringLiteral("RACA")).toString()))
        return;
    guarded(this, [&] {
        SpeciesService(m_session).removeBreed(row->value(QStringLiteral("ID")));
        // Runs only when removeBreed returned normally, because both share one guarded call.
        reload();
    });
}

} // namespace qv::ui
