#include "ui/common/fitscreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

namespace qv::ui {

QSize roomOnScreen(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {1366, 768 - kTaskBarHeight - kTitleBarHeight};
    QRect area = screen->availableGeometry();
    if (area.height() == screen->geometry().height()) // no task bar reported: leave room for one
        area.setHeight(area.height() - kTaskBarHeight);
    return {area.width(), area.height() - kTitleBarHeight};
}

FormScroll::FormScroll(QWidget *form, QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(form);
    // Tab goes through the boxes it holds, never stopping at the frame itself
    // (it follows the box with the focus).
    setFocusPolicy(Qt::NoFocus);
}

QSize FormScroll::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // The whole form, and room for the bar that appears when it is cut.
    const QSize form = widget()->sizeHint();
    return {form.width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
            form.height() + 2 * frameWidth()};
}

namespace {

class ScreenFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *w = static_cast<QWidget *>(watched);
            const QSize room = roomOnScreen(w);
            // The size the window was given, or the one its layout asks for.
            const QSize wanted = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
            w->resize(wanted.boundedTo(room));
            w->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void keepOnScreen(QWidget *window)
{
    window->installEventFilter(new ScreenFitter(window));
}

} // namespace qv::ui
