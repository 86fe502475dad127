#pragma once
// The requisition browser ("C A D A S T R O  D E  R E Q U I S I Ç Õ E S"):
// every requisition by name (or by code with "Código" ticked), searched as
// it is typed, re-sorted by a title click, with the exams of the selected
// one; "Novo ", "Repetir", "Editar" (or a double click) and "Excluir".
#include "data/intake/registration.h"

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace qv::ui {
class AppContext;
class ListScreen;
} // namespace qv::ui

namespace qv::ui::intake {

class TFrmCadastroVisual : public QDialog {
    Q_OBJECT
public:
    // Throws data::AccessDenied or DbError.
    explicit TFrmCadastroVisual(AppContext &context, QWidget *parent = nullptr);

    ListScreen *list() const { return m_list; }
    QCheckBox *byName() const { return m_byName; }
    QCheckBox *byCode() const { return m_byCode; }
    QPlainTextEdit *summary() const { return m_summary; }
    QAbstractButton *newButton() const { return m_new; }
    QAbstractButton *repeatButton() const { return m_repeat; }
    QAbstractButton *editButton() const { return m_edit; }
    QAbstractButton *deleteButton() const { return m_delete; }
    // The repeat panel, its exams and its own "Repetir".
    QFrame *repeatPanel() const { return m_panel; }
    QTableWidget *repeatExams() const { return m_panelExams; }
    QAbstractButton *repeatConfirmButton() const { return m_panelRepeat; }

    void startNew();
    void showRepeatPanel();
    void repeatSelected();
    void editSelected();
    void deleteSelected();
    // Re-reads the list, keeping the selected requisition, and its exams.
    void refresh();

private:
    void orderBy(bool name);
    void showExams();
    QString selected() const;

    AppContext &m_context;
    data::RegistrationService m_service;
    ListScreen *m_list;
    QCheckBox *m_byName;
    QCheckBox *m_byCode;
    QPlainTextEdit *m_summary;
    QAbstractButton *m_new;
    QAbstractButton *m_repeat;
    QAbstractButton *m_edit;
    QAbstractButton *m_delete;
    QFrame *m_panel;
    QLabel *m_panelName;
    QTableWidget *m_panelExams;
    QAbstractButton *m_panelRepeat;
    QString m_panelCode; // the requisition the panel shows
};

} // namespace qv::ui::intake
