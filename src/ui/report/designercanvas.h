#pragma once
// The report designer's drawing of one page of a template: its bands one
// under another in the order they print, each with its objects where they
// lie, in millimetres. Objects are moved by dragging and sized by the
// handles of the selected one, on a half-millimetre grid; the canvas only
// reports the new geometry, the designer applies it. A field dragged from
// the designer's field list is dropped on the band under the mouse.
#include "report/template.h"
#include "ui/report/templatepath.h"

#include <QGraphicsView>
#include <utility>
#include <vector>

namespace qv::ui {

class DesignerCanvas : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kGridMm = 0.5;
    // Drag data of a field of the field list: "data set\nfield" in UTF-8
    // (an empty data set for a variable).
    static constexpr const char *kFieldMime = "application/x-quorvane-campo";

    explicit DesignerCanvas(QWidget *parent = nullptr);
    ~DesignerCanvas() override;

    // Draws page `page` of the template anew.
    void showTemplate(const report::Template &tpl, int page);
    int page() const { return m_page; }
    // Selects the object or band (or nothing) without signalling.
    void select(const ElementRef &ref);
    // Adds an object to the selection (as a Ctrl+click does), without signalling.
    void addToSelection(const ElementRef &ref);
    // The objects selected (several with Ctrl+click), in drawing order.
    std::vector<ElementRef> selectedObjects() const;
    // Scale: 1 shows millimetres at their size on a 96 dpi screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // Where an object or band is drawn, in scene units (millimetres); an
    // empty rectangle when it is not on this page.
    QRectF sceneRectOf(const ElementRef &ref) const;

Q_SIGNALS:
    void selected(const ElementRef &ref);
    // An object was dragged or resized to `rect` (x, y, width, height in
    // millimetres within its band). Sent once the mouse is released.
    void geometryEdited(const ElementRef &ref, const QRectF &rect);
    // Several selected objects were dragged together to these places (in
    // millimetres within their bands). Sent once the mouse is released.
    void objectsMoved(const std::vector<std::pair<ElementRef, QRectF>> &moves);
    // A field was dropped on band `band` at `at` (millimetres within the
    // band, on the grid); `set` is empty for a variable.
    void fieldDropped(const ElementRef &band, const QPointF &at, const QString &set, const QString &field);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class ObjectItem;
    void finishDrag(const ElementRef &ref, const QRectF &rect);
    void finishMove();
    void announceSelection();
    QGraphicsItem *itemOf(const ElementRef &ref) const;
    // The band drawn under a point of the view, or null.
    QGraphicsItem *bandUnder(const QPoint &viewPoint) const;

    int m_page = 0;
    double m_zoom = 1.0;
    bool m_selecting = false;
    std::vector<std::pair<ElementRef, QGraphicsItem *>> m_items;
};

} // namespace qv::ui
