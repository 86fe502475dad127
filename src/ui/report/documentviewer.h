#pragma once
// A laid-out report on screen: page thumbnails beside the current page,
// with page navigation and zoom. Serves the print preview and the report
// designer's live preview.
#include "report/document.h"

#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace qv::ui {

class PageCanvas;

// A page painted at `scale` times its size on a 96 dpi screen.
QImage pageImage(const report::Document &document, int page, double scale);

class DocumentViewer : public QWidget {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Fixed };

    explicit DocumentViewer(QWidget *parent = nullptr);

    // Shows a document, staying on the current page when it still exists.
    void setDocument(report::Document document);
    const report::Document &document() const { return m_document; }

    int pageCount() const { return m_document.pageCount(); }
    int currentPage() const { return m_page; } // from 0
    ZoomMode zoomMode() const { return m_zoomMode; }
    double zoom() const { return m_zoom; } // the factor in effect

    void setZoomMode(ZoomMode mode);
    void setZoom(double factor); // switches to ZoomMode::Fixed

public Q_SLOTS:
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }
    void zoomIn();
    void zoomOut();

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *navButton(const QString &name, const QString &text, const QString &tip, void (DocumentViewer::*slot)());
    void rebuildThumbnails();
    void updateZoom();
    void updateControls();

    report::Document m_document;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    double m_zoom = 1.0;

    QLabel *m_warnings = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageTotal = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QListWidget *m_thumbnails = nullptr;
    QScrollArea *m_scroll = nullptr;
    PageCanvas *m_canvas = nullptr;
};

} // namespace qv::ui
