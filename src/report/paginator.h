#pragma once
// Puts rendered bands on pages: breaks a band that does not fit (when it may
// break) or moves it to a new page, keeps blocks together, keeps headers with
// what follows them, repeats headers on continuation pages and reserves the
// page footer's place so that nothing is printed over it. Internal.
#include "report/document.h"
#include "report/expression.h"

#include <QMarginsF>

#include <climits>
#include <memory>
#include <optional>

namespace qv::report::detail {

// Where the data stood when a band was rendered (defined by the runtime).
struct DataCursor;

// Text whose value depends on the page numbers, set once all pages exist.
struct LateText {
    TextTemplate text; // folded: only the page numbers remain to be evaluated
    QString format;
    QRectF box;
    int font = 0;
    QRgb color = 0xff000000;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    TextFit fit = TextFit::Shrink;
    double vpad = 0; // space between a frame and the text, above and below
    SourceLine line;
};

struct BandInstance {
    BandKind kind = BandKind::Row;
    QString owner;
    double height = 0;
    bool canBreak = false;
    bool header = false; // never left alone at the foot of a page
    bool atBottom = false; // printed at the foot of the page's body
    // the data as it stood for this band: the page footer of a page shows
    // the data of the last band on that page, not of the band that did not fit
    std::shared_ptr<const DataCursor> cursor;
    // x in page coordinates, y from the top of the band
    std::vector<DisplayItem> items;
    std::vector<LateText> late;
};

// The page bands and repeated headers, rendered on request.
class PageDecorator {
public:
    virtual ~PageDecorator() = default;
    // Throws ReportError when the page is one too many.
    virtual void pageStarted(int pageNumber) = 0;
    // PageHeader, ReportTitle, ColumnHeader or PageFooter; nullopt when the
    // template has none or it is hidden. `at`: the data to show (the footer
    // shows the last band of its page); null: the data as it stands.
    virtual std::optional<BandInstance> pageBand(BandKind kind, const DataCursor *at = nullptr) = 0;
    virtual double pageFooterHeight() const = 0;
    virtual std::optional<BandInstance> repeatedBand(const void *band) = 0;
};

class Paginator {
public:
    struct PendingLate {
        int page;
        LateText text;
    };

    Paginator(Document &document, PageDecorator &decorator);

    void beginTemplate(QSizeF size, QMarginsF margins);
    void endTemplate();

    void place(BandInstance band);
    bool atBodyStart() const;
    void newPage() { newPage(INT_MAX); }
    int currentPage() const { return m_page.index; }

    // A block kept on one page when it fits one.
    int beginKeep();
    void endKeep(int id);

    // The header just placed, printed again at the top of every new page
    // until popped.
    int pushRepeat(const void *band);
    void popRepeat(int id);

    std::vector<PendingLate> &lateTexts() { return m_late; }

private:
    struct Placed {
        BandInstance band;
        double y = 0;
        int seq = -1; // -1: page band or repeated header
    };
    struct Keep {
        int id;
        int seq;
    };
    struct Repeat {
        int id;
        const void *band;
        int seq;
    };
    struct OpenPage {
        int index = -1;
        double cursor = 0;
        double bodyTop = 0;
        double bodyBottom = 0;
        std::vector<Placed> bands;
    };

    void openPage(int repeatLimit);
    void closePage();
    void newPage(int repeatLimit);
    void append(BandInstance band, int seq);
    void appendAutomatic(BandInstance band);
    void place(BandInstance band, int seq);
    int movableKeep(double incoming) const;
    int footerCompanions(int seq) const;
    bool keepsBody(int seq) const;
    int trailingHeaders(int seq) const;
    void moveFrom(int seq);

    Document &m_document;
    PageDecorator &m_decorator;
    QSizeF m_size;
    QMarginsF m_margins;
    bool m_firstOfTemplate = false;
    OpenPage m_page;
    std::vector<Keep> m_keeps;
    std::vector<Repeat> m_repeats;
    std::vector<PendingLate> m_late;
    int m_nextSeq = 0;
    int m_nextId = 0;
};

} // namespace qv::report::detail
