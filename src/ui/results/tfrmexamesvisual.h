#pragma once
// The exam list ("CADASTRO DE EXAMES"): every exam in a grid with a search by
// code or name, title-click sorting, the editor for a new or the selected
// exam, deletion, the way to the price grid and the price list of a plan.
#include "data/catalog/exams.h"
#include "data/catalog/pricelist.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QToolButton;

namespace qv::ui {

class AppContext;
class ListScreen;
class SearchColumnChoice;

class TFrmExamesVisual : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES", DbError when the list
    // cannot be read.
    explicit TFrmExamesVisual(AppContext &context, QWidget *parent = nullptr);

    ListScreen *list() const { return m_list; }
    SearchColumnChoice *searchChoice() const { return m_choice; }
    QFrame *printPanel() const { return m_printPanel; }
    QComboBox *planBox() const { return m_plans; }
    // True after "Preço": the list closed to open the price grid.
    bool pricesRequested() const { return m_pricesRequested; }

    // Re-reads the list in its current order, clearing the search box first.
    void refresh();
    // "Novo ", "Editar" (and double click) and "Excluir".
    void newExam();
    void editExam();
    void deleteExam();
    // "Preço".
    void openPrices();
    // "Imprimir": shows the panel "Imprimir lista de exames".
    void showPrintPanel();
    // The panel's "Imprimir": the price list of the chosen plan.
    void printPriceList();

private:
    void openEditor(const QString &code, bool startNew);

    AppContext &m_context;
    data::catalog::ExamService m_exams;
    data::catalog::PriceListService m_priceList;
    std::vector<data::catalog::PlanChoice> m_planChoices;
    ListScreen *m_list;
    SearchColumnChoice *m_choice;
    QFrame *m_printPanel;
    QComboBox *m_plans;
    bool m_pricesRequested = false;
};

} // namespace qv::ui
