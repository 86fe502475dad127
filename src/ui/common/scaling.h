#pragma once
// The scaling rule of the main window and the requisition forms, designed
// for a 1366 x 768 screen: on a screen exactly 1366 wide nothing changes
// (whatever its height); otherwise the form's height follows the screen's
// height over 768 and its width the screen's width over 1366 (integer
// arithmetic, truncated), and its fonts follow the width ratio.
#include <QSize>

class QWidget;

namespace qv::ui {

struct Scaling {
    bool applies = false;
    QSize size;          // the form's new size
    double factor = 1.0; // screen width : 1366
};

Scaling scalingFor(QSize form, QSize screen);
// Applies the rule to a form being created, against the primary screen.
void applyScaling(QWidget *form);

} // namespace qv::ui
