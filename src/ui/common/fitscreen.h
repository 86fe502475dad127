#pragma once
// Windows that fit a 1366 x 768 screen with its task bar: long forms scroll
// inside their window instead of growing past the bottom of the screen.
#include <QScrollArea>
#include <QSize>

class QWidget;

namespace qv::ui {

// The task bar and the window's title bar, kept free on every screen.
inline constexpr int kTaskBarHeight = 40;
inline constexpr int kTitleBarHeight = 32;

// The largest client size a window may take on the screen it shows on: the
// available area, less a task bar when the screen reports none, less the
// title bar.
QSize roomOnScreen(const QWidget *window);

// A scroll area for a form: as large as the form wants (no cap of its own),
// scrolling only when its window cannot give it that room.
class FormScroll : public QScrollArea {
    Q_OBJECT
public:
    explicit FormScroll(QWidget *form, QWidget *parent = nullptr);
    QSize sizeHint() const override;
};

// When the window is first shown, it takes its natural size, capped at
// roomOnScreen(), and is kept inside the screen's available area.
void keepOnScreen(QWidget *window);

} // namespace qv::ui
