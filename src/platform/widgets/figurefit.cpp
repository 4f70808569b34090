#include "platform/widgets/figurefit.h"

#include "platform/decimal/figure.h"

#include <algorithm>

namespace fit
{

QString shown(const QFontMetrics &metrics, const QString &label, const QString &figure, const QString &suffix,
              int width)
{
    const QString whole = label + figure + suffix;
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    if (figure.isEmpty())
        return metrics.elidedText(whole, Qt::ElideRight, width);
    const int room = width - metrics.horizontalAdvance(figure + suffix);
    if (room >= 0) {
        QString head = metrics.elidedText(label, Qt::ElideRight, room);
        if (metrics.horizontalAdvance(head) > room)
            head.clear();
        return head + figure + suffix;
    }
    // As a spreadsheet marks a number too wide for its column.
    int count = width / std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
    while (count > 0 && metrics.horizontalAdvance(QString(count, QLatin1Char('#'))) > width)
        --count;
    return QString(std::max(0, count), QLatin1Char('#'));
}

QString shown(const QFontMetrics &metrics, const QString &text, int width)
{
    return decimal::isFigure(text) ? shown(metrics, {}, text, {}, width)
                                   : shown(metrics, text, {}, {}, width);
}

} // namespace fit
