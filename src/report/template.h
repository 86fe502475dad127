#pragma once
// A report template: the layout of one printed document, kept in an XML file
// in the reports folder (the names the callers use end in ".fr3"; the format
// inside is this one). All lengths are millimetres, colours "#rrggbb".
//
//   <report version="1" name="..." description="...">
//     <variable name="vtitulo" value="'Laudos do dia'"/>     default values
//     <page width="210" height="297" orientation="portrait|landscape"
//           marginLeft="10" marginTop="10" marginRight="10" marginBottom="10"
//           widthExpression="..." heightExpression="..." copies="..."
//           printer="...">                                    a label printer, say
//       <pageHeader/> <reportTitle/> <columnHeader/>          page bands
//       <data name="Requisicoes" dataSet="req" filter="..."
//             keepTogether="false" printIfEmpty="false">
//         <header repeatOnEveryPage="true"/>
//         <group name="..." condition="req.D_CONV" keepTogether startNewPage>
//           <header/> <footer/>                               outer group first
//         </group>
//         <row/>                                              once per row
//         <data name="Exames" dataSet="exames"
//               masterKey="req.CODIGO_INT" detailKey="exames.CODIGO_INT">
//           ...                                               detail rows of
//         </data>                                             the master row
//         <footer/>
//       </data>
//       <summary/> <pageFooter/>
//     </page>
//   </report>
//
// Bands (the elements above that hold objects): height, canGrow, canBreak
// and visible on all; startNewPage on the bands of a data section and on
// summary; keepTogether on <row> (the row with its detail rows);
// repeatOnEveryPage on the headers of data sections and groups;
// printAtBottom on data and group footers and the summary (printed at the
// foot of the page's body, e.g. a signature block); restartPageNumbers on a
// group (Page# and TotalPages# count the pages of each group: each group
// then starts a new page). A band is at least as tall as its lowest object.
// Objects lie
// in their band (name, x, y, width, height, visible):
//   <text text="Nome: [req.NOME]" font="DejaVu Sans" size="9" bold italic
//         underline color background align="left|center|right"
//         valign="top|center|bottom" wordWrap canGrow format="#,##0.00"
//         border="ltrb" borderWidth fit="grow|shrink|clip" stretch/>
//   <picture file="labo.LOGOMARCA" keepAspect/>          file: an expression
//   <barcode type="code39|code128|code128b" data="req.CODIGO_INT" showText
//            font size bold italic color/>               data: an expression
//   <line color lineWidth/>           from (x, y) to (x + width, y + height)
//   <rectangle color lineWidth background stretch/>
// and any object may hold <style if="condition" color background bold
// italic/> children. Flags are "true" or "false"; attributes left out take
// the defaults of the structures below. Texts, conditions and keys use the
// expression language of expression.h. XML comments are kept with the
// element they stand before, so that saving a template keeps them.
//
// Text that does not fit its box is never cut silently: `fit` grows the
// object (and its band) to hold every line, shrinks the font until the text
// fits, or shows the lines that fit with "…" at the end of the last one.
// Without `fit`, a text that shows data grows and a fixed caption is clipped
// with "…"; where a band cannot grow (the page footer), growing falls back to
// shrinking. Cells of a table row (framed or filled texts and rectangles
// reaching the bottom of their band) stretch to the row's height when another
// cell makes it grow; `stretch` says so explicitly.
//
// Limits: lengths are finite, not negative (lines may run left or up) and at
// most kMaxLength mm; fonts at most kMaxFontSize points; margins leave room on
// the page; data sections nest at most kMaxDataNesting deep; files hold at
// most kMaxFileSize bytes. A layout stops at kMaxPages pages and kMaxCopies
// copies. Each refusal names the limit.
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qv::report {

constexpr double kMaxLength = 5000;          // mm
constexpr double kMaxFontSize = 400;         // points
constexpr int kMaxDataNesting = 16;
constexpr qint64 kMaxFileSize = 16 << 20;    // bytes
constexpr int kMaxPages = 20000;
constexpr int kMaxCopies = 1000;

// XML comments of the file: those before an element, and for elements that
// hold others, those before its closing tag. Like SourceLine, they never take
// part in comparing two templates.
struct Comments {
    QStringList before;
    QStringList after;
    friend bool operator==(const Comments &, const Comments &) { return true; }
};

// The line of the template file an element came from, for error messages.
// It never takes part in comparing two templates.
struct SourceLine {
    int value = 0;
    friend bool operator==(SourceLine, SourceLine) { return true; }
};

enum class BandKind {
    PageHeader,
    ReportTitle,
    ColumnHeader,
    DataHeader,
    GroupHeader,
    Row,
    GroupFooter,
    DataFooter,
    Summary,
    PageFooter,
};

enum class ObjectKind { Text, Picture, Barcode, Line, Rectangle };
enum class BarcodeType { Code39, Code128, Code128B };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class Orientation { Portrait, Landscape };
enum class TextFit { Grow, Shrink, Clip };

struct FontSettings {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSettings &) const = default;
};

// A conditional style: when `condition` holds, the given properties replace
// the object's own. Rules are applied in order; a later match wins.
struct StyleRule {
    QString condition;
    std::optional<QColor> color;
    std::optional<QColor> background;
    std::optional<bool> bold;
    std::optional<bool> italic;
    SourceLine line;
    Comments comments;
    bool operator==(const StyleRule &) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double x = 0, y = 0, width = 0, height = 0;
    QString visible; // condition; empty: always shown
    std::vector<StyleRule> styles;

    // text: plain text with [expression] segments
    QString text;
    FontSettings font;
    QColor color = Qt::black; // text, bars, line and rectangle outline
    QColor background;        // text and rectangle fill; invalid: none
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    bool canGrow = false;   // grows with its text when its band can grow
    QString format;         // display format of the expression values
    QString border;         // sides framed: any of the letters l, t, r, b
    double borderWidth = 0.2;
    std::optional<TextFit> fit;   // see effectiveFit()
    std::optional<bool> stretch;  // text and rectangle; see stretches()

    // picture: an expression giving the file path
    QString file;
    bool keepAspect = true;

    // barcode: an expression giving the data
    BarcodeType barcode = BarcodeType::Code128;
    QString data;
    bool showText = true;

    // line (from x,y to x+width,y+height) and rectangle outline
    double lineWidth = 0.2;

    SourceLine line;
    Comments comments;
    bool operator==(const ReportObject &) const = default;
};

struct Band {
    BandKind kind = BandKind::Row;
    double height = 0;
    bool canGrow = true;            // grows to hold objects that grow (texts shrink in a band that cannot)
    bool canBreak = false;          // may be split across pages
    bool keepTogether = false;      // row band: kept on one page with its detail rows
    bool startNewPage = false;      // begins on a new page (unless the page is still empty)
    bool repeatOnEveryPage = false; // data and group headers: printed again on continuation pages
    bool printAtBottom = false;     // footers and summary: at the foot of the page's body
    QString visible;
    std::vector<ReportObject> objects;
    SourceLine line;
    Comments comments;
    bool operator==(const Band &) const = default;
};

struct Group {
    QString name;
    QString condition;          // a new group starts when its value changes
    bool keepTogether = false;  // the whole group on one page when it fits one
    bool startNewPage = false;
    bool restartPageNumbers = false; // Page# and TotalPages# per group; each group on new pages
    std::optional<Band> header;
    std::optional<Band> footer;
    SourceLine line;
    Comments comments;
    bool operator==(const Group &) const = default;
};

struct DataSection {
    QString name;
    QString dataSet;
    // Detail sections: the rows whose detailKey equals the masterKey of the
    // current master row. Several keys are separated by ";".
    QString masterKey;
    QString detailKey;
    QString filter;             // condition a row must meet to be printed
    bool keepTogether = false;
    bool printIfEmpty = false;  // print header and footer even with no rows
    std::optional<Band> header;
    std::vector<Group> groups;  // outermost first
    Band row;
    std::vector<DataSection> details;
    std::optional<Band> footer;
    SourceLine line;
    Comments comments;
    bool operator==(const DataSection &) const = default;
};

struct PageTemplate {
    QString name;
    double width = 210, height = 297; // the paper, portrait
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    // Optional expressions, evaluated once when the page starts, that replace
    // width and height (e.g. the label size of the laboratory settings) and
    // give the number of copies of the pages.
    QString widthExpression;
    QString heightExpression;
    QString copies;
    QString printer; // the printer offered first when the pages are printed; empty: the default
    std::optional<Band> pageHeader;
    std::optional<Band> reportTitle;
    std::optional<Band> columnHeader;
    std::vector<DataSection> data;
    std::optional<Band> summary;
    std::optional<Band> pageFooter;
    SourceLine line;
    Comments comments;
    bool operator==(const PageTemplate &) const = default;
};

struct VariableDeclaration {
    QString name;
    QString value; // an expression, e.g. "'texto'"
    SourceLine line;
    Comments comments;
    bool operator==(const VariableDeclaration &) const = default;
};

struct Template {
    static constexpr int kFormatVersion = 1;

    int version = kFormatVersion;
    QString name;
    QString description;
    std::vector<VariableDeclaration> variables;
    std::vector<PageTemplate> pages;
    QString fileName; // where it was read from; named in error messages, not saved
    Comments comments; // before <report>, and before </report>

    // Reads a template file. Throws ReportError naming the path when the file
    // is missing or unreadable, and the line and the name for XML errors,
    // unknown elements or attributes, bad values and bad expressions.
    static Template load(const QString &path);
    static Template fromXml(const QByteArray &xml, const QString &fileName);
    // Looks the file up in the reports folder (see findTemplate) and loads it.
    // A file that is not there throws ReportError whose text names the file
    // and the folder (and an empty folder, one missing, or one without its
    // final "/").
    static Template loadFromFolder(const QString &folder, const QString &fileName);

    QByteArray toXml() const;
    // Writes toXml() to a file; throws ReportError when it cannot be written.
    void save(const QString &path) const;

    bool operator==(const Template &other) const;
};

// Why the margins leave no room on a page of this size (portrait width and
// height, turned for a landscape page); empty when they leave room.
QString marginProblem(const PageTemplate &page, double width, double height);

// How a text object fits its text: `fit` when given; otherwise Grow for a
// text that shows data (holds an expression) or is marked canGrow, Clip for a
// fixed caption.
TextFit effectiveFit(const ReportObject &object);
// Whether an object stretches with its band: `stretch` when given; otherwise
// true for a framed or filled text, and a rectangle, whose designed box
// reaches the bottom of the band.
bool stretches(const ReportObject &object, const Band &band);
// The height a band takes at least: its own, or down to its lowest object.
double bandExtent(const Band &band);

// The path of a template: the reports folder text followed immediately by the
// file name (nothing is added between them), with the file name matched
// without regard to case in its folder. An exact match wins; among several
// case variants the first in name order is taken. Empty when none exists.
QString findTemplate(const QString &folder, const QString &fileName);

// Splits a list of expressions separated by ";" (outside quotes).
QStringList splitExpressionList(const QString &text);

} // namespace qv::report
