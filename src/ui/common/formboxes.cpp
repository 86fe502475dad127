#include "ui/common/formboxes.h"

#include "core/address.h"
#include "ui/common/casebox.h"
#include "ui/common/datebox.h"
#include "ui/common/titlebar.h"

#include <QAbstractButton>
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
#include <QTableWidget>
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

} // namespace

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
    b->setStyleSheet(QStringLiteral("QToolButton:focus { border: 2px solid palette(highlight); border-radius: 3px; "
                                    "background: palette(light); }"));
    b->installEventFilter(new PressOnEnter(b));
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
