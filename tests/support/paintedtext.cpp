/*
 * Renders a widget into a paint device whose engine records, instead of drawing, each text item
 * with the box it covers. paintedLines can then merge pieces that lie end to end on one line. The
 * device reports the widget's size and a fixed 96 dpi, so the widget lays out as on an ordinary
 * screen. The engine collects PaintedText entries in paint order, and paintedLines folds them into
 * lines in that order.
 */
#include "paintedtext.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>

namespace
{

// Keeps every text item drawn and draws nothing.
class TextEngine : public QPaintEngine
{
public:
    TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    Type type() const override { return QPaintEngine::User; }
    // The box starts at the baseline point less the ascent and spans the item's advance width and
    // the font's full height. It is mapped through the painter's combined transform, so text
    // painted by children lands in the rendered widget's coordinates.
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QFontMetricsF metrics(item.font());
        const QRectF box(at.x(), at.y() - metrics.ascent(), item.width(), metrics.height());
        texts.append({item.text(), painter()->combinedTransform().mapRect(box)});
    }
    QList<PaintedText> texts;
};

class TextDevice : public QPaintDevice
{
public:
    explicit TextDevice(QSize size) : m_size(size) {}
    // This method is const, which is why the engine is mutable. The painter fetches the engine
    // through this call, so every drawTextItem lands in m_engine.texts.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<PaintedText> texts() const { return m_engine.texts; }

protected:
    // Fixed values of 96 dpi, 32-bit depth and a pixel ratio of 1 make fonts measure the same on
    // any machine running the tests.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    mutable TextEngine m_engine;
};

} // namespace

QList<PaintedText> paintedTexts(QWidget *widget)
{
    TextDevice device(widget->size());
    widget->render(&device);
    return device.texts();
}

QStringList paintedLines(QWidget *widget)
{
    QList<PaintedText> lines;
    for (const PaintedText &piece : paintedTexts(widget)) {
        // A piece continues a line when their vertical centres are within 2 units and the piece
        // starts within 2 units of the line's right edge. For example, a Latin run starting at
        // x=100 joins a Chinese run ending at x=99 that has the same centre.
        const auto follows = [&](const PaintedText &line) {
            return qAbs(line.box.center().y() - piece.box.center().y()) <= 2 &&
                   qAbs(piece.box.left() - line.box.right()) <= 2;
        };
        const auto line = std::find_if(lines.begin(), lines.end(), follows);
        if (line == lines.end()) {
            lines.append(piece);
        } else {
            line->text += piece.text;
            // Growing the box to the union moves its right edge, so the next piece is compared
            // with the end of what has been joined so far. A piece drawn before the piece to its
            // left starts its own entry.
            line->box |= piece.box;
        }
    }
    QStringList texts;
    for (const PaintedText &line : std::as_const(lines))
        texts << line.text;
    return texts;
}
