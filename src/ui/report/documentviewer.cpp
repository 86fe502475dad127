/*
 * Shows a laid-out report page by page. It has a toolbar for pages and zoom, a warnings strip, and
 * a splitter with thumbnails beside a scroll area holding a PageCanvas. DocumentViewer keeps the
 * document, the current page, the zoom and the zoom mode. State changes go through updateZoom,
 * which resizes the canvas, and updateControls, which syncs the widgets with their signals blocked
 * so they do not call back. In the page-width and whole-page modes the zoom is recomputed from the
 * viewport size, on every viewport resize as well. pageImage renders one page to an image for the
 * thumbnails.
 */
#include "ui/report/documentviewer.h"

#include "report/render.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace qv::ui {

namespace {

constexpr double kScreenDpi = 96.0;
constexpr int kPageMargin = 12;     // pixels around the page in the view
constexpr int kThumbnailWidth = 110; // pixels
// Sorted ascending: zoomIn and zoomOut search it as a sorted range, and setZoom clamps to its
// first and last values.
constexpr std::array kZoomSteps{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// zoom box entries before the steps
constexpr int kPageWidthEntry = 0;
constexpr int kWholePageEntry = 1;
constexpr int kFirstStepEntry = 2;

double pixelsPerMm()
{
    // About 3.78 pixels per millimetre, so a 210 mm wide page is about 794 pixels wide at scale 1.
    return kScreenDpi / 25.4;
}

QSizeF pagePixels(const report::Document &doc, int page, double scale)
{
    // A page out of range has an empty size, which callers treat as nothing to draw.
    if (page < 0 || page >= doc.pageCount())
        return {};
    return doc.pages[size_t(page)].size * pixelsPerMm() * scale;
}

} // namespace

QImage pageImage(const report::Document &document, int page, double scale)
{
    // At least 1×1 pixel, so a zero-sized page still makes a valid image.
    const QSize size = pagePixels(document, page, scale).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    // 96 / 0.0254 ≈ 3780 dots per metre gives the image a 96 dpi logical resolution, so the
    // painter scale below comes to just `scale`.
    image.setDotsPerMeterX(qRound(kScreenDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kScreenDpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    // paintPage measures millimetres by the device's dpi, so its result is divided out and the 96
    // dpi screen scale applied.
    painter.scale(scale * kScreenDpi / image.logicalDpiX(), scale * kScreenDpi / image.logicalDpiY());
    report::paintPage(painter, document, page);
    return image;
}

// The current page, painted at the viewer's zoom.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(const DocumentViewer &viewer) : m_viewer(viewer) { setObjectName(QStringLiteral("pagina")); }

    void updateSize()
    {
        const QSizeF page = pagePixels(m_viewer.document(), m_viewer.currentPage(), m_viewer.zoom());
        // The page plus a margin on every side; the scroll area scrolls over this size.
        resize(page.toSize() + QSize(2 * kPageMargin, 2 * kPageMargin));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const report::Document &doc = m_viewer.document();
        const int page = m_viewer.currentPage();
        // An empty document or an out-of-range page draws nothing.
        if (page < 0 || page >= doc.pageCount())
            return;
        QPainter painter(this);
        const QRectF area(QPointF(kPageMargin, kPageMargin), pagePixels(doc, page, m_viewer.zoom()));
        // A translucent shadow offset 3 pixels down and right, drawn before the white page.
        painter.fillRect(area.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(area, Qt::white);
        painter.translate(area.topLeft());
        // paintPage counts millimetres by the device's dpi; the zoom is
        // measured against a 96 dpi screen
        const double k = m_viewer.zoom() * kScreenDpi;
        painter.scale(k / logicalDpiX(), k / logicalDpiY());
        report::paintPage(painter, doc, page);
    }

private:
    const DocumentViewer &m_viewer;
};

DocumentViewer::DocumentViewer(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QHBoxLayout;
    m_first = navButton(QStringLiteral("primeira"), QStringLiteral("|<"), QStringLiteral("Primeira página"),
                        &DocumentViewer::firstPage);
    m_previous = navButton(QStringLiteral("anterior"), QStringLiteral("<"), QStringLiteral("Página anterior"),
                           &DocumentViewer::previousPage);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("numeroPagina"));
    m_pageBox->setToolTip(QStringLiteral("Página"));
    m_pageTotal = new QLabel(this);
    m_next = navButton(QStringLiteral("proxima"), QStringLiteral(">"), QStringLiteral("Próxima página"),
                       &DocumentViewer::nextPage);
    m_last = navButton(QStringLiteral("ultima"), QStringLiteral(">|"), QStringLiteral("Última página"),
                       &DocumentViewer::lastPage);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    m_zoomBox->addItem(QStringLiteral("Largura da página"));
    m_zoomBox->addItem(QStringLiteral("Página inteira"));
    for (double step : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(step * 100)));
    auto *out = navButton(QStringLiteral("diminuir"), QStringLiteral("-"), QStringLiteral("Diminuir o zoom"),
                          &DocumentViewer::zoomOut);
    auto *in = navButton(QStringLiteral("aumentar"), QStringLiteral("+"), QStringLiteral("Aumentar o zoom"),
                         &DocumentViewer::zoomIn);
    // Tab as the bar reads: the pages, then "-", the zoom and "+"
    setTabOrder(m_last, out);
    setTabOrder(out, m_zoomBox);
    setTabOrder(m_zoomBox, in);
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_previous, m_pageBox, m_pageTotal, m_next, m_last})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(out);
    bar->addWidget(m_zoomBox);
    bar->addWidget(in);
    bar->addStretch();
    layout->addLayout(bar);

    m_warnings = new QLabel(this);
    m_warnings->setObjectName(QStringLiteral("avisos"));
    m_warnings->setWordWrap(true);
    m_warnings->setStyleSheet(QStringLiteral("QLabel { background: #fff4ce; padding: 4px; }"));
    m_warnings->hide();
    layout->addWidget(m_warnings);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_thumbnails = new QListWidget(split);
    m_thumbnails->setObjectName(QStringLiteral("miniaturas"));
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setMovement(QListView::Static);
    m_thumbnails->setIconSize(QSize(kThumbnailWidth, kThumbnailWidth * 3 / 2));
    m_thumbnails->setMinimumWidth(kThumbnailWidth + 30);
    m_thumbnails->setMaximumWidth(kThumbnailWidth + 60);
    m_scroll = new QScrollArea(split);
    m_scroll->setObjectName(QStringLiteral("rolagemPagina"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new PageCanvas(*this);
    m_scroll->setWidget(m_canvas);
    m_scroll->viewport()->installEventFilter(this);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    // The spin box counts from 1; pages are indexed from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { setCurrentPage(value - 1); });
    connect(m_thumbnails, &QListWidget::currentRowChanged, this, &DocumentViewer::setCurrentPage);
    // activated fires only on a user choice, not when updateControls sets the index.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == kPageWidthEntry)
            setZoomMode(ZoomMode::PageWidth);
        else if (index == kWholePageEntry)
            setZoomMode(ZoomMode::WholePage);
        else
            setZoom(kZoomSteps[size_t(index - kFirstStepEntry)]);
    });
    const std::pair<QKeySequence, void (DocumentViewer::*)()> keys[] = {
        {QKeySequence(Qt::Key_PageDown), &DocumentViewer::nextPage},
        {QKeySequence(Qt::Key_PageUp), &DocumentViewer::previousPage},
        {QKeySequence(Qt::CTRL | Qt::Key_Home), &DocumentViewer::firstPage},
        {QKeySequence(Qt::CTRL | Qt::Key_End), &DocumentViewer::lastPage},
        {QKeySequence::ZoomIn, &DocumentViewer::zoomIn},
        {QKeySequence::ZoomOut, &DocumentViewer::zoomOut},
    };
    for (const auto &[key, slot] : keys) {
        auto *shortcut = new QShortcut(key, this);
        // Shortcuts fire only while the focus is inside this viewer, so several viewers in one
        // window do not clash.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    }
    // With an empty document this leaves the page box at 0 of 0 and every navigation button
    // disabled.
    updateControls();
}

QToolButton *DocumentViewer::navButton(const QString &name, const QString &text, const QString &tip,
                                       void (DocumentViewer::*slot)())
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, slot);
    return button;
}

void DocumentViewer::setDocument(report::Document document)
{
    m_document = std::move(document);
    // Keeps the current page if the new document still has it, otherwise moves to its last page;
    // an empty document gives 0.
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    m_warnings->setText(m_document.warnings.isEmpty()
                            ? QString()
                            : QStringLiteral("Avisos: ") + m_document.warnings.join(QStringLiteral("; ")));
    m_warnings->setVisible(!m_document.warnings.isEmpty());
    rebuildThumbnails();
    updateZoom();
    updateControls();
}

void DocumentViewer::rebuildThumbnails()
{
    // Clearing and refilling would emit currentRowChanged into setCurrentPage; blocking prevents
    // that.
    const QSignalBlocker block(m_thumbnails);
    m_thumbnails->clear();
    for (int p = 0; p < pageCount(); ++p) {
        // Scales each page so its thumbnail is kThumbnailWidth pixels wide: a 210 mm page is about
        // 793.7 pixels, so the scale is about 0.139.
        const double scale = kThumbnailWidth / (m_document.pages[size_t(p)].size.width() * pixelsPerMm());
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(pageImage(m_document, p, scale))),
                                         QString::number(p + 1), m_thumbnails);
        item->setTextAlignment(Qt::AlignHCenter);
    }
}

void DocumentViewer::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    // Also goes on when the thumbnail row differs from the page, so a repeated call can bring the
    // list back in step.
    if (page == m_page && m_thumbnails->currentRow() == page)
        return;
    m_page = page;
    updateZoom();
    updateControls();
    // A newly chosen page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
    Q_EMIT currentPageChanged(m_page);
}

void DocumentViewer::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    updateZoom();
    updateControls();
}

void DocumentViewer::setZoom(double factor)
{
    m_zoomMode = ZoomMode::Fixed;
    m_zoom = std::clamp(factor, kZoomSteps.front(), kZoomSteps.back());
    updateZoom();
    updateControls();
}

void DocumentViewer::zoomIn()
{
    // The epsilon makes a zoom that equals a step move past it: 1.0 goes to 1.25, while a fitted
    // zoom of 0.9 goes to 1.0. Above 4.0 it stays at 4.0.
    const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom + 1e-6);
    setZoom(next == kZoomSteps.end() ? kZoomSteps.back() : *next);
}

void DocumentViewer::zoomOut()
{
    // lower_bound finds the first step at or above the zoom, and the step before it is the next
    // one down: 1.0 gives 0.75 and 0.9 also gives 0.75. At or below 0.25 it stays at 0.25.
    auto below = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom - 1e-6);
    setZoom(below == kZoomSteps.begin() ? kZoomSteps.front() : *(below - 1));
}

void DocumentViewer::updateZoom()
{
    if (m_zoomMode != ZoomMode::Fixed && pageCount() > 0) {
        const QSizeF page = pagePixels(m_document, m_page, 1.0);
        const QSize room = m_scroll->viewport()->size() - QSize(2 * kPageMargin, 2 * kPageMargin);
        const double byWidth = room.width() / page.width();
        const double byHeight = room.height() / page.height();
        // The 0.1 floor keeps a tiny viewport from giving a zero or negative zoom; fitted zooms
        // are not limited to the steps' range.
        m_zoom = std::max(0.1, m_zoomMode == ZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight));
    }
    // Runs in fixed mode as well, so a page of a different size is resized to the current zoom.
    m_canvas->updateSize();
}

void DocumentViewer::updateControls()
{
    const int count = pageCount();
    // Without these blocks, the setters below would call back into setCurrentPage and the zoom
    // handlers.
    const QSignalBlocker blockBox(m_pageBox);
    const QSignalBlocker blockList(m_thumbnails);
    const QSignalBlocker blockZoom(m_zoomBox);
    // An empty document gives a page box range of 0 to 0.
    m_pageBox->setRange(count > 0 ? 1 : 0, count);
    m_pageBox->setValue(count > 0 ? m_page + 1 : 0);
    m_pageTotal->setText(QStringLiteral("de %1").arg(count));
    m_thumbnails->setCurrentRow(count > 0 ? m_page : -1);
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    if (m_zoomMode == ZoomMode::PageWidth) {
        m_zoomBox->setCurrentIndex(kPageWidthEntry);
    } else if (m_zoomMode == ZoomMode::WholePage) {
        m_zoomBox->setCurrentIndex(kWholePageEntry);
    } else {
        // In fixed mode, the zoom box shows the step equal to the zoom within qFuzzyCompare.
        const auto step = std::find_if(kZoomSteps.begin(), kZoomSteps.end(),
                                       [this](double s) { return qFuzzyCompare(s, m_zoom); });
        m_zoomBox->setCurrentIndex(kFirstStepEntry + int(step - kZoomSteps.begin()));
    }
}

bool DocumentViewer::eventFilter(QObject *watched, QEvent *event)
{
    // Only the fitted modes follow viewport resizes; a fixed zoom keeps the page's size and lets
    // it scroll.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Fixed)
        updateZoom();
    return QWidget::eventFilter(watched, event);
}

} // namespace qv::ui
