/*
 * Paints a label whose preferred width is fixed when it is built. paintEvent shortens the text
 * through fit::shown and, when the text was shortened, sets the full text as the tool tip.
 */
#include "platform/widgets/elidedlabel.h"

#include "platform/decimal/figure.h"
#include "platform/widgets/figurefit.h"

#include <QPainter>

ElidedLabel::ElidedLabel(int width, QWidget *parent) : QLabel(parent), m_width(width)
{
    setMaximumWidth(width);
}

QSize ElidedLabel::sizeHint() const
{
    return {m_width, QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // The narrowest size holds one "…" plus the frame on both sides and two pixels.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2 * frameWidth() + 2,
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fit::shown(font(), text(), decimal::isFigure(text()), area.width());
    painter.drawText(area, int(alignment()), shown);
    // What had to be shortened can still be read whole.
    setToolTip(shown == text() ? QString() : text());
}
