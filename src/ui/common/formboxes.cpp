#include "ui/common/formboxes.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QToolButton>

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

} // namespace qv::ui
