#pragma once
// The billing and statistics screens, one class with a mode per screen:
//   TMainForm         "Faturamento por Convênio"            "frFatconvenios.fr3"
//   TFrmDataConv1     "FATURAMENTO GERAL"                   "frFatura_Geral.fr3"
//   TMainForm1        "Faturamento por Posto"               "frFatPostos.fr3"
//   TFrmDataConv2     "ESTATÍSTICA POR CONVÊNIO"            "frEstatConv.fr3"
//   TFrmEstExame      "ESTATÍSTICA POR EXAMES"              "frEstatExames.fr3"
//   TFrmEstExameConv  "ESTATÍSTICA POR EXAMES X CONVÊNIOS"  "frEstatExamesconv.fr3"
//   TFrmEstExameMed   "ESTATÍSTICA POR EXAMES X MÉDICOS"    "frEstatExamesMed.fr3"
//   TFrmEstPac        "ESTATÍSTICA PACIENTE X DIA"          "frEstatdia.fr3"
// Each has "Data Início", "Data Final", its filter (a plan or veterinarian
// drop-down of names, a post drop-down of codes with the post's name beside
// it, or the "Faturado?" box holding "S"), and "Imprimir", which checks the
// inputs and previews the template over the period's data sets; "Gráfico"
// draws the same figures (bars per plan or exam, a line per day) and
// "Exportar" writes them as a CSV or XLSX spreadsheet.
#include "data/figures/billing.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::ui {

class AppContext;
class DateBox;

class BillingForm : public QDialog {
    Q_OBJECT
public:
    using Figure = data::figures::Figure;

    // Throws AccessDenied without the right "FATURAMENTO".
    BillingForm(AppContext &context, Figure figure, QWidget *parent = nullptr);

    Figure figure() const { return m_figure; }
    DateBox *startBox() const { return m_start; }
    DateBox *endBox() const { return m_end; }
    QComboBox *choiceBox() const { return m_choice; } // plan, veterinarian or post; null when none
    QLabel *postName() const { return m_postName; }
    QLineEdit *billedBox() const { return m_billed; } // "Faturado?"; null when none
    QPushButton *printButton() const { return m_print; }
    QPushButton *chartButton() const { return m_chart; }
    QPushButton *exportButton() const { return m_export; }

    // The template a mode prints.
    static QString templateOf(Figure figure);
    // The window title of a mode.
    static QString titleOf(Figure figure);

    // "Imprimir": the period's report in the preview; false when refused.
    bool print();
    // "Gráfico" and "Exportar": the figures of the period; false when refused.
    bool chart();
    bool exportTable();

private:
    std::optional<data::figures::Figures> figures();
    // The period and filter as typed; nothing (the refusal shown) when refused.
    std::optional<std::pair<data::figures::Period, data::figures::Filter>> inputs();
    void choose(int index);

    AppContext &m_context;
    Figure m_figure;
    data::figures::BillingService m_service;
    std::vector<data::figures::Choice> m_choices;
    DateBox *m_start = nullptr;
    DateBox *m_end = nullptr;
    QComboBox *m_choice = nullptr;
    QLabel *m_postName = nullptr;
    QLineEdit *m_billed = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_chart = nullptr;
    QPushButton *m_export = nullptr;
};

} // namespace qv::ui
