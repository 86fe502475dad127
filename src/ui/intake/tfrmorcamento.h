#pragma once
// The budget screen ("ORÇAMENTO", TFrmOrcamento): a budget's header (number,
// prospective client, plan) with its images to start, save, cancel, browse
// and open a budget, and the exam panel where exams are added by code and
// priced through the plan, removed, the discount calculated and the budget
// printed ("frOrcam.fr3"). The service decides and writes; the screen shows
// what it returns.
#include "core/budget.h"
#include "data/intake/budgets.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;
class QWidget;

namespace qv::ui {

class AppContext;
class CaseBox;

class TFrmOrcamento : public QDialog {
    Q_OBJECT
public:
    // Shows the newest budget. Throws AccessDenied without the right
    // "ORCAMENTO", DbError when the database fails.
    explicit TFrmOrcamento(AppContext &context, QWidget *parent = nullptr);

    // The budget shown, if any.
    const std::optional<core::Budget> &budget() const { return m_budget; }

    // header
    QLineEdit *controlBox() const { return m_control; }
    CaseBox *nameBox() const { return m_name; }
    QComboBox *planBox() const { return m_plan; }
    QLabel *planCodeLabel() const { return m_planCode; }
    QToolButton *newBudgetButton() const { return m_newBudget; }
    QToolButton *saveBudgetButton() const { return m_saveBudget; }
    QToolButton *cancelBudgetButton() const { return m_cancelBudget; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *openButton() const { return m_open; }
    QToolButton *exitButton() const { return m_exit; }

    // exam panel
    QWidget *examPanel() const { return m_panel; }
    CaseBox *codeBox() const { return m_code; }
    QToolButton *pickButton() const { return m_pick; }
    QLineEdit *descriptionBox() const { return m_description; }
    QLineEdit *deliveryBox() const { return m_delivery; }
    QTableWidget *linesGrid() const { return m_lines; }
    QLineEdit *totalBox() const { return m_total; }
    QLineEdit *discountBox() const { return m_discount; }
    QLineEdit *balanceBox() const { return m_balance; }
    QRadioButton *percentChoice() const { return m_percent; }
    QRadioButton *valueChoice() const { return m_value; }
    QPushButton *calculateButton() const { return m_calculate; }
    QPushButton *newExamButton() const { return m_newExam; }
    QPushButton *saveExamButton() const { return m_saveExam; }
    QPushButton *cancelExamButton() const { return m_cancelExam; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *removeButton() const { return m_remove; }

    // The images of the header.
    void newBudget();
    void saveBudget();
    void cancelBudget();
    void showPrevious();
    void showNext();
    void openBudget();

    // The buttons of the exam panel.
    void newExam();
    void saveExam();
    void cancelExam();
    void pickExam();
    void calculate();
    void print();
    void removeExam();
    // Esc: cancels the exam or the new budget being typed; otherwise closes.
    void reject() override;

private:
    QWidget *buildHeader();
    QWidget *buildExamPanel();
    void fillPlans();
    // Shows a budget (or none); `discount`: the "Desconto" box shows the
    // stored discount too.
    void showBudget(const std::optional<core::Budget> &budget, bool discount = true);
    void showMoney(bool discount);
    void showLines();
    void showNumber(const std::optional<qint64> &number);
    void browse(bool forward);
    void showExamPanel();
    void setHeaderEditing(bool editing);
    void setExamEntering(bool entering);
    void followCode(const QString &text);
    void printNow();
    void selectPlan(const QString &code);

    AppContext &m_context;
    data::BudgetService m_service;
    std::optional<core::Budget> m_budget;
    bool m_headerEditing = false;
    bool m_examEntering = false;

    QLineEdit *m_control;
    CaseBox *m_name;
    QComboBox *m_plan;
    QLabel *m_planCode;
    QToolButton *m_newBudget;
    QToolButton *m_saveBudget;
    QToolButton *m_cancelBudget;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_open;
    QToolButton *m_exit;

    QWidget *m_panel;
    CaseBox *m_code;
    QToolButton *m_pick;
    QLineEdit *m_description;
    QLineEdit *m_delivery;
    QTableWidget *m_lines;
    QGroupBox *m_box;
    QLineEdit *m_total;
    QLineEdit *m_discount;
    QLineEdit *m_balance;
    QRadioButton *m_percent;
    QRadioButton *m_value;
    QPushButton *m_calculate;
    QPushButton *m_newExam;
    QPushButton *m_saveExam;
    QPushButton *m_cancelExam;
    QPushButton *m_print;
    QPushButton *m_remove;
};

} // namespace qv::ui
