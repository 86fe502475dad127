#pragma once
// The registration form ("C A D A S T R O  D E  R E Q U I S I Ç Õ E S"): one
// requisition's header, the animal, its owner, the post, the plan and the
// requesting veterinarian. One class for the four ways it opens; the mode
// decides whether the row is new (numbered when "Posto" is left, inserted on
// "Gravar os dados") or saved already (updated), whether a save puts the
// delivery days back to 0, and whether "EXAMES" shows before a save.
//
// The form writes nothing until "Gravar os dados"; "Cancelar a requisição"
// and "Sair" close it without saving. Numbers taken meanwhile stay used.
#include "data/intake/registration.h"
#include "ui/intake/tfrmpedidos.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace qv::ui {
class AppContext;
class DateBox;
struct PickerConfig;
} // namespace qv::ui

namespace qv::ui::intake {

class TFrmCadastro : public QDialog {
    Q_OBJECT
public:
    // `row` comes from the service: a started registration for a new or
    // returning client, the saved row for a repeat or an edit. Throws
    // data::AccessDenied or DbError.
    TFrmCadastro(AppContext &context, RegistrationMode mode, data::Registration row, QWidget *parent = nullptr);
    ~TFrmCadastro() override;

    RegistrationMode mode() const { return m_mode; }
    // True once "Gravar os dados" wrote the row (or it was saved before).
    bool saved() const { return m_saved; }
    // The row as the form last saved or read it.
    const data::Registration &row() const { return m_row; }

    // A text box by its paciente column ("NOME", "SEXO", "DATA_NASC", "FONE", ...).
    QLineEdit *box(const QString &column) const { return m_boxes.value(column); }
    QComboBox *postBox() const { return m_post; }
    QComboBox *speciesBox() const { return m_especie; }
    QComboBox *breedBox() const { return m_raca; }
    QComboBox *priorityBox() const { return m_prioridade; }
    QComboBox *clinicBox() const { return m_empresa; }
    QAbstractButton *saveButton() const { return m_save; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *exitButton() const { return m_exit; }
    QAbstractButton *examsButton() const { return m_exams; }
    QAbstractButton *mailButton() const { return m_mail; }

    // "Gravar os dados": true when the row was written.
    bool save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter moves to the next box, as Tab does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildForm();
    void display(const data::Registration &r);
    data::Registration collect() const;
    bool newUnsaved() const;
    void leavePost();
    bool checkSex();
    bool checkBirth();
    void refillBreeds(const QString &keep);
    void pickInto(const std::function<PickerConfig()> &config, const char *codeField, const char *codeBox,
                  const char *nameBox);
    void pickVeterinarian();
    void pickPlan();
    void openExams();
    void mail();
    // Puts focus back into the box once the message was read.
    void keepFocus(QWidget *box);

    AppContext &m_context;
    RegistrationMode m_mode;
    data::RegistrationService m_service;
    data::Registration m_row;
    bool m_saved;
    QHash<QString, QLineEdit *> m_boxes;
    DateBox *m_entrada = nullptr;
    DateBox *m_entrega = nullptr;
    DateBox *m_nasc = nullptr;
    QComboBox *m_post = nullptr;
    QComboBox *m_especie = nullptr;
    QComboBox *m_raca = nullptr;
    QComboBox *m_prioridade = nullptr;
    QComboBox *m_empresa = nullptr;
    QAbstractButton *m_save = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_exit = nullptr;
    QAbstractButton *m_exams = nullptr;
    QAbstractButton *m_mail = nullptr;
    QAbstractButton *m_findVet = nullptr;
    QAbstractButton *m_findPlan = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace qv::ui::intake
