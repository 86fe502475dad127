/*
 * Turns a laid-out Document into paint calls and PDF bytes. paintPage scales each page's display
 * items from millimetres to device units and draws them in the order they are stored.
 * renderDocument sets each device page's layout from its page size and calls paintPage once per
 * page. writePdf renders into a memory buffer through a 1200 dpi PDF writer, then rewrites the
 * bytes so that each subset font's BaseFont carries its subset tag and the cross-reference offsets
 * still point at their objects. It then writes the result to a device, or to an owner-only file
 * that must open and commit without error.
 */
#include "report/render.h"

#include "report/reporterror.h"

#include "core/exchange/ownerfile.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cctype>
#include <vector>

namespace qv::report {

namespace {

QPageLayout pageLayout(const DocumentPage &page)
{
    const QSizeF size = page.size;
    // A page wider than it is tall, such as 297 × 210 mm, is described as a 210 × 297 portrait
    // size turned landscape; ExactMatch keeps the size exact rather than snapping it to a nearby
    // standard size.
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    // The template's margins are in the page already: a printer must not
    // shift or shrink it by its own.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// Qt names each embedded font subset with a tag ("QABAAA+DejaVuSans") in its
// font descriptor but leaves the tag out of the font dictionaries' BaseFont,
// so readers take the subset for the whole font. The tag is put there too,
// and the cross-reference table moved by what was inserted before each
// object.
QByteArray withSubsetTags(const QByteArray &pdf)
{
    // Captures the six-capital tag and the font name that follows the '+' in each FontName entry.
    static const QRegularExpression fontName(QStringLiteral("/FontName /([A-Z]{6})\\+([^\\s/<>\\[\\]()]+)"));
    QHash<QByteArray, QByteArray> tags; // font name -> "TAG+"
    // Latin-1 turns each byte into exactly one character, so the binary streams of the PDF cannot
    // break the search.
    const QString text = QString::fromLatin1(pdf);
    for (auto it = fontName.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        tags.insert(m.captured(2).toLatin1(), m.captured(1).toLatin1() + '+');
    }
    // With no subset fonts, the bytes are returned unchanged.
    if (tags.isEmpty())
        return pdf;

    // Insertions, at positions of the original bytes.
    std::vector<std::pair<qsizetype, QByteArray>> inserts;
    static const QByteArray key = "/BaseFont /";
    auto isDelimiter = [](char c) { return QByteArrayView(" \t\r\n/<>[]()").contains(c); };
    // indexOf scans forward, so insertions are recorded in ascending position; both the splicing
    // loop and shifted depend on that order.
    for (qsizetype at = pdf.indexOf(key); at >= 0; at = pdf.indexOf(key, at + key.size())) {
        const qsizetype nameStart = at + key.size();
        qsizetype nameEnd = nameStart;
        while (nameEnd < pdf.size() && !isDelimiter(pdf.at(nameEnd)))
            ++nameEnd;
        const auto tag = tags.constFind(pdf.mid(nameStart, nameEnd - nameStart));
        if (tag != tags.constEnd())
            inserts.emplace_back(nameStart, *tag);
    }
    // Reads the number after the last startxref. If it is missing, does not point at a plain
    // "xref" table, or there is nothing to insert, the PDF is returned untouched so no offset is
    // left wrong.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype xrefAt = startxref < 0 ? -1 : pdf.mid(startxref + 9, 32).simplified().split(' ').value(0).toLongLong();
    if (inserts.empty() || xrefAt <= 0 || !pdf.mid(xrefAt, 4).startsWith("xref"))
        return pdf;
    // Adds the length of every insertion made before an offset: with 7-byte tags inserted at 100
    // and 500, offset 300 becomes 307 and offset 600 becomes 614.
    auto shifted = [&inserts](qsizetype offset) {
        qsizetype out = offset;
        for (const auto &[pos, bytes] : inserts)
            if (pos < offset)
                out += bytes.size();
        return out;
    };

    QByteArray out;
    out.reserve(pdf.size() + qsizetype(inserts.size()) * 7);
    qsizetype from = 0;
    // Copies the original bytes up to each insertion point, then the tag, so every name ends up as
    // "TAG+Name".
    for (const auto &[pos, bytes] : inserts) {
        out += pdf.mid(from, pos - from);
        out += bytes;
        from = pos;
    }
    out += pdf.mid(from);

    // The table: "xref", "0 N", then N entries of 20 bytes "OOOOOOOOOO GGGGG n \n".
    const qsizetype newXref = shifted(xrefAt);
    // The line after "xref" holds "0 N"; the entries start on the line after that, and N is its
    // second number.
    const qsizetype rangeStart = out.indexOf('\n', newXref) + 1;
    const qsizetype entries = out.indexOf('\n', rangeStart) + 1;
    const int count = out.mid(rangeStart, entries - rangeStart).simplified().split(' ').value(1).toInt();
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = entries + qsizetype(i) * 20;
        // Only in-use entries, which have 'n' at byte 17, carry an offset. Their 10 digits are
        // rewritten zero-padded to the same width, so each entry stays 20 bytes long and the
        // entries after it do not move.
        if (entry + 20 > out.size() || out.at(entry + 17) != 'n')
            continue;
        const qsizetype offset = out.mid(entry, 10).toLongLong();
        out.replace(entry, 10, QByteArray::number(shifted(offset)).rightJustified(10, '0'));
    }
    // The byte offset of the table itself is rewritten last. It sits after every insertion, so a
    // change in its digit count moves nothing that was already counted.
    const qsizetype numberStart = out.indexOf('\n', out.lastIndexOf("startxref")) + 1;
    qsizetype numberEnd = numberStart;
    while (numberEnd < out.size() && std::isdigit(static_cast<unsigned char>(out.at(numberEnd))))
        ++numberEnd;
    out.replace(numberStart, numberEnd - numberStart, QByteArray::number(newXref));
    return out;
}

} // namespace

void paintPage(QPainter &painter, const Document &document, int pageIndex)
{
    const DocumentPage &page = document.pages.at(size_t(pageIndex));
    const QPaintDevice *device = painter.device();
    // Millimetres to device units: at the 1200 dpi used for PDF, sx is about 47.24.
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    auto map = [sx, sy](const QRectF &r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Remembers the last font set so that a run of text in the same font does not set it again.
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
            // A text item's rect starts at the top of its line; adding the font's ascent gives the
            // baseline that drawText expects.
            painter.drawText(QPointF(item.rect.x() * sx, (item.rect.y() + font.ascent) * sy), item.text);
            break;
        }
        case DisplayItem::Kind::Line:
            // FlatCap ends the stroke exactly at the endpoints, so joined lines do not overshoot
            // each other.
            painter.setPen(QPen(QColor::fromRgba(item.color), item.lineWidth * sx, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QPointF(item.rect.left() * sx, item.rect.top() * sy),
                             QPointF(item.rect.right() * sx, item.rect.bottom() * sy));
            break;
        case DisplayItem::Kind::Rect:
            painter.setPen(item.lineWidth > 0 ? QPen(QColor::fromRgba(item.color), item.lineWidth * sx) : QPen(Qt::NoPen));
            // A fill with alpha 0, which is how rectItem stores a missing fill, draws no brush.
            painter.setBrush(qAlpha(item.fill) ? QBrush(QColor::fromRgba(item.fill)) : QBrush(Qt::NoBrush));
            painter.drawRect(map(item.rect));
            break;
        case DisplayItem::Kind::Image:
            painter.drawImage(map(item.rect), *item.image);
            break;
        case DisplayItem::Kind::Bars: {
            const QRectF area = map(item.rect);
            const QColor color = QColor::fromRgba(item.color);
            // Bar rectangles are fractions of the area: a bar at x 0.5 and width 0.01 in a 40 mm
            // area starts 20 mm in and is 0.4 mm wide.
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
    // A negative or too large last means the last page. A first that is negative or past last
    // paints nothing and never starts the painter.
    if (last < 0 || last >= document.pageCount())
        last = document.pageCount() - 1;
    if (first < 0 || first > last)
        return;
    // The first page's layout is set before the painter begins. Later pages change it only when
    // their size differs from the page before.
    device.setPageLayout(pageLayout(document.pages[size_t(first)]));
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("não foi possível iniciar a impressão"));
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            if (document.pages[size_t(i)].size != document.pages[size_t(i - 1)].size)
                device.setPageLayout(pageLayout(document.pages[size_t(i)]));
            // A new device page is started between pages only, never before the first.
            device.newPage();
        }
        paintPage(painter, document, i);
    }
    painter.end();
}

void writePdf(const Document &document, QIODevice *device)
{
    // The PDF goes to a buffer because withSubsetTags needs the whole file. The writer's scope
    // closes before the buffer is read.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // This resolution gives the 1200 dpi scale used by paintPage.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Quorvane"));
        writer.setTitle(document.title);
        renderDocument(writer, document);
    }
    const QByteArray pdf = withSubsetTags(buffer.data());
    // A short write throws ReportError carrying the device's error text.
    if (device->write(pdf) != pdf.size())
        throw ReportError(QString(), 0, QStringLiteral("não foi possível gravar o PDF: %1").arg(device->errorString()));
}

void writePdf(const Document &document, const QString &path)
{
    // a report names the animal and its owner: readable by its owner only
    core::exchange::OwnerOnlyFile file(path);
    // A failure to open or to commit the file throws ReportError naming the path.
    if (!file.open())
        throw ReportError(path, 0, QStringLiteral("não foi possível gravar o PDF: %1").arg(file.errorString()));
    writePdf(document, &file.device());
    if (!file.commit())
        throw ReportError(path, 0, QStringLiteral("não foi possível gravar o PDF: %1").arg(file.errorString()));
}

} // namespace qv::report
