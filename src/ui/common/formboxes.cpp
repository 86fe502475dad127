#include "ui/common/formboxes.h"

#include "ui/common/casebox.h"
#include "ui/common/datebox.h"
#include "ui/common/titlebar.h"

#include <QDialog>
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

QToolButton *actionButton(QWidget *parent, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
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
