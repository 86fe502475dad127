#pragma once
// "R E L A Ç Ã O  D E  P R O M I S S Ó R I A S" (TFrmListaPromi): the
// promissory notes by name, found by the animal's name or by the patient
// code; a double click shows the note's panel, whose "Imprimir" previews it
// again ("frpromo.fr3").
#include "data/intake/promissorylist.h"

#include <QDialog>

#include <vector>

class QFrame;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace qv::ui {
class AppContext;
class CaseBox;
}

namespace qv::ui::intake {

class TFrmListaPromi : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "FATURAMENTO".
    explicit TFrmListaPromi(AppContext &context, QWidget *parent = nullptr);

    CaseBox *nameSearch() const { return m_name; }
    CaseBox *codeSearch() const { return m_code; }
    QTableView *grid() const { return m_grid; }
    QFrame *notePanel() const { return m_panel; }
    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *valueBox() const { return m_value; }
    QToolButton *printButton() const { return m_print; }

    // Shows the panel of the note in this grid row.
    void showNote(int row);
    // The panel's "Imprimir": asks, then previews the note.
    void printNote();

private:
    void reload();
    void search(int column, const QString &text);

    AppContext &m_context;
    data::PromissoryList m_service;
    std::vector<data::PromissoryRow> m_notes;
    int m_shown = -1;
    CaseBox *m_name;
    CaseBox *m_code;
    QTableView *m_grid;
    QStandardItemModel *m_model;
    QFrame *m_panel;
    QLineEdit *m_number;
    QLineEdit *m_due;
    QLineEdit *m_value;
    QLineEdit *m_cpf;
    QLineEdit *m_city;
    QLineEdit *m_address;
    QToolButton *m_print;
};

} // namespace qv::ui::intake
