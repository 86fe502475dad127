#pragma once
// A laid-out report: pages of light display lists (positioned text lines,
// lines, rectangles, pictures shared between pages, bar codes as vector bars),
// in millimetres from the top-left corner of the paper. A Document holds no
// images of pages; it is painted by paintPage() for the preview, the printer
// and PDF alike.
#include "report/template.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv::report {

struct FontEntry {
    QFont font;
    double ascent = 0;     // mm, from the top of a line to its baseline
    double lineHeight = 0; // mm
};

struct DisplayItem {
    enum class Kind : quint8 { Text, Line, Rect, Image, Bars };
    Kind kind = Kind::Text;
    int font = -1;          // Text: index into Document::fonts
    QRgb color = 0xff000000; // text, line, outline, bars
    QRgb fill = 0;           // Rect: fill (alpha 0: none)
    double lineWidth = 0;    // Line, Rect outline in mm (Rect: 0 = no outline)
    // Text: the line's box (left where the text starts, height one line);
    // Line: from rect.topLeft() to rect.bottomRight(); others: the area.
    QRectF rect;
    QString text;
    std::shared_ptr<const QImage> image;
    std::shared_ptr<const std::vector<QRectF>> bars; // in the unit square, scaled to rect
};

// Where a band was placed on a page (for the preview and for tests).
struct BandRecord {
    BandKind kind;
    QString owner; // name of its data section or group; empty for page bands
    QRectF rect;   // mm
};

struct DocumentPage {
    QSizeF size; // mm, as printed (landscape pages are wider than tall)
    std::vector<DisplayItem> items;
    std::vector<BandRecord> bands;
};

struct Document {
    QString title;
    QString printer; // the printer the template asks for; empty: the default
    std::vector<DocumentPage> pages;
    std::vector<FontEntry> fonts;
    // Problems that did not stop the report, e.g. a picture file not found;
    // each is listed once, for the caller to show.
    QStringList warnings;

    int pageCount() const { return int(pages.size()); }
    // The texts of a page's text items, in paint order.
    QStringList pageTexts(int page) const;
};

} // namespace qv::report
