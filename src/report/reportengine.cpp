#include "report/reportengine.h"

#include "report/barcode.h"
#include "report/fonttable.h"
#include "report/paginator.h"
#include "report/reporterror.h"
#include "report/runtime.h"
#include "report/value.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace qv::report {

struct detail::EngineSettings {
    Template tpl;
    QHash<QString, std::shared_ptr<const DataSet>> dataSets; // lower-case names
    QHash<QString, detail::CallerVariable> variables;
    QLocale locale{QLocale::Portuguese, QLocale::Brazil};
    QDateTime printTime;
};

namespace {

using namespace detail;

constexpr double kPadding = 0.5; // mm between the edge of a text object and its text
constexpr double kEpsilon = 1e-6;

struct TextBox {
    std::vector<DisplayItem> items;
    double height = 0;
};

// The lines of a text inside its box; with `grow` the box grows to hold them
// all, otherwise the lines that do not fit are left out.
TextBox textItems(const FontTable &fonts, const QString &text, int font, QRgb color, const QRectF &box, HAlign align,
                  VAlign valign, bool wordWrap, bool grow)
{
    TextBox out;
    const double inner = std::max(0.0, box.width() - 2 * kPadding);
    const std::vector<FontTable::Line> lines = fonts.wrap(font, text, inner, wordWrap);
    const double lineHeight = fonts.entry(font).lineHeight;
    out.height = box.height();
    size_t shown = lines.size();
    if (grow)
        out.height = std::max(out.height, double(lines.size()) * lineHeight);
    else
        shown = std::min(lines.size(), std::max<size_t>(1, size_t((out.height + kEpsilon) / lineHeight)));
    const double used = double(shown) * lineHeight;
    double top = box.top();
    if (valign == VAlign::Center)
        top += (out.height - used) / 2;
    else if (valign == VAlign::Bottom)
        top += out.height - used;
    for (size_t i = 0; i < shown; ++i) {
        const FontTable::Line &line = lines[i];
        if (line.text.isEmpty())
            continue;
        double x = box.left() + kPadding;
        if (align == HAlign::Center)
            x += (inner - line.width) / 2;
        else if (align == HAlign::Right)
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

// Page numbers, once every page exists.
class PageNumberScope : public ExpressionScope {
public:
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
        const auto pages = m_runtime.compile();
        m_runtime.resetRows();
        for (const auto &page : pages)
            runPage(*page);
        finishPageNumbers();
        return std::move(m_document);
    }

    // PageDecorator
    void pageStarted(int pageNumber) override { m_runtime.setPageNumber(pageNumber); }

    std::optional<BandInstance> pageBand(BandKind kind) override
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
            band = &m_page->pageFooter;
            break;
        }
        if (!*band || !visible(**band))
            return std::nullopt;
        return render(**band, kind == BandKind::PageFooter);
    }

    double pageFooterHeight() const override
    {
        return m_page->pageFooter ? m_page->pageFooter->source->height : 0;
    }

    std::optional<BandInstance> repeatedBand(const void *band) override
    {
        const auto &cb = *static_cast<const CompiledBand *>(band);
        if (!visible(cb))
            return std::nullopt;
        return render(cb, false);
    }

private:
    // ------------------------------------------------------------ pages

    double pageLength(const Expression &e, double fallback, const char *what)
    {
        if (e.isEmpty())
            return fallback;
        const QVariant v = m_runtime.evaluate(e, m_page->source->line);
        const auto n = value::toNumber(v);
        if (!n || *n <= 0)
            m_runtime.fail(m_page->source->line, QStringLiteral("%1 da página inválida: \"%2\" em \"%3\"")
                                                     .arg(QLatin1String(what), value::display(v, m_runtime.locale()),
                                                          e.text()));
        return *n;
    }

    void runPage(const CompiledPage &page)
    {
        m_page = &page;
        const PageTemplate &p = *page.source;
        m_runtime.reset(page.resets);
        double width = pageLength(page.width, p.width, "largura");
        double height = pageLength(page.height, p.height, "altura");
        if (p.orientation == Orientation::Landscape)
            std::swap(width, height);
        m_margins = QMarginsF(p.marginLeft, p.marginTop, p.marginRight, p.marginBottom);
        int copies = 1;
        if (!page.copies.isEmpty())
            copies = std::max(1, int(value::toNumber(m_runtime.evaluate(page.copies, p.line)).value_or(1)));

        const int firstPage = m_document.pageCount();
        const size_t firstLate = m_pages.lateTexts().size();
        m_pages.beginTemplate(QSizeF(width, height), m_margins);
        for (const auto &section : page.data)
            runSection(*section);
        if (page.summary)
            placeBand(*page.summary, false);
        m_pages.endTemplate();
        repeatPages(firstPage, firstLate, copies);
    }

    // Copies of a page template's pages follow its last page.
    void repeatPages(int firstPage, size_t firstLate, int copies)
    {
        const int count = m_document.pageCount() - firstPage;
        auto &late = m_pages.lateTexts();
        const size_t lateCount = late.size();
        for (int c = 1; c < copies; ++c) {
            for (int i = 0; i < count; ++i)
                m_document.pages.push_back(m_document.pages[size_t(firstPage + i)]);
            for (size_t i = firstLate; i < lateCount; ++i) {
                Paginator::PendingLate copy = late[i];
                copy.page += c * count;
                late.push_back(std::move(copy));
            }
        }
    }

    void finishPageNumbers()
    {
        const int total = m_document.pageCount();
        for (const Paginator::PendingLate &pending : m_pages.lateTexts()) {
            const LateText &t = pending.text;
            PageNumberScope scope(pending.page + 1, total, m_runtime.locale());
            QString text;
            try {
                text = t.text.evaluate(scope, t.format);
            } catch (const ExpressionError &e) {
                m_runtime.fail(t.line, QStringLiteral("%1 em \"%2\"").arg(e.message(), t.text.text()));
            }
            TextBox box = textItems(m_fonts, text, t.font, t.color, t.box, t.align, t.valign, t.wordWrap, false);
            auto &items = m_document.pages[size_t(pending.page)].items;
            std::move(box.items.begin(), box.items.end(), std::back_inserter(items));
        }
    }

    // ------------------------------------------------------------ data

    static QString keyOf(const QVariant &v)
    {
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
        if (rows.empty()) {
            if (s.source->printIfEmpty)
                printEmpty(s);
            return;
        }
        const int keep = s.source->keepTogether ? m_pages.beginKeep() : -1;
        int headerRepeat = -1;
        if (s.header)
            headerRepeat = placeHeader(*s.header);
        size_t open = 0; // groups open
        for (size_t i = 0; i < rows.size(); ++i) {
            m_runtime.setRow(slot, rows[i]);
            for (; open < s.groups.size(); ++open)
                openGroup(s.groups[open]);
            m_runtime.feed(s.feeds);
            ++s.line;
            const int rowKeep = s.row.source->keepTogether ? m_pages.beginKeep() : -1;
            placeBand(s.row, false);
            for (auto &detail : s.details)
                runSection(*detail);
            if (rowKeep >= 0)
                m_pages.endKeep(rowKeep);
            const size_t stay = i + 1 < rows.size() ? groupsUnchanged(s, rows[i + 1]) : 0;
            m_runtime.setRow(slot, rows[i]);
            while (open > stay)
                closeGroup(s.groups[--open]);
        }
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
        if (g.source->startNewPage && !m_pages.atBodyStart())
            m_pages.newPage();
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
        return band.source->repeatOnEveryPage ? m_pages.pushRepeat(&band) : -1;
    }

    void placeBand(const CompiledBand &band, bool header)
    {
        if (band.source->startNewPage && !m_pages.atBodyStart())
            m_pages.newPage();
        if (!visible(band))
            return;
        BandInstance instance = render(band, false);
        instance.header = header;
        m_pages.place(std::move(instance));
    }

    // ------------------------------------------------------------ rendering

    bool visible(const CompiledBand &band) { return m_runtime.condition(band.visible, band.source->line); }

    BandInstance render(const CompiledBand &band, bool fixedHeight)
    {
        const Band &b = *band.source;
        BandInstance out;
        out.kind = b.kind;
        out.owner = band.owner;
        out.canBreak = b.canBreak;
        const bool grow = b.canGrow && !fixedHeight;
        struct Done {
            QRectF designed;
            QRectF placed;
        };
        std::vector<Done> done;
        std::vector<const CompiledObject *> order;
        for (const CompiledObject &o : band.objects)
            order.push_back(&o);
        std::stable_sort(order.begin(), order.end(),
                         [](const CompiledObject *a, const CompiledObject *b) { return a->source->y < b->source->y; });
        double bottom = b.height;
        for (const CompiledObject *co : order) {
            const ReportObject &o = *co->source;
            if (!m_runtime.condition(co->visible, o.line))
                continue;
            const QRectF designed(m_margins.left() + o.x, o.y, o.width, o.height);
            double dy = 0;
            if (grow) {
                // objects below one that grew move down with it
                for (const Done &d : done) {
                    if (d.designed.bottom() <= designed.top() + kEpsilon && d.designed.left() < designed.right()
                        && designed.left() < d.designed.right())
                        dy = std::max(dy, d.placed.bottom() - d.designed.bottom());
                }
            }
            const QRectF placed = renderObject(*co, designed.translated(0, dy), grow, out);
            done.push_back({designed, placed});
            if (grow)
                bottom = std::max(bottom, placed.bottom());
        }
        out.height = bottom;
        return out;
    }

    Style styleOf(const CompiledObject &co)
    {
        const ReportObject &o = *co.source;
        Style s{o.color, o.background, o.font.bold, o.font.italic};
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
        std::vector<DisplayItem> lines;
        if (co.text.dependsOnPage()) {
            out.late.push_back({m_runtime.folded(co.text, o.format, o.line), o.format, box, font, style.color.rgba(),
                                o.align, o.valign, o.wordWrap, o.line});
        } else {
            const QString text = m_runtime.text(co.text, o.format, o.line);
            TextBox tb = textItems(m_fonts, text, font, style.color.rgba(), box, o.align, o.valign, o.wordWrap,
                                   grow && o.canGrow);
            box.setHeight(tb.height);
            lines = std::move(tb.items);
        }
        if (style.background.isValid())
            out.items.push_back(rectItem(box, style.background, style.background, 0));
        std::move(lines.begin(), lines.end(), std::back_inserter(out.items));
        addBorder(o, box, out);
        return box;
    }

    static void addBorder(const ReportObject &o, const QRectF &box, BandInstance &out)
    {
        if (o.border.isEmpty())
            return;
        const QRgb color = o.color.rgba();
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
        m_images.insert(file, shared);
        return shared;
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
        if (o.keepAspect && img->width() > 0 && img->height() > 0) {
            QSizeF size = QSizeF(img->size()).scaled(box.size(), Qt::KeepAspectRatio);
            target = QRectF(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                            size.width(), size.height());
        }
        DisplayItem item;
        item.kind = DisplayItem::Kind::Image;
        item.rect = target;
        item.image = std::move(img);
        out.items.push_back(std::move(item));
    }

    void renderBarcode(const CompiledObject &co, const Style &style, const QRectF &box, BandInstance &out)
    {
        const ReportObject &o = *co.source;
        const QString data = value::display(m_runtime.evaluate(co.data, o.line), m_runtime.locale());
        if (data.isEmpty())
            return;
        const QString key = QString::number(int(o.barcode)) + u'|' + data;
        auto it = m_barcodes.constFind(key);
        if (it == m_barcodes.cend()) {
            BarcodeResult result = encodeBarcode(o.barcode, data);
            if (!result.error.isEmpty())
                m_runtime.fail(o.line, QStringLiteral("o código de barras \"%1\" não pode ser gerado: %2")
                                           .arg(data, result.error));
            it = m_barcodes.insert(key, std::make_shared<const std::vector<QRectF>>(std::move(result.bars)));
        }
        FontSettings settings = o.font;
        settings.bold = style.bold;
        settings.italic = style.italic;
        const int font = m_fonts.index(settings);
        const double textHeight = o.showText ? m_fonts.entry(font).lineHeight : 0;
        DisplayItem bars;
        bars.kind = DisplayItem::Kind::Bars;
        bars.color = style.color.rgba();
        bars.rect = QRectF(box.left(), box.top(), box.width(), std::max(0.0, box.height() - textHeight));
        bars.bars = *it;
        out.items.push_back(std::move(bars));
        if (o.showText) {
            const QRectF textBox(box.left(), box.bottom() - textHeight, box.width(), textHeight);
            TextBox tb = textItems(m_fonts, data, font, style.color.rgba(), textBox, HAlign::Center, VAlign::Top, false,
                                   false);
            std::move(tb.items.begin(), tb.items.end(), std::back_inserter(out.items));
        }
    }

    Document m_document;
    Runtime m_runtime;
    FontTable m_fonts;
    Paginator m_pages;
    const CompiledPage *m_page = nullptr;
    QMarginsF m_margins;
    QString m_folder;
    QHash<QString, std::shared_ptr<const QImage>> m_images;
    QHash<QString, std::shared_ptr<const std::vector<QRectF>>> m_barcodes;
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
    if (data)
        d->dataSets.insert(name.toLower(), std::move(data));
    else
        d->dataSets.remove(name.toLower());
}

void ReportEngine::setVariable(const QString &name, const QVariant &value)
{
    d->variables.insert(name, {value, QString()});
}

void ReportEngine::setVariableExpression(const QString &name, const QString &expression)
{
    try {
        Expression::parse(expression);
    } catch (const ExpressionError &e) {
        throw ReportError(QStringLiteral("expressão inválida na variável \"%1\": %2 em \"%3\"")
                              .arg(name, e.message(), expression));
    }
    d->variables.insert(name, {QVariant(), expression});
}

QString ReportEngine::quoted(const QString &text)
{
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
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return LayoutRun(*d, now).run();
}

} // namespace qv::report
