#pragma once
// Small pieces the record forms share: what a masked box holds, the
// buttons that stand for a form's images, and whether the person left a box.
#include <QString>

#include <QStringList>

#include <vector>

class QDialog;
class QFocusEvent;
class QLabel;
class QLineEdit;
class QTableWidget;
class QPushButton;
class QToolButton;
class QWidget;

namespace qv::ui {

// The text of a box; a masked box reads empty until a digit was typed.
QString boxText(const QLineEdit *box);
// A button standing for one of the form's images: clicking it does not take
// the focus, so the box being typed in is not "left" (no check runs on the
// way out). The hint is the text unless given.
QToolButton *actionButton(QWidget *parent, const QString &text, const QString &hint = {});
// True when the person moved on from the box (Tab, a click, a shortcut),
// not when a window or dialog took the focus.
bool leftByTheUser(const QFocusEvent *event);

// A text box of a record form: capitals or small letters as typed, plain,
// read-only (skipped by Tab) or masked; at most maxLength characters.
enum class BoxKind { Upper, Lower, Plain, ReadOnly, Masked };
QLineEdit *makeBox(QWidget *parent, BoxKind kind, int maxLength, const char *mask = nullptr);

// A caption in bold.
QLabel *boldLabel(const QString &text, QWidget *parent);

// A grid the screen fills itself (a day's list, a requisition's exams): read
// only, whole rows selected one at a time, columns sized to their content
// and the spare width given to `stretchColumn`.
QTableWidget *readOnlyGrid(QWidget *parent, const QStringList &titles, int stretchColumn);
// One row's cells, and all rows at once.
void setRowCells(QTableWidget *grid, int row, const QStringList &values);
void fillGrid(QTableWidget *grid, const std::vector<QStringList> &rows);

class DateBox;

// The small dialogs that print a period: the title bar, "Data Início",
// "Data Final" and "Imprimir"; Enter goes from the first date to the second
// and prints from there. The dialog gets its layout; focus starts in the
// first date.
struct PeriodForm {
    DateBox *start = nullptr;
    DateBox *end = nullptr;
    QPushButton *print = nullptr;
    QToolButton *exit = nullptr;
};
PeriodForm makePeriodForm(QDialog *dialog, const QString &title);

} // namespace qv::ui
