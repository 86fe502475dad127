#pragma once
// "C A D A S T R O  D A  A G E N D A": one appointment of the collection
// schedule. A new appointment (TFrmAgenda) may start with the patient
// picker "C A D A S T R O  D E  P A C I E N T E S", which copies a
// registered animal's latest details into the form; editing
// (TFrmAgendaEdit) shows the species read only and no breed.
//
// Nothing is written before the person saves: closing the picker without a
// choice closes the screen with nothing saved, and "Cancelar a requisição"
// discards the form.
#include "data/registries/schedule.h"

#include <QDialog>
#include <QHash>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QTableView;

namespace qv::data {
class ClientPickerModel;
}

namespace qv::ui {

class AppContext;
class DateBox;

class TFrmAgenda : public QDialog {
    Q_OBJECT
public:
    enum class Mode {
        New,  // TFrmAgenda
        Edit, // TFrmAgendaEdit
    };
    // New: an empty appointment, with the patient picker first when
    // `withPicker`. Edit: the appointment `rid` (Refusal when it is gone).
    // Throws Refusal or DbError.
    TFrmAgenda(AppContext &context, Mode mode, bool withPicker = false, const QVariant &rid = QVariant(),
               QWidget *parent = nullptr);
    ~TFrmAgenda() override;

    Mode mode() const { return m_mode; }
    // The text box of a column ("NOME", "SEXO", "FONE", "IDADE", "EXAMES",
    // "PACIENTE" ...), or null.
    QLineEdit *box(const QString &column) const { return m_boxes.value(column); }
    DateBox *birthBox() const { return m_nasc; }
    DateBox *dateBox() const { return m_data; }
    QComboBox *speciesBox() const { return m_especie; } // null when editing
    QComboBox *breedBox() const { return m_raca; }      // null when editing
    QAbstractButton *saveButton() const { return m_save; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *exitButton() const { return m_exit; }

    // The picker panel and its parts.
    bool pickerShown() const;
    QLineEdit *pickerNameSearch() const { return m_byName; }
    QLineEdit *pickerCodeSearch() const { return m_byCode; }
    QTableView *pickerGrid() const { return m_grid; }
    QAbstractButton *pickButton() const { return m_pick; }
    QAbstractButton *pickerCloseButton() const { return m_pickerClose; }

    // The appointment written last by this screen (invalid before).
    QVariant savedKey() const { return m_row.rid; }
    // "Gravar os dados": checks and writes; true when written.
    bool save();
    // "Selecione nome": the selected animal's details into the form.
    void pick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildPicker();
    QWidget *buildForm();
    void display(const data::Appointment &a);
    void fillBreeds(const QString &current);
    void searchPicker(const QString &text, bool byName);
    void closePicker();
    void exitForm();
    bool checkSex();
    bool checkBirth();

    AppContext &m_context;
    Mode m_mode;
    data::ScheduleService m_service;
    data::Appointment m_row;
    bool m_dirty = false;
    QStackedWidget *m_pages;
    QHash<QString, QLineEdit *> m_boxes;
    DateBox *m_nasc = nullptr;
    DateBox *m_data = nullptr;
    QComboBox *m_especie = nullptr;
    QComboBox *m_raca = nullptr;
    QAbstractButton *m_mail = nullptr;
    QAbstractButton *m_save = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_exit = nullptr;
    std::unique_ptr<data::ClientPickerModel> m_patients;
    QLineEdit *m_byName = nullptr;
    QLineEdit *m_byCode = nullptr;
    QTableView *m_grid = nullptr;
    QAbstractButton *m_pick = nullptr;
    QAbstractButton *m_pickerClose = nullptr;
};

} // namespace qv::ui
