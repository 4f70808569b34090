#pragma once
// One line of a report's text as it is both measured and drawn, so that what was measured is
// what prints. A tab stands as a blank: a tab stop would carry the text past its cell. The line
// goes out in runs, each drawn on its own, and is as wide as they are together.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QVarLengthArray>

class QPainter;

namespace report
{

class DrawnLine
{
public:
    DrawnLine(const QString &line, const QFont &font, const QFontMetricsF &metrics);
    double width() const;
    // Draws the line with its left end at the baseline's point.
    void draw(QPainter &p, QPointF baseline) const;

private:
    struct Run {
        QString text;
        double x = 0; // from the line's left end
    };
    QVarLengthArray<Run, 2> m_runs;
    const QFontMetricsF &m_metrics;
    // Drawing needs only the runs before the last measured.
    mutable double m_width = -1;
};

// The text as the report shows it: a tab as a blank.
QString shownText(QString text);
// A line without the blanks it ends in (of any width, an ideographic one too): they print
// nothing, and counted in its width they would push a line that fits past its cell's edge or
// set it off-centre.
QString withoutTrailingBlanks(QString line);

} // namespace report
