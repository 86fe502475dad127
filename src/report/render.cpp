#include "report/render.h"

#include "report/reporterror.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace qv::report {

namespace {

QPageLayout pageLayout(const DocumentPage &page)
{
    const QSizeF size = page.size;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    // The template's margins are in the page already: a printer must not
    // shift or shrink it by its own.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace

void paintPage(QPainter &painter, const Document &document, int pageIndex)
{
    const DocumentPage &page = document.pages.at(size_t(pageIndex));
    const QPaintDevice *device = painter.device();
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    auto map = [sx, sy](const QRectF &r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int currentFont = -1;
    for (const DisplayItem &item : page.items) {
        switch (item.kind) {
        case DisplayItem::Kind::Text: {
            const FontEntry &font = document.fonts[size_t(item.font)];
            if (item.font != currentFont) {
                painter.setFont(font.font);
                currentFont = item.font;
            }
            painter.setPen(QColor::fromRgba(item.color));
            painter.drawText(QPointF(item.rect.x() * sx, (item.rect.y() + font.ascent) * sy), item.text);
            break;
        }
        case DisplayItem::Kind::Line:
            painter.setPen(QPen(QColor::fromRgba(item.color), item.lineWidth * sx, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QPointF(item.rect.left() * sx, item.rect.top() * sy),
                             QPointF(item.rect.right() * sx, item.rect.bottom() * sy));
            break;
        case DisplayItem::Kind::Rect:
            painter.setPen(item.lineWidth > 0 ? QPen(QColor::fromRgba(item.color), item.lineWidth * sx) : QPen(Qt::NoPen));
            painter.setBrush(qAlpha(item.fill) ? QBrush(QColor::fromRgba(item.fill)) : QBrush(Qt::NoBrush));
            painter.drawRect(map(item.rect));
            break;
        case DisplayItem::Kind::Image:
            painter.drawImage(map(item.rect), *item.image);
            break;
        case DisplayItem::Kind::Bars: {
            const QRectF area = map(item.rect);
            const QColor color = QColor::fromRgba(item.color);
            for (const QRectF &bar : *item.bars)
                painter.fillRect(QRectF(area.x() + bar.x() * area.width(), area.y() + bar.y() * area.height(),
                                        bar.width() * area.width(), bar.height() * area.height()),
                                 color);
            break;
        }
        }
    }
    painter.restore();
}

void renderDocument(QPagedPaintDevice &device, const Document &document, int first, int last)
{
    if (last < 0 || last >= document.pageCount())
        last = document.pageCount() - 1;
    if (first < 0 || first > last)
        return;
    device.setPageLayout(pageLayout(document.pages[size_t(first)]));
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("não foi possível iniciar a impressão"));
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            if (document.pages[size_t(i)].size != document.pages[size_t(i - 1)].size)
                device.setPageLayout(pageLayout(document.pages[size_t(i)]));
            device.newPage();
        }
        paintPage(painter, document, i);
    }
    painter.end();
}

void writePdf(const Document &document, QIODevice *device)
{
    QPdfWriter writer(device);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Quorvane"));
    writer.setTitle(document.title);
    renderDocument(writer, document);
}

void writePdf(const Document &document, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportError(path, 0, QStringLiteral("não foi possível gravar o PDF: %1").arg(file.errorString()));
    writePdf(document, &file);
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw ReportError(path, 0, QStringLiteral("não foi possível gravar o PDF: %1").arg(file.errorString()));
}

} // namespace qv::report
