#include "platform/report/textmeasure.h"

#include "platform/report/drawnline.h"

#include <QTextLayout>
#include <cmath>

namespace report
{

namespace
{
constexpr qsizetype MaxWidths = 50000;
} // namespace

TextMeasure::Measure &TextMeasure::measureIn(const FontSpec &f)
{
    auto it = m_metrics.find(f);
    if (it == m_metrics.end()) {
        const QFont font = layoutFont(f);
        it = m_metrics.emplace(f, Measure{font, QFontMetricsF(font), {}}).first;
    }
    return it->second;
}

// A list repeats the same few values (states, categories, partners) row after row: each is
// measured once. The widths are let go now and then, so that the unique texts of a long report
// do not pile up.
double TextMeasure::advance(const FontSpec &f, const QString &text)
{
    Measure &m = measureIn(f);
    if (auto it = m.widths.constFind(text); it != m.widths.cend())
        return *it;
    if (m.widths.size() >= MaxWidths)
        m.widths.clear();
    const double width = DrawnLine(text, m.font, m.metrics).width();
    m.widths.insert(text, width);
    return width;
}

double TextMeasure::oneLine(const FontSpec &f)
{
    auto it = m_oneLine.constFind(f);
    if (it == m_oneLine.cend())
        it = m_oneLine.insert(
            f,
            metrics(f).boundingRect(QRectF(0, 0, 1e6, 1e7), Qt::TextWordWrap, QStringLiteral("国")).height());
    return *it;
}

double TextMeasure::room(const ReportObject &o)
{
    return std::max(mmToDots(o.rect.width()) - 2 * MemoPad, 1.0);
}

Fit TextMeasure::fitted(const ReportObject &o, const QString &text)
{
    if (text.isEmpty())
        return {o.font};
    const double room = mmToDots(o.rect.width()) - 2 * MemoPad;
    auto widest = [&](const FontSpec &f) {
        if (!text.contains(QLatin1Char('\n')))
            return advance(f, text);
        double w = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            w = std::max(w, advance(f, line));
        return w;
    };
    const bool oneLine = !text.contains(QLatin1Char('\n'));
    const double width = widest(o.font);
    if (width <= room)
        return {o.font, oneLine ? width : -1};
    // Sizes go in tenths of a point, the steps a layout font can take.
    FontSpec f = o.font;
    int tenths = std::max(1, int(std::floor(o.font.size * std::max(room, 0.0) / width * 10)));
    f.size = tenths / 10.0;
    double fittedWidth = widest(f);
    while (tenths > 1 && fittedWidth > room) {
        f.size = --tenths / 10.0;
        fittedWidth = widest(f);
    }
    return {f, oneLine ? fittedWidth : -1};
}

QList<TextLine> TextMeasure::breakLines(const ReportObject &o, const QString &text, double room)
{
    const bool aligned = o.align & (Qt::AlignRight | Qt::AlignHCenter);
    const Measure &m = measureIn(o.font);
    QList<TextLine> lines;
    qsizetype start = 0;
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(shownText(para), m.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(room);
            const QString line = withoutTrailingBlanks(para.mid(l.textStart(), l.textLength()));
            lines.append({int(start + l.textStart()), int(line.size()),
                          aligned ? float(DrawnLine(line, m.font, m.metrics).width()) : -1.0f});
        }
        layout.endLayout();
        start += para.size() + 1;
    }
    return lines;
}

double TextMeasure::height(const ReportObject &o, const QString &text, double &advance)
{
    const double w = room(o);
    if (!text.isEmpty() && !text.contains(QLatin1Char('\n')))
        advance = this->advance(o.font, text);
    // A text that fits on one line needs no layout to know its height.
    if (advance >= 0 && advance <= w)
        return oneLine(o.font);
    const QFontMetricsF &fm = metrics(o.font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), int(o.align) | Qt::TextWordWrap, shownText(text));
    if (r.width() <= w + 0.5)
        return r.height();
    // A word wider than the memo: printing breaks it, so it takes more lines.
    QStringList lines;
    for (const TextLine &l : breakLines(o, text, w))
        lines.append(text.mid(l.start, l.length));
    return fm.boundingRect(QRectF(0, 0, 1e6, 1e7), 0, shownText(lines.join(QLatin1Char('\n')))).height();
}

} // namespace report
