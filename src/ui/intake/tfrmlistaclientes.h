#pragma once
// The client lists: the picker "Novo " opens for a client who came before
// (TFrmListaClientes), the list of every requisition's animal with its
// read-only card (TFrmListaClientesTodos, TFrmCadastroLista).
#include "data/intake/registration.h"
#include "ui/intake/tfrmpedidos.h"

#include <functional>

#include "ui/common/numbers.h"

#include <QDialog>

class QAbstractButton;
class QLineEdit;
class QTableView;

namespace qv::ui {
class AppContext;
class ListScreen;
} // namespace qv::ui

namespace qv::ui::intake {

// The grids' dates of registration, delivery and birth: the day alone.
class DayDelegate : public ValueDelegate {
    Q_OBJECT
public:
    using ValueDelegate::ValueDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

// Shows the list's columns of these fields as days.
void showAsDays(ListScreen *list, const QStringList &fields);

// "C A D A S T R O  D E  P A C I E N T E S": one row per animal (name,
// birth date, code, species, breed), searched by "Nome Paciente" or
// "RGLAB". A double click or "Incluir" registers a new visit of the row's
// animal, "Sem Cadastro" a new client; the picker closes with the form.
class TFrmListaClientes : public QDialog {
    Q_OBJECT
public:
    // Throws data::AccessDenied or DbError.
    TFrmListaClientes(AppContext &context, QWidget *parent = nullptr);

    QLineEdit *nameSearch() const { return m_byName; }
    QLineEdit *codeSearch() const { return m_byCode; }
    QTableView *grid() const { return m_grid; }
    data::ClientPickerModel *model() const { return m_model.get(); }
    QAbstractButton *includeButton() const { return m_include; }
    QAbstractButton *withoutButton() const { return m_without; }
    // The PACIENTE of the current row, or empty.
    QString currentPatient() const;

    void returningClient();
    void newClient();

private:
    void openForm(RegistrationMode mode, const std::function<data::Registration()> &start);
    void search(const QString &text, bool byName);
    void selectRow(int row);
    void readEarlier();

    AppContext &m_context;
    data::RegistrationService m_service;
    std::unique_ptr<data::ClientPickerModel> m_model;
    QLineEdit *m_byName;
    QLineEdit *m_byCode;
    QTableView *m_grid;
    QAbstractButton *m_include;
    QAbstractButton *m_without;
};

// "R E L A Ç Ã O  D E  C L I E N T E S": one row per requisition, by name;
// a double click shows the patient card.
class TFrmListaClientesTodos : public QDialog {
    Q_OBJECT
public:
    TFrmListaClientesTodos(const data::Session &session, QWidget *parent = nullptr);

    ListScreen *list() const { return m_list; }
    QLineEdit *codeSearch() const { return m_byCode; }
    void openCard(const QVariant &codigoInt);

private:
    data::RegistrationService m_service;
    ListScreen *m_list;
    QLineEdit *m_byCode;
};

// "C A D A S T R O  D E  P A C I E N T E": the requisition's animal and
// owner, read only.
class TFrmCadastroLista : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCadastroLista(const data::Registration &row, QWidget *parent = nullptr);
    // The box of a caption ("Idade", "RGLAB"), or null.
    QLineEdit *box(const QString &caption) const;
};

} // namespace qv::ui::intake
