#pragma once
// "RESULTADOS": a technician types the results of one requisition, exam by
// exam. Opened modally from the day's worklist for the requisition chosen
// there. The rules (reference check, formula run, marks) live in
// data/results/resultentry.h; this screen draws the lines, stores a line on
// Enter, on a shortcut key, on an abbreviation or when the box is left with
// a change, and shows what the service returns.
#include "data/results/resultentry.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QWidget;

namespace qv::ui {

class AppContext;
class ResultTrendChart;
class ScreenReturn;

class TFrmResultado : public QDialog {
    Q_OBJECT
public:
    // Throws Refusal when the requisition does not exist.
    TFrmResultado(AppContext &context, const QString &codigoInt, QWidget *parent = nullptr);

    // Closing the "Exames" drop-down on `exame`.
    void chooseExam(const QString &exame);

    // For tests and the keyboard.
    QComboBox *examChooser() const { return m_chooser; }
    QLabel *examDescription() const { return m_description; }
    int lineCount() const { return int(m_lines.size()); }
    QLineEdit *valueBox(int line) const { return m_lines.at(std::size_t(line)).value; }
    const core::ResultRow &row(int line) const { return m_rows.at(std::size_t(line)); }
    QPlainTextEdit *observations() const { return m_obs; }
    QGroupBox *previousBox() const { return m_previous; }
    QLabel *previousValue() const { return m_previousValue; }
    QToolButton *olderButton() const { return m_older; }
    QToolButton *newerButton() const { return m_newer; }
    QToolButton *copyPreviousButton() const { return m_copyPrevious; }
    QToolButton *allEnteredButton() const { return m_allEntered; }
    QToolButton *pendingButton() const { return m_pending; }
    QToolButton *printButton() const { return m_print; }
    QToolButton *longTextButton() const { return m_longText; }
    QToolButton *formulaButton() const { return m_formulas; }
    ResultTrendChart *trend() const { return m_trend; }
    // What the screen does when it becomes active again after another
    // screen was used (not after its own message boxes).
    void reactivate();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Line {
        QLabel *caption = nullptr;
        QLineEdit *value = nullptr;
        QLabel *unit = nullptr;
        QLabel *reference = nullptr;
    };

    void loadExams();
    void showRows();
    void clearLines();
    int lineOf(const QObject *box) const;
    // Stores the line's box; false when the store failed (shown).
    bool storeLine(int line, const QString &value);
    // Stores the line when its box differs from the row; false when a store
    // failed (shown).
    bool storeIfChanged(int line);
    // The first line from `line` on, going by `step` (1 or -1), that takes a
    // value (not a heading); -1 when none.
    int inputLineFrom(int line, int step) const;
    void moveToLine(int line);
    void putText(int line, const QString &text);
    void pickAbbreviation(int line);
    void showPrevious(int index);
    void showTrend(int line);
    void copyPrevious();
    void allEntered();
    void pending();
    void print();
    void longText();
    void runFormulas();
    void keepObservation();

    AppContext &m_context;
    data::results::ResultEntryService m_service;
    data::results::EntryHeader m_header;
    std::vector<data::results::EntryExam> m_exams;
    QString m_chosen;   // the exam of the drop-down; empty when none is chosen
    QString m_gridExam; // the exam whose rows the grid shows
    std::vector<core::ResultRow> m_rows;
    std::vector<core::LayoutLine> m_catalog;
    std::vector<data::results::PreviousResult> m_previousRows;
    int m_previousIndex = 0;
    int m_currentLine = -1;
    bool m_obsChanged = false;
    bool m_reactivating = false;
    ScreenReturn *m_return = nullptr;

    QComboBox *m_chooser = nullptr;
    QLabel *m_description = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_gridPanel = nullptr;
    std::vector<Line> m_lines;
    QPlainTextEdit *m_obs = nullptr;
    QGroupBox *m_previous = nullptr;
    QLabel *m_previousValue = nullptr;
    QLabel *m_previousUnit = nullptr;
    QLabel *m_previousDate = nullptr;
    QToolButton *m_older = nullptr;
    QToolButton *m_newer = nullptr;
    QToolButton *m_copyPrevious = nullptr;
    ResultTrendChart *m_trend = nullptr;
    QToolButton *m_allEntered = nullptr;
    QToolButton *m_pending = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_longText = nullptr;
    QToolButton *m_formulas = nullptr;
};

// Opens result entry for `codigoInt` modally and returns when it closes; a
// refusal (no such requisition, no right) is shown and nothing opens.
void openResultEntry(QWidget *parent, AppContext &context, const QString &codigoInt);

} // namespace qv::ui
