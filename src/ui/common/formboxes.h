#pragma once
// Small pieces the record forms share: what a masked box holds, the
// buttons that stand for a form's images, and whether the person left a box.
#include <QString>

class QFocusEvent;
class QLineEdit;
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

} // namespace qv::ui
