#pragma once
// The group list ("GRUPO DE EXAMES"): every exam group by description, a
// panel to add one, deletion with its members, and the member editor.
#include "data/catalog/groups.h"

#include <QDialog>

class QFrame;

namespace qv::ui {

class AppContext;
class CaseBox;
class ListScreen;

class TFrmExamesGrupoVisual : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES", DbError when the list
    // cannot be read.
    explicit TFrmExamesGrupoVisual(AppContext &context, QWidget *parent = nullptr);

    ListScreen *list() const { return m_list; }
    QFrame *newPanel() const { return m_panel; }
    CaseBox *groupBox() const { return m_group; }
    CaseBox *descriptionBox() const { return m_description; }

    // "Novo Grupo" and the panel's "Gravar" and "Cancelar".
    void showNewPanel();
    bool saveNewGroup();
    void hideNewPanel();
    // "Excluir" and "Editar" (and double click).
    void deleteGroup();
    void editGroup();

private:
    void refresh();

    AppContext &m_context;
    data::catalog::GroupService m_service;
    ListScreen *m_list;
    QFrame *m_panel;
    CaseBox *m_group;
    CaseBox *m_description;
};

} // namespace qv::ui
