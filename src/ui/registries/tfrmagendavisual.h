#pragma once
// The collection schedule: the list of appointments "AGENDAMENTO DE
// PACIENTE" (TFrmAgendaVisual), open to every user, and the print of a
// period "AGENDA" (TFrmAgendaP, "frAgenda.fr3").
#include "data/registries/schedule.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qv::ui {

class AppContext;
class DateBox;
class ListScreen;

class TFrmAgendaVisual : public QDialog {
    Q_OBJECT
public:
    // Throws DbError when the list cannot be read.
    explicit TFrmAgendaVisual(AppContext &context, QWidget *parent = nullptr);

    ListScreen *list() const { return m_list; }
    QPlainTextEdit *examsMemo() const { return m_exams; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *printButton() const { return m_print; }

    // "Novo ": asks whether the animal is registered, then the new
    // appointment (with the patient picker on Yes).
    void newAppointment();
    // "Editar" and a double click.
    void editCurrent();
    // "Excluir": asks, deletes and logs.
    void removeCurrent();
    void print();

private:
    void refresh(const QVariant &key);
    void showExams();

    AppContext &m_context;
    data::ScheduleService m_service;
    ListScreen *m_list;
    QPlainTextEdit *m_exams;
    QPushButton *m_new;
    QPushButton *m_edit;
    QPushButton *m_remove;
    QPushButton *m_print;
};

class TFrmAgendaP : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAgendaP(AppContext &context, QWidget *parent = nullptr);

    DateBox *startBox() const { return m_start; }
    DateBox *endBox() const { return m_end; }
    QPushButton *printButton() const { return m_print; }
    // "Imprimir": the period's appointments in the preview; false when
    // refused.
    bool print();

private:
    AppContext &m_context;
    DateBox *m_start;
    DateBox *m_end;
    QPushButton *m_print;
};

} // namespace qv::ui
