#pragma once
// "LANÇAMENTO DE RESULTADOS": the technician's day list. A date and the
// list button show the requisitions registered that day with their marks;
// the pop-up menu releases, blocks and unmarks printed requisitions; the
// prints ("Imprimir" for one requisition, with the selection panel of the
// exams to print, "Imprimir Todos" for the day, the blood-typing card) are
// previewed and leave the printed mark. The rules live in
// data/results/worklist.h; this screen asks the questions and previews.
#include "data/results/worklist.h"
#include "documents/delivery.h"

#include <QDate>
#include <QDialog>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QMenu;
class QTableWidget;
class QToolButton;

namespace qv::ui {

class AppContext;
class DateBox;
class ScreenReturn;

class TFrmResultdia : public QDialog {
    Q_OBJECT
public:
    explicit TFrmResultdia(AppContext &context, QWidget *parent = nullptr);

    // For tests and the keyboard.
    DateBox *dateBox() const { return m_date; }
    QToolButton *listButton() const { return m_list; }
    QLabel *countLabel() const { return m_count; }
    QTableWidget *grid() const { return m_grid; }
    QMenu *popupMenu() const { return m_menu; }
    QToolButton *printButton() const { return m_print; }
    QToolButton *printAllButton() const { return m_printAll; }
    QFrame *selectionPanel() const { return m_panel; }
    QTableWidget *examGrid() const { return m_exams; }
    QToolButton *panelPrintButton() const { return m_panelPrint; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void list();
    void sortBy(int column);
    void showRows(const QDate &day);
    const data::results::WorklistRow *currentRow() const;

    void setReleased(bool released);
    void unmarkPrinted();
    void unmarkAllPrinted();

    void printRequisition();
    void printChosenExams();
    void printDay();
    void printBloodTypingCard(const QString &codigoInt, const QString &email);
    void showSelectionPanel(const QString &codigoInt);
    void toggleExam(int row);
    documents::ReportMail mailOf(const QString &codigoInt, const QString &nome, const QString &email);

    // Result entry (TFrmResultado) opens on a double click or Enter on a
    // requisition of the list; the row shows its new marks afterwards.
    void connectResultEntry();
    void openResultEntry();

    AppContext &m_context;
    data::results::WorklistService m_service;
    std::vector<data::results::WorklistRow> m_rows;
    std::optional<QDate> m_listed; // the date the list shows
    int m_sortColumn = -1;
    bool m_descending = false;
    bool m_reactivating = false;
    ScreenReturn *m_return = nullptr;

    DateBox *m_date = nullptr;
    QToolButton *m_list = nullptr;
    QLabel *m_count = nullptr;
    QTableWidget *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_printAll = nullptr;
    QFrame *m_panel = nullptr;
    QTableWidget *m_exams = nullptr;
    QToolButton *m_panelPrint = nullptr;
    QString m_panelCode;
};

} // namespace qv::ui
