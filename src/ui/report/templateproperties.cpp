/*
 * Builds the list of editable properties for whichever part of a report template an ElementRef
 * points at. templateProperties dispatches on the ref's kind to one function per part, and that
 * function drives a Builder typed on the part's class. Each Builder call appends one
 * TemplateProperty, so the vector's order is the order of the calls. The get/set closures do not
 * keep a pointer to the part. They capture the ref, a resolve function and a field accessor, and
 * find the part again in whichever template they are handed. When the part is gone, get returns an
 * invalid QVariant and set does nothing.
 */
#include "ui/report/templateproperties.h"

#include <algorithm>

#include <QColor>

namespace qv::ui {

using namespace report;
using Type = TemplateProperty::Type;

namespace {

// Builds the properties of one kind of part: `resolve` finds the part in a
// template, each `field` names a member through an accessor.
template <class T> class Builder {
public:
    using Resolve = T *(*)(Template &, const ElementRef &);

    // Keeps a reference to the caller's vector, so a Builder must not outlive `out`; every
    // property it makes is pushed there.
    Builder(std::vector<TemplateProperty> &out, ElementRef ref, Resolve resolve)
        : m_out(out), m_ref(std::move(ref)), m_resolve(resolve)
    {
    }

    template <class Access> void text(const QString &label, Access access) { add<QString>(label, Type::Text, access); }
    template <class Access> void length(const QString &label, Access access)
    {
        // The suffix is set through the reference add returns, which points at the entry just
        // pushed; it is used before any further push could move the vector.
        add<double>(label, Type::Number, access).suffix = QStringLiteral(" mm");
    }
    template <class Access> void points(const QString &label, Access access)
    {
        add<double>(label, Type::Number, access).suffix = QStringLiteral(" pt");
    }
    template <class Access> void flag(const QString &label, Access access) { add<bool>(label, Type::Flag, access); }
    template <class Access> void color(const QString &label, Access access, bool optional)
    {
        // `optional` lets the colour editor offer "none", stored as an invalid QColor; "Cor"
        // passes false and "Fundo" passes true.
        add<QColor>(label, Type::Color, access).optional = optional;
    }
    // An enumeration shown by the names given in its order.
    template <class E, class Access> void choice(const QString &label, const QStringList &names, Access access)
    {
        // The enum's underlying value is used directly as the index into `names`, so the names
        // must follow the enum's values from 0: Orientation 0 shows "Retrato" and 1 shows
        // "Paisagem".
        TemplateProperty p = base(label, Type::Choice);
        p.choices = names;
        p.get = [ref = m_ref, resolve = m_resolve, access](const Template &t) -> QVariant {
            // resolve takes a non-const Template, so the const one handed to get is cast; get only
            // reads through the result.
            T *e = resolve(const_cast<Template &>(t), ref);
            return e ? QVariant(int(access(*e))) : QVariant();
        };
        p.set = [ref = m_ref, resolve = m_resolve, access](Template &t, const QVariant &v) {
            // The panel's index goes back unchanged as the enum value E(i).
            if (T *e = resolve(t, ref))
                access(*e) = E(v.toInt());
        };
        m_out.push_back(std::move(p));
    }

    // An optional value: "Automático" (none) first, then the names given,
    // in the order of `values`.
    template <class V, class Access>
    void optionalChoice(const QString &label, const QStringList &names, const std::vector<V> &values, Access access)
    {
        TemplateProperty p = base(label, Type::Choice);
        // Index 0 is reserved for "no value" (an empty optional), so entry i of `names` appears at
        // index i + 1.
        p.choices = QStringList{QStringLiteral("Automático")} + names;
        p.get = [ref = m_ref, resolve = m_resolve, access, values](const Template &t) -> QVariant {
            T *e = resolve(const_cast<Template &>(t), ref);
            if (!e)
                return {};
            const auto &v = access(*e);
            // Example with values {Grow, Shrink, Clip}: a fit of Shrink is found at position 1 and
            // shown as index 2, "Reduzir a fonte". An empty optional, or a value not listed, gives
            // 0.
            const auto at = v ? std::find(values.begin(), values.end(), *v) : values.end();
            return at == values.end() ? 0 : int(at - values.begin()) + 1;
        };
        p.set = [ref = m_ref, resolve = m_resolve, access, values](Template &t, const QVariant &v) {
            T *e = resolve(t, ref);
            if (!e)
                return;
            const int i = v.toInt();
            // Index 0, a negative index, or one past the list clears the field. Otherwise index i
            // stores values[i - 1]. For "stretch" with {true, false}, 1 ("Sim") stores true and 2
            // ("Não") stores false.
            if (i <= 0 || i > int(values.size()))
                access(*e) = std::nullopt;
            else
                access(*e) = values[size_t(i - 1)];
        };
        m_out.push_back(std::move(p));
    }

private:
    // Only label and type are set here; suffix, choices and optional keep their defaults unless
    // the caller fills them.
    TemplateProperty base(const QString &label, Type type) const
    {
        TemplateProperty p;
        p.label = label;
        p.type = type;
        return p;
    }

    // Used by the plain editors. V must be the field's own type (QString, double, bool, QColor),
    // because get wraps it with fromValue<V> and set unwraps it with value<V>. The returned
    // reference is valid only until the next push into m_out.
    template <class V, class Access> TemplateProperty &add(const QString &label, Type type, Access access)
    {
        TemplateProperty p = base(label, type);
        p.get = [ref = m_ref, resolve = m_resolve, access](const Template &t) -> QVariant {
            T *e = resolve(const_cast<Template &>(t), ref);
            return e ? QVariant::fromValue<V>(access(*e)) : QVariant();
        };
        p.set = [ref = m_ref, resolve = m_resolve, access](Template &t, const QVariant &v) {
            if (T *e = resolve(t, ref))
                access(*e) = v.value<V>();
        };
        m_out.push_back(std::move(p));
        return m_out.back();
    }

    std::vector<TemplateProperty> &m_out;
    ElementRef m_ref;
    Resolve m_resolve;
};

// A generic lambda returning a reference to the member, so one accessor serves both reading and
// assigning. Nested members such as font.size work the same way.
#define QV_FIELD(member) [](auto &e) -> auto & { return e.member; }

// Resolver for the report level: the template itself is the part, so the ref is ignored and the
// result is never null.
Template *wholeReport(Template &t, const ElementRef &)
{
    return &t;
}

void reportProperties(std::vector<TemplateProperty> &out, const ElementRef &ref)
{
    Builder<Template> b(out, ref, &wholeReport);
    b.text(QStringLiteral("Nome"), QV_FIELD(name));
    b.text(QStringLiteral("Descrição"), QV_FIELD(description));
}

void pageProperties(std::vector<TemplateProperty> &out, const ElementRef &ref)
{
    Builder<PageTemplate> b(out, ref, &pageAt);
    b.text(QStringLiteral("Nome"), QV_FIELD(name));
    b.length(QStringLiteral("Largura do papel"), QV_FIELD(width));
    b.length(QStringLiteral("Altura do papel"), QV_FIELD(height));
    b.choice<Orientation>(QStringLiteral("Orientação"), {QStringLiteral("Retrato"), QStringLiteral("Paisagem")},
                          QV_FIELD(orientation));
    b.length(QStringLiteral("Margem esquerda"), QV_FIELD(marginLeft));
    b.length(QStringLiteral("Margem superior"), QV_FIELD(marginTop));
    b.length(QStringLiteral("Margem direita"), QV_FIELD(marginRight));
    b.length(QStringLiteral("Margem inferior"), QV_FIELD(marginBottom));
    b.text(QStringLiteral("Largura (expressão)"), QV_FIELD(widthExpression));
    b.text(QStringLiteral("Altura (expressão)"), QV_FIELD(heightExpression));
    b.text(QStringLiteral("Cópias (expressão)"), QV_FIELD(copies));
    b.text(QStringLiteral("Impressora"), QV_FIELD(printer));
}

void sectionProperties(std::vector<TemplateProperty> &out, const ElementRef &ref)
{
    Builder<DataSection> b(out, ref, &sectionAt);
    b.text(QStringLiteral("Nome"), QV_FIELD(name));
    b.text(QStringLiteral("Conjunto de dados"), QV_FIELD(dataSet));
    b.text(QStringLiteral("Filtro"), QV_FIELD(filter));
    // The master and detail keys are offered only when ref.sections holds more than one entry. For
    // example, a ref with sections {0, 1} gets them and {0} does not.
    if (ref.sections.size() > 1) {
        b.text(QStringLiteral("Chave do mestre"), QV_FIELD(masterKey));
        b.text(QStringLiteral("Chave do detalhe"), QV_FIELD(detailKey));
    }
    b.flag(QStringLiteral("Manter junto"), QV_FIELD(keepTogether));
    b.flag(QStringLiteral("Imprimir se vazio"), QV_FIELD(printIfEmpty));
}

void groupProperties(std::vector<TemplateProperty> &out, const ElementRef &ref)
{
    Builder<Group> b(out, ref, &groupAt);
    b.text(QStringLiteral("Nome"), QV_FIELD(name));
    b.text(QStringLiteral("Condição"), QV_FIELD(condition));
    b.flag(QStringLiteral("Manter junto"), QV_FIELD(keepTogether));
    b.flag(QStringLiteral("Nova página"), QV_FIELD(startNewPage));
    b.flag(QStringLiteral("Numerar as páginas de cada grupo"), QV_FIELD(restartPageNumbers));
}

void bandProperties(std::vector<TemplateProperty> &out, const ElementRef &ref)
{
    Builder<Band> b(out, ref, &bandAt);
    b.length(QStringLiteral("Altura"), QV_FIELD(height));
    b.flag(QStringLiteral("Pode crescer"), QV_FIELD(canGrow));
    b.flag(QStringLiteral("Pode quebrar"), QV_FIELD(canBreak));
    b.text(QStringLiteral("Visível se"), QV_FIELD(visible));
    // Which extra flags a band gets depends on its slot. A PageHeader gets only the four common
    // properties. A GroupHeader adds "Nova página" and "Repetir em cada página". A Row adds "Nova
    // página" and "Manter junto com os detalhes". A Summary adds "Nova página" and "Imprimir no pé
    // da página".
    const BandSlot slot = ref.band;
    const bool pageBand = slot == BandSlot::PageHeader || slot == BandSlot::PageFooter
                          || slot == BandSlot::ColumnHeader || slot == BandSlot::ReportTitle;
    if (!pageBand)
        b.flag(QStringLiteral("Nova página"), QV_FIELD(startNewPage));
    if (slot == BandSlot::Row)
        b.flag(QStringLiteral("Manter junto com os detalhes"), QV_FIELD(keepTogether));
    if (slot == BandSlot::DataHeader || slot == BandSlot::GroupHeader)
        b.flag(QStringLiteral("Repetir em cada página"), QV_FIELD(repeatOnEveryPage));
    if (slot == BandSlot::DataFooter || slot == BandSlot::GroupFooter || slot == BandSlot::Summary)
        b.flag(QStringLiteral("Imprimir no pé da página"), QV_FIELD(printAtBottom));
}

// Shared by Text and Barcode objects; barcodes pass false, so only text objects get "Sublinhado".
void fontProperties(Builder<ReportObject> &b, bool underline)
{
    b.text(QStringLiteral("Fonte"), QV_FIELD(font.family));
    b.points(QStringLiteral("Tamanho"), QV_FIELD(font.size));
    b.flag(QStringLiteral("Negrito"), QV_FIELD(font.bold));
    b.flag(QStringLiteral("Itálico"), QV_FIELD(font.italic));
    if (underline)
        b.flag(QStringLiteral("Sublinhado"), QV_FIELD(font.underline));
}

// Every object kind starts with the same six properties (name, position, size, visibility
// condition); the switch then appends that kind's own properties after them.
void objectProperties(std::vector<TemplateProperty> &out, const ElementRef &ref, ObjectKind kind)
{
    Builder<ReportObject> b(out, ref, &objectAt);
    b.text(QStringLiteral("Nome"), QV_FIELD(name));
    b.length(QStringLiteral("X"), QV_FIELD(x));
    b.length(QStringLiteral("Y"), QV_FIELD(y));
    b.length(QStringLiteral("Largura"), QV_FIELD(width));
    b.length(QStringLiteral("Altura"), QV_FIELD(height));
    b.text(QStringLiteral("Visível se"), QV_FIELD(visible));
    switch (kind) {
    case ObjectKind::Text:
        b.text(QStringLiteral("Texto"), QV_FIELD(text));
        fontProperties(b, true);
        b.color(QStringLiteral("Cor"), QV_FIELD(color), false);
        b.color(QStringLiteral("Fundo"), QV_FIELD(background), true);
        b.choice<HAlign>(QStringLiteral("Alinhamento"),
                         {QStringLiteral("Esquerda"), QStringLiteral("Centro"), QStringLiteral("Direita")},
                         QV_FIELD(align));
        b.choice<VAlign>(QStringLiteral("Alinhamento vertical"),
                         {QStringLiteral("Topo"), QStringLiteral("Centro"), QStringLiteral("Base")}, QV_FIELD(valign));
        b.flag(QStringLiteral("Quebrar linhas"), QV_FIELD(wordWrap));
        b.flag(QStringLiteral("Pode crescer"), QV_FIELD(canGrow));
        b.text(QStringLiteral("Formato"), QV_FIELD(format));
        b.text(QStringLiteral("Bordas (l, t, r, b)"), QV_FIELD(border));
        b.length(QStringLiteral("Espessura da borda"), QV_FIELD(borderWidth));
        b.optionalChoice(QStringLiteral("Texto que não cabe"),
                         {QStringLiteral("Crescer"), QStringLiteral("Reduzir a fonte"), QStringLiteral("Cortar com \u2026")},
                         std::vector<TextFit>{TextFit::Grow, TextFit::Shrink, TextFit::Clip}, QV_FIELD(fit));
        b.optionalChoice(QStringLiteral("Esticar até a altura da linha"), {QStringLiteral("Sim"), QStringLiteral("Não")},
                         std::vector<bool>{true, false}, QV_FIELD(stretch));
        break;
    case ObjectKind::Picture:
        b.text(QStringLiteral("Arquivo (expressão)"), QV_FIELD(file));
        b.flag(QStringLiteral("Manter proporção"), QV_FIELD(keepAspect));
        break;
    case ObjectKind::Barcode:
        b.choice<BarcodeType>(QStringLiteral("Tipo"),
                              {QStringLiteral("Code 39"), QStringLiteral("Code 128"), QStringLiteral("Code 128 B")},
                              QV_FIELD(barcode));
        b.text(QStringLiteral("Dados (expressão)"), QV_FIELD(data));
        b.flag(QStringLiteral("Mostrar texto"), QV_FIELD(showText));
        fontProperties(b, false);
        b.color(QStringLiteral("Cor"), QV_FIELD(color), false);
        break;
    case ObjectKind::Line:
        b.color(QStringLiteral("Cor"), QV_FIELD(color), false);
        b.length(QStringLiteral("Espessura"), QV_FIELD(lineWidth));
        break;
    case ObjectKind::Rectangle:
        b.color(QStringLiteral("Cor"), QV_FIELD(color), false);
        b.length(QStringLiteral("Espessura"), QV_FIELD(lineWidth));
        b.color(QStringLiteral("Fundo"), QV_FIELD(background), true);
        b.optionalChoice(QStringLiteral("Esticar até a altura da linha"), {QStringLiteral("Sim"), QStringLiteral("Não")},
                         std::vector<bool>{true, false}, QV_FIELD(stretch));
        break;
    }
}

#undef QV_FIELD

} // namespace

std::vector<TemplateProperty> templateProperties(const Template &t, const ElementRef &ref)
{
    std::vector<TemplateProperty> out;
    // Checked before dispatching because the Object case below reads the object through objectAt
    // to learn its kind.
    if (!exists(t, ref))
        return out;
    switch (ref.kind()) {
    case ElementRef::Kind::Report:
        reportProperties(out, ref);
        break;
    case ElementRef::Kind::Page:
        pageProperties(out, ref);
        break;
    case ElementRef::Kind::Section:
        sectionProperties(out, ref);
        break;
    case ElementRef::Kind::Group:
        groupProperties(out, ref);
        break;
    case ElementRef::Kind::Band:
        bandProperties(out, ref);
        break;
    case ElementRef::Kind::Object:
        // The object's kind, read from the template, decides which extra properties follow the
        // common ones.
        objectProperties(out, ref, objectAt(t, ref)->kind);
        break;
    // A ref that points at nothing yields an empty list.
    case ElementRef::Kind::None:
        break;
    }
    return out;
}

} // namespace qv::ui
