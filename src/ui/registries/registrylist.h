#pragma once
// The list screen of a registry (plans, veterinarians, companies, species):
// a title with the exit image, a labelled search box over a grid of the
// whole table (prefix search, title-click sort, double click or Enter opens),
// and the buttons "Editar", the registry's "Novo ..." and "Excluir". What the
// buttons do is given by the registry; closing what "Editar" or "Novo"
// opened empties the search box and reads the list again.
#include "data/recordstore.h"
#include "ui/common/listscreen.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace qv::ui {

class RegistryEditor;
class RegistryList;

struct RegistryListConfig {
    QString title;
    ListSource source; // the service's list, in its opening order
    std::vector<ListColumn> columns;
    QString searchLabel;
    QString newCaption; // "Novo convênio"
    // The question "Excluir" asks about a row (its columns by upper-case name).
    std::function<QString(const data::Record &row)> deleteQuestion;
    // Each runs a service call; a refusal or failure it throws is shown.
    std::function<void(RegistryList &list, const QVariant &key)> edit;
    std::function<void(RegistryList &list)> create;
    std::function<void(const QVariant &key)> remove;
    // The column that takes the grid's spare width (the searched one when empty).
    QString stretchField = {};
};

class RegistryList : public QDialog {
    Q_OBJECT
public:
    // Throws data::Refusal (no right) or DbError.
    RegistryList(RegistryListConfig config, QWidget *parent = nullptr);

    ListScreen *list() const { return m_list; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *deleteButton() const { return m_delete; }
    // A panel shown under the grid (the species' "Nova Espécie").
    void addPanel(QWidget *panel);

    void editCurrent();
    void createNew();
    void removeCurrent();
    // Empties the search box and re-runs the query, keeping the selection.
    void refresh();
    // Shows an editor modally; what it writes or deletes shows in the list
    // at once.
    void runEditor(RegistryEditor &editor);

    // The current row, every column by its upper-case name.
    std::optional<data::Record> currentRow() const;

private:
    RegistryListConfig m_config;
    ListScreen *m_list;
    QPushButton *m_edit;
    QPushButton *m_new;
    QPushButton *m_delete;
    QVBoxLayout *m_layout;
};

} // namespace qv::ui
