/*
 * Resolves ElementRef addresses into the parts of a report::Template and lists those parts for the
 * designer. Each resolver walks page, then the chain of nested section indexes, then group, band
 * and object, checks every index on the way and gives nullptr on any miss. The const overloads
 * reuse the mutable ones. outline walks the template depth-first into captioned entries tagged
 * with depth, printOrder flattens one page's bands into print sequence, and unusedObjectName scans
 * the outline for names already taken.
 */
#include "ui/report/templatepath.h"

#include <QSet>

namespace qv::ui {

using namespace report;

namespace {

// Gives the band held in an optional slot, or null when the slot is empty, so an absent band
// resolves the same way as a bad index.
template <class T> T *present(std::optional<T> &slot)
{
    return slot ? &*slot : nullptr;
}

// Captions for the tree and the band list; None gives an empty string.
QString bandName(BandSlot slot)
{
    switch (slot) {
    case BandSlot::PageHeader:
        return QStringLiteral("Cabeçalho de página");
    case BandSlot::ReportTitle:
        return QStringLiteral("Título do relatório");
    case BandSlot::ColumnHeader:
        return QStringLiteral("Cabeçalho de colunas");
    case BandSlot::Summary:
        return QStringLiteral("Resumo");
    case BandSlot::PageFooter:
        return QStringLiteral("Rodapé de página");
    case BandSlot::DataHeader:
        return QStringLiteral("Cabeçalho");
    case BandSlot::Row:
        return QStringLiteral("Linha");
    case BandSlot::DataFooter:
        return QStringLiteral("Rodapé");
    case BandSlot::GroupHeader:
        return QStringLiteral("Cabeçalho do grupo");
    case BandSlot::GroupFooter:
        return QStringLiteral("Rodapé do grupo");
    case BandSlot::None:
        break;
    }
    return {};
}

// The name, or "Dados" when unnamed, followed by the data set in parentheses: a section named A
// over set S reads "A (S)", and an unnamed one reads "Dados (S)".
QString sectionCaption(const DataSection &s)
{
    return QStringLiteral("%1 (%2)").arg(s.name.isEmpty() ? QStringLiteral("Dados") : s.name, s.dataSet);
}

// Falls back to the group's condition when the group has no name.
QString groupCaption(const Group &g)
{
    return g.name.isEmpty() ? g.condition : g.name;
}

// Walks the tree; `add` receives each part with its depth.
class OutlineBuilder {
public:
    // Holds the template by reference, so the template must outlive build().
    explicit OutlineBuilder(const Template &t) : m_t(t) {}

    // Page bands come before the data sections, and the summary and page footer after them. m_out
    // is moved out at the end, and outline() makes a fresh builder for each call.
    std::vector<OutlineEntry> build()
    {
        ElementRef report;
        // Only the report flag is set, so kind() gives Report for this entry.
        report.report = true;
        add(report, 0, QStringLiteral("Relatório: %1").arg(m_t.name));
        for (int p = 0; p < int(m_t.pages.size()); ++p) {
            const PageTemplate &page = m_t.pages[size_t(p)];
            ElementRef ref;
            ref.page = p;
            // Captions number pages from 1 while ref.page stays zero-based: index 0 reads "Página
            // 1: ...".
            add(ref, 1, QStringLiteral("Página %1: %2").arg(p + 1).arg(page.name));
            band(ref, BandSlot::PageHeader, page.pageHeader, 2);
            band(ref, BandSlot::ReportTitle, page.reportTitle, 2);
            band(ref, BandSlot::ColumnHeader, page.columnHeader, 2);
            for (int s = 0; s < int(page.data.size()); ++s) {
                ElementRef child = ref;
                // Top-level sections start an index path of length one; section() lengthens it for
                // detail sections.
                child.sections = {s};
                section(child, page.data[size_t(s)], 2);
            }
            band(ref, BandSlot::Summary, page.summary, 2);
            band(ref, BandSlot::PageFooter, page.pageFooter, 2);
        }
        return std::move(m_out);
    }

private:
    void add(const ElementRef &ref, int depth, const QString &caption) { m_out.push_back({ref, depth, caption}); }

    // An empty optional band adds nothing, so unfilled slots never appear in the tree.
    void band(const ElementRef &owner, BandSlot slot, const std::optional<Band> &b, int depth)
    {
        if (b)
            band(owner, slot, *b, depth);
    }

    // Each object entry keeps its band's whole address with object set, one level deeper than the
    // band.
    void band(const ElementRef &owner, BandSlot slot, const Band &b, int depth)
    {
        ElementRef ref = owner;
        ref.band = slot;
        add(ref, depth, bandName(slot));
        for (int o = 0; o < int(b.objects.size()); ++o) {
            ElementRef obj = ref;
            obj.object = o;
            add(obj, depth + 1, objectCaption(b.objects[size_t(o)]));
        }
    }

    // The section entry has no group or band, so kind() gives Section. Its groups with their bands
    // come next, then the row, then the detail sections with their index appended one level
    // deeper, and the data footer last.
    void section(const ElementRef &ref, const DataSection &s, int depth)
    {
        add(ref, depth, QStringLiteral("Dados: ") + sectionCaption(s));
        band(ref, BandSlot::DataHeader, s.header, depth + 1);
        for (int g = 0; g < int(s.groups.size()); ++g) {
            ElementRef group = ref;
            group.group = g;
            add(group, depth + 1, QStringLiteral("Grupo: ") + groupCaption(s.groups[size_t(g)]));
            band(group, BandSlot::GroupHeader, s.groups[size_t(g)].header, depth + 2);
            band(group, BandSlot::GroupFooter, s.groups[size_t(g)].footer, depth + 2);
        }
        // s.row is a plain Band, so this overload runs and the row is always listed, even with no
        // objects.
        band(ref, BandSlot::Row, s.row, depth + 1);
        for (int d = 0; d < int(s.details.size()); ++d) {
            ElementRef detail = ref;
            detail.sections.push_back(d);
            section(detail, s.details[size_t(d)], depth + 1);
        }
        band(ref, BandSlot::DataFooter, s.footer, depth + 1);
    }

    const Template &m_t;
    std::vector<OutlineEntry> m_out;
};

// Appends one section's bands in print order, each captioned with its owner, and recurses into the
// detail sections between the row and the group footers. Group headers run from index 0 upward and
// footers back down, so with groups 0 and 1 the order is header 0, header 1, row, details, footer
// 1, footer 0.
void sectionBands(const ElementRef &ref, const DataSection &s, std::vector<BandEntry> &out)
{
    const QString owner = sectionCaption(s);
    // r is taken by value, so setting the band never changes the caller's address.
    auto add = [&](ElementRef r, BandSlot slot, const QString &who) {
        r.band = slot;
        out.push_back({r, bandName(slot) + QStringLiteral(": ") + who});
    };
    if (s.header)
        add(ref, BandSlot::DataHeader, owner);
    for (int g = 0; g < int(s.groups.size()); ++g) {
        if (s.groups[size_t(g)].header) {
            ElementRef group = ref;
            group.group = g;
            add(group, BandSlot::GroupHeader, groupCaption(s.groups[size_t(g)]));
        }
    }
    // The row is not optional and is always listed.
    add(ref, BandSlot::Row, owner);
    for (int d = 0; d < int(s.details.size()); ++d) {
        ElementRef detail = ref;
        detail.sections.push_back(d);
        sectionBands(detail, s.details[size_t(d)], out);
    }
    for (int g = int(s.groups.size()) - 1; g >= 0; --g) {
        if (s.groups[size_t(g)].footer) {
            ElementRef group = ref;
            group.group = g;
            add(group, BandSlot::GroupFooter, groupCaption(s.groups[size_t(g)]));
        }
    }
    if (s.footer)
        add(ref, BandSlot::DataFooter, owner);
}

} // namespace

// The most specific field set wins, checked from object outward: page 0, sections {1} and band Row
// make a Band, not a Section. The report flag counts only when nothing else is set.
ElementRef::Kind ElementRef::kind() const
{
    if (object >= 0)
        return Kind::Object;
    if (band != BandSlot::None)
        return Kind::Band;
    if (group >= 0)
        return Kind::Group;
    if (!sections.empty())
        return Kind::Section;
    if (page >= 0)
        return Kind::Page;
    return report ? Kind::Report : Kind::None;
}

// Clearing only the object index leaves a band's own address unchanged.
ElementRef ElementRef::bandRef() const
{
    ElementRef r = *this;
    r.object = -1;
    return r;
}

PageTemplate *pageAt(Template &t, const ElementRef &ref)
{
    return ref.page >= 0 && ref.page < int(t.pages.size()) ? &t.pages[size_t(ref.page)] : nullptr;
}

// Follows ref.sections as a path: the first index picks from the page's data, and each later one
// from the previous section's details. An empty path or any index out of range gives null. For
// example {0, 2} is page.data[0].details[2].
DataSection *sectionAt(Template &t, const ElementRef &ref)
{
    PageTemplate *page = pageAt(t, ref);
    if (!page || ref.sections.empty())
        return nullptr;
    std::vector<DataSection> *level = &page->data;
    DataSection *s = nullptr;
    for (int i : ref.sections) {
        if (i < 0 || i >= int(level->size()))
            return nullptr;
        s = &(*level)[size_t(i)];
        level = &s->details;
    }
    return s;
}

// The group index is taken within the innermost section of the path.
Group *groupAt(Template &t, const ElementRef &ref)
{
    DataSection *s = sectionAt(t, ref);
    return s && ref.group >= 0 && ref.group < int(s->groups.size()) ? &s->groups[size_t(ref.group)] : nullptr;
}

// Page bands need an empty section path and data headers and footers need no group, so an address
// carrying extra indexes resolves to null rather than to some other slot. Row and None have no
// optional slot.
std::optional<Band> *bandSlotAt(Template &t, const ElementRef &ref)
{
    switch (ref.band) {
    case BandSlot::PageHeader:
    case BandSlot::ReportTitle:
    case BandSlot::ColumnHeader:
    case BandSlot::Summary:
    case BandSlot::PageFooter: {
        PageTemplate *p = pageAt(t, ref);
        if (!p || !ref.sections.empty())
            return nullptr;
        return ref.band == BandSlot::PageHeader    ? &p->pageHeader
               : ref.band == BandSlot::ReportTitle ? &p->reportTitle
               : ref.band == BandSlot::ColumnHeader ? &p->columnHeader
               : ref.band == BandSlot::Summary      ? &p->summary
                                                    : &p->pageFooter;
    }
    case BandSlot::DataHeader:
    case BandSlot::DataFooter: {
        DataSection *s = sectionAt(t, ref);
        if (!s || ref.group >= 0)
            return nullptr;
        return ref.band == BandSlot::DataHeader ? &s->header : &s->footer;
    }
    case BandSlot::GroupHeader:
    case BandSlot::GroupFooter: {
        Group *g = groupAt(t, ref);
        if (!g)
            return nullptr;
        return ref.band == BandSlot::GroupHeader ? &g->header : &g->footer;
    }
    case BandSlot::Row:
    case BandSlot::None:
        break;
    }
    return nullptr;
}

// None and any other unlisted slot fall to the default and map to BandKind::Row.
BandKind bandKindOf(BandSlot slot)
{
    switch (slot) {
    case BandSlot::PageHeader:
        return BandKind::PageHeader;
    case BandSlot::ReportTitle:
        return BandKind::ReportTitle;
    case BandSlot::ColumnHeader:
        return BandKind::ColumnHeader;
    case BandSlot::Summary:
        return BandKind::Summary;
    case BandSlot::PageFooter:
        return BandKind::PageFooter;
    case BandSlot::DataHeader:
        return BandKind::DataHeader;
    case BandSlot::DataFooter:
        return BandKind::DataFooter;
    case BandSlot::GroupHeader:
        return BandKind::GroupHeader;
    case BandSlot::GroupFooter:
        return BandKind::GroupFooter;
    default:
        return BandKind::Row;
    }
}

// The row lives directly in its section rather than in an optional, so it is resolved here and
// refuses a group index. Other slots go through bandSlotAt and give null when the slot is empty.
Band *bandAt(Template &t, const ElementRef &ref)
{
    if (ref.band == BandSlot::Row) {
        DataSection *s = sectionAt(t, ref);
        return s && ref.group < 0 ? &s->row : nullptr;
    }
    std::optional<Band> *slot = bandSlotAt(t, ref);
    return slot ? present(*slot) : nullptr;
}

ReportObject *objectAt(Template &t, const ElementRef &ref)
{
    Band *b = bandAt(t, ref);
    return b && ref.object >= 0 && ref.object < int(b->objects.size()) ? &b->objects[size_t(ref.object)] : nullptr;
}

// These const overloads cast const away only to share the lookup; they read and return the result
// as const.
const PageTemplate *pageAt(const Template &t, const ElementRef &ref)
{
    return pageAt(const_cast<Template &>(t), ref);
}

const DataSection *sectionAt(const Template &t, const ElementRef &ref)
{
    return sectionAt(const_cast<Template &>(t), ref);
}

const Group *groupAt(const Template &t, const ElementRef &ref)
{
    return groupAt(const_cast<Template &>(t), ref);
}

const Band *bandAt(const Template &t, const ElementRef &ref)
{
    return bandAt(const_cast<Template &>(t), ref);
}

const ReportObject *objectAt(const Template &t, const ElementRef &ref)
{
    return objectAt(const_cast<Template &>(t), ref);
}

// Only the innermost part named by kind() is resolved, and its resolver checks every level above
// it. A Report address always exists and a None address never does.
bool exists(const Template &t, const ElementRef &ref)
{
    switch (ref.kind()) {
    case ElementRef::Kind::Report:
        return true;
    case ElementRef::Kind::Page:
        return pageAt(t, ref) != nullptr;
    case ElementRef::Kind::Section:
        return sectionAt(t, ref) != nullptr;
    case ElementRef::Kind::Group:
        return groupAt(t, ref) != nullptr;
    case ElementRef::Kind::Band:
        return bandAt(t, ref) != nullptr;
    case ElementRef::Kind::Object:
        return objectAt(t, ref) != nullptr;
    case ElementRef::Kind::None:
        break;
    }
    return false;
}

std::vector<OutlineEntry> outline(const Template &t)
{
    return OutlineBuilder(t).build();
}

// A page index out of range gives an empty list, and absent page bands are skipped.
std::vector<BandEntry> printOrder(const Template &t, int page)
{
    std::vector<BandEntry> out;
    ElementRef ref;
    ref.page = page;
    const PageTemplate *p = pageAt(t, ref);
    if (!p)
        return out;
    auto pageBand = [&](BandSlot slot, const std::optional<Band> &b) {
        if (!b)
            return;
        ElementRef r = ref;
        r.band = slot;
        out.push_back({r, bandName(slot)});
    };
    pageBand(BandSlot::PageHeader, p->pageHeader);
    pageBand(BandSlot::ReportTitle, p->reportTitle);
    pageBand(BandSlot::ColumnHeader, p->columnHeader);
    for (int s = 0; s < int(p->data.size()); ++s) {
        ElementRef r = ref;
        r.sections = {s};
        sectionBands(r, p->data[size_t(s)], out);
    }
    pageBand(BandSlot::Summary, p->summary);
    pageBand(BandSlot::PageFooter, p->pageFooter);
    return out;
}

// Named objects show their kind and name. Unnamed text shows at most its first 30 characters in
// quotes, and other unnamed objects show only their kind.
QString objectCaption(const ReportObject &o)
{
    QString kind;
    switch (o.kind) {
    case ObjectKind::Text:
        kind = QStringLiteral("Texto");
        break;
    case ObjectKind::Picture:
        kind = QStringLiteral("Imagem");
        break;
    case ObjectKind::Barcode:
        kind = QStringLiteral("Código de barras");
        break;
    case ObjectKind::Line:
        kind = QStringLiteral("Linha");
        break;
    case ObjectKind::Rectangle:
        kind = QStringLiteral("Retângulo");
        break;
    }
    if (!o.name.isEmpty())
        return kind + QStringLiteral(" ") + o.name;
    if (o.kind == ObjectKind::Text)
        return kind + QStringLiteral(" \"%1\"").arg(o.text.left(30));
    return kind;
}

// Collects every object name in lower case from the outline, then tries prefix1, prefix2 and so on
// until one is free regardless of case. With Texto1 and texto2 taken and prefix "Texto", it
// returns Texto3. The loop ends because the set of names is finite.
QString unusedObjectName(const Template &t, const QString &prefix)
{
    QSet<QString> used;
    for (const OutlineEntry &e : outline(t))
        if (const ReportObject *o = objectAt(t, e.ref))
            used.insert(o->name.toLower());
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toLower()))
            return name;
    }
}

} // namespace qv::ui
