/*
 * Draws the product banner: a diagonal two-colour gradient filling the requested size, with the
 * product title centred on it in bold white 16-point text.
 */
#include "app/brand.h"

#include <QLinearGradient>
#include <QPainter>

QPixmap ProductBanner(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    p.fillRect(pixmap.rect(), g);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPointSize(16);
    font.setBold(true);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, kProductTitle);
    return pixmap;
}
