#pragma once
// The report designer's drawing of one page of a template: its bands one
// under another in the order they print, each with its objects where they
// lie, in millimetres. Objects are moved by dragging and sized by the
// handles of the selected one, on a half-millimetre grid; the canvas only
// reports the new geometry, the designer applies it.
#include "report/template.h"
#include "ui/report/templatepath.h"

#include <QGraphicsView>
#include <vector>

namespace qv::ui {

class DesignerCanvas : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kGridMm = 0.5;

    explicit DesignerCanvas(QWidget *parent = nullptr);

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

private:
    friend class ObjectItem;
    void finishDrag(const ElementRef &ref, const QRectF &rect);
    void announceSelection();
    QGraphicsItem *itemOf(const ElementRef &ref) const;

    int m_page = 0;
    double m_zoom = 1.0;
    bool m_selecting = false;
    std::vector<std::pair<ElementRef, QGraphicsItem *>> m_items;
};

} // namespace qv::ui
