/*
 * Lays out a report template as a Document. ReportEngine keeps the template, data sets, variables,
 * locale and print time in EngineSettings; layout() builds a LayoutRun that compiles them through
 * Runtime. The run then walks each page template's data sections, groups and rows, renders each
 * visible band's objects into a BandInstance and hands it to the Paginator. The Paginator calls
 * back into LayoutRun, as its PageDecorator, for page bands, the footer's reserved height and
 * repeated headers. After each page template, copies of its pages are appended. Once every page
 * exists, the texts that show page numbers are set.
 */
#include "report/reportengine.h"

#include "report/barcode.h"
#include "report/fonttable.h"
#include "report/paginator.h"
#include "report/reporterror.h"
#include "report/runtime.h"
#include "report/value.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qv::report {

struct detail::EngineSettings {
    Template tpl;
    // setDataSet stores names lower-cased, so a data set is found whatever case its name was given
    // in.
    QHash<QString, std::shared_ptr<const DataSet>> dataSets; // lower-case names
    QHash<QString, detail::CallerVariable> variables;
    QLocale locale{QLocale::Portuguese, QLocale::Brazil};
    QDateTime printTime;
};

namespace {

using namespace detail;

constexpr double kPadding = 0.5; // mm between the edge of a text object and its text
constexpr double kEpsilon = 1e-6;

// The shrink loop tries factors 0.9, 0.85, … down to 0.4, which is eleven sizes.
constexpr double kMinShrink = 0.4;   // text shrinks to 40 % of its size at most
constexpr double kPictureDpi = 300;  // pictures are kept at this resolution of their printed size
constexpr double kQuietZone = 10;    // narrow modules of blank space each side of a bar code

struct TextBox {
    std::vector<DisplayItem> items;
    double height = 0;
};

// How a text is set in its box, besides its font.
struct TextLook {
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    double vpad = 0; // space above and below the text, inside a frame
};

// Page numbers, once every page exists.
class PageNumberScope : public ExpressionScope {
public:
    // Answers only Page and TotalPages; fields, variables and aggregates are empty, because a
    // folded text needs nothing else. The locale is held by reference and must outlive the scope.
    PageNumberScope(int page, int total, const QLocale &locale) : m_page(page), m_total(total), m_locale(locale) {}
    QVariant field(int) const override { return {}; }
    QVariant variable(int) const override { return {}; }
    QVariant aggregate(int) const override { return {}; }
    QVariant builtin(Builtin builtin, int) const override
    {
        return builtin == Builtin::Page ? m_page : builtin == Builtin::TotalPages ? m_total : QVariant();
    }
    const QLocale &locale() const override { return m_locale; }

private:
    int m_page;
    int m_total;
    const QLocale &m_locale;
};

struct Style {
    QColor color;
    QColor background;
    bool bold;
    bool italic;
};

// Lays out one report: run() moves m_document out, so each LayoutRun serves a single layout.
class LayoutRun : public PageDecorator {
public:
    LayoutRun(const EngineSettings &settings, const QDateTime &now)
        : m_runtime(settings.tpl, settings.dataSets, settings.variables, settings.locale, now),
          m_fonts(m_document.fonts),
          m_pages(m_document, *this)
    {
        const Template &tpl = settings.tpl;
        m_document.title = tpl.name.isEmpty() ? QFileInfo(tpl.fileName).completeBaseName() : tpl.name;
        if (!tpl.fileName.isEmpty())
            m_folder = QFileInfo(tpl.fileName).absolutePath();
    }

    Document run()
    {
        // The data cursors are reset after compiling so every page template starts from the first
        // rows.
        const auto pages = m_runtime.compile();
        m_runtime.resetRows();
        for (const auto &page : pages)
            runPage(*page);
        finishPageNumbers();
        return std::move(m_document);
    }

    // PageDecorator
    void pageStarted(int pageNumber) override
    {
        // Counting starts at 1, so the error comes as the page past kMaxPages is opened, through
        // the runtime's failure path.
        if (pageNumber > kMaxPages)
            m_runtime.fail(m_page->source->line, QStringLiteral("o relatório passou do limite de %1 páginas").arg(kMaxPages));
        m_runtime.setPageNumber(pageNumber);
    }

    std::optional<BandInstance> pageBand(BandKind kind, const DataCursor *at) override
    {
        const std::optional<CompiledBand> *band = nullptr;
        switch (kind) {
        case BandKind::PageHeader:
            band = &m_page->pageHeader;
            break;
        case BandKind::ReportTitle:
            band = &m_page->reportTitle;
            break;
        case BandKind::ColumnHeader:
            band = &m_page->columnHeader;
            break;
        default:
            // PageFooter, and any kind not listed above, maps to the template's page footer.
            band = &m_page->pageFooter;
            break;
        }
        if (!*band)
            return std::nullopt;
        // When the footer must show an earlier band's data, the current cursor is saved, the
        // band's data restored for the render, and the saved cursor put back. The band that did
        // not fit then renders later with its own data.
        std::shared_ptr<const DataCursor> now;
        if (at) {
            now = m_runtime.cursor();
            m_runtime.restore(*at);
        }
        std::optional<BandInstance> out;
        // The page footer renders at fixed height so it cannot grow past the space reserved for
        // it.
        if (visible(**band))
            out = render(**band, kind == BandKind::PageFooter);
        if (now)
            m_runtime.restore(*now);
        return out;
    }

    double pageFooterHeight() const override
    {
        // The reserve depends only on whether the template has a footer, not on its visibility, so
        // a hidden footer still keeps its space.
        return m_page->pageFooter ? bandExtent(*m_page->pageFooter->source) : 0;
    }

    std::optional<BandInstance> repeatedBand(const void *band) override
    {
        // The pointer is the CompiledBand address that placeHeader gave to pushRepeat.
        const auto &cb = *static_cast<const CompiledBand *>(band);
        if (!visible(cb))
            return std::nullopt;
        return render(cb, false);
    }

private:
    // ------------------------------------------------------------ pages

    double pageLength(const Expression &e, double fallback, const char *what)
    {
        // An empty expression keeps the template's fixed length. Otherwise the value must be a
        // finite number above 0 and at most kMaxLength mm, or the run fails.
        if (e.isEmpty())
            return fallback;
        const QVariant v = m_runtime.evaluate(e, m_page->source->line);
        const auto n = value::toNumber(v);
        if (!n || !std::isfinite(*n) || *n <= 0 || *n > kMaxLength)
            m_runtime.fail(m_page->source->line,
                           QStringLiteral("%1 da página inválida: \"%2\" em \"%3\" (de 0 a %4 mm)")
                               .arg(QLatin1String(what), value::display(v, m_runtime.locale()), e.text())
                               .arg(kMaxLength));
        return *n;
    }

    void runPage(const CompiledPage &page)
    {
        m_page = &page;
        const PageTemplate &p = *page.source;
        // The first page template that names a printer decides the document's printer.
        if (m_document.printer.isEmpty())
            m_document.printer = p.printer;
        m_runtime.reset(page.resets);
        double width = pageLength(page.width, p.width, "largura");
        double height = pageLength(page.height, p.height, "altura");
        // Margins are checked against the size as given, before a landscape page swaps width and
        // height.
        if (const QString problem = marginProblem(p, width, height); !problem.isEmpty())
            m_runtime.fail(p.line, problem);
        if (p.orientation == Orientation::Landscape)
            std::swap(width, height);
        m_margins = QMarginsF(p.marginLeft, p.marginTop, p.marginRight, p.marginBottom);
        const int copies = copiesOf(page);

        // Marks where this template's pages and late texts begin, so repeatPages copies only
        // those.
        const int firstPage = m_document.pageCount();
        const size_t firstLate = m_pages.lateTexts().size();
        m_pages.beginTemplate(QSizeF(width, height), m_margins);
        for (const auto &section : page.data)
            runSection(*section);
        // The summary comes once, after all data sections, and is not treated as a header.
        if (page.summary)
            placeBand(*page.summary, false);
        m_pages.endTemplate();
        repeatPages(firstPage, firstLate, copies);
    }

    int copiesOf(const CompiledPage &page)
    {
        // An empty or non-numeric copies value means one copy, and values below 1 become 1; 2.7
        // gives 2. Values that are not finite or exceed kMaxCopies fail the run.
        if (page.copies.isEmpty())
            return 1;
        const PageTemplate &p = *page.source;
        const QVariant v = m_runtime.evaluate(page.copies, p.line);
        const std::optional<double> n = value::toNumber(v);
        if (!n)
            return 1;
        if (!std::isfinite(*n) || *n > kMaxCopies)
            m_runtime.fail(p.line, QStringLiteral("número de cópias \"%1\" acima do limite de %2")
                                       .arg(value::display(v, m_runtime.locale()))
                                       .arg(kMaxCopies));
        return std::max(1, int(*n));
    }

    // Copies of a page template's pages follow its last page.
    void repeatPages(int firstPage, size_t firstLate, int copies)
    {
        const int count = m_document.pageCount() - firstPage;
        // The product is taken in 64 bits, so a large count times copies cannot overflow before
        // the check.
        if (qint64(count) * copies + firstPage > kMaxPages)
            m_runtime.fail(m_page->source->line, QStringLiteral("%1 cópias de %2 páginas passam do limite de %3 páginas")
                                                     .arg(copies)
                                                     .arg(count)
                                                     .arg(kMaxPages));
        auto &late = m_pages.lateTexts();
        const size_t lateCount = late.size();
        // A snapshot, so restarts added below are not repeated again. With count 3 and firstPage
        // 5, a restart at page 6 is added again at 9 and 12 for copies 2 and 3.
        const std::vector<int> starts = m_numbering;
        for (int c = 1; c < copies; ++c) {
            for (int start : starts)
                if (start >= firstPage)
                    m_numbering.push_back(start + c * count);
            // Called just after endTemplate, so this template's pages are the last ones and copy c
            // of page i lands at firstPage + c × count + i.
            for (int i = 0; i < count; ++i)
                m_document.pages.push_back(m_document.pages[size_t(firstPage + i)]);
            // lateCount bounds the loop, so late texts added for earlier copies are not copied
            // again.
            for (size_t i = firstLate; i < lateCount; ++i) {
                Paginator::PendingLate copy = late[i];
                copy.page += c * count;
                late.push_back(std::move(copy));
            }
        }
    }

    // Page# and TotalPages# count all pages, or the pages of each group that
    // restarts them.
    void finishPageNumbers()
    {
        const int total = m_document.pageCount();
        // Page 0 always starts a numbering run; sorting and dropping duplicates let upper_bound
        // find each page's run.
        std::vector<int> starts = m_numbering;
        starts.push_back(0);
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        for (const Paginator::PendingLate &pending : m_pages.lateTexts()) {
            const LateText &t = pending.text;
            // With starts {0, 4} and 10 pages, page index 6 gets first 4 and end 10: Page# 3,
            // TotalPages# 6.
            const auto next = std::upper_bound(starts.begin(), starts.end(), pending.page);
            const int first = *(next - 1);
            const int end = next == starts.end() ? total : *next;
            PageNumberScope scope(pending.page - first + 1, end - first, m_runtime.locale());
            QString text;
            try {
                text = t.text.evaluate(scope, t.format);
            } catch (const ExpressionError &e) {
                m_runtime.fail(t.line, QStringLiteral("%1 em \"%2\"").arg(e.message(), t.text.text()));
            }
            // The box may no longer grow. The lines are appended after the page's other items, so
            // they paint over them.
            TextBox box = fitText(text, t.font, t.color, t.box, {t.align, t.valign, t.wordWrap, t.vpad}, t.fit, false);
            auto &items = m_document.pages[size_t(pending.page)].items;
            std::move(box.items.begin(), box.items.end(), std::back_inserter(items));
        }
    }

    // ------------------------------------------------------------ data

    static QString keyOf(const QVariant &v)
    {
        // Numbers are keyed by their 17-digit form, so numeric values of different types that are
        // equal share one key. Other values use the C locale with trailing spaces dropped, so "AB
        // " matches "AB".
        if (auto n = value::isNumeric(v) ? value::toNumber(v) : std::nullopt)
            return QString::number(*n, 'g', 17);
        QString text = value::display(v, QLocale::c());
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }

    QString keyOf(const std::vector<Expression> &keys, SourceLine line)
    {
        QString key;
        for (const Expression &e : keys)
            key += keyOf(m_runtime.evaluate(e, line)) + QChar(0x1f);
        return key;
    }

    // The rows a section prints now: all rows of its data set, or, for a
    // detail section, those whose key matches the current master row.
    std::vector<int> rowsOf(CompiledSection &s)
    {
        const int slot = s.dataSlot;
        const SourceLine line = s.source->line;
        std::vector<int> rows;
        if (s.masterKey.empty()) {
            rows.resize(size_t(m_runtime.rowCount(slot)));
            std::iota(rows.begin(), rows.end(), 0);
        } else {
            // The detail index, from detail key to rows in data order, is built on first use and
            // then reused for every master row. A master key with no rows gives an empty list.
            if (!s.index) {
                s.index.emplace();
                for (int r = 0; r < m_runtime.rowCount(slot); ++r) {
                    m_runtime.setRow(slot, r);
                    (*s.index)[keyOf(s.detailKey, line)].push_back(r);
                }
            }
            rows = s.index->value(keyOf(s.masterKey, line));
        }
        if (!s.filter.isEmpty()) {
            // setRow moves the data cursor while filtering; runSection sets each row again before
            // using it.
            std::erase_if(rows, [&](int r) {
                m_runtime.setRow(slot, r);
                return !m_runtime.condition(s.filter, line);
            });
        }
        return rows;
    }

    void runSection(CompiledSection &s)
    {
        const std::vector<int> rows = rowsOf(s);
        const int slot = s.dataSlot;
        m_runtime.reset(s.resets);
        s.line = 0;
        // With no rows, the header and footer print only when the section asks for it, and no keep
        // or repeat is begun.
        if (rows.empty()) {
            if (s.source->printIfEmpty)
                printEmpty(s);
            return;
        }
        // The section's keep begins before its header, so the header belongs to the block kept
        // together.
        const int keep = s.source->keepTogether ? m_pages.beginKeep() : -1;
        int headerRepeat = -1;
        if (s.header)
            headerRepeat = placeHeader(*s.header);
        size_t open = 0; // groups open
        for (size_t i = 0; i < rows.size(); ++i) {
            m_runtime.setRow(slot, rows[i]);
            // Opens every group not yet open: all of them on the first row, then only those closed
            // after the previous row.
            for (; open < s.groups.size(); ++open)
                openGroup(s.groups[open]);
            // Rows are fed after groups open, so a group's resets happen before this row counts in
            // its aggregates.
            m_runtime.feed(s.feeds);
            ++s.line;
            // The row's keep covers the row band and its detail sections.
            const int rowKeep = s.row.source->keepTogether ? m_pages.beginKeep() : -1;
            placeBand(s.row, false);
            for (auto &detail : s.details)
                runSection(*detail);
            if (rowKeep >= 0)
                m_pages.endKeep(rowKeep);
            // Looks at the next row's group keys; after the last row every group closes. The
            // current row is set again because groupsUnchanged moved the cursor, and group footers
            // must show this row's data.
            const size_t stay = i + 1 < rows.size() ? groupsUnchanged(s, rows[i + 1]) : 0;
            m_runtime.setRow(slot, rows[i]);
            // Groups close innermost first, each placing its footer.
            while (open > stay)
                closeGroup(s.groups[--open]);
        }
        // The footer is placed before the header's repeat is popped and the keep ends, so it stays
        // in the kept block and a continuation page still repeats the header.
        if (s.footer)
            placeBand(*s.footer, false);
        if (headerRepeat >= 0)
            m_pages.popRepeat(headerRepeat);
        if (keep >= 0)
            m_pages.endKeep(keep);
    }

    // How many groups, from the outermost, go on unchanged into the next row.
    size_t groupsUnchanged(CompiledSection &s, int nextRow)
    {
        // Compares each group's stored key with the next row's value, outermost first, and stops
        // at the first change, so an inner group closes whenever an outer one does. With groups
        // city then street, the same city on another street gives 1.
        m_runtime.setRow(s.dataSlot, nextRow);
        size_t level = 0;
        while (level < s.groups.size()) {
            const CompiledGroup &g = s.groups[level];
            if (!value::equals(g.key, m_runtime.evaluate(g.condition, g.source->line)))
                break;
            ++level;
        }
        return level;
    }

    void printEmpty(CompiledSection &s)
    {
        const int saved = m_runtime.row(s.dataSlot);
        // Row -1 lets the header and footer render with no current row; the previous row is
        // restored afterwards.
        m_runtime.setRow(s.dataSlot, -1);
        if (s.header)
            placeBand(*s.header, true);
        if (s.footer)
            placeBand(*s.footer, false);
        m_runtime.setRow(s.dataSlot, saved);
    }

    void openGroup(CompiledGroup &g)
    {
        m_runtime.reset(g.resets);
        g.key = m_runtime.evaluate(g.condition, g.source->line);
        const bool restart = g.source->restartPageNumbers;
        // A break is made only when the page body already holds something, so a group never starts
        // with a blank page. A restart records the page it begins on, after any break.
        if ((g.source->startNewPage || restart) && !m_pages.atBodyStart())
            m_pages.newPage();
        if (restart)
            m_numbering.push_back(m_pages.currentPage());
        // The keep begins before the header, so the header stays with the group's rows.
        g.keep = g.source->keepTogether ? m_pages.beginKeep() : -1;
        g.repeat = g.header ? placeHeader(*g.header) : -1;
    }

    void closeGroup(CompiledGroup &g)
    {
        if (g.footer)
            placeBand(*g.footer, false);
        if (g.repeat >= 0)
            m_pages.popRepeat(g.repeat);
        if (g.keep >= 0)
            m_pages.endKeep(g.keep);
    }

    // Places a header; returns its repeat id when it comes back on
    // continuation pages, else -1.
    int placeHeader(const CompiledBand &band)
    {
        placeBand(band, true);
        // The repeat holds the band's address, which stays valid as long as the compiled page
        // does.
        return band.source->repeatOnEveryPage ? m_pages.pushRepeat(&band) : -1;
    }

    void placeBand(const CompiledBand &band, bool header)
    {
        // The page break comes before the visibility test, so a hidden band still starts a new
        // page.
        if (band.source->startNewPage && !m_pages.atBodyStart())
            m_pages.newPage();
        if (!visible(band))
            return;
        BandInstance instance = render(band, false);
        instance.header = header;
        instance.atBottom = band.source->printAtBottom;
        // Snapshot of the data for this band, used by the page footer of whatever page it ends on.
        instance.cursor = m_runtime.cursor();
        m_pages.place(std::move(instance));
    }

    // ------------------------------------------------------------ rendering

    bool visible(const CompiledBand &band) { return m_runtime.condition(band.visible, band.source->line); }

    // Renders a band's objects. Objects below one that grew move down with it;
    // the band is at least as tall as its lowest object shown; cells of a table row
    // stretch to the height the row took.
    BandInstance render(const CompiledBand &band, bool fixedHeight)
    {
        const Band &b = *band.source;
        BandInstance out;
        out.kind = b.kind;
        out.owner = band.owner;
        out.canBreak = b.canBreak;
        // Page footers never grow, whatever the template says.
        const bool grow = b.canGrow && !fixedHeight;
        struct Done {
            const CompiledObject *object;
            QRectF designed;
            QRectF placed;
            BandInstance items; // what the object painted
        };
        std::vector<Done> done;
        std::vector<const CompiledObject *> order;
        for (const CompiledObject &o : band.objects)
            order.push_back(&o);
        // Objects are laid out top to bottom, each knowing how much those above it grew;
        // stable_sort keeps template order among equal tops.
        std::stable_sort(order.begin(), order.end(),
                         [](const CompiledObject *a, const CompiledObject *b) { return a->source->y < b->source->y; });
        double bottom = b.height; // and down to its lowest object shown
        for (const CompiledObject *co : order) {
            const ReportObject &o = *co->source;
            if (!m_runtime.condition(co->visible, o.line))
                continue;
            const QRectF designed(m_margins.left() + o.x, o.y, o.width, o.height);
            double dy = 0;
            if (grow) {
                // An object moves down by the largest growth of any object above it that overlaps
                // it sideways. A text at y 5, 5 tall, that grows to 12 moves an overlapping object
                // at y 12 down to y 19.
                for (const Done &d : done) {
                    if (d.designed.bottom() <= designed.top() + kEpsilon && d.designed.left() < designed.right()
                        && designed.left() < d.designed.right())
                        dy = std::max(dy, d.placed.bottom() - d.designed.bottom());
                }
            }
            Done d{co, designed, {}, {}};
            d.placed = renderObject(*co, designed.translated(0, dy), grow, d.items);
            bottom = std::max(bottom, d.placed.normalized().bottom());
            done.push_back(std::move(d));
        }
        // Stretching objects are rendered again, without growth, down to a target that keeps their
        // designed gap to the band's bottom. With band height 20 and an object at y 2, 15 tall,
        // the gap is 3; if the band reached 30, the target is 27.
        for (Done &d : done) {
            const ReportObject &o = *d.object->source;
            if (!grow || !stretches(o, b))
                continue;
            // keeps its designed distance to the bottom of the band
            const double target = bottom - std::max(0.0, b.height - (o.y + o.height));
            if (target <= d.placed.bottom() + kEpsilon)
                continue;
            QRectF box = d.placed;
            box.setBottom(target);
            d.items = BandInstance{};
            renderObject(*d.object, box, false, d.items);
        }
        // paint order is the template's order, whatever moved or stretched
        for (const CompiledObject &o : band.objects) {
            for (Done &d : done) {
                if (d.object != &o)
                    continue;
                std::move(d.items.items.begin(), d.items.items.end(), std::back_inserter(out.items));
                std::move(d.items.late.begin(), d.items.late.end(), std::back_inserter(out.late));
            }
        }
        // Hidden objects never extend the band; its height is the larger of its designed height
        // and the lowest object shown.
        out.height = bottom;
        return out;
    }

    Style styleOf(const CompiledObject &co)
    {
        const ReportObject &o = *co.source;
        Style s{o.color, o.background, o.font.bold, o.font.italic};
        // Rules apply in order; each matching rule overrides only what it sets, so later matches
        // win.
        for (const auto &[condition, rule] : co.styles) {
            if (!m_runtime.condition(condition, rule->line))
                continue;
            s.color = rule->color.value_or(s.color);
            s.background = rule->background.value_or(s.background);
            s.bold = rule->bold.value_or(s.bold);
            s.italic = rule->italic.value_or(s.italic);
        }
        return s;
    }

    QRectF renderObject(const CompiledObject &co, QRectF box, bool grow, BandInstance &out)
    {
        const ReportObject &o = *co.source;
        const Style style = styleOf(co);
        switch (o.kind) {
        case ObjectKind::Text:
            return renderText(co, style, box, grow, out);
        case ObjectKind::Picture:
            renderPicture(co, box, out);
            break;
        case ObjectKind::Barcode:
            renderBarcode(co, style, box, out);
            break;
        case ObjectKind::Line: {
            DisplayItem item;
            item.kind = DisplayItem::Kind::Line;
            item.color = style.color.rgba();
            item.lineWidth = o.lineWidth;
            // A vertical line is normalized so it runs downward; other lines keep the designed
            // box, because normalizing it would change which way a slant leans.
            item.rect = o.width == 0 ? box.normalized() : box;
            out.items.push_back(std::move(item));
            break;
        }
        case ObjectKind::Rectangle:
            out.items.push_back(rectItem(box, style.color, style.background, o.lineWidth));
            break;
        }
        return box;
    }

    static DisplayItem rectItem(const QRectF &box, const QColor &outline, const QColor &fill, double lineWidth)
    {
        DisplayItem item;
        item.kind = DisplayItem::Kind::Rect;
        item.rect = box;
        item.color = outline.rgba();
        // An invalid fill is stored as 0, whose alpha of 0 paintPage treats as no brush.
        item.fill = fill.isValid() ? fill.rgba() : 0;
        item.lineWidth = lineWidth;
        return item;
    }

    QRectF renderText(const CompiledObject &co, const Style &style, QRectF box, bool grow, BandInstance &out)
    {
        const ReportObject &o = *co.source;
        FontSettings settings = o.font;
        settings.bold = style.bold;
        settings.italic = style.italic;
        const int font = m_fonts.index(settings);
        // Only a framed text gets vertical padding.
        const TextLook look{o.align, o.valign, o.wordWrap, o.border.isEmpty() ? 0.0 : kPadding};
        std::vector<DisplayItem> lines;
        // A text that shows page numbers is folded now and set at the end in its designed box.
        // Grow becomes Shrink there, and its background and border are drawn now at the designed
        // size.
        if (co.text.dependsOnPage()) {
            // page numbers are known at the end: their box cannot grow then
            const TextFit fit = effectiveFit(o) == TextFit::Clip ? TextFit::Clip : TextFit::Shrink;
            out.late.push_back({m_runtime.folded(co.text, o.format, o.line), o.format, box, font, style.color.rgba(),
                                o.align, o.valign, o.wordWrap, fit, look.vpad, o.line});
        } else {
            const QString text = m_runtime.text(co.text, o.format, o.line);
            TextBox tb = fitText(text, font, style.color.rgba(), box, look, effectiveFit(o), grow);
            // The box takes the text's height, which is the designed height unless Grow made it
            // taller.
            box.setHeight(tb.height);
            lines = std::move(tb.items);
        }
        if (style.background.isValid())
            out.items.push_back(rectItem(box, style.background, style.background, 0));
        std::move(lines.begin(), lines.end(), std::back_inserter(out.items));
        addBorder(o, box, out);
        return box;
    }

    // The lines of a text set in its box. Grow (where the box may grow) makes
    // the box as tall as its lines; Shrink takes smaller sizes of the font
    // until the text fits; what still does not fit is clipped with "…" at the
    // end of the last line shown. Nothing is left out without the "…".
    TextBox fitText(const QString &text, int font, QRgb color, const QRectF &box, const TextLook &look, TextFit fit,
                    bool canGrow)
    {
        // The width excludes kPadding on each side; the height excludes vpad above and below.
        const double inner = std::max(0.0, box.width() - 2 * kPadding);
        const double innerHeight = std::max(0.0, box.height() - 2 * look.vpad);
        std::vector<FontTable::Line> lines = m_fonts.wrap(font, text, inner, look.wordWrap);
        auto fits = [&](const std::vector<FontTable::Line> &set, int f) {
            if (double(set.size()) * m_fonts.entry(f).lineHeight > innerHeight + kEpsilon)
                return false;
            return std::all_of(set.begin(), set.end(), [&](const FontTable::Line &l) { return l.width <= inner + kEpsilon; });
        };
        if (fit == TextFit::Grow && !canGrow)
            fit = TextFit::Shrink;
        TextBox out;
        out.height = box.height();
        if (fit == TextFit::Grow) {
            // Grow only makes the box taller, never shorter than designed.
            out.height = std::max(out.height, double(lines.size()) * m_fonts.entry(font).lineHeight + 2 * look.vpad);
        } else if (!fits(lines, font)) {
            if (fit == TextFit::Shrink) {
                // Stops at the first size whose wrapped lines fit. When none fits, the 40 % size
                // is kept and clipped. The epsilon lets the last step reach 0.4 despite rounding.
                for (double factor = 0.9; factor >= kMinShrink - kEpsilon; factor -= 0.05) {
                    const int smaller = m_fonts.scaled(font, factor);
                    lines = m_fonts.wrap(smaller, text, inner, look.wordWrap);
                    font = smaller;
                    if (fits(lines, smaller))
                        break;
                }
            }
            if (!fits(lines, font))
                clipLines(lines, font, inner, innerHeight);
        }
        const double lineHeight = m_fonts.entry(font).lineHeight;
        const double used = double(lines.size()) * lineHeight;
        double top = box.top() + look.vpad;
        // Alignment uses the box's final height: three 4 mm lines centred in a 20 mm room start 4
        // mm lower.
        const double room = out.height - 2 * look.vpad;
        if (look.valign == VAlign::Center)
            top += (room - used) / 2;
        else if (look.valign == VAlign::Bottom)
            top += room - used;
        for (size_t i = 0; i < lines.size(); ++i) {
            const FontTable::Line &line = lines[i];
            // Empty lines draw nothing but still take their line's place.
            if (line.text.isEmpty())
                continue;
            double x = box.left() + kPadding;
            if (look.align == HAlign::Center)
                x += (inner - line.width) / 2;
            else if (look.align == HAlign::Right)
                x += inner - line.width;
            DisplayItem item;
            item.kind = DisplayItem::Kind::Text;
            item.font = font;
            item.color = color;
            item.text = line.text;
            item.rect = QRectF(x, top + double(i) * lineHeight, line.width, lineHeight);
            out.items.push_back(std::move(item));
        }
        return out;
    }

    // Keeps the lines that fit the height (at least one) and ends with "…"
    // the last line kept when lines were left out, and every line too wide.
    void clipLines(std::vector<FontTable::Line> &lines, int font, double width, double height)
    {
        // Keeps as many lines as the height holds, and at least one: a height of 10 with 4 mm
        // lines keeps 2.
        const size_t room = std::max<size_t>(1, size_t((height + kEpsilon) / m_fonts.entry(font).lineHeight));
        const bool cut = lines.size() > room;
        if (cut)
            lines.resize(room);
        for (size_t i = 0; i < lines.size(); ++i) {
            FontTable::Line &line = lines[i];
            if (line.width <= width + kEpsilon && !(cut && i + 1 == lines.size()))
                continue;
            QString kept = line.text;
            const QString ellipsis(QChar(0x2026));
            // Drops characters from the end until the text plus "…" fits, then trailing spaces. A
            // line where nothing fits becomes "…" alone.
            while (!kept.isEmpty() && m_fonts.width(font, kept + ellipsis) > width + kEpsilon)
                kept.chop(1);
            while (kept.endsWith(u' '))
                kept.chop(1);
            line.text = kept + ellipsis;
            line.width = m_fonts.width(font, line.text);
        }
    }

    static void addBorder(const ReportObject &o, const QRectF &box, BandInstance &out)
    {
        if (o.border.isEmpty())
            return;
        const QRgb color = o.color.rgba();
        // All four sides give one unfilled rectangle; otherwise each letter present adds one line.
        if (o.border.contains(u'l') && o.border.contains(u't') && o.border.contains(u'r') && o.border.contains(u'b')) {
            out.items.push_back(rectItem(box, o.color, QColor(), o.borderWidth));
            return;
        }
        auto side = [&](QChar letter, QPointF a, QPointF b) {
            if (!o.border.contains(letter))
                return;
            DisplayItem item;
            item.kind = DisplayItem::Kind::Line;
            item.color = color;
            item.lineWidth = o.borderWidth;
            item.rect = QRectF(a, b);
            out.items.push_back(std::move(item));
        };
        side(u'l', box.topLeft(), box.bottomLeft());
        side(u't', box.topLeft(), box.topRight());
        side(u'r', box.topRight(), box.bottomRight());
        side(u'b', box.bottomLeft(), box.bottomRight());
    }

    std::shared_ptr<const QImage> image(const QString &path)
    {
        QString file = path;
        // Relative paths are resolved against the template's folder when it has one.
        if (QFileInfo(file).isRelative() && !m_folder.isEmpty())
            file = m_folder + u'/' + file;
        auto it = m_images.constFind(file);
        if (it != m_images.cend())
            return *it;
        QImage img(file);
        std::shared_ptr<const QImage> shared;
        if (img.isNull())
            m_document.warnings << QStringLiteral("Imagem não encontrada ou ilegível: %1").arg(file);
        else
            shared = std::make_shared<const QImage>(std::move(img));
        // Failures are cached too, as null, so a missing picture is warned about once per path.
        m_images.insert(file, shared);
        return shared;
    }

    // A picture larger than its printed size needs is kept at kPictureDpi of
    // that size: a 3000-pixel logo printed 20 mm wide must not make every
    // page of an e-mailed PDF heavy. The same picture at the same size is
    // shared, so that the PDF holds it once.
    std::shared_ptr<const QImage> printedImage(const QString &path, const std::shared_ptr<const QImage> &img,
                                               const QSizeF &mm)
    {
        // A 20 mm width at 300 dpi wants ceil(236.2) = 237 pixels.
        const QSize wanted(std::max(1, int(std::ceil(mm.width() / 25.4 * kPictureDpi))),
                           std::max(1, int(std::ceil(mm.height() / 25.4 * kPictureDpi))));
        // Pictures no larger than needed in both directions are used as they are.
        if (img->width() <= wanted.width() && img->height() <= wanted.height())
            return img;
        const QString key = path + u'|' + QString::number(wanted.width()) + u'x' + QString::number(wanted.height());
        auto it = m_printed.constFind(key);
        if (it != m_printed.cend())
            return *it;
        // Neither side grows past the original. The aspect can be ignored because the target
        // already has the picture's proportions when keepAspect is set.
        const QSize size(std::min(wanted.width(), img->width()), std::min(wanted.height(), img->height()));
        auto scaled = std::make_shared<const QImage>(img->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_printed.insert(key, scaled);
        return scaled;
    }

    void renderPicture(const CompiledObject &co, const QRectF &box, BandInstance &out)
    {
        const ReportObject &o = *co.source;
        const QString path = value::display(m_runtime.evaluate(co.data, o.line), m_runtime.locale()).trimmed();
        if (path.isEmpty())
            return;
        std::shared_ptr<const QImage> img = image(path);
        if (!img)
            return;
        QRectF target = box;
        // With keepAspect, the picture is scaled to fit inside the box and centred in it.
        if (o.keepAspect && img->width() > 0 && img->height() > 0) {
            QSizeF size = QSizeF(img->size()).scaled(box.size(), Qt::KeepAspectRatio);
            target = QRectF(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                            size.width(), size.height());
        }
        DisplayItem item;
        item.kind = DisplayItem::Kind::Image;
        item.rect = target;
        item.image = printedImage(path, img, target.size());
        out.items.push_back(std::move(item));
    }

    // Bars with a quiet zone of kQuietZone narrow modules each side inside
    // the box (scanners need it next to a frame line); the text under them is
    // what the bars encode (Code 39 encodes capitals only).
    void renderBarcode(const CompiledObject &co, const Style &style, const QRectF &box, BandInstance &out)
    {
        const ReportObject &o = *co.source;
        const QString given = value::display(m_runtime.evaluate(co.data, o.line), m_runtime.locale());
        if (given.isEmpty())
            return;
        // Code 39 data is upper-cased before encoding, caching and printing the text.
        const QString data = o.barcode == BarcodeType::Code39 ? given.toUpper() : given;
        const QString key = QString::number(int(o.barcode)) + u'|' + data;
        auto it = m_barcodes.constFind(key);
        if (it == m_barcodes.cend()) {
            BarcodeResult result = encodeBarcode(o.barcode, data);
            // An encoding error fails the run before anything is cached.
            if (!result.error.isEmpty())
                m_runtime.fail(o.line, QStringLiteral("o código de barras \"%1\" não pode ser gerado: %2")
                                           .arg(given, result.error));
            it = m_barcodes.insert(key, std::make_shared<const BarcodeResult>(std::move(result)));
        }
        const BarcodeResult &symbol = **it;
        FontSettings settings = o.font;
        settings.bold = style.bold;
        settings.italic = style.italic;
        const int font = m_fonts.index(settings);
        const double textHeight = o.showText ? m_fonts.entry(font).lineHeight : 0;
        // Each side gets kQuietZone modules' share of the width: 80 modules in 50 mm give 50 × 10
        // / 100 = 5 mm each side, leaving 40 mm of bars.
        const double quiet = box.width() * kQuietZone / (symbol.modules + 2 * kQuietZone);
        DisplayItem bars;
        bars.kind = DisplayItem::Kind::Bars;
        bars.color = style.color.rgba();
        // The bars take the height left above the text line.
        bars.rect = QRectF(box.left() + quiet, box.top(), box.width() - 2 * quiet, std::max(0.0, box.height() - textHeight));
        // Aliasing constructor: the item shares ownership of the cached result while pointing at
        // its bar list.
        bars.bars = std::shared_ptr<const std::vector<QRectF>>(*it, &symbol.bars);
        out.items.push_back(std::move(bars));
        if (o.showText) {
            const QRectF textBox(box.left(), box.bottom() - textHeight, box.width(), textHeight);
            TextBox tb = fitText(data, font, style.color.rgba(), textBox, {HAlign::Center, VAlign::Top, false, 0},
                                 TextFit::Shrink, false);
            std::move(tb.items.begin(), tb.items.end(), std::back_inserter(out.items));
        }
    }

    // Declared before m_fonts and m_pages, which bind to it in the constructor, so it must be
    // constructed first.
    Document m_document;
    Runtime m_runtime;
    FontTable m_fonts;
    Paginator m_pages;
    // Set by runPage; the decorator callbacks and error lines read it.
    const CompiledPage *m_page = nullptr;
    QMarginsF m_margins;
    QString m_folder;
    QHash<QString, std::shared_ptr<const QImage>> m_images;       // as read, by path
    QHash<QString, std::shared_ptr<const QImage>> m_printed;      // scaled to their printed size
    QHash<QString, std::shared_ptr<const BarcodeResult>> m_barcodes;
    std::vector<int> m_numbering; // pages where a group restarts Page# and TotalPages#
};

} // namespace

ReportEngine::ReportEngine(Template tpl) : d(std::make_unique<detail::EngineSettings>())
{
    d->tpl = std::move(tpl);
}

ReportEngine::~ReportEngine() = default;

const Template &ReportEngine::reportTemplate() const
{
    return d->tpl;
}

void ReportEngine::setDataSet(const QString &name, std::shared_ptr<const DataSet> data)
{
    // A null data set removes the name.
    if (data)
        d->dataSets.insert(name.toLower(), std::move(data));
    else
        d->dataSets.remove(name.toLower());
}

void ReportEngine::setVariable(const QString &name, const QVariant &value)
{
    // A plain value is stored with an empty expression; setVariableExpression stores the
    // expression instead, with a null value.
    d->variables.insert(name, {value, QString()});
}

void ReportEngine::setVariableExpression(const QString &name, const QString &expression)
{
    try {
        // Parsed only to reject a bad expression early.
        Expression::parse(expression);
    } catch (const ExpressionError &e) {
        throw ReportError(QStringLiteral("expressão inválida na variável \"%1\": %2 em \"%3\"")
                              .arg(name, e.message(), expression));
    }
    d->variables.insert(name, {QVariant(), expression});
}

QString ReportEngine::quoted(const QString &text)
{
    // Doubles single quotes inside single quotes: it's becomes 'it''s'.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

void ReportEngine::setLocale(const QLocale &locale)
{
    d->locale = locale;
}

void ReportEngine::setPrintTime(const QDateTime &when)
{
    d->printTime = when;
}

Document ReportEngine::layout() const
{
    QDateTime now = d->printTime.isValid() ? d->printTime : QDateTime::currentDateTime();
    // Milliseconds are dropped from the print time.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return LayoutRun(*d, now).run();
}

} // namespace qv::report
