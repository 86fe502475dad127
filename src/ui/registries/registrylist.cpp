/*
 * Builds a list dialog: a title bar, a search label, a ListScreen grid, and the "Editar", "Novo"
 * and "Excluir" buttons. Each button calls the callback supplied in RegistryListConfig, and a
 * missing callback makes that button do nothing. Every callback call runs inside guarded, so a
 * thrown refusal is shown instead of escaping. After editing or creating, the search is cleared
 * and the list is read again.
 */
#include "ui/registries/registrylist.h"

#include "ui/common/formboxes.h"
#include "ui/common/messages.h"
#include "ui/registries/registryeditor.h"
#include "ui/common/titlebar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

RegistryList::RegistryList(RegistryListConfig config, QWidget *parent)
    : QDialog(parent), m_config(std::move(config))
{
    setWindowTitle(m_config.title);
    const TitleBar titleBar = makeTitleBar(this, m_config.title);
    QHBoxLayout *bar = titleBar.layout;
    QToolButton *exit = titleBar.exit;

    // The ListScreen receives the config's source, columns and stretch column, and runs the query
    // when reloaded.
    m_list = new ListScreen(m_config.source, m_config.columns, this, m_config.stretchField);
    m_edit = new QPushButton(QStringLiteral("&Editar"), this);
    m_new = new QPushButton(m_config.newCaption, this);
    m_delete = new QPushButton(QStringLiteral("E&xcluir"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_edit);
    buttons->addWidget(m_new);
    buttons->addWidget(m_delete);
    buttons->addStretch();

    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(bar);
    m_layout->addWidget(new QLabel(m_config.searchLabel, this));
    m_layout->addWidget(m_list, 1);
    m_layout->addLayout(buttons);
    resize(820, 560);

    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_edit, &QPushButton::clicked, this, &RegistryList::editCurrent);
    connect(m_new, &QPushButton::clicked, this, &RegistryList::createNew);
    connect(m_delete, &QPushButton::clicked, this, &RegistryList::removeCurrent);
    connect(m_list, &ListScreen::openRequested, this, &RegistryList::editCurrent);

    // The first load runs inside the constructor, so a query error leaves the constructor by
    // throwing.
    m_list->reload();
}

void RegistryList::addPanel(QWidget *panel)
{
    // The panel goes before the last layout item, the button row, so it sits between the grid and
    // the buttons.
    m_layout->insertWidget(m_layout->count() - 1, panel);
    // Tab reaches the panel between the grid and the buttons, as it reads
    // in the panel's own order
    QList<QWidget *> inPanel;
    // Walks the focus chain from the widget after the panel back to the panel itself, keeping the
    // panel's descendants that accept Tab.
    for (QWidget *w = panel->nextInFocusChain(); w != panel; w = w->nextInFocusChain())
        if (panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            inPanel << w;
    QWidget *previous = m_list->grid();
    for (QWidget *w : inPanel) {
        setTabOrder(previous, w);
        previous = w;
    }
    // After the panel's last widget, Tab continues to the three buttons.
    tabChain({previous, m_edit, m_new, m_delete});
}

std::optional<data::Record> RegistryList::currentRow() const
{
    return m_list->currentRecord();
}

void RegistryList::refresh()
{
    m_list->searchBox()->clear();
    guarded(this, [&] { m_list->reload(); });
}

void RegistryList::runEditor(RegistryEditor &editor)
{
    // The list reloads each time the editor writes or deletes, while the editor is still open.
    connect(&editor, &RegistryEditor::changed, this, [this] { guarded(this, [&] { m_list->reload(); }); });
    editor.exec();
}

void RegistryList::editCurrent()
{
    const QVariant key = m_list->currentKey();
    // Nothing happens when no row is selected or no edit callback was supplied.
    if (!key.isValid() || !m_config.edit)
        return;
    guarded(this, [&] { m_config.edit(*this, key); });
    // Runs even when the callback failed, so the list always shows the current table.
    refresh();
}

void RegistryList::createNew()
{
    if (!m_config.create)
        return;
    guarded(this, [&] { m_config.create(*this); });
    refresh();
}

void RegistryList::removeCurrent()
{
    const std::optional<data::Record> row = currentRow();
    const QVariant key = m_list->currentKey();
    // Both the row and the key are needed: the question is built from the row, and the delete uses
    // the key.
    if (!row || !key.isValid() || !m_config.remove)
        return;
    if (!confirm(this, m_config.deleteQuestion(*row)))
        return;
    // The delete and the reload are guarded separately, so a failed delete still re-reads the
    // list.
    guarded(this, [&] { m_config.remove(key); });
    guarded(this, [&] { m_list->reload(); });
}

} // namespace qv::ui
