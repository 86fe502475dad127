#pragma once
// Small pieces the record forms share: what a masked box holds, the
// buttons that stand for a form's images, and whether the person left a box.
#include <QString>

#include <QHash>
#include <QKeySequence>
#include <QStringList>

#include <initializer_list>
#include <utility>

#include <vector>

class QDialog;
class QFocusEvent;
class QLabel;
class QLineEdit;
class QTableWidget;
class QPushButton;
class QToolButton;
class QCoreApplication;
class QObject;
class QWidget;

namespace qv::ui {

// The text of a box; a masked box reads empty until a digit was typed.
QString boxText(const QLineEdit *box);
// Shows a stored value in a box; a masked box shows a telephone or CEP kept
// in another shape (older rows) in its own ("30575-180" as 30-575-180) and
// remembers the value as stored.
void showStored(QLineEdit *box, const QString &stored);
// What to store from a box: the value as it was stored while the box still
// shows it unchanged, so that saving an unchanged record rewrites nothing;
// else boxText.
QString storedText(const QLineEdit *box);
// What to tell the person about the first of `boxes` (each a masked box with
// the name of its field as the form shows it) holding only part of what its
// mask asks for, such as a telephone missing a digit; empty when each is
// full, empty or shows its stored value unchanged. The box with the fault takes the focus.
QString firstIncompleteBox(std::initializer_list<std::pair<QLineEdit *, QString>> boxes);
// The same for the telephones ("FONE", "FONE1", "FONE2") and the "CEP" of a
// form's boxes by column.
QString firstIncompleteContact(const QHash<QString, QLineEdit *> &boxes);
// A button standing for one of the form's images. Tab reaches it and its
// focus shows as a frame; Enter or Space presses it, as its key does (a
// mnemonic in `text`, "&Gravar os dados", or `key`, named in the hint).
// Clicking it does not take the focus, so the box being typed in is not
// "left" (no check runs on the way out). The hint is the text unless given.
QToolButton *actionButton(QWidget *parent, const QString &text, const QString &hint = {},
                          const QKeySequence &key = {});
// Tab goes through `widgets` in this order (then on from the last as before).
void tabChain(std::initializer_list<QWidget *> widgets);
// Alt with a letter that no button takes types nothing into any box and
// picks nothing in any drop-down of the program (those made after a screen
// opened included, as the result lines of an exam): a mistyped key of a
// button never lands in the data. Installed once on the application;
// returns the filter (deleting it removes it).
QObject *keepAltKeysOutEverywhere(QCoreApplication *app);
// The keyboard rule of every window of the program, installed once on the
// application: when a window shows, each of its buttons takes the focus by
// Tab and shows it with a frame, Enter presses the focused one, and a button
// without a key of its own, or with a key an earlier button of the window
// already has, gets the first free letter of its caption as its underlined
// letter (a word's first letter before the others); one whose caption has
// no free letter ("...", "@", a second "X") gets Alt with a free letter of
// its hint (or of the alphabet), named in the hint. A button shown later
// (on a panel that opens) gets its key as it shows. The exit image of a
// title bar is left to Esc. A window that is not a dialog closes on Esc as
// a dialog does. A dialog or message box that closes gives the keyboard
// back to the window it was opened from. Returns the filter (deleting it
// removes it).
QObject *keyboardRuleEverywhere(QCoreApplication *app);
// The same rule applied once to `window` as it stands.
void applyKeyboardRule(QWidget *window);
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
