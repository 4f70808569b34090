#pragma once
// Measures the texts of a report as preparation lays them out: in the layout's fonts, each
// font's metrics made once, and each text measured once.

#include "platform/report/engine.h"

#include <QFontMetricsF>
#include <unordered_map>

namespace report
{

// The type a one-line text keeps to its cell in.
struct Fit {
    FontSpec font;
    double width = -1; // of a one-line text; negative when not measured
};

class TextMeasure
{
public:
    const QFontMetricsF &metrics(const FontSpec &f) { return measureIn(f).metrics; }
    // The width of a line as it is drawn.
    double advance(const FontSpec &f, const QString &text);
    // A text kept to one line shrinks until it fits its cell instead of running over the cells
    // beside it.
    Fit fitted(const ReportObject &o, const QString &text);
    // The height of a text that grows its memo, as printing breaks it; advance: the width of a
    // text of one line, filled in when it was measured.
    double height(const ReportObject &o, const QString &text, double &advance);
    // The lines text breaks into in the memo's type, room wide.
    QList<TextLine> breakLines(const ReportObject &o, const QString &text, double room);
    // The width a memo's text has within its padding.
    static double room(const ReportObject &o);

private:
    // A font's metrics, and the widths of the texts measured in it so far.
    struct Measure {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };
    struct FontHash {
        size_t operator()(const FontSpec &f) const { return qHash(f); }
    };
    Measure &measureIn(const FontSpec &f);
    double oneLine(const FontSpec &f);

    // Node-based: references to the metrics stay valid while more fonts come.
    std::unordered_map<FontSpec, Measure, FontHash> m_metrics;
    QHash<FontSpec, double> m_oneLine;
};

} // namespace report
