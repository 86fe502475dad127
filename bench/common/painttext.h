#pragma once
// The baseline of the report benchmarks: the text lines of a laid-out
// document painted straight into a PDF with QPainter, one page per page,
// with the same fonts and colours.
#include "report/document.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace qvbench {

inline void paintTextDirectly(const qv::report::Document &doc, const QString &path)
{
    using qv::report::DisplayItem;

    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(doc.pages[0].size, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const double scale = 1200 / 25.4;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        int current = -1;
        for (const DisplayItem &item : doc.pages[size_t(p)].items) {
            if (item.kind != DisplayItem::Kind::Text)
                continue;
            if (item.font != current) {
                painter.setFont(doc.fonts[size_t(item.font)].font);
                current = item.font;
            }
            painter.setPen(QColor::fromRgba(item.color));
            painter.drawText(QPointF(item.rect.x() * scale, (item.rect.y() + doc.fonts[size_t(item.font)].ascent) * scale),
                             item.text);
        }
    }
}

} // namespace qvbench
