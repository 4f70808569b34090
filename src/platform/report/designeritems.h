#pragma once
// The designer's scene: each band under its caption strip, the objects on it moved and sized
// with the mouse, and the view that takes dropped fields and the arrow and Delete keys.

#include "platform/report/engine.h"

#include <QGraphicsRectItem>
#include <QGraphicsView>

namespace report
{

class DesignerWindow;

// What the field list drags: the link and the field, a line each.
inline constexpr char FieldMime[] = "application/x-report-field";
// Height of the caption strip above each band, and the grid objects snap to.
inline constexpr double StripMM = 5;
inline constexpr double SnapMM = 0.5;

double dotsToMm(double dots);
double snap(double mm);

class BandItem : public QGraphicsRectItem
{
public:
    BandItem(DesignerWindow *w, int band, const QRectF &rect);
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override;

private:
    bool nearBottom(QPointF pos) const;

    DesignerWindow *m_w;
    int m_band;
    bool m_sizing = false;
};

class ObjectItem : public QGraphicsItem
{
public:
    ObjectItem(DesignerWindow *w, int band, int object);
    QRectF boundingRect() const override;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override;

private:
    const ReportObject &obj() const;
    bool nearCorner(QPointF pos) const;

    DesignerWindow *m_w;
    int m_band;
    int m_object;
    QRectF m_rect;
    bool m_sizing = false;
    bool m_changed = false;
    QPointF m_start, m_startPos;
    QSizeF m_startSize;
};

class DesignerView : public QGraphicsView
{
public:
    DesignerView(DesignerWindow *w, QGraphicsScene *scene);

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    DesignerWindow *m_w;
};

} // namespace report
