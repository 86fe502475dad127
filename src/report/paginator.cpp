#include "report/paginator.h"

#include <algorithm>

namespace qv::report::detail {

namespace {

constexpr double kEpsilon = 1e-6;

// Items that cannot be cut in two: text lines, pictures, bar codes and
// slanted lines. Rectangles and straight vertical lines are cut at the break.
bool isAtomic(const DisplayItem &item)
{
    return !(item.kind == DisplayItem::Kind::Rect || (item.kind == DisplayItem::Kind::Line && item.rect.width() == 0));
}

void shift(DisplayItem &item, double dy)
{
    item.rect.translate(0, dy);
}

// Cuts a band at `at` (from its top); the top part stays in `band`.
BandInstance cut(BandInstance &band, double at)
{
    BandInstance rest;
    rest.kind = band.kind;
    rest.owner = band.owner;
    rest.canBreak = band.canBreak;
    rest.cursor = band.cursor;
    rest.height = std::max(0.0, band.height - at);
    std::vector<DisplayItem> top;
    for (DisplayItem &item : band.items) {
        const QRectF r = item.rect.normalized();
        if (r.bottom() <= at + kEpsilon || (isAtomic(item) && r.top() < at - kEpsilon)) {
            top.push_back(std::move(item));
        } else if (r.top() >= at - kEpsilon) {
            shift(item, -at);
            rest.items.push_back(std::move(item));
        } else {
            DisplayItem lower = item;
            item.rect = QRectF(r.left(), r.top(), r.width(), at - r.top());
            lower.rect = QRectF(r.left(), 0, r.width(), r.bottom() - at);
            top.push_back(std::move(item));
            rest.items.push_back(std::move(lower));
        }
    }
    band.items = std::move(top);
    std::vector<LateText> lateTop;
    for (LateText &t : band.late) {
        if (t.box.top() < at - kEpsilon) {
            lateTop.push_back(std::move(t));
        } else {
            t.box.translate(0, -at);
            rest.late.push_back(std::move(t));
        }
    }
    band.late = std::move(lateTop);
    band.height = at;
    return rest;
}

// The lowest point at or above `limit` where the band can be cut without
// cutting an atomic item; 0 when not even the first line fits.
double breakPoint(const BandInstance &band, double limit)
{
    double at = limit;
    for (bool changed = true; changed;) {
        changed = false;
        for (const DisplayItem &item : band.items) {
            const QRectF r = item.rect.normalized();
            if (isAtomic(item) && r.top() < at - kEpsilon && r.bottom() > at + kEpsilon) {
                at = r.top();
                changed = true;
            }
        }
        for (const LateText &t : band.late) {
            if (t.box.top() < at - kEpsilon && t.box.bottom() > at + kEpsilon) {
                at = t.box.top();
                changed = true;
            }
        }
    }
    return at;
}

} // namespace

Paginator::Paginator(Document &document, PageDecorator &decorator) : m_document(document), m_decorator(decorator) {}

void Paginator::beginTemplate(QSizeF size, QMarginsF margins)
{
    m_size = size;
    m_margins = margins;
    m_firstOfTemplate = true;
    m_keeps.clear();
    m_repeats.clear();
    openPage(INT_MAX);
}

void Paginator::endTemplate()
{
    closePage();
}

void Paginator::openPage(int repeatLimit)
{
    m_document.pages.push_back(DocumentPage{m_size, {}, {}});
    m_page = OpenPage{};
    m_page.index = int(m_document.pages.size()) - 1;
    m_page.cursor = m_margins.top();
    m_page.bodyBottom = m_size.height() - m_margins.bottom() - m_decorator.pageFooterHeight();
    m_decorator.pageStarted(m_page.index + 1);
    for (BandKind kind : {BandKind::PageHeader, BandKind::ReportTitle, BandKind::ColumnHeader}) {
        if (kind == BandKind::ReportTitle && !m_firstOfTemplate)
            continue;
        if (auto band = m_decorator.pageBand(kind))
            appendAutomatic(std::move(*band));
    }
    m_firstOfTemplate = false;
    for (const Repeat &r : m_repeats) {
        if (r.seq >= repeatLimit)
            continue;
        if (auto band = m_decorator.repeatedBand(r.band))
            appendAutomatic(std::move(*band));
    }
    m_page.bodyTop = m_page.cursor;
}

void Paginator::closePage()
{
    const DataCursor *last = nullptr;
    for (const Placed &p : m_page.bands)
        if (p.seq >= 0 && p.band.cursor)
            last = p.band.cursor.get();
    if (auto footer = m_decorator.pageBand(BandKind::PageFooter, last)) {
        const double y = m_size.height() - m_margins.bottom() - m_decorator.pageFooterHeight();
        m_page.bands.push_back({std::move(*footer), y, -1});
    }
    DocumentPage &page = m_document.pages[size_t(m_page.index)];
    for (Placed &p : m_page.bands) {
        for (DisplayItem &item : p.band.items) {
            shift(item, p.y);
            page.items.push_back(std::move(item));
        }
        for (LateText &t : p.band.late) {
            t.box.translate(0, p.y);
            m_late.push_back({m_page.index, std::move(t)});
        }
        page.bands.push_back({p.band.kind, p.band.owner, QRectF(m_margins.left(), p.y,
                                                                 m_size.width() - m_margins.left() - m_margins.right(),
                                                                 p.band.height)});
    }
    m_page.bands.clear();
}

void Paginator::newPage(int repeatLimit)
{
    closePage();
    openPage(repeatLimit);
}

bool Paginator::atBodyStart() const
{
    return m_page.cursor <= m_page.bodyTop + kEpsilon;
}

void Paginator::appendAutomatic(BandInstance band)
{
    const double height = band.height;
    m_page.bands.push_back({std::move(band), m_page.cursor, -1});
    m_page.cursor += height;
}

void Paginator::append(BandInstance band, int seq)
{
    const double height = band.height;
    m_page.bands.push_back({std::move(band), m_page.cursor, seq});
    m_page.cursor += height;
}

void Paginator::place(BandInstance band)
{
    place(std::move(band), m_nextSeq++);
}

void Paginator::place(BandInstance band, int seq)
{
    for (;;) {
        const double room = m_page.bodyBottom - m_page.cursor;
        if (band.height <= room + kEpsilon) {
            if (band.atBottom)
                m_page.cursor = m_page.bodyBottom - band.height;
            append(std::move(band), seq);
            return;
        }
        if (!atBodyStart()) {
            if (int from = movableKeep(band.height); from >= 0) {
                moveFrom(trailingHeaders(from));
                continue;
            }
            // a footer does not start a page alone: the last row goes with it
            if (band.kind == BandKind::GroupFooter || band.kind == BandKind::DataFooter) {
                if (int from = footerCompanions(seq); from >= 0) {
                    moveFrom(from);
                    continue;
                }
            }
            if (band.canBreak) {
                const double at = breakPoint(band, room);
                if (at > kEpsilon) {
                    BandInstance rest = cut(band, at);
                    append(std::move(band), seq);
                    newPage();
                    band = std::move(rest);
                    continue;
                }
            }
            if (int from = trailingHeaders(seq); from < seq) {
                moveFrom(from);
                continue;
            }
            newPage();
            continue;
        }
        // Taller than an empty page: break it wherever it must be broken.
        if (room <= kEpsilon) {
            append(std::move(band), seq);
            return;
        }
        double at = breakPoint(band, room);
        if (at <= kEpsilon)
            at = room;
        BandInstance rest = cut(band, at);
        append(std::move(band), seq);
        if (rest.height <= kEpsilon && rest.items.empty() && rest.late.empty())
            return;
        newPage();
        band = std::move(rest);
    }
}

// The outermost kept block that began further down this page and would fit
// on an empty page together with the band that does not fit; -1 if none.
int Paginator::movableKeep(double incoming) const
{
    const double capacity = m_page.bodyBottom - m_page.bodyTop;
    int best = -1;
    for (const Keep &k : m_keeps) {
        for (const Placed &p : m_page.bands) {
            if (p.seq != k.seq || p.y <= m_page.bodyTop + kEpsilon)
                continue;
            if (m_page.cursor - p.y + incoming <= capacity + kEpsilon && (best < 0 || k.seq < best))
                best = k.seq;
        }
    }
    return best;
}

// The first band to move to the next page with the footer `seq`: the last
// band above it that is not a footer (with the footers between them and the
// headers just above it); -1 when that would empty the page's body.
int Paginator::footerCompanions(int seq) const
{
    for (auto it = m_page.bands.rbegin(); it != m_page.bands.rend(); ++it) {
        if (it->seq < 0 || it->seq >= seq)
            continue;
        if (it->band.kind == BandKind::GroupFooter || it->band.kind == BandKind::DataFooter)
            continue;
        const int from = trailingHeaders(it->seq);
        return keepsBody(from) ? from : -1;
    }
    return -1;
}

// Whether moving the bands from `seq` on leaves on the page a band of the
// body other than a header.
bool Paginator::keepsBody(int seq) const
{
    for (const Placed &p : m_page.bands)
        if (p.seq >= 0 && p.seq < seq && !p.band.header)
            return true;
    return false;
}

// Where a page break before band `seq` really falls: headers (and empty
// bands) just above it go to the next page with it, so that no header is
// left alone at the foot of a page; `seq` itself when there are none, or when
// they start the page.
int Paginator::trailingHeaders(int seq) const
{
    int from = seq;
    for (auto it = m_page.bands.rbegin(); it != m_page.bands.rend(); ++it) {
        if (it->seq >= seq)
            continue;
        const BandInstance &b = it->band;
        const bool empty = b.height <= kEpsilon && b.items.empty() && b.late.empty();
        if (it->seq < 0 || !(b.header || empty))
            break;
        if (it->y <= m_page.bodyTop + kEpsilon)
            return seq;
        from = it->seq;
    }
    return from;
}

void Paginator::moveFrom(int seq)
{
    std::vector<Placed> moved;
    auto first = std::find_if(m_page.bands.begin(), m_page.bands.end(), [seq](const Placed &p) { return p.seq >= seq; });
    m_page.cursor = first->y;
    std::move(first, m_page.bands.end(), std::back_inserter(moved));
    m_page.bands.erase(first, m_page.bands.end());
    newPage(seq);
    for (Placed &p : moved)
        place(std::move(p.band), p.seq);
}

int Paginator::beginKeep()
{
    m_keeps.push_back({m_nextId, m_nextSeq});
    return m_nextId++;
}

void Paginator::endKeep(int id)
{
    std::erase_if(m_keeps, [id](const Keep &k) { return k.id == id; });
}

int Paginator::pushRepeat(const void *band)
{
    m_repeats.push_back({m_nextId, band, m_nextSeq - 1});
    return m_nextId++;
}

void Paginator::popRepeat(int id)
{
    std::erase_if(m_repeats, [id](const Repeat &r) { return r.id == id; });
}

} // namespace qv::report::detail
