/*
 * Draws one page of a report template as a QGraphicsScene in millimetre units and turns mouse and
 * drag-and-drop edits into signals rather than changing the template itself. showTemplate stacks
 * each band of the page's print order below a caption strip, adds the band's objects as child
 * items, and records every item with its ElementRef in m_items, the table that lookups, selection,
 * hit tests and move collection search. Moves, resizes and field drops snap to the grid and come
 * out as geometryEdited, objectsMoved or fieldDropped, each emitted from a zero-delay timer so the
 * receiver can rebuild the scene once the mouse or drop event has returned. The m_selecting flag
 * keeps programmatic selection changes from emitting selected.
 */
#include "ui/report/designercanvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsRectItem>
#include <QMimeData>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

#include <cmath>

namespace qv::ui {

using namespace report;

namespace {

constexpr double kCaptionMm = 5;  // strip above each band for its name
constexpr double kBandGapMm = 2;  // space below each band
constexpr double kMinBandMm = 1;  // a band of no height still shows
constexpr double kHandlePx = 7;   // size of a resize handle on screen
constexpr double kScreenDpi = 96.0;

// Custom type ids above UserType let type() tell bands from objects before each static_cast below.
enum ItemType { BandType = QGraphicsItem::UserType + 1, ObjectType };

// Rounds to the nearest grid multiple; with a 2 mm grid, 4.9 / 2 = 2.45 rounds to 2, giving 4.
double snap(double mm)
{
    return std::round(mm / DesignerCanvas::kGridMm) * DesignerCanvas::kGridMm;
}

// Landscape swaps the paper sides, so its height becomes the printable span; the result never
// drops under 10 mm. Example: 210 mm portrait with 10 mm margins each side gives 190.
double printableWidth(const PageTemplate &p)
{
    const double paper = p.orientation == Orientation::Landscape ? p.height : p.width;
    return std::max(10.0, paper - p.marginLeft - p.marginRight);
}

// A font whose point size, drawn on `painter`'s device, measures `points`
// printer points in the millimetre units of the scene.
QFont sceneFont(const FontSettings &f, const QPainter &painter)
{
    QFont font(f.family);
    // Font sizes are laid out in the painter's logical units, so a size of P gives P·dpi/72 scene
    // millimetres; solving for size·25.4/72 mm gives P = size·25.4/dpi. At 96 dpi a 10 pt font
    // becomes about 2.65, drawn 3.53 mm high, which is 10 pt; the floor of 0.1 keeps a zero or
    // negative size valid.
    font.setPointSizeF(std::max(0.1, f.size * 25.4 / painter.device()->logicalDpiY()));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// A plain white rectangle per band, carrying the band's ElementRef so a click can be reported as
// that band.
class BandItem : public QGraphicsRectItem {
public:
    BandItem(ElementRef ref, double width, double height) : QGraphicsRectItem(0, 0, width, height), m_ref(std::move(ref))
    {
        setFlag(ItemIsSelectable);
        setBrush(Qt::white);
        setPen(QPen(QColor(0x9a, 0xa8, 0xb8), 0));
    }
    int type() const override { return BandType; }
    const ElementRef &ref() const { return m_ref; }

    // Qt's own selection outline is suppressed by clearing the selected state, and a dashed frame
    // is drawn instead; pen width 0 is cosmetic, one pixel at any zoom.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~QStyle::State_Selected;
        QGraphicsRectItem::paint(painter, &plain, widget);
        if (isSelected()) {
            painter->setPen(QPen(QColor(0x30, 0x70, 0xd0), 0, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(rect());
        }
    }

private:
    ElementRef m_ref;
};

} // namespace

// One object of a band: moved by dragging, resized by the handles shown
// while it is selected.
class ObjectItem : public QGraphicsItem {
public:
    // Holds a copy of the template object; its position is in band coordinates because
    // showTemplate makes it a child of the band item, and m_size starts at the object's own size.
    ObjectItem(DesignerCanvas &canvas, ElementRef ref, ReportObject object)
        : m_canvas(canvas), m_ref(std::move(ref)), m_object(std::move(object)), m_size(m_object.width, m_object.height)
    {
        setPos(m_object.x, m_object.y);
        setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
        setAcceptHoverEvents(true);
    }

    int type() const override { return ObjectType; }
    const ElementRef &ref() const { return m_ref; }
    // The object's own area, without the handles.
    QRectF frame() const { return QRectF(QPointF(0, 0), m_size); }
    // Where it now lies in its band, and whether that differs from the template.
    QRectF placed() const { return QRectF(pos(), m_size); }
    // Compared against the template position, so finishMove can tell which objects a group drag
    // actually displaced.
    bool moved() const { return pos() != QPointF(m_object.x, m_object.y); }

    QRectF boundingRect() const override
    {
        // The rect grows by the handle size so handles drawn half outside the frame are repainted;
        // normalized() covers a negative width or height.
        const double pad = handleSize();
        return frame().normalized().adjusted(-pad, -pad, pad, pad);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->save();
        paintObject(*painter);
        painter->restore();
        if (isSelected()) {
            painter->setPen(QPen(QColor(0x30, 0x70, 0xd0), 0));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(frame().normalized());
            painter->setBrush(QColor(0x30, 0x70, 0xd0));
            for (const QRectF &h : handles())
                painter->drawRect(h);
        }
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        // Plain moves are snapped here; during a resize m_edges is set and mouseMoveEvent already
        // passes snapped values to setPos.
        if (change == ItemPositionChange && m_edges == 0) {
            const QPointF p = value.toPointF();
            return QPointF(snap(p.x()), snap(p.y()));
        }
        if (change == ItemSelectedHasChanged)
            setZValue(value.toBool() ? 1 : 0); // its handles above the neighbours
        return QGraphicsItem::itemChange(change, value);
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override
    {
        // Edge cursors appear only on a selected object, the only one whose handles are drawn.
        const int edges = isSelected() ? edgesAt(event->pos()) : 0;
        setCursor(cursorFor(edges));
        QGraphicsItem::hoverMoveEvent(event);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        m_pressPos = pos();
        m_pressSize = m_size;
        m_pressScene = event->scenePos();
        // Only a left press on a handle of a selected object starts a resize; the event is then
        // accepted without calling the base so Qt does not begin moving the item too.
        m_edges = isSelected() && event->button() == Qt::LeftButton ? edgesAt(event->pos()) : 0;
        if (m_edges != 0) {
            event->accept();
            return;
        }
        QGraphicsItem::mousePressEvent(event);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (m_edges == 0) {
            QGraphicsItem::mouseMoveEvent(event);
            return;
        }
        // The delta is taken from the press point, and each dragged edge is snapped and clamped so
        // it never crosses the opposite one. With a 1 mm grid, an object at x 10 of width 20
        // dragged by its right handle +5.3 gets right = snap(35.3) = 35, width 25.
        const QPointF d = event->scenePos() - m_pressScene;
        double left = m_pressPos.x(), top = m_pressPos.y();
        double right = left + m_pressSize.width(), bottom = top + m_pressSize.height();
        if (m_edges & Left)
            left = std::min(snap(left + d.x()), right);
        if (m_edges & Right)
            right = std::max(snap(right + d.x()), left);
        if (m_edges & Top)
            top = std::min(snap(top + d.y()), bottom);
        if (m_edges & Bottom)
            bottom = std::max(snap(bottom + d.y()), top);
        // Must precede the size change because boundingRect depends on m_size.
        prepareGeometryChange();
        m_size = QSizeF(right - left, bottom - top);
        setPos(left, top);
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsItem::mouseReleaseEvent(event);
        // A resize is reported only when position or size really changed; any other release
        // collects every moved object, and a plain click finds none and emits nothing.
        const bool resizing = m_edges != 0;
        m_edges = 0;
        if (resizing) {
            if (pos() != m_pressPos || m_size != m_pressSize)
                m_canvas.finishDrag(m_ref, QRectF(pos(), m_size));
        } else {
            // the other selected objects moved along with this one
            m_canvas.finishMove();
        }
    }

private:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    double handleSize() const
    {
        // The first view's horizontal scale converts the fixed pixel size into scene millimetres,
        // keeping handles 7 px on screen; at zoom 1.5 the scale is about 5.67, so a handle is
        // about 1.23 mm.
        const double scale = scene() && !scene()->views().isEmpty() ? scene()->views().first()->transform().m11() : 1;
        return kHandlePx / std::max(0.01, scale);
    }

    std::vector<std::pair<int, QRectF>> handleEdges() const
    {
        const QRectF f = frame();
        const double s = handleSize();
        const double cx = f.center().x(), cy = f.center().y();
        auto at = [s](double x, double y) { return QRectF(x - s / 2, y - s / 2, s, s); };
        // Eight squares centred on the corners and edge midpoints, each tagged with the edge bits
        // it moves.
        return {{Left | Top, at(f.left(), f.top())},       {Top, at(cx, f.top())},
                {Right | Top, at(f.right(), f.top())},     {Right, at(f.right(), cy)},
                {Right | Bottom, at(f.right(), f.bottom())}, {Bottom, at(cx, f.bottom())},
                {Left | Bottom, at(f.left(), f.bottom())}, {Left, at(f.left(), cy)}};
    }

    std::vector<QRectF> handles() const
    {
        std::vector<QRectF> out;
        for (const auto &[edges, rect] : handleEdges())
            out.push_back(rect);
        return out;
    }

    int edgesAt(const QPointF &p) const
    {
        // The first handle containing the point wins, so on a tiny object where handles overlap
        // the earlier entries in handleEdges take precedence.
        for (const auto &[edges, rect] : handleEdges())
            if (rect.contains(p))
                return edges;
        return 0;
    }

    static QCursor cursorFor(int edges)
    {
        switch (edges) {
        case Left | Top:
        case Right | Bottom:
            return Qt::SizeFDiagCursor;
        case Right | Top:
        case Left | Bottom:
            return Qt::SizeBDiagCursor;
        case Left:
        case Right:
            return Qt::SizeHorCursor;
        case Top:
        case Bottom:
            return Qt::SizeVerCursor;
        default:
            // Zero edges, the body of the object, shows the move cursor.
            return Qt::SizeAllCursor;
        }
    }

    // Draws a design-time preview of each kind; only Text, Barcode text and Line use the object's
    // colour, black when none is valid.
    void paintObject(QPainter &p) const
    {
        const QRectF f = frame();
        const QColor color = m_object.color.isValid() ? m_object.color : QColor(Qt::black);
        const QPen guide(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine);
        switch (m_object.kind) {
        case ObjectKind::Text: {
            if (m_object.background.isValid())
                p.fillRect(f, m_object.background);
            p.setPen(guide);
            p.drawRect(f);
            p.setPen(QPen(color, m_object.borderWidth));
            // Each letter in the border string enables one side: l, t, r, b.
            if (m_object.border.contains(u'l'))
                p.drawLine(f.topLeft(), f.bottomLeft());
            if (m_object.border.contains(u't'))
                p.drawLine(f.topLeft(), f.topRight());
            if (m_object.border.contains(u'r'))
                p.drawLine(f.topRight(), f.bottomRight());
            if (m_object.border.contains(u'b'))
                p.drawLine(f.bottomLeft(), f.bottomRight());
            p.setFont(sceneFont(m_object.font, p));
            p.setPen(color);
            const Qt::Alignment h = m_object.align == HAlign::Left     ? Qt::AlignLeft
                                    : m_object.align == HAlign::Center ? Qt::AlignHCenter
                                                                       : Qt::AlignRight;
            const Qt::Alignment v = m_object.valign == VAlign::Top      ? Qt::AlignTop
                                    : m_object.valign == VAlign::Center ? Qt::AlignVCenter
                                                                        : Qt::AlignBottom;
            // Text is clipped to the frame and inset 0.5 mm from the sides, so overflow never
            // spills onto neighbours.
            p.setClipRect(f);
            p.drawText(f.adjusted(0.5, 0, -0.5, 0), int(h | v) | (m_object.wordWrap ? Qt::TextWordWrap : 0),
                       m_object.text);
            break;
        }
        case ObjectKind::Picture:
            // A picture is a placeholder with a cross and its file name; the image itself is not
            // loaded.
            p.fillRect(f, QColor(0xee, 0xf2, 0xf6));
            p.setPen(guide);
            p.drawRect(f);
            p.drawLine(f.topLeft(), f.bottomRight());
            p.drawLine(f.topRight(), f.bottomLeft());
            p.setPen(Qt::darkGray);
            p.setFont(sceneFont(FontSettings{}, p));
            p.drawText(f, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Imagem\n") + m_object.file);
            break;
        case ObjectKind::Barcode: {
            p.setPen(guide);
            p.drawRect(f);
            // The caption strip takes a third of the height, at most 3.5 mm, and none when
            // showText is off.
            const double textHeight = m_object.showText ? std::min(f.height() / 3, 3.5) : 0;
            double x = f.left();
            for (int i = 0; x < f.right(); ++i) {
                // Placeholder bars, not an encoding of the data: widths cycle through 0.3, 0.6,
                // 0.9, 0.3… mm by i·7 mod 3 (0, 1, 2, 0…), every even bar is filled, and the last
                // is cut at the frame's right edge.
                const double w = std::min(0.3 * (1 + (i * 7 % 3)), f.right() - x);
                if (i % 2 == 0)
                    p.fillRect(QRectF(x, f.top(), w, f.height() - textHeight), color);
                x += w;
            }
            if (m_object.showText) {
                p.setPen(color);
                p.setFont(sceneFont(m_object.font, p));
                p.drawText(QRectF(f.left(), f.bottom() - textHeight, f.width(), textHeight), Qt::AlignCenter,
                           m_object.data);
            }
            break;
        }
        case ObjectKind::Line:
            // A line runs from the top-left to the bottom-right corner of its frame; a negative
            // width is raised to 0, the cosmetic pen.
            p.setPen(QPen(color, std::max(0.0, m_object.lineWidth), Qt::SolidLine, Qt::FlatCap));
            p.drawLine(f.topLeft(), f.bottomRight());
            break;
        case ObjectKind::Rectangle:
            // A rectangle without a positive line width still shows the dotted guide so it can be
            // found and picked.
            p.setPen(m_object.lineWidth > 0 ? QPen(color, m_object.lineWidth) : guide);
            p.setBrush(m_object.background.isValid() ? QBrush(m_object.background) : QBrush(Qt::NoBrush));
            p.drawRect(f);
            break;
        }
    }

    DesignerCanvas &m_canvas;
    ElementRef m_ref;
    ReportObject m_object;
    QSizeF m_size;
    QPointF m_pressPos;
    QSizeF m_pressSize;
    QPointF m_pressScene;
    // Non-zero only between a press on a handle and its release; it switches itemChange and
    // mouseMoveEvent into resize handling.
    int m_edges = 0;
};

DesignerCanvas::DesignerCanvas(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("desenho"));
    setScene(new QGraphicsScene(this));
    scene()->setBackgroundBrush(QColor(0xdd, 0xe1, 0xe6));
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Dragging on empty space draws a rubber band that selects several objects, which a later drag
    // moves together.
    setDragMode(QGraphicsView::RubberBandDrag);
    setAcceptDrops(true);
    setZoom(1.5);
    connect(scene(), &QGraphicsScene::selectionChanged, this, &DesignerCanvas::announceSelection);
}

DesignerCanvas::~DesignerCanvas()
{
    // the scene goes after the canvas: its items' removal is no choice of the user
    scene()->disconnect(this);
}

void DesignerCanvas::setZoom(double zoom)
{
    m_zoom = zoom;
    // Scene units are millimetres, so the scale is pixels per millimetre at 96 dpi times the zoom:
    // zoom 1 gives about 3.78, the initial 1.5 about 5.67.
    const double k = zoom * kScreenDpi / 25.4;
    setTransform(QTransform::fromScale(k, k));
}

void DesignerCanvas::showTemplate(const Template &tpl, int page)
{
    // The previous flag value is restored afterwards rather than cleared, so a call nested inside
    // another guarded section keeps that section's blocking.
    const bool blocked = m_selecting;
    m_selecting = true;
    // clear() deletes every item, so the ref table has to be emptied with it.
    scene()->clear();
    m_items.clear();
    m_page = page;
    ElementRef pageRef;
    pageRef.page = page;
    // An unknown page leaves the scene empty.
    if (const PageTemplate *p = pageAt(tpl, pageRef)) {
        const double width = printableWidth(*p);
        double y = 0;
        QFont captionFont = font();
        captionFont.setPointSizeF(8);
        // Each band takes a 5 mm caption strip, its height (at least 1 mm) and a 2 mm gap. Bands
        // of 20 and 0 mm: caption at 0, band at 5, next y 27; caption at 27, band at 32 drawn 1 mm
        // high, y ends at 35, so the scene rect spans -5 to 40.
        for (const BandEntry &entry : printOrder(tpl, page)) {
            const Band &band = *bandAt(tpl, entry.ref);
            auto *caption = scene()->addSimpleText(entry.caption, captionFont);
            // The caption stays 8 pt on screen at any zoom, since it ignores the view's millimetre
            // scaling.
            caption->setFlag(QGraphicsItem::ItemIgnoresTransformations);
            caption->setBrush(QColor(0x40, 0x48, 0x58));
            caption->setPos(0, y);
            y += kCaptionMm;
            auto *bandItem = new BandItem(entry.ref, width, std::max(band.height, kMinBandMm));
            bandItem->setPos(0, y);
            scene()->addItem(bandItem);
            m_items.emplace_back(entry.ref, bandItem);
            for (int o = 0; o < int(band.objects.size()); ++o) {
                ElementRef ref = entry.ref;
                // An object's ref is its band's ref with the object's index in the band's list.
                ref.object = o;
                auto *item = new ObjectItem(*this, ref, band.objects[size_t(o)]);
                item->setParentItem(bandItem);
                m_items.emplace_back(ref, item);
            }
            y += std::max(band.height, kMinBandMm) + kBandGapMm;
        }
        setSceneRect(QRectF(-5, -5, width + 10, y + 10));
    }
    m_selecting = blocked;
}

QGraphicsItem *DesignerCanvas::itemOf(const ElementRef &ref) const
{
    // Linear search; returns null for a ref not on the shown page.
    for (const auto &[r, item] : m_items)
        if (r == ref)
            return item;
    return nullptr;
}

void DesignerCanvas::select(const ElementRef &ref)
{
    // Programmatic selection never emits selected; the view scrolls with a 20 px margin so the
    // item is visible.
    const bool blocked = m_selecting;
    m_selecting = true;
    scene()->clearSelection();
    if (QGraphicsItem *item = itemOf(ref)) {
        item->setSelected(true);
        ensureVisible(item, 20, 20);
    }
    m_selecting = blocked;
}

void DesignerCanvas::addToSelection(const ElementRef &ref)
{
    const bool blocked = m_selecting;
    m_selecting = true;
    if (QGraphicsItem *item = itemOf(ref))
        item->setSelected(true);
    m_selecting = blocked;
}

// Only objects are returned, bands left out, in m_items order: band by band, then by index within
// each band.
std::vector<ElementRef> DesignerCanvas::selectedObjects() const
{
    std::vector<ElementRef> refs;
    for (const auto &[ref, item] : m_items)
        if (item->isSelected() && item->type() == ObjectType)
            refs.push_back(ref);
    return refs;
}

QRectF DesignerCanvas::sceneRectOf(const ElementRef &ref) const
{
    QGraphicsItem *item = itemOf(ref);
    if (!item)
        return {};
    // An object's rect is its frame without the handle padding; a band uses its own bounding rect.
    if (item->type() == ObjectType)
        return item->mapRectToScene(static_cast<ObjectItem *>(item)->frame());
    return item->sceneBoundingRect();
}

void DesignerCanvas::announceSelection()
{
    if (m_selecting)
        return;
    const QList<QGraphicsItem *> items = scene()->selectedItems();
    // Only a single selected item is announced; an empty or multiple selection emits nothing.
    if (items.size() != 1)
        return;
    if (items.front()->type() == ObjectType)
        Q_EMIT selected(static_cast<ObjectItem *>(items.front())->ref());
    else if (items.front()->type() == BandType)
        Q_EMIT selected(static_cast<BandItem *>(items.front())->ref());
}

QGraphicsItem *DesignerCanvas::bandUnder(const QPoint &viewPoint) const
{
    const QPointF p = mapToScene(viewPoint);
    // Only band rectangles are tested, so a point over an object part that sticks out of its band
    // finds no band.
    for (const auto &[ref, item] : m_items)
        if (item->type() == BandType && item->sceneBoundingRect().contains(p))
            return item;
    return nullptr;
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kFieldMime))) {
        // a field is copied, never taken out of the field list
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        QGraphicsView::dragEnterEvent(event);
    }
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kFieldMime))) {
        QGraphicsView::dragMoveEvent(event);
        return;
    }
    // only a band takes a field
    if (bandUnder(event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DesignerCanvas::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kFieldMime))) {
        QGraphicsView::dropEvent(event);
        return;
    }
    QGraphicsItem *band = bandUnder(event->position().toPoint());
    // The payload is UTF-8 text of exactly two lines, the second non-empty; both lines are passed
    // on as the field's two parts.
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(QLatin1String(kFieldMime))).split(u'\n');
    if (!band || parts.size() != 2 || parts[1].isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QPointF at = band->mapFromScene(mapToScene(event->position().toPoint()));
    const ElementRef ref = static_cast<BandItem *>(band)->ref();
    // The drop point is turned into band coordinates, snapped and kept non-negative; with a 1 mm
    // grid, a band-local point (12.4, -0.3) becomes (12, 0).
    const QPointF snapped(std::max(0.0, snap(at.x())), std::max(0.0, snap(at.y())));
    // after the drop: inserting redraws the scene
    QTimer::singleShot(0, this, [this, ref, snapped, parts] { Q_EMIT fieldDropped(ref, snapped, parts[0], parts[1]); });
}

void DesignerCanvas::finishMove()
{
    // Every object away from its template position is collected, selected or not.
    std::vector<std::pair<ElementRef, QRectF>> moves;
    for (const auto &[ref, item] : m_items)
        if (item->type() == ObjectType && static_cast<ObjectItem *>(item)->moved())
            moves.emplace_back(ref, static_cast<ObjectItem *>(item)->placed());
    // A single move goes out as geometryEdited, several as one objectsMoved, and none emit
    // nothing; the list is captured by value because the timer fires after this returns.
    if (moves.size() == 1)
        finishDrag(moves.front().first, moves.front().second);
    else if (!moves.empty())
        QTimer::singleShot(0, this, [this, moves] { Q_EMIT objectsMoved(moves); });
}

void DesignerCanvas::finishDrag(const ElementRef &ref, const QRectF &rect)
{
    // after the mouse event: applying the change redraws the scene
    QTimer::singleShot(0, this, [this, ref, rect] { Q_EMIT geometryEdited(ref, rect); });
}

} // namespace qv::ui
