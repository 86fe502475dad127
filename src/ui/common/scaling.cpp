/*
 * Computes the 1366 x 768 scaling with scalingFor() and applies it to a form's size and font
 * against the primary screen.
 */
#include "ui/common/scaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qv::ui {

Scaling scalingFor(QSize form, QSize screen)
{
    constexpr int kWidth = 1366;
    constexpr int kHeight = 768;
    Scaling s;
    if (screen.width() == kWidth || screen.width() <= 0)
        return s;
    s.applies = true;
    // Example: a 1000x600 form on a 1920x1080 screen becomes 1405x843, with a factor of about
    // 1.4056.
    s.size = QSize(screen.width() * form.width() / kWidth, screen.height() * form.height() / kHeight);
    s.factor = double(screen.width()) / kWidth;
    return s;
}

void applyScaling(QWidget *form)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const Scaling s = scalingFor(form->size(), screen->size());
    if (!s.applies)
        return;
    form->resize(s.size);
    QFont f = form->font();
    // A font set in pixels has no point size, so its pixel size is scaled instead, never below 1.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * s.factor);
    else
        f.setPixelSize(qMax(1, int(f.pixelSize() * s.factor)));
    form->setFont(f);
}

} // namespace qv::ui
