/*
 * Holds two stock maintenance dialogs. TFrmFornecedores lists suppliers in a ListScreen and edits
 * one at a time in a hidden panel built from kFields. m_editing holds the code being edited and is
 * invalid for a new supplier. save sends that code and the trimmed texts to the service, then
 * reloads the list and selects the written key. TFrmCategoria keeps a plain list of category names
 * and reloads it from the service after each addition or removal. Service calls go through
 * guarded, and the dialogs stay open when a call fails.
 */
#include "ui/stock/supplierforms.h"

#include "ui/common/casebox.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// One panel box: column is the key into both the record and m_boxes, and caption labels the row.
struct Field {
    const char *column;
    const char *caption;
    CaseBox::Case mode;
    // When cased is false the box is a plain QLineEdit and mode is ignored, as for CEP and TEL.
    bool cased;
};

// The panel's boxes: names and places in capitals, addresses on the web in
// lower case, numbers as typed.
const Field kFields[] = {
    {"NOME", "Nome", CaseBox::Case::Upper, true},           {"ENDERECO", "Endereço", CaseBox::Case::Upper, true},
    {"BAIRRO", "Bairro", CaseBox::Case::Upper, true},       {"CIDADE", "Cidade", CaseBox::Case::Upper, true},
    {"UF", "UF", CaseBox::Case::Upper, true},               {"CEP", "CEP", CaseBox::Case::Upper, false},
    {"CONTATO", "contato", CaseBox::Case::Upper, true},     {"EMAIL", "E-mail", CaseBox::Case::Lower, true},
    {"TEL", "Telefones", CaseBox::Case::Upper, false},      {"HOME", "Home Page", CaseBox::Case::Lower, true},
};

// autoDefault is off, so pressing Enter in a box does not trigger the dialog's first button.
QPushButton *plain(QWidget *parent, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmFornecedores::TFrmFornecedores(const data::stock::StockService &service, QWidget *parent)
    : QDialog(parent), m_service(service)
{
    setWindowTitle(QStringLiteral("FORNEDORES"));
    const TitleBar title = makeTitleBar(this, QStringLiteral("FORNEDORES"));
    // The loader keeps a reference to service, so the service must outlive the dialog; every later
    // reload calls it again.
    m_list = new ListScreen([&service] { return service.supplierList(); },
                            {{"NOME", QStringLiteral("NOME")},
                             {"CIDADE", QStringLiteral("CIDADE")},
                             {"UF", QStringLiteral("UF")},
                             {"CONTATO", QStringLiteral("CONTATO")},
                             {"TEL", QStringLiteral("TELEFONE")}},
                            this);
    m_list->reload();

    auto *newButton = plain(this, QStringLiteral("Novo"));
    auto *edit = plain(this, QStringLiteral("Editar"));
    auto *remove = plain(this, QStringLiteral("Excluir"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch(1);

    m_panel = new QGroupBox(QStringLiteral("FORNECEDOR"), this);
    auto *form = new QFormLayout;
    for (const Field &f : kFields) {
        QLineEdit *box = f.cased ? new CaseBox(f.mode, m_panel) : new QLineEdit(m_panel);
        m_boxes.insert(QLatin1String(f.column), box);
        form->addRow(QString::fromUtf8(f.caption), box);
    }
    auto *save = plain(m_panel, QStringLiteral("Gravar"));
    auto *cancel = plain(m_panel, QStringLiteral("Cancelar"));
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addWidget(save);
    panelButtons->addWidget(cancel);
    panelButtons->addStretch(1);
    auto *panelBox = new QVBoxLayout(m_panel);
    panelBox->addLayout(form);
    panelBox->addLayout(panelButtons);
    // The panel stays hidden until Novo or Editar opens it.
    m_panel->hide();

    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addWidget(m_list, 1);
    box->addLayout(buttons);
    box->addWidget(m_panel);
    resize(820, 600);

    connect(title.exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(newButton, &QPushButton::clicked, this, &TFrmFornecedores::createNew);
    connect(edit, &QPushButton::clicked, this, &TFrmFornecedores::editCurrent);
    // Opening a row in the list acts the same as Editar.
    connect(m_list, &ListScreen::openRequested, this, &TFrmFornecedores::editCurrent);
    connect(remove, &QPushButton::clicked, this, &TFrmFornecedores::removeCurrent);
    connect(save, &QPushButton::clicked, this, &TFrmFornecedores::save);
    connect(cancel, &QPushButton::clicked, this, &TFrmFornecedores::cancel);
}

void TFrmFornecedores::showPanel(const QVariant &code, const data::Record &row)
{
    m_editing = code;
    // Every box is overwritten, so no text from a previous edit stays behind.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(data::text(row.value(it.key())));
    m_panel->show();
    m_boxes.value("NOME")->setFocus();
}

void TFrmFornecedores::createNew()
{
    // An invalid code marks the panel as a new supplier when save sends it to the service.
    showPanel(QVariant(), {});
}

void TFrmFornecedores::editCurrent()
{
    const QVariant key = m_list->currentKey();
    if (!key.isValid())
        return;
    guarded(this, [&] {
        // When the service returns no row for the key, the panel is left as it was.
        if (const auto row = m_service.supplier(key))
            showPanel(key, *row);
    });
}

void TFrmFornecedores::removeCurrent()
{
    // The whole row is taken so its NOME can go in the question; the deletion itself uses the
    // row's COD_FORNECEDOR.
    const auto row = m_list->currentRecord();
    if (!row)
        return;
    if (!confirm(this, QStringLiteral("Você tem certeza que deseja Excluir o Item ") + data::text(row->value("NOME"))
                           + QStringLiteral("?")))
        return;
    guarded(this, [&] {
        m_service.removeSupplier(row->value("COD_FORNECEDOR"));
        m_list->reload();
    });
}

bool TFrmFornecedores::save()
{
    data::Record row;
    // Every box is read and trimmed, including the fields that the list does not show.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        row.insert(it.key(), it.value()->text().trimmed());
    QVariant written;
    // On failure the panel stays open with the typed values, so the user can correct them.
    if (!guarded(this, [&] { written = m_service.saveSupplier(m_editing, row); }))
        return false;
    m_panel->hide();
    // The supplier is already stored at this point, so a failed reload or selection still returns
    // true.
    guarded(this, [&] {
        m_list->reload();
        m_list->selectKey(written);
    });
    return true;
}

void TFrmFornecedores::cancel()
{
    // Forgets the edited code. The boxes keep their text until the next showPanel overwrites them.
    m_editing = QVariant();
    m_panel->hide();
}

// ---- categories ----------------------------------------------------------

TFrmCategoria::TFrmCategoria(const data::stock::StockService &service, QWidget *parent)
    : QDialog(parent), m_service(service)
{
    setWindowTitle(QStringLiteral("CATEGORIA"));
    const TitleBar title = makeTitleBar(this, QStringLiteral("CATEGORIA"));
    m_list = new QListWidget(this);
    m_new = new CaseBox(CaseBox::Case::Upper, this);
    m_new->setPlaceholderText(QStringLiteral("Nova categoria"));
    auto *add = plain(this, QStringLiteral("Incluir"));
    auto *remove = plain(this, QStringLiteral("Excluir"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_new, 1);
    row->addWidget(add);
    row->addWidget(remove);
    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addWidget(m_list, 1);
    box->addLayout(row);
    resize(420, 460);
    // The list is filled from the service once, while the dialog is being built.
    reload();

    connect(title.exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(add, &QPushButton::clicked, this, &TFrmCategoria::add);
    // Enter in the box adds the name as well; with autoDefault off, no button fires at the same
    // time.
    connect(m_new, &QLineEdit::returnPressed, this, &TFrmCategoria::add);
    connect(remove, &QPushButton::clicked, this, &TFrmCategoria::removeCurrent);
    m_new->setFocus();
}

void TFrmCategoria::reload()
{
    m_list->clear();
    m_list->addItems(m_service.categories());
}

bool TFrmCategoria::add()
{
    // The name is sent as typed, but the search afterwards trims it, so " RAÇÃO " is looked up as
    // "RAÇÃO".
    const QString d = m_new->text();
    if (!guarded(this, [&] {
            m_service.addCategory(d);
            reload();
        }))
        return false;
    // The box is cleared only after a success, so rejected text stays there to be corrected.
    m_new->clear();
    const auto found = m_list->findItems(d.trimmed(), Qt::MatchExactly);
    // If the stored name does not match the trimmed text exactly, nothing is selected.
    if (!found.isEmpty())
        m_list->setCurrentItem(found.first());
    return true;
}

void TFrmCategoria::removeCurrent()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    // The category is removed by its name, as shown in the list.
    const QString d = item->text();
    if (!confirm(this, QStringLiteral("Você tem certeza que deseja Excluir o Item ") + d + QStringLiteral("?")))
        return;
    guarded(this, [&] {
        m_service.removeCategory(d);
        reload();
    });
}

} // namespace qv::ui
