/*
 * Scene items that draw a template's bands and objects in dots and let the mouse move and size
 * them. Each item holds only a band index and an object index, and it reads the template through
 * the designer window at every paint. A drag changes only the item's own geometry. On release the
 * result is converted to millimetres, snapped, and posted with a queued call to the window, which
 * records it as an undo step. The view turns dropped fields into addField and turns arrow and
 * Delete keys into nudge and remove calls on the current selection.
 */
#include "platform/report/designeritems.h"

#include "platform/report/designer.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

namespace report
{

namespace
{

// How near to an edge the mouse sizes rather than moves, in view pixels.
const double GripPixels = 6;

// Converts each coordinate of a millimetre rectangle to scene dots on its own.
QRectF mmRect(const QRectF &r)
{
    return QRectF(mmToDots(r.x()), mmToDots(r.y()), mmToDots(r.width()), mmToDots(r.height()));
}

// Lookup table for bandCaption. A kind missing from it gets an empty caption.
const std::pair<BandKind, const char *> BandCaptions[] = {
    {BandKind::ReportTitle, "报表标题"},  {BandKind::PageHeader, "页眉"},
    {BandKind::ColumnHeader, "栏标题"},   {BandKind::MasterData, "主数据"},
    {BandKind::DetailHeader, "明细标题"}, {BandKind::DetailData, "明细数据"},
    {BandKind::PageFooter, "页脚"},       {BandKind::ReportSummary, "报表合计"},
};

// Turns the grip distance from view pixels into scene dots by dividing by the first view's
// horizontal scale, so at scale 2 a 6 pixel grip is 3 dots. A scene with no view counts as scale
// 1. The 0.01 floor keeps a zero scale from dividing by zero. The item must already be in a scene.
double gripDots(const QGraphicsItem *item)
{
    const QList<QGraphicsView *> views = item->scene()->views();
    const double scale = views.isEmpty() ? 1 : views.first()->transform().m11();
    return GripPixels / std::max(scale, 0.01);
}

} // namespace

// One inch of dots, DotsPerInch of them, gives 25.4 mm.
double dotsToMm(double dots)
{
    return dots / DotsPerInch * 25.4;
}

// Rounds to the nearest SnapMM step, with halves rounded away from zero: 3.24 gives 6.48, then 6,
// then 3.0; 3.25 gives 6.5, then 7, then 3.5.
double snap(double mm)
{
    return std::round(mm / SnapMM) * SnapMM;
}

QString bandCaption(BandKind kind)
{
    for (const auto &[k, caption] : BandCaptions)
        if (k == kind)
            return QString::fromUtf8(caption);
    return {};
}

BandItem::BandItem(DesignerWindow *w, int band, const QRectF &rect)
    : QGraphicsRectItem(rect), m_w(w), m_band(band)
{
    setAcceptHoverEvents(true);
    // Bands sit below objects (z 1), so a press over an object reaches the object first.
    setZValue(0);
}

void BandItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const Band &b = m_w->templ().bands.at(m_band);
    const QRectF r = rect();
    const double strip = mmToDots(StripMM);
    // The caption strip is drawn just above the band rectangle, outside rect().
    const QRectF caption(r.left(), r.top() - strip, r.width(), strip);
    const bool selected = m_w->selectedBand() == m_band;
    p->fillRect(caption, selected ? QColor(0xc8, 0xdc, 0xf0) : QColor(0xe6, 0xe6, 0xe6));
    QFont f = layoutFont(FontSpec{});
    f.setPixelSize(int(strip * 0.6));
    p->setFont(f);
    p->setPen(Qt::black);
    QString text = bandCaption(b.kind);
    if (!b.dataset.isEmpty())
        text += QStringLiteral("：") + b.dataset;
    p->drawText(caption.adjusted(strip / 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    p->fillRect(r, Qt::white);
    p->setPen(QPen(QColor(0x90, 0x90, 0x90), 0, Qt::DashLine));
    p->drawRect(r);
}

// The check is in item coordinates and uses the same zoom-corrected tolerance as the object grips.
bool BandItem::nearBottom(QPointF pos) const
{
    return std::abs(pos.y() - rect().bottom()) <= gripDots(this);
}

void BandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *e)
{
    setCursor(nearBottom(e->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    // Whether this press sizes the band is fixed here; moving away from the edge during the drag
    // does not change it.
    m_sizing = nearBottom(e->pos());
    m_w->select(m_band);
    e->accept();
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    if (!m_sizing)
        return;
    QRectF r = rect();
    // No band can be taller than a page holds.
    const double most = std::max(mmToDots(1), mmToDots(m_w->templ().printableHeight()));
    // The bottom stays between 1 mm below the top and one printable page height below it. Only the
    // item is changed until release.
    r.setBottom(std::clamp(e->pos().y(), r.top() + mmToDots(1), r.top() + most));
    prepareGeometryChange();
    setRect(r);
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (!m_sizing)
        return;
    m_sizing = false;
    // The height is snapped before it is sent, so the rebuilt band lands on the 0.5 mm grid.
    const double mm = snap(dotsToMm(rect().height()));
    // Queued, so the edit and the rebuild it triggers run after this handler has returned.
    QMetaObject::invokeMethod(
        m_w, [w = m_w, band = m_band, mm] { w->setBandHeight(band, mm); }, Qt::QueuedConnection);
}

ObjectItem::ObjectItem(DesignerWindow *w, int band, int object) : m_w(w), m_band(band), m_object(object)
{
    const ReportObject &o = obj();
    // m_rect starts at the item origin and has the object's size. Moving changes pos() and sizing
    // changes m_rect, so neither disturbs the other.
    m_rect = QRectF(QPointF(), mmRect(o.rect).size());
    setPos(m_w->bandRect(band).topLeft() + mmRect(o.rect).topLeft());
    setAcceptHoverEvents(true);
    setZValue(1);
}

QRectF ObjectItem::boundingRect() const
{
    const double g = gripDots(this);
    // Widened by the grip on every side so the selection handle, which reaches g past the
    // bottom-right corner, is repainted and can be hit.
    return m_rect.normalized().adjusted(-g, -g, g, g);
}

void ObjectItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const ReportObject &o = obj();
    const QRectF r = m_rect;
    p->setRenderHint(QPainter::Antialiasing);
    // Pen is at least one dot wide, so very thin lines still show.
    QPen pen(Qt::black, std::max(1.0, mmToDots(o.lineWidth)));
    switch (o.kind) {
    case ObjectKind::Memo: {
        const QFont f = layoutFont(o.font);
        p->setFont(f);
        p->setPen(Qt::black);
        int flags = int(o.align);
        if (o.wordWrap)
            flags |= Qt::TextWordWrap;
        // The text is inset 0.5 mm on the left and right. Word wrap is added to the object's own
        // alignment flags.
        p->drawText(r.adjusted(mmToDots(0.5), 0, -mmToDots(0.5), 0), flags, o.text);
        break;
    }
    case ObjectKind::Line:
        p->setPen(pen);
        // The line runs corner to corner, so a height of 0 gives a horizontal line and a width of
        // 0 a vertical one.
        p->drawLine(r.topLeft(), r.bottomRight());
        break;
    case ObjectKind::Rect:
        p->setPen(pen);
        p->drawRect(r);
        break;
    case ObjectKind::Picture: {
        const QImage &image = m_w->picture(o.picture);
        if (!image.isNull())
            p->drawImage(r, image);
        else {
            p->setPen(QPen(Qt::gray, 0, Qt::DashLine));
            p->drawRect(r);
            p->drawText(r, Qt::AlignCenter, QStringLiteral("图片"));
        }
        break;
    }
    }
    // Lines and rectangles already draw their own outline. Every other kind draws one frame side
    // for each set bit, and an unframed memo gets a dotted guide so an empty memo can still be
    // seen.
    if (o.kind != ObjectKind::Line && o.kind != ObjectKind::Rect) {
        if (o.frame) {
            p->setPen(pen);
            if (o.frame & FrameLeft)
                p->drawLine(r.topLeft(), r.bottomLeft());
            if (o.frame & FrameTop)
                p->drawLine(r.topLeft(), r.topRight());
            if (o.frame & FrameRight)
                p->drawLine(r.topRight(), r.bottomRight());
            if (o.frame & FrameBottom)
                p->drawLine(r.bottomLeft(), r.bottomRight());
        } else if (o.kind == ObjectKind::Memo) {
            p->setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine));
            p->drawRect(r);
        }
    }
    if (m_w->selectedBand() == m_band && m_w->selectedObject() == m_object) {
        p->setPen(QPen(QColor(0x20, 0x60, 0xc0), 0, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.normalized());
        const double g = gripDots(this);
        // The square handle is 2g wide and centred on the bottom-right corner, where nearCorner
        // looks.
        p->fillRect(QRectF(r.bottomRight() - QPointF(g, g), QSizeF(2 * g, 2 * g)), QColor(0x20, 0x60, 0xc0));
    }
}

const ReportObject &ObjectItem::obj() const
{
    return m_w->templ().bands.at(m_band).objects.at(m_object);
}

bool ObjectItem::nearCorner(QPointF pos) const
{
    // 1.5 times the grip in both axes, so the corner is easier to catch than a band's bottom edge.
    const double g = gripDots(this) * 1.5;
    return std::abs(pos.x() - m_rect.right()) <= g && std::abs(pos.y() - m_rect.bottom()) <= g;
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *e)
{
    setCursor(nearCorner(e->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
}

void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    m_w->select(m_band, m_object);
    m_sizing = nearCorner(e->pos());
    m_start = e->scenePos();
    m_startPos = pos();
    m_startSize = m_rect.size();
    // A press with no move leaves m_changed false, and the release then records no edit.
    m_changed = false;
    e->accept();
}

void ObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    // Measured from the press point and not from the previous event, so rounding cannot add up
    // over a drag.
    const QPointF d = e->scenePos() - m_start;
    m_changed = true;
    if (m_sizing) {
        prepareGeometryChange();
        // Width may shrink to 0. Height stops at 1 mm except for lines, where 0 makes them
        // horizontal.
        m_rect.setSize(QSizeF(std::max(0.0, m_startSize.width() + d.x()),
                              obj().kind == ObjectKind::Line
                                  ? std::max(0.0, m_startSize.height() + d.y())
                                  : std::max(mmToDots(1), m_startSize.height() + d.y())));
    } else {
        setPos(m_startPos + d);
    }
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (!m_changed)
        return;
    const QPointF origin = m_w->bandRect(m_band).topLeft();
    // Position is taken relative to the band's top-left. It is not clamped, so a drag past the
    // band edge gives negative or overflowing millimetres.
    const QPointF at = pos() - origin;
    const QRectF mm(snap(dotsToMm(at.x())), snap(dotsToMm(at.y())), snap(dotsToMm(m_rect.width())),
                    snap(dotsToMm(m_rect.height())));
    QMetaObject::invokeMethod(
        m_w, [w = m_w, band = m_band, object = m_object, mm] { w->setObjectRect(band, object, mm); },
        Qt::QueuedConnection);
}

DesignerView::DesignerView(DesignerWindow *w, QGraphicsScene *scene) : QGraphicsView(scene, w), m_w(w)
{
    setObjectName(QStringLiteral("DesignView"));
    setAcceptDrops(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundBrush(palette().color(QPalette::Dark));
    setRenderHint(QPainter::Antialiasing);
    // One scene inch (DotsPerInch dots) is shown as one logical screen inch of pixels.
    const double s = logicalDpiX() / DotsPerInch;
    setTransform(QTransform::fromScale(s, s));
}

void DesignerView::dragEnterEvent(QDragEnterEvent *e)
{
    // Only the field list's format is accepted; any other drag is left unaccepted.
    if (e->mimeData()->hasFormat(QLatin1String(FieldMime)))
        e->acceptProposedAction();
}

void DesignerView::dragMoveEvent(QDragMoveEvent *e)
{
    // Accepted only over a band, so the cursor shows where a drop would be refused.
    if (m_w->bandAt(mapToScene(e->position().toPoint())).first >= 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignerView::dropEvent(QDropEvent *e)
{
    const auto [band, at] = m_w->bandAt(mapToScene(e->position().toPoint()));
    const QStringList f =
        QString::fromUtf8(e->mimeData()->data(QLatin1String(FieldMime))).split(QLatin1Char('\n'));
    // The payload must split into exactly two lines, link then field; anything else, or a drop
    // outside every band, is ignored.
    if (band < 0 || f.size() != 2)
        return;
    e->acceptProposedAction();
    m_w->addField(f[0], f[1], band, at);
}

void DesignerView::keyPressEvent(QKeyEvent *e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // Ctrl gives a fine step of SnapMM, otherwise 1 mm. Shift makes nudge resize instead of move.
    const double step = e->modifiers() & Qt::ControlModifier ? SnapMM : 1;
    switch (e->key()) {
    case Qt::Key_Left:
        m_w->nudge(-step, 0, shift);
        return;
    case Qt::Key_Right:
        m_w->nudge(step, 0, shift);
        return;
    case Qt::Key_Up:
        m_w->nudge(0, -step, shift);
        return;
    case Qt::Key_Down:
        m_w->nudge(0, step, shift);
        return;
    case Qt::Key_Delete:
        // Delete removes the selected object if there is one, otherwise the selected band.
        if (m_w->selectedObject() >= 0)
            m_w->removeObject();
        else if (m_w->selectedBand() >= 0)
            m_w->removeBand();
        return;
    default:
        // Other keys go to the base view, which keeps its scrolling keys.
        QGraphicsView::keyPressEvent(e);
    }
}

} // namespace report
