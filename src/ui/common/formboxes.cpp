#include "ui/common/formboxes.h"

#include "core/address.h"
#include "ui/common/casebox.h"
#include "ui/common/datebox.h"
#include "ui/common/titlebar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

QString boxText(const QLineEdit *box)
{
    if (box->inputMask().isEmpty())
        return box->text().trimmed();
    for (QChar c : box->text())
        if (c.isDigit())
            return box->text();
    return {};
}

namespace {

const char *const kStored = "qvStoredValue";
const char *const kShown = "qvShownText";

bool showsStored(const QLineEdit *box)
{
    const QVariant shown = box->property(kShown);
    return shown.isValid() && shown.toString() == box->text();
}

} // namespace

void showStored(QLineEdit *box, const QString &stored)
{
    box->setText(box->inputMask().isEmpty() ? stored : core::inPattern(stored, box->inputMask()));
    box->setProperty(kStored, stored);
    box->setProperty(kShown, box->text());
}

QString storedText(const QLineEdit *box)
{
    return showsStored(box) ? box->property(kStored).toString() : boxText(box);
}

QString firstIncompleteBox(std::initializer_list<std::pair<QLineEdit *, QString>> boxes)
{
    for (const auto &[box, field] : boxes) {
        if (boxText(box).isEmpty() || box->hasAcceptableInput() || showsStored(box))
            continue;
        box->setFocus(Qt::OtherFocusReason);
        return QStringLiteral("O campo \"%1\" está incompleto (%2): complete-o ou deixe-o em branco.")
            .arg(field, box->displayText());
    }
    return {};
}

QString firstIncompleteContact(const QHash<QString, QLineEdit *> &boxes)
{
    const QString phone = QStringLiteral("Telefone(s)");
    return firstIncompleteBox({{boxes.value(QStringLiteral("FONE")), phone},
                               {boxes.value(QStringLiteral("FONE1")), phone},
                               {boxes.value(QStringLiteral("FONE2")), phone},
                               {boxes.value(QStringLiteral("CEP")), QStringLiteral("CEP")}});
}

namespace {

// Enter on a focused action button presses it (a tool button answers Space only).
class PressOnEnter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
            return false;
        static_cast<QAbstractButton *>(watched)->animateClick();
        return true;
    }
};

// Swallows Alt+key in boxes and drop-downs; AltGr (Alt with Ctrl) still types.
// Swallows a key press with Alt (not Ctrl: AltGr) in any box or drop-down.
// The buttons' mnemonics are matched before the key press is delivered, so
// they still work.
class AltKeysOut : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress
            || (!qobject_cast<QLineEdit *>(watched) && !qobject_cast<QComboBox *>(watched)))
            return false;
        const Qt::KeyboardModifiers m = static_cast<QKeyEvent *>(event)->modifiers();
        return (m & Qt::AltModifier) && !(m & Qt::ControlModifier);
    }
};

const char *const kFocusFrame = "QToolButton:focus { border: 2px solid palette(highlight); border-radius: 3px; "
                                "background: palette(light); }";

void pressOnEnter(QAbstractButton *b)
{
    if (b->property("qvPressOnEnter").toBool())
        return;
    b->setProperty("qvPressOnEnter", true);
    b->installEventFilter(new PressOnEnter(b));
}

// The key a button answers: its underlined letter, else its shortcut.
QKeySequence buttonKey(const QAbstractButton *b)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
    return mnemonic.isEmpty() ? b->shortcut() : mnemonic;
}

bool isTitleExit(const QAbstractButton *b)
{
    return b->toolTip() == QLatin1String("Sair");
}

// A grid's corner, a tab bar's arrows and the like belong to their widget.
bool ownedByAControl(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTabBar *>(p) || w->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// Positions in `text` of the letters a key can be made of: the first
// letter of each word first, then the others.
QList<qsizetype> letterChoices(const QString &text)
{
    QList<qsizetype> first, rest;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            continue;
        (i == 0 || !text.at(i - 1).isLetterOrNumber() ? first : rest) << i;
    }
    return first + rest;
}

QKeySequence altKey(QChar c)
{
    return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(c.toUpper().unicode())));
}

// Gives `b` a key not in `used`: a letter of its caption, else Alt with a
// letter of its hint or any free letter; false when it has neither caption
// nor hint to name the key in.
bool giveKey(QAbstractButton *b, const QList<QKeySequence> &used)
{
    const QString caption = QString(b->text()).remove(QLatin1Char('&'));
    for (qsizetype i : letterChoices(caption))
        if (!used.contains(altKey(caption.at(i)))) {
            b->setText(QString(caption).insert(i, QLatin1Char('&')));
            return true;
        }
    // then a letter of the hint, then any free letter, named in the hint
    const QString hint = b->toolTip().isEmpty() ? caption : b->toolTip();
    const QString any = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QList<QChar> letters;
    for (qsizetype i : letterChoices(hint))
        letters << hint.at(i);
    for (QChar c : any)
        letters << c;
    if (hint.isEmpty())
        return false;
    for (QChar c : letters) {
        const QKeySequence key = altKey(c);
        if (!used.contains(key)) {
            b->setShortcut(key);
            b->setToolTip(hint + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
            return true;
        }
    }
    return false;
}

// Applies the rule to each window as it shows; Esc closes a modal window
// that is not a dialog, as Esc closes a dialog.
class KeyboardRule : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        // a window as it shows, and a button shown later (a panel's)
        if (event->type() == QEvent::Show && w->isWindow() && !(w->windowType() == Qt::Popup)
            && !(w->windowType() == Qt::ToolTip))
            applyKeyboardRule(w);
        else if (event->type() == QEvent::Show && qobject_cast<QAbstractButton *>(w)
                 && buttonKey(static_cast<QAbstractButton *>(w)).isEmpty() && w->window()->isVisible())
            applyKeyboardRule(w->window());
        // A dialog or message box that closes hands the keyboard back to the
        // window it was opened from: without it, where no window manager
        // does so, no window is active, the keys of the buttons match
        // nothing and a letter typed with Alt lands in the box.
        if (event->type() == QEvent::Hide && w->isWindow() && w->parentWidget()
            && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
            QWidget *back = w->parentWidget()->window();
            QTimer::singleShot(0, back, [back] {
                const QWidget *active = QApplication::activeWindow();
                const QWidget *modal = QApplication::activeModalWidget();
                if (back->isVisible() && (!active || !active->isVisible()) && (!modal || modal == back))
                    back->activateWindow();
            });
        }
        if (event->type() == QEvent::KeyPress && w->isWindow() && !qobject_cast<QDialog *>(w)
            && w->windowType() != Qt::Popup && w->isModal()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                w->close();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void applyKeyboardRule(QWidget *window)
{
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->window() == window && !ownedByAControl(b) && !isTitleExit(b))
            buttons << b;
    // the keys the window's labels already give their boxes are taken too
    QList<QKeySequence> used;
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->buddy() && l->window() == window)
            used << QKeySequence::mnemonic(l->text());
    QList<QAbstractButton *> keyless;
    for (QAbstractButton *b : buttons) {
        if (b->focusPolicy() == Qt::NoFocus)
            b->setFocusPolicy(Qt::TabFocus);
        if (auto *tool = qobject_cast<QToolButton *>(b); tool && tool->styleSheet().isEmpty())
            tool->setStyleSheet(QLatin1String(kFocusFrame));
        if (qobject_cast<QToolButton *>(b) || qobject_cast<QPushButton *>(b))
            pressOnEnter(b);
        const QKeySequence key = buttonKey(b);
        if (key.isEmpty() || used.contains(key))
            keyless << b;
        else
            used << key;
    }
    for (QAbstractButton *b : keyless) {
        if (!buttonKey(b).isEmpty()) // a repeated underlined letter goes
            b->setText(QString(b->text()).remove(QLatin1Char('&')));
        if (giveKey(b, used))
            used << buttonKey(b);
    }
}

QObject *keyboardRuleEverywhere(QCoreApplication *app)
{
    auto *rule = new KeyboardRule(app);
    app->installEventFilter(rule);
    return rule;
}

QToolButton *actionButton(QWidget *parent, const QString &text, const QString &hint, const QKeySequence &key)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    QString tip = hint.isEmpty() ? QString(text).remove(QLatin1Char('&')) : hint;
    if (!key.isEmpty()) {
        b->setShortcut(key);
        tip += QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')');
    }
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::TabFocus);
    b->setStyleSheet(QLatin1String(kFocusFrame));
    pressOnEnter(b);
    return b;
}

void tabChain(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QObject *keepAltKeysOutEverywhere(QCoreApplication *app)
{
    auto *filter = new AltKeysOut(app);
    app->installEventFilter(filter);
    return filter;
}

bool leftByTheUser(const QFocusEvent *event)
{
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::MouseFocusReason || event->reason() == Qt::ShortcutFocusReason;
}

QLineEdit *makeBox(QWidget *parent, BoxKind kind, int maxLength, const char *mask)
{
    QLineEdit *box = nullptr;
    switch (kind) {
    case BoxKind::Upper: box = new CaseBox(CaseBox::Case::Upper, parent); break;
    case BoxKind::Lower: box = new CaseBox(CaseBox::Case::Lower, parent); break;
    default: box = new QLineEdit(parent); break;
    }
    box->setMaxLength(maxLength);
    if (mask)
        box->setInputMask(QLatin1String(mask));
    if (kind == BoxKind::ReadOnly) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    return box;
}

PeriodForm makePeriodForm(QDialog *dialog, const QString &title)
{
    dialog->setWindowTitle(title);
    const TitleBar bar = makeTitleBar(dialog, title);
    PeriodForm f;
    f.exit = bar.exit;
    f.start = new DateBox(dialog);
    f.end = new DateBox(dialog);
    f.print = new QPushButton(QStringLiteral("Imprimir"), dialog);
    f.print->setAutoDefault(false);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Data Início"), f.start);
    form->addRow(QStringLiteral("Data Final"), f.end);
    auto *box = new QVBoxLayout(dialog);
    box->addLayout(bar.layout);
    box->addLayout(form);
    box->addWidget(f.print, 0, Qt::AlignRight);
    dialog->setMinimumWidth(340);
    QObject::connect(f.exit, &QToolButton::clicked, dialog, &QDialog::reject);
    QObject::connect(f.start, &QLineEdit::returnPressed, f.end, qOverload<>(&QWidget::setFocus));
    QObject::connect(f.end, &QLineEdit::returnPressed, f.print, &QPushButton::click);
    f.start->setFocus();
    return f;
}

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QTableWidget *readOnlyGrid(QWidget *parent, const QStringList &titles, int stretchColumn)
{
    auto *t = new QTableWidget(0, int(titles.size()), parent);
    t->setHorizontalHeaderLabels(titles);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    return t;
}

void setRowCells(QTableWidget *grid, int row, const QStringList &values)
{
    for (int c = 0; c < values.size(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(values[c]));
}

void fillGrid(QTableWidget *grid, const std::vector<QStringList> &rows)
{
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        setRowCells(grid, r, rows[std::size_t(r)]);
}

} // namespace qv::ui
