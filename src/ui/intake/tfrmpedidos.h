#pragma once
// Requisition entry ("E X A M E S", TFrmPedidos): the exams of one saved
// requisition, added by code or by group, priced through its plan.
#include "data/intake/requisitionentry.h"
#include "ui/intake/counterpanels.h"
#include "ui/intake/requisitionprints.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class QWidget;

namespace qv::ui {
class AppContext;
class CaseBox;
}

namespace qv::ui::intake {

// How the registration form was opened. The requisition form it opens is
// the same screen for every mode.
enum class RegistrationMode { NewClient, ReturningClient, Repeat, Edit };

// Shows requisition entry for the saved requisition, modally.
void openRequisitionEntry(QWidget *parent, AppContext &context, const QString &codigoInt, RegistrationMode mode);

// One screen for every registration mode: the modes differ only in the copy
// of the exam picker they open, and that picker is one class here.
class TFrmPedidos : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "CADASTRO", Refusal for an
    // unknown requisition, DbError.
    TFrmPedidos(AppContext &context, const QString &codigoInt, RegistrationMode mode, QWidget *parent = nullptr);

    // The exam entry: idle ("Novo Exame" shown, code box disabled) or
    // entering ("Gravar" shown, code box enabled).
    bool entering() const { return m_entering; }

    // "Novo Exame": starts entering an exam; on a cashed requisition offers
    // to reopen it.
    void startExam();
    // "Gravar": adds the exam of the typed code.
    void saveExam();
    // "Cancelar": back to idle, nothing added.
    void cancelExam();
    // "Excluir": asks, and removes the selected exam line; on a cashed
    // requisition offers to reopen it instead.
    void removeExam();
    // "Por Grupo": adds the exams of the group chosen in the drop-down.
    void addGroup();
    // "...": the exam picker; a pick goes into the code box.
    void pickExam();
    // "Protocolo": the observations panel.
    void showObservations();
    // The panel's "Gravar": saves OBS and offers to print the protocol.
    void saveObservations();
    // Hides the observations panel; the cursor goes back where it was.
    void hideObservations();

    CaseBox *codeBox() const { return m_code; }
    QLineEdit *descriptionBox() const { return m_description; }
    QLineEdit *prazoBox() const { return m_prazo; }
    QComboBox *groupBox() const { return m_groups; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *paidBox() const { return m_paid; }
    QLineEdit *subtotalBox() const { return m_counter->subtotalBox(); }
    QPushButton *newButton() const { return m_new; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *deleteButton() const { return m_delete; }
    QToolButton *pickButton() const { return m_pick; }
    QFrame *observationsPanel() const { return m_observations; }
    QPlainTextEdit *observationsBox() const { return m_obs; }
    // The cash-book actions of the money box ("Acerto", "Caixa").
    QHBoxLayout *cashActions() const { return m_counter->actions(); }
    // The money box "  Caixa  " with its panels.
    CashCounter *counter() const { return m_counter; }

    // The grid's exam codes, in order.
    QStringList examCodes() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildEntry();
    QWidget *buildMoney();
    QWidget *buildObservations();
    void bindKeys();
    void refresh();
    void reloadGroups();
    void setEntering(bool entering);
    // On a cashed requisition: asks whether to reopen it (and does on Yes);
    // true when the requisition was cashed or could not be read, so the
    // action that asked stops there.
    bool offeredReopening();
    void showPreview(const QString &typed);
    QString typedCode() const;

    AppContext &m_context;
    data::RequisitionEntry m_service;
    RegistrationMode m_mode;
    ProtocolState m_protocol;
    bool m_entering = false;

    QLineEdit *m_codigoInt = nullptr;
    QLineEdit *m_nome = nullptr;
    QLineEdit *m_idade = nullptr;
    QLineEdit *m_sexo = nullptr;
    QLineEdit *m_conv = nullptr;
    CaseBox *m_code = nullptr;
    QToolButton *m_pick = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_prazo = nullptr;
    QComboBox *m_groups = nullptr;
    QPushButton *m_byGroup = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_labels = nullptr;
    QPushButton *m_protocolButton = nullptr;
    QPushButton *m_note = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_lines = nullptr;
    QLineEdit *m_paid = nullptr;
    CashCounter *m_counter = nullptr;
    QFrame *m_observations = nullptr;
    QPointer<QWidget> m_beforeObservations; // where the cursor was when the panel opened
    QPlainTextEdit *m_obs = nullptr;
    PromissoryPanel *m_promissory = nullptr;
};

} // namespace qv::ui::intake
