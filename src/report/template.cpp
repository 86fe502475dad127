/*
 * Reads a report template from XML into a Template and writes it back out. Reader checks the input
 * strictly: unknown elements and attributes are rejected, numbers, lengths, flags, colours and
 * enum names are validated, and expressions are parsed for syntax, each failure becoming a
 * ReportError with the file and line. Comments found before an element or before its closing tag
 * are kept on that element, and Writer puts them back in the same places. Writer leaves out
 * attributes equal to their default and writes children in a fixed order. The free functions find
 * a template file by case-insensitive name, check margins against the page size, decide how text
 * fits and stretches, and split ';' lists of expressions.
 */
#include "report/template.h"

#include "report/expression.h"
#include "report/reporterror.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace qv::report {

namespace {

// ---------------------------------------------------------------- names

template <class E> struct EnumName {
    E value;
    const char *name;
};

// Each table pairs an enum value with its XML spelling. Reading and writing both use these tables,
// so a spelling changed here changes the file format in both directions.
constexpr EnumName<BarcodeType> kBarcodeNames[] = {
    {BarcodeType::Code39, "code39"}, {BarcodeType::Code128, "code128"}, {BarcodeType::Code128B, "code128b"}};
constexpr EnumName<HAlign> kHAlignNames[] = {{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}};
constexpr EnumName<VAlign> kVAlignNames[] = {{VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}};
constexpr EnumName<TextFit> kFitNames[] = {{TextFit::Grow, "grow"}, {TextFit::Shrink, "shrink"}, {TextFit::Clip, "clip"}};
constexpr EnumName<Orientation> kOrientationNames[] = {{Orientation::Portrait, "portrait"},
                                                       {Orientation::Landscape, "landscape"}};
constexpr EnumName<ObjectKind> kObjectNames[] = {{ObjectKind::Text, "text"},
                                                 {ObjectKind::Picture, "picture"},
                                                 {ObjectKind::Barcode, "barcode"},
                                                 {ObjectKind::Line, "line"},
                                                 {ObjectKind::Rectangle, "rectangle"}};
constexpr EnumName<BandKind> kPageBandNames[] = {{BandKind::PageHeader, "pageHeader"},
                                                 {BandKind::ReportTitle, "reportTitle"},
                                                 {BandKind::ColumnHeader, "columnHeader"},
                                                 {BandKind::Summary, "summary"},
                                                 {BandKind::PageFooter, "pageFooter"}};

// Returns "" for a value missing from the table. Writer would then produce an empty attribute or
// element name.
template <class E, size_t N> const char *nameOf(const EnumName<E> (&table)[N], E value)
{
    for (const auto &e : table)
        if (e.value == value)
            return e.name;
    return "";
}

// Twelve significant digits in 'g' format give "210" for 210.0 and "0.3" for 0.1 + 0.2, so
// rounding noise does not end up in the file.
QString number(double v)
{
    return QString::number(v, 'g', 12);
}

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Emptiness and size are taken from the raw bytes before any parsing, so read() can reject
    // them before reading a single token.
    Reader(const QByteArray &xml, QString file)
        : m_xml(xml), m_file(std::move(file)), m_empty(xml.trimmed().isEmpty()), m_size(xml.size())
    {
    }

    Template read()
    {
        Template t;
        t.fileName = m_file;
        if (m_empty)
            throw ReportError(m_file, 1, QStringLiteral("o arquivo está vazio"));
        if (m_size > kMaxFileSize)
            throw ReportError(m_file, 0, QStringLiteral("o modelo tem %1 bytes, acima do limite de %2 bytes")
                                             .arg(m_size)
                                             .arg(kMaxFileSize));
        // Skips the prolog up to the first element. Comments in it go to the template's "before"
        // comments, and a file with no element at all fails.
        for (;;) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                break;
            if (token == QXmlStreamReader::Comment)
                m_comments << m_xml.text().toString();
            else if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                failXml();
        }
        t.comments.before = takeComments();
        if (m_xml.name() != u"report")
            fail(QStringLiteral("o elemento raiz deve ser <report>, encontrado <%1>").arg(m_xml.name()));
        Attrs a(*this, {"version", "name", "description"});
        if (!a.has("version"))
            fail(QStringLiteral("falta o atributo \"version\" em <report>"));
        // The version is read as a number and truncated, so "1.5" counts as version 1. It must
        // then lie between 1 and kFormatVersion.
        t.version = int(a.number("version", 0));
        if (t.version < 1 || t.version > Template::kFormatVersion)
            fail(QStringLiteral("versão %1 do formato de modelo não suportada (esta versão lê até a %2)")
                     .arg(a.text("version"))
                     .arg(Template::kFormatVersion));
        t.name = a.text("name");
        t.description = a.text("description");
        while (nextChild()) {
            if (m_xml.name() == u"variable")
                t.variables.push_back(readVariable());
            else if (m_xml.name() == u"page")
                t.pages.push_back(readPage());
            else
                unknownElement();
        }
        // Comments met before the closing </report> are kept as the template's trailing comments.
        t.comments.after = takeComments();
        return t;
    }

private:
    // The attributes of the current element, checked against those it may have.
    class Attrs {
    public:
        // Attribute names are compared case-sensitively. The whole attribute set is checked when
        // Attrs is built, so an unknown attribute fails at the element's own line before any value
        // is read.
        Attrs(Reader &r, const std::vector<const char *> &allowed) : m_r(r), m_attrs(r.m_xml.attributes())
        {
            for (const QXmlStreamAttribute &attr : m_attrs) {
                bool known = false;
                for (const char *name : allowed)
                    known = known || attr.name() == QLatin1String(name);
                if (!known)
                    r.fail(QStringLiteral("atributo desconhecido \"%1\" em <%2>").arg(attr.name(), r.m_xml.name()));
            }
        }

        bool has(const char *name) const { return m_attrs.hasAttribute(QLatin1String(name)); }
        QString text(const char *name, const QString &fallback = QString()) const
        {
            return has(name) ? m_attrs.value(QLatin1String(name)).toString() : fallback;
        }
        // Parsing is locale-independent, so only '.' is accepted as the decimal point. "1,5", inf
        // and nan are all rejected.
        double number(const char *name, double fallback) const
        {
            if (!has(name))
                return fallback;
            bool ok = false;
            double v = text(name).trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v))
                bad(name, QStringLiteral("um número (com ponto decimal)"));
            return v;
        }
        // A length in millimetres: not negative (unless `signedLength`, for
        // lines that run left or up) and at most kMaxLength.
        double length(const char *name, double fallback, bool signedLength = false) const
        {
            const double v = number(name, fallback);
            if ((v < 0 && !signedLength) || std::fabs(v) > kMaxLength)
                bad(name, signedLength ? QStringLiteral("um comprimento de -%1 a %1 mm").arg(kMaxLength)
                                       : QStringLiteral("um comprimento de 0 a %1 mm").arg(kMaxLength));
            return v;
        }
        // Only the exact spellings "true" and "false" are accepted; "True" or "1" fail. bad never
        // returns, so there is no final return.
        bool flag(const char *name, bool fallback) const
        {
            if (!has(name))
                return fallback;
            const QString v = text(name);
            if (v == u"true")
                return true;
            if (v == u"false")
                return false;
            bad(name, QStringLiteral("\"true\" ou \"false\""));
        }
        std::optional<bool> optionalFlag(const char *name) const
        {
            return has(name) ? std::optional<bool>(flag(name, false)) : std::nullopt;
        }
        // The value goes through QColor::fromString, and anything it cannot read is reported.
        std::optional<QColor> optionalColor(const char *name) const
        {
            if (!has(name))
                return std::nullopt;
            QColor c = QColor::fromString(text(name));
            if (!c.isValid())
                bad(name, QStringLiteral("uma cor \"#rrggbb\""));
            return c;
        }
        QColor color(const char *name, const QColor &fallback) const { return optionalColor(name).value_or(fallback); }
        // An unknown value fails with the full list of allowed spellings, for example "left,
        // center, right".
        template <class E, size_t N> E choice(const char *name, const EnumName<E> (&table)[N], E fallback) const
        {
            if (!has(name))
                return fallback;
            const QString v = text(name);
            QStringList names;
            for (const auto &e : table) {
                if (v == QLatin1String(e.name))
                    return e.value;
                names << QLatin1String(e.name);
            }
            bad(name, names.join(QStringLiteral(", ")));
        }
        // Blank expressions are not checked. Otherwise each ';' part is parsed for syntax only,
        // because names are bound later, against the data, by the runtime.
        QString expression(const char *name) const
        {
            const QString v = text(name);
            if (!v.trimmed().isEmpty())
                m_r.checkExpressions(name, splitExpressionList(v), false);
            return v;
        }
        // Text templates are checked even when empty or absent.
        QString textTemplate(const char *name) const
        {
            const QString v = text(name);
            m_r.checkExpressions(name, {v}, true);
            return v;
        }

    private:
        [[noreturn]] void bad(const char *name, const QString &expected) const
        {
            m_r.fail(QStringLiteral("valor inválido \"%1\" no atributo \"%2\" de <%3>: esperado %4")
                         .arg(text(name), QLatin1String(name), m_r.m_xml.name(), expected));
        }

        Reader &m_r;
        QXmlStreamAttributes m_attrs;
    };

    // Line numbers come from the XML reader's current position. An error raised after an element's
    // children have been read therefore points to its closing part.
    int line() const { return int(m_xml.lineNumber()); }

    [[noreturn]] void fail(const QString &message) const { throw ReportError(m_file, line(), message); }

    [[noreturn]] void failXml() const
    {
        if (m_xml.hasError())
            fail(QStringLiteral("XML inválido: %1").arg(m_xml.errorString()));
        fail(QStringLiteral("o arquivo não contém um modelo de relatório"));
    }

    [[noreturn]] void unknownElement() const
    {
        fail(QStringLiteral("elemento desconhecido <%1>").arg(m_xml.name()));
    }

    QStringList takeComments() { return std::exchange(m_comments, {}); }

    // The next child element of the current element; false at its end. Text
    // between elements is refused: values go in attributes. Comments are
    // kept for the element that follows them (takeComments).
    bool nextChild()
    {
        for (;;) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::Comment:
                m_comments << m_xml.text().toString();
                break;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("texto solto \"%1\": os valores vão em atributos (o texto de um objeto, "
                                        "no atributo \"text\")")
                             .arg(m_xml.text().trimmed()));
                break;
            case QXmlStreamReader::Invalid:
                // failXml never returns, so Invalid does not fall through into EndDocument.
                failXml();
            case QXmlStreamReader::EndDocument:
                return false;
            default:
                break;
            }
        }
    }

    // The parser reports a 0-based position, which is shown 1-based together with the text that
    // failed.
    void checkExpressions(const char *attribute, const QStringList &texts, bool isTextTemplate) const
    {
        for (const QString &text : texts) {
            try {
                if (isTextTemplate)
                    TextTemplate::parse(text);
                else
                    Expression::parse(text);
            } catch (const ExpressionError &e) {
                fail(QStringLiteral("expressão inválida no atributo \"%1\" de <%2>: %3 (posição %4 de \"%5\")")
                         .arg(QLatin1String(attribute), m_xml.name(), e.message())
                         .arg(e.position() + 1)
                         .arg(text));
            }
        }
    }

    // A variable must have a name and may not contain child elements. Its value is only checked
    // for syntax here.
    VariableDeclaration readVariable()
    {
        VariableDeclaration v;
        v.line.value = line();
        v.comments.before = takeComments();
        Attrs a(*this, {"name", "value"});
        v.name = a.text("name");
        if (v.name.isEmpty())
            fail(QStringLiteral("falta o atributo \"name\" em <variable>"));
        v.value = a.expression("value");
        while (nextChild())
            unknownElement();
        v.comments.after = takeComments();
        return v;
    }

    // Absent attributes keep PageTemplate's defaults. Size and margins are checked only after all
    // attributes have been read, because the margin check needs the orientation as well.
    PageTemplate readPage()
    {
        PageTemplate p;
        p.line.value = line();
        p.comments.before = takeComments();
        Attrs a(*this, {"name", "width", "height", "orientation", "marginLeft", "marginTop", "marginRight",
                        "marginBottom", "widthExpression", "heightExpression", "copies", "printer"});
        p.name = a.text("name");
        p.width = a.length("width", p.width);
        p.height = a.length("height", p.height);
        p.orientation = a.choice("orientation", kOrientationNames, p.orientation);
        p.marginLeft = a.length("marginLeft", p.marginLeft);
        p.marginTop = a.length("marginTop", p.marginTop);
        p.marginRight = a.length("marginRight", p.marginRight);
        p.marginBottom = a.length("marginBottom", p.marginBottom);
        p.widthExpression = a.expression("widthExpression");
        p.heightExpression = a.expression("heightExpression");
        p.copies = a.expression("copies");
        p.printer = a.text("printer");
        if (p.width <= 0 || p.height <= 0)
            fail(QStringLiteral("a página deve ter largura e altura maiores que zero"));
        if (const QString problem = marginProblem(p, p.width, p.height); !problem.isEmpty())
            fail(problem);
        // Data sections may repeat and keep their order. Each page band may appear only once, and
        // readBandInto rejects a second one.
        while (nextChild()) {
            if (m_xml.name() == u"data") {
                p.data.push_back(readData());
                continue;
            }
            std::optional<Band> *slot = nullptr;
            for (const auto &e : kPageBandNames) {
                if (m_xml.name() != QLatin1String(e.name))
                    continue;
                switch (e.value) {
                case BandKind::PageHeader:
                    slot = &p.pageHeader;
                    break;
                case BandKind::ReportTitle:
                    slot = &p.reportTitle;
                    break;
                case BandKind::ColumnHeader:
                    slot = &p.columnHeader;
                    break;
                case BandKind::Summary:
                    slot = &p.summary;
                    break;
                // Only pageFooter is left for the default case, because the loop reaches this
                // switch only for names in kPageBandNames.
                default:
                    slot = &p.pageFooter;
                    break;
                }
                readBandInto(*slot, e.value);
            }
            if (!slot)
                unknownElement();
        }
        p.comments.after = takeComments();
        return p;
    }

    void readBandInto(std::optional<Band> &slot, BandKind kind)
    {
        if (slot)
            fail(QStringLiteral("elemento <%1> repetido").arg(m_xml.name()));
        slot = readBand(kind);
    }

    // depth counts nesting from 1 for a page's own data sections. With a limit of 2, a detail
    // inside a detail inside a section fails.
    DataSection readData(int depth = 1)
    {
        DataSection d;
        d.line.value = line();
        d.comments.before = takeComments();
        if (depth > kMaxDataNesting)
            fail(QStringLiteral("seções de dados aninhadas demais: o limite é de %1 níveis").arg(kMaxDataNesting));
        Attrs a(*this, {"name", "dataSet", "masterKey", "detailKey", "filter", "keepTogether", "printIfEmpty"});
        d.name = a.text("name");
        d.dataSet = a.text("dataSet");
        if (d.dataSet.isEmpty())
            fail(QStringLiteral("falta o atributo \"dataSet\" em <data>"));
        d.masterKey = a.expression("masterKey");
        d.detailKey = a.expression("detailKey");
        // Key lists must have the same number of parts. For example, masterKey "a;b" with
        // detailKey "c" fails with 2 against 1.
        if (splitExpressionList(d.masterKey).size() != splitExpressionList(d.detailKey).size())
            fail(QStringLiteral("\"masterKey\" e \"detailKey\" devem ter o mesmo número de chaves"));
        d.filter = a.expression("filter");
        d.keepTogether = a.flag("keepTogether", false);
        d.printIfEmpty = a.flag("printIfEmpty", false);
        // If no <row> element appears, the section keeps an empty row band of kind Row.
        d.row.kind = BandKind::Row;
        bool hasRow = false;
        while (nextChild()) {
            const auto name = m_xml.name();
            if (name == u"header") {
                readBandInto(d.header, BandKind::DataHeader);
            } else if (name == u"footer") {
                readBandInto(d.footer, BandKind::DataFooter);
            } else if (name == u"group") {
                d.groups.push_back(readGroup());
            } else if (name == u"row") {
                if (hasRow)
                    fail(QStringLiteral("elemento <row> repetido"));
                hasRow = true;
                d.row = readBand(BandKind::Row);
            } else if (name == u"data") {
                DataSection detail = readData(depth + 1);
                // The error uses the detail's own start line, because the reader has already moved
                // past its end.
                if (detail.masterKey.trimmed().isEmpty())
                    throw ReportError(m_file, detail.line.value,
                                      QStringLiteral("a seção de detalhe \"%1\" precisa de \"masterKey\" e \"detailKey\"")
                                          .arg(detail.name.isEmpty() ? detail.dataSet : detail.name));
                d.details.push_back(std::move(detail));
            } else {
                unknownElement();
            }
        }
        d.comments.after = takeComments();
        return d;
    }

    Group readGroup()
    {
        Group g;
        g.line.value = line();
        g.comments.before = takeComments();
        Attrs a(*this, {"name", "condition", "keepTogether", "startNewPage", "restartPageNumbers"});
        g.name = a.text("name");
        g.condition = a.expression("condition");
        if (g.condition.trimmed().isEmpty())
            fail(QStringLiteral("falta o atributo \"condition\" em <group>"));
        g.keepTogether = a.flag("keepTogether", false);
        g.startNewPage = a.flag("startNewPage", false);
        g.restartPageNumbers = a.flag("restartPageNumbers", false);
        while (nextChild()) {
            if (m_xml.name() == u"header")
                readBandInto(g.header, BandKind::GroupHeader);
            else if (m_xml.name() == u"footer")
                readBandInto(g.footer, BandKind::GroupFooter);
            else
                unknownElement();
        }
        g.comments.after = takeComments();
        return g;
    }

    // Each band kind accepts its own extra attributes. Flags that are not allowed cannot be
    // present, so they keep their fallback values below.
    Band readBand(BandKind kind)
    {
        Band b;
        b.kind = kind;
        b.line.value = line();
        b.comments.before = takeComments();
        // "Body" bands are every band except the four page-level ones that take no startNewPage.
        const bool body = kind != BandKind::PageHeader && kind != BandKind::PageFooter
                          && kind != BandKind::ColumnHeader && kind != BandKind::ReportTitle;
        const bool header = kind == BandKind::DataHeader || kind == BandKind::GroupHeader;
        std::vector<const char *> allowed{"height", "canGrow", "canBreak", "visible"};
        if (body)
            allowed.push_back("startNewPage");
        if (kind == BandKind::Row)
            allowed.push_back("keepTogether");
        if (header)
            allowed.push_back("repeatOnEveryPage");
        if (kind == BandKind::DataFooter || kind == BandKind::GroupFooter || kind == BandKind::Summary)
            allowed.push_back("printAtBottom");
        Attrs attrs(*this, allowed);
        b.height = attrs.length("height", 0);
        b.canGrow = attrs.flag("canGrow", true);
        b.canBreak = attrs.flag("canBreak", false);
        b.visible = attrs.expression("visible");
        b.startNewPage = attrs.flag("startNewPage", false);
        b.keepTogether = attrs.flag("keepTogether", false);
        b.repeatOnEveryPage = attrs.flag("repeatOnEveryPage", false);
        b.printAtBottom = attrs.flag("printAtBottom", false);
        while (nextChild())
            b.objects.push_back(readObject());
        b.comments.after = takeComments();
        return b;
    }

    // The element name picks the kind. That kind then decides which attributes are allowed, but
    // every attribute is read below, and the absent ones keep their defaults.
    ReportObject readObject()
    {
        ReportObject o;
        o.line.value = line();
        o.comments.before = takeComments();
        bool found = false;
        for (const auto &e : kObjectNames) {
            if (m_xml.name() == QLatin1String(e.name)) {
                o.kind = e.value;
                found = true;
            }
        }
        if (!found)
            unknownElement();
        std::vector<const char *> allowed{"name", "x", "y", "width", "height", "visible"};
        auto add = [&allowed](std::initializer_list<const char *> names) { allowed.insert(allowed.end(), names); };
        switch (o.kind) {
        case ObjectKind::Text:
            add({"text", "font", "size", "bold", "italic", "underline", "color", "background", "align", "valign",
                 "wordWrap", "canGrow", "format", "border", "borderWidth", "fit", "stretch"});
            break;
        case ObjectKind::Picture:
            add({"file", "keepAspect"});
            break;
        case ObjectKind::Barcode:
            add({"type", "data", "showText", "font", "size", "bold", "italic", "color"});
            break;
        case ObjectKind::Line:
            add({"color", "lineWidth"});
            break;
        case ObjectKind::Rectangle:
            add({"color", "lineWidth", "background", "stretch"});
            break;
        }
        Attrs a(*this, allowed);
        o.name = a.text("name");
        const bool isLine = o.kind == ObjectKind::Line;
        o.x = a.length("x", 0);
        o.y = a.length("y", 0);
        // Only lines take signed width and height.
        o.width = a.length("width", 0, isLine);
        o.height = a.length("height", 0, isLine);
        o.visible = a.expression("visible");
        o.text = a.textTemplate("text");
        o.font.family = a.text("font", o.font.family);
        o.font.size = a.number("size", o.font.size);
        o.font.bold = a.flag("bold", false);
        o.font.italic = a.flag("italic", false);
        o.font.underline = a.flag("underline", false);
        o.color = a.color("color", o.color);
        o.background = a.color("background", QColor());
        o.align = a.choice("align", kHAlignNames, o.align);
        o.valign = a.choice("valign", kVAlignNames, o.valign);
        o.wordWrap = a.flag("wordWrap", true);
        o.canGrow = a.flag("canGrow", false);
        o.format = a.text("format");
        o.border = a.text("border");
        // The border may contain only the letters l, t, r and b. Repeated letters and an empty
        // value both pass.
        for (QChar c : o.border)
            if (!QStringLiteral("ltrb").contains(c))
                fail(QStringLiteral("valor inválido \"%1\" no atributo \"border\": use as letras l, t, r, b").arg(o.border));
        o.borderWidth = a.length("borderWidth", o.borderWidth);
        // fit stays unset when absent, so effectiveFit can choose it from canGrow and the text.
        if (a.has("fit"))
            o.fit = a.choice("fit", kFitNames, TextFit::Grow);
        o.stretch = a.optionalFlag("stretch");
        o.file = a.expression("file");
        o.keepAspect = a.flag("keepAspect", true);
        o.barcode = a.choice("type", kBarcodeNames, o.barcode);
        o.data = a.expression("data");
        o.showText = a.flag("showText", true);
        o.lineWidth = a.length("lineWidth", o.lineWidth);
        // The font size is checked for every kind, including kinds that do not accept a size
        // attribute and therefore keep the default.
        if (o.font.size <= 0 || o.font.size > kMaxFontSize)
            fail(QStringLiteral("o tamanho da fonte deve ser maior que zero e no máximo %1 pontos").arg(kMaxFontSize));
        while (nextChild()) {
            if (m_xml.name() != u"style")
                unknownElement();
            o.styles.push_back(readStyle());
        }
        o.comments.after = takeComments();
        return o;
    }

    // A style must have an "if" condition. Its other attributes stay unset when absent, so they
    // override the object's values only when given.
    StyleRule readStyle()
    {
        StyleRule s;
        s.line.value = line();
        s.comments.before = takeComments();
        Attrs a(*this, {"if", "color", "background", "bold", "italic"});
        s.condition = a.expression("if");
        if (s.condition.trimmed().isEmpty())
            fail(QStringLiteral("falta o atributo \"if\" em <style>"));
        s.color = a.optionalColor("color");
        s.background = a.optionalColor("background");
        s.bold = a.optionalFlag("bold");
        s.italic = a.optionalFlag("italic");
        while (nextChild())
            unknownElement();
        s.comments.after = takeComments();
        return s;
    }

    QXmlStreamReader m_xml;
    QString m_file;
    bool m_empty;
    qint64 m_size;
    QStringList m_comments; // read, not yet given to an element
};

// ---------------------------------------------------------------- writing

class Writer {
public:
    // Indentation of two spaces keeps the output readable and gives it a stable layout from one
    // save to the next.
    explicit Writer(QIODevice *device) : m_xml(device)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    void write(const Template &t)
    {
        m_xml.writeStartDocument();
        before(t.comments);
        m_xml.writeStartElement(QStringLiteral("report"));
        // The version is always written as stored, not replaced by kFormatVersion.
        m_xml.writeAttribute(QStringLiteral("version"), QString::number(t.version));
        text("name", t.name);
        text("description", t.description);
        for (const VariableDeclaration &v : t.variables) {
            before(v.comments);
            m_xml.writeStartElement(QStringLiteral("variable"));
            m_xml.writeAttribute(QStringLiteral("name"), v.name);
            text("value", v.value);
            end(v.comments);
        }
        for (const PageTemplate &p : t.pages)
            page(p);
        end(t.comments);
        m_xml.writeEndDocument();
    }

private:
    void before(const Comments &c)
    {
        for (const QString &text : c.before)
            m_xml.writeComment(text);
    }
    // The comments before the closing tag, then the tag.
    void end(const Comments &c)
    {
        for (const QString &text : c.after)
            m_xml.writeComment(text);
        m_xml.writeEndElement();
    }

    void text(const char *name, const QString &value)
    {
        if (!value.isEmpty())
            m_xml.writeAttribute(QLatin1String(name), value);
    }
    // The comparison with the default is exact. A value that differs from it only by rounding is
    // still written.
    void num(const char *name, double value, double fallback)
    {
        if (value != fallback)
            m_xml.writeAttribute(QLatin1String(name), number(value));
    }
    void flag(const char *name, bool value, bool fallback)
    {
        if (value != fallback)
            m_xml.writeAttribute(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Invalid colours are never written, which covers "no background".
    void color(const char *name, const QColor &value, const QColor &fallback)
    {
        if (value.isValid() && value != fallback)
            m_xml.writeAttribute(QLatin1String(name), value.name());
    }

    void page(const PageTemplate &p)
    {
        // A default-constructed PageTemplate supplies the defaults that attributes are compared
        // against.
        const PageTemplate d;
        before(p.comments);
        m_xml.writeStartElement(QStringLiteral("page"));
        text("name", p.name);
        // Width and height are always written, even at their defaults.
        m_xml.writeAttribute(QStringLiteral("width"), number(p.width));
        m_xml.writeAttribute(QStringLiteral("height"), number(p.height));
        if (p.orientation != d.orientation)
            m_xml.writeAttribute(QStringLiteral("orientation"), QLatin1String(nameOf(kOrientationNames, p.orientation)));
        num("marginLeft", p.marginLeft, d.marginLeft);
        num("marginTop", p.marginTop, d.marginTop);
        num("marginRight", p.marginRight, d.marginRight);
        num("marginBottom", p.marginBottom, d.marginBottom);
        text("widthExpression", p.widthExpression);
        text("heightExpression", p.heightExpression);
        text("copies", p.copies);
        text("printer", p.printer);
        // Children are written in a fixed order: page header, title, column header, data, summary,
        // then page footer, whatever order the file was read in.
        pageBand(p.pageHeader);
        pageBand(p.reportTitle);
        pageBand(p.columnHeader);
        for (const DataSection &s : p.data)
            data(s);
        pageBand(p.summary);
        pageBand(p.pageFooter);
        end(p.comments);
    }

    void pageBand(const std::optional<Band> &b)
    {
        // The element name comes from the band's stored kind.
        if (b)
            band(*b, nameOf(kPageBandNames, b->kind));
    }

    void data(const DataSection &s)
    {
        before(s.comments);
        m_xml.writeStartElement(QStringLiteral("data"));
        text("name", s.name);
        m_xml.writeAttribute(QStringLiteral("dataSet"), s.dataSet);
        text("masterKey", s.masterKey);
        text("detailKey", s.detailKey);
        text("filter", s.filter);
        flag("keepTogether", s.keepTogether, false);
        flag("printIfEmpty", s.printIfEmpty, false);
        if (s.header)
            band(*s.header, "header");
        for (const Group &g : s.groups) {
            before(g.comments);
            m_xml.writeStartElement(QStringLiteral("group"));
            text("name", g.name);
            m_xml.writeAttribute(QStringLiteral("condition"), g.condition);
            flag("keepTogether", g.keepTogether, false);
            flag("startNewPage", g.startNewPage, false);
            flag("restartPageNumbers", g.restartPageNumbers, false);
            if (g.header)
                band(*g.header, "header");
            if (g.footer)
                band(*g.footer, "footer");
            end(g.comments);
        }
        // The row band is always written, even when it is empty, followed by detail sections and
        // then the footer.
        band(s.row, "row");
        for (const DataSection &d : s.details)
            data(d);
        if (s.footer)
            band(*s.footer, "footer");
        end(s.comments);
    }

    void band(const Band &b, const char *element)
    {
        before(b.comments);
        m_xml.writeStartElement(QLatin1String(element));
        // Height is always written. Flags are written only when they differ from the defaults
        // Reader uses.
        m_xml.writeAttribute(QStringLiteral("height"), number(b.height));
        flag("canGrow", b.canGrow, true);
        flag("canBreak", b.canBreak, false);
        flag("keepTogether", b.keepTogether, false);
        flag("startNewPage", b.startNewPage, false);
        flag("repeatOnEveryPage", b.repeatOnEveryPage, false);
        flag("printAtBottom", b.printAtBottom, false);
        text("visible", b.visible);
        for (const ReportObject &o : b.objects)
            object(o);
        end(b.comments);
    }

    void object(const ReportObject &o)
    {
        // A default-constructed ReportObject supplies the defaults for colours, alignment and
        // widths.
        const ReportObject d;
        before(o.comments);
        m_xml.writeStartElement(QLatin1String(nameOf(kObjectNames, o.kind)));
        text("name", o.name);
        // With -1 as the fallback, positions and sizes are written even when they are 0.
        num("x", o.x, -1);
        num("y", o.y, -1);
        num("width", o.width, -1);
        num("height", o.height, -1);
        text("visible", o.visible);
        switch (o.kind) {
        case ObjectKind::Text:
            // Text is always written for text objects, even when empty.
            m_xml.writeAttribute(QStringLiteral("text"), o.text);
            font(o.font);
            flag("underline", o.font.underline, false);
            color("color", o.color, d.color);
            color("background", o.background, QColor());
            if (o.align != d.align)
                m_xml.writeAttribute(QStringLiteral("align"), QLatin1String(nameOf(kHAlignNames, o.align)));
            if (o.valign != d.valign)
                m_xml.writeAttribute(QStringLiteral("valign"), QLatin1String(nameOf(kVAlignNames, o.valign)));
            flag("wordWrap", o.wordWrap, true);
            flag("canGrow", o.canGrow, false);
            text("format", o.format);
            text("border", o.border);
            num("borderWidth", o.borderWidth, d.borderWidth);
            if (o.fit)
                m_xml.writeAttribute(QStringLiteral("fit"), QLatin1String(nameOf(kFitNames, *o.fit)));
            optionalFlag("stretch", o.stretch);
            break;
        case ObjectKind::Picture:
            text("file", o.file);
            flag("keepAspect", o.keepAspect, true);
            break;
        case ObjectKind::Barcode:
            m_xml.writeAttribute(QStringLiteral("type"), QLatin1String(nameOf(kBarcodeNames, o.barcode)));
            text("data", o.data);
            flag("showText", o.showText, true);
            font(o.font);
            color("color", o.color, d.color);
            break;
        case ObjectKind::Line:
            color("color", o.color, d.color);
            num("lineWidth", o.lineWidth, d.lineWidth);
            break;
        case ObjectKind::Rectangle:
            color("color", o.color, d.color);
            num("lineWidth", o.lineWidth, d.lineWidth);
            color("background", o.background, QColor());
            optionalFlag("stretch", o.stretch);
            break;
        }
        for (const StyleRule &s : o.styles) {
            before(s.comments);
            m_xml.writeStartElement(QStringLiteral("style"));
            m_xml.writeAttribute(QStringLiteral("if"), s.condition);
            if (s.color)
                m_xml.writeAttribute(QStringLiteral("color"), s.color->name());
            if (s.background)
                m_xml.writeAttribute(QStringLiteral("background"), s.background->name());
            optionalFlag("bold", s.bold);
            optionalFlag("italic", s.italic);
            end(s.comments);
        }
        end(o.comments);
    }

    void optionalFlag(const char *name, const std::optional<bool> &value)
    {
        if (value)
            m_xml.writeAttribute(QLatin1String(name), *value ? QStringLiteral("true") : QStringLiteral("false"));
    }

    void font(const FontSettings &f)
    {
        const FontSettings d;
        // The family is written only when it differs from the default, and text() then omits the
        // empty string.
        text("font", f.family == d.family ? QString() : f.family);
        num("size", f.size, d.size);
        flag("bold", f.bold, false);
        flag("italic", f.italic, false);
    }

    QXmlStreamWriter m_xml;
};

} // namespace

Template Template::load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw ReportError(path, 0, QStringLiteral("modelo de relatório não encontrado"));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(path, 0, QStringLiteral("não foi possível ler o modelo: %1").arg(file.errorString()));
    return fromXml(file.readAll(), path);
}

Template Template::fromXml(const QByteArray &xml, const QString &fileName)
{
    return Reader(xml, fileName).read();
}

// The reasons are tried in order: no folder set, folder not ending in '/', folder missing, and
// finally file not found. findTemplate joins folder and file name with no separator, so "C:/rel"
// and "a.xml" would look for "C:/rela.xml".
Template Template::loadFromFolder(const QString &folder, const QString &fileName)
{
    const QString path = findTemplate(folder, fileName);
    if (!path.isEmpty())
        return load(path);
    // Say which file and which folder, and the usual reasons, so that the
    // laboratory can put the template where it belongs.
    QString message;
    if (folder.isEmpty())
        message = QStringLiteral("O modelo de relatório \"%1\" não foi encontrado: a pasta de relatórios não está "
                                 "definida nas Configurações.")
                      .arg(fileName);
    else if (!folder.endsWith(QLatin1Char('/')))
        message = QStringLiteral("O modelo de relatório \"%1\" não foi encontrado: a pasta de relatórios \"%2\" "
                                 "precisa terminar com \"/\" nas Configurações.")
                      .arg(fileName, folder);
    else if (!QFileInfo(folder).isDir())
        message = QStringLiteral("O modelo de relatório \"%1\" não foi encontrado: a pasta de relatórios \"%2\" "
                                 "não existe.")
                      .arg(fileName, folder);
    else
        message = QStringLiteral("O modelo de relatório \"%1\" não está na pasta de relatórios \"%2\".")
                      .arg(fileName, folder);
    // The error carries no file, because the message already names both file and folder.
    throw ReportError(QString(), 0, message);
}

// The XML is written into an in-memory buffer, so the same bytes can be returned or saved.
QByteArray Template::toXml() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Writer(&buffer).write(*this);
    return bytes;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
// leaves any existing template as it was.
void Template::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml()) < 0 || !file.commit())
        throw ReportError(path, 0, QStringLiteral("não foi possível gravar o modelo: %1").arg(file.errorString()));
}

// fileName and the template's own comments are not part of the comparison.
bool Template::operator==(const Template &other) const
{
    return version == other.version && name == other.name && description == other.description
           && variables == other.variables && pages == other.pages;
}

// Returns the exact path when it is a file. Otherwise it scans the directory, hidden files
// included and sorted by name, for an entry whose name differs only in case, and returns the first
// match. An empty file name or a missing directory gives an empty string.
QString findTemplate(const QString &folder, const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    const QString path = folder + fileName;
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    const QDir dir = info.dir();
    if (!dir.exists())
        return {};
    const QString name = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// Margins are fixed against the page as it is printed. For landscape the sides swap, so 210 by 297
// becomes 297 wide. Margins of 150 + 150 then fail, because 300 >= 297.
QString marginProblem(const PageTemplate &page, double width, double height)
{
    if (page.orientation == Orientation::Landscape)
        std::swap(width, height);
    if (page.marginLeft + page.marginRight >= width)
        return QStringLiteral("as margens esquerda e direita (%1 + %2 mm) não deixam espaço na largura da página (%3 mm)")
            .arg(number(page.marginLeft), number(page.marginRight), number(width));
    if (page.marginTop + page.marginBottom >= height)
        return QStringLiteral("as margens superior e inferior (%1 + %2 mm) não deixam espaço na altura da página (%3 mm)")
            .arg(number(page.marginTop), number(page.marginBottom), number(height));
    return {};
}

// An explicit fit wins. Otherwise text grows when the object may grow or its text contains '[',
// and is clipped in every other case.
TextFit effectiveFit(const ReportObject &object)
{
    if (object.fit)
        return *object.fit;
    return object.canGrow || object.text.contains(u'[') ? TextFit::Grow : TextFit::Clip;
}

// An explicit stretch flag wins. Otherwise rectangles stretch when their bottom reaches the band's
// bottom within 0.01 mm. For example, y 4 and height 5.995 in a 10 mm band give 9.995 >= 9.99.
// Text stretches only when it also has a border or a background.
bool stretches(const ReportObject &object, const Band &band)
{
    if (object.stretch)
        return *object.stretch;
    if (object.kind == ObjectKind::Rectangle)
        return object.y + object.height >= band.height - 0.01;
    if (object.kind != ObjectKind::Text || (object.border.isEmpty() && !object.background.isValid()))
        return false;
    return object.y + object.height >= band.height - 0.01;
}

// Objects may reach past the band's height. Negative heights, from lines drawn upward, count as 0,
// so a line's start point is taken as its lowest point.
double bandExtent(const Band &band)
{
    double extent = band.height;
    for (const ReportObject &o : band.objects)
        extent = std::max(extent, o.y + std::max(0.0, o.height));
    return extent;
}

// Splits on ';' outside single or double quotes, keeps the quote characters and trims each part.
// "a; 'x;y' ; b" gives a, 'x;y' and b. A trailing ';' adds an empty last part, and blank text
// gives an empty list.
QStringList splitExpressionList(const QString &text)
{
    QStringList parts;
    if (text.trimmed().isEmpty())
        return parts;
    QString current;
    QChar quote;
    for (QChar c : text) {
        // Inside quotes, only the same quote character closes them, so "it's" inside double quotes
        // does not open a new quote.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current.trimmed();
    return parts;
}

} // namespace qv::report
