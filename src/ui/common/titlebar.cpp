/*
 * Builds the bold title label and an "X" exit button in a horizontal layout, and returns both so
 * the caller can add the layout and connect the button.
 */
#include "ui/common/titlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace qv::ui {

TitleBar makeTitleBar(QWidget *parent, const QString &title)
{
    auto *label = new QLabel(title, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto *exit = new QToolButton(parent);
    exit->setText(QStringLiteral("X"));
    exit->setToolTip(QStringLiteral("Sair"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(label, 1);
    bar->addWidget(exit);
    return {bar, exit};
}

} // namespace qv::ui
