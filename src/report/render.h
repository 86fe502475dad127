#pragma once
// Painting a laid-out Document. One routine serves the preview, the printer
// and PDF: text stays text (searchable in the PDF) and bar codes stay vector
// bars.
#include "report/document.h"

#include <QString>

class QIODevice;
class QPagedPaintDevice;
class QPainter;

namespace qv::report {

// Paints one page with its top-left corner at the painter's origin, one
// millimetre being device->logicalDpiX() / 25.4 device units; a transform
// already set on the painter (e.g. a preview's zoom) applies on top.
void paintPage(QPainter &painter, const Document &document, int page);

// Paints pages first..last (last -1: to the end) on a paged device (a
// QPdfWriter, or a QPrinter set to full page), one device page per page,
// setting each page's size. Throws ReportError when painting cannot start.
void renderDocument(QPagedPaintDevice &device, const Document &document, int first = 0, int last = -1);

// Writes the document as PDF. Throws ReportError naming the file when it
// cannot be written.
void writePdf(const Document &document, const QString &path);
void writePdf(const Document &document, QIODevice *device);

} // namespace qv::report
