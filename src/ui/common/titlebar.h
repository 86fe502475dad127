#pragma once
// The title row of the borderless lists and pickers: the title in bold and
// the exit image (hint "Sair") at the right.
#include <QString>

class QHBoxLayout;
class QToolButton;
class QWidget;

namespace qv::ui {

struct TitleBar {
    QHBoxLayout *layout;
    QToolButton *exit;
};

TitleBar makeTitleBar(QWidget *parent, const QString &title);

} // namespace qv::ui
