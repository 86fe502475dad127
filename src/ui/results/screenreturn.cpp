/*
 * Watches focus-window changes for one screen and sets m_other when a window other than the
 * screen's own becomes active; fromAnotherScreen reads the flag and clears it. The screen itself,
 * pop-ups, tooltips, message boxes owned by the screen and any window activated while asOwn runs
 * leave the flag untouched.
 */
#include "ui/results/screenreturn.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

namespace qv::ui {

namespace {

QWidget *widgetOf(const QWindow *window)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

} // namespace

ScreenReturn::ScreenReturn(QWidget *screen) : QObject(screen), m_screen(screen)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ScreenReturn::windowActivated);
}

bool ScreenReturn::fromAnotherScreen()
{
    // Reading clears the flag, so a second call returns false until another foreign window is
    // activated.
    const bool other = m_other;
    m_other = false;
    return other;
}

void ScreenReturn::asOwn(const std::function<void()> &open)
{
    // This is a counter, so nested asOwn calls keep working. It is also restored when open throws,
    // so later windows are not ignored.
    ++m_own;
    try {
        open();
    } catch (...) {
        --m_own;
        throw;
    }
    --m_own;
}

void ScreenReturn::windowActivated(QWindow *window)
{
    // no window (another program took the focus) tells nothing
    if (!window || m_own > 0 || window == m_screen->windowHandle())
        return;
    // A QWindow with no matching top-level widget still counts as another screen.
    const QWidget *widget = widgetOf(window);
    if (widget) {
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return;
        // A message box counts as the screen's own only when its parent widget's window is the
        // screen.
        const QWidget *owner = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
        if (qobject_cast<const QMessageBox *>(widget) && owner == m_screen)
            return;
    }
    m_other = true;
}

} // namespace qv::ui
