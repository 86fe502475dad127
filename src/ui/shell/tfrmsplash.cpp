/*
 * Draws a borderless 520 by 300 splash window, centred on the primary screen when one exists. It
 * paints a diagonal gradient, a faint paw made of translucent ellipses, then the product name and
 * subtitle in white.
 */
#include "ui/shell/tfrmsplash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace qv::ui {

TFrmSplash::TFrmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    resize(520, 300);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TFrmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    g.setColorAt(1, QColor(0x2a, 0x9d, 0x8f));
    p.fillRect(rect(), g);
    // a stylised paw over the picture
    p.setBrush(QColor(255, 255, 255, 40));
    p.setPen(Qt::NoPen);
    // The paw's pad sits at 78% of the width and 62% of the height, which is (405.6, 186) at 520
    // by 300. The four toes are offset 52 to 72 pixels above it, two to each side.
    const QPointF c(width() * 0.78, height() * 0.62);
    p.drawEllipse(c, 46, 38);
    for (const QPointF off : {QPointF(-52, -52), QPointF(-18, -72), QPointF(18, -72), QPointF(52, -52)})
        p.drawEllipse(c + off, 16, 20);

    p.setPen(Qt::white);
    QFont big = font();
    big.setPointSize(28);
    big.setBold(true);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    p.setFont(big);
    p.drawText(QRect(30, 60, width() - 60, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUORVANE 2.0"));
    QFont small = font();
    small.setPointSize(13);
    p.setFont(small);
    p.drawText(QRect(32, 130, width() - 60, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sistema para Laboratório Veterinário"));
}

} // namespace qv::ui
