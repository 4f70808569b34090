#include "platform/widgets/figurefit.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace fit
{

namespace
{
// Wider than any screen: a line is never wrapped, only measured.
constexpr qreal Unbounded = 1 << 20;
} // namespace

// Laid out as the item views' style lays out a cell's text: one line to each line break.
qreal advance(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(Unbounded);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

QString shown(const QFont &font, const QString &label, const QString &figure, const QString &suffix,
              qreal width)
{
    const QString whole = label + figure + suffix;
    if (advance(font, whole) <= width)
        return whole;
    const QFontMetricsF metrics(font);
    if (figure.isEmpty())
        return metrics.elidedText(whole, Qt::ElideRight, width);
    const qreal room = width - advance(font, figure + suffix);
    if (room >= 0) {
        QString head = metrics.elidedText(label, Qt::ElideRight, room);
        if (advance(font, head) > room)
            head.clear();
        return head + figure + suffix;
    }
    // As a spreadsheet marks a number too wide for its column.
    qsizetype count = qsizetype(width / std::max(1.0, metrics.horizontalAdvance(QLatin1Char('#'))));
    while (count > 0 && advance(font, QString(count, QLatin1Char('#'))) > width)
        --count;
    return QString(std::max<qsizetype>(0, count), QLatin1Char('#'));
}

QString shown(const QFont &font, const QString &text, bool figure, qreal width)
{
    return figure ? shown(font, {}, text, {}, width) : shown(font, text, {}, {}, width);
}

} // namespace fit
