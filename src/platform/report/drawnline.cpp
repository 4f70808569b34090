#include "platform/report/drawnline.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <limits>

namespace report
{

namespace
{

// Beside a Latin, Greek or Cyrillic letter in one run, the CJK fonts shape a digit with a glyph
// their character map does not reach, and the PDF writer's text map leaves such a glyph out: the
// digit prints but cannot be read, searched or copied. Letters of those scripts and what is not
// go out as runs of their own.
bool latin(QChar c)
{
    switch (c.script()) {
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return true;
    default:
        return false;
    }
}

bool rightToLeft(const QString &line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        char32_t c = line[i].unicode();
        if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(line[i], line[i + 1]);
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

struct Piece {
    qsizetype start = 0;
    qsizetype length = 0;
    double left = 0; // where the line's layout sets it
};

// Pieces of a line without right-to-left text, in their order: a new one where a cluster of
// another kind begins, never inside a cluster, so a letter keeps its accent.
QVarLengthArray<Piece, 2> leftToRightPieces(const QString &line)
{
    QVarLengthArray<Piece, 2> pieces{{0, line.size(), 0}};
    if (line.isEmpty())
        return pieces;
    const bool mixed =
        std::any_of(line.begin(), line.end(), [&](QChar c) { return latin(c) != latin(line[0]); });
    if (!mixed)
        return pieces;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, line);
    bool kind = latin(line[0]);
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (latin(line[i]) == kind)
            continue;
        clusters.setPosition(i);
        if (!clusters.isAtBoundary())
            continue;
        pieces.back().length = i - pieces.back().start;
        pieces.append({i, line.size() - i, 0});
        kind = latin(line[i]);
    }
    return pieces;
}

// Pieces of a line holding right-to-left text, in the order they stand from left to right: a new
// one where the kind or the writing direction changes, each between clusters as the layout
// shapes them, so that the blanks between a right-to-left and a left-to-right word stay put.
QVarLengthArray<Piece, 2> bidiPieces(const QString &line, const QFont &font)
{
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QVarLengthArray<Piece, 2> pieces;
    bool kind = false, rtl = false;
    for (int at = 0; at < line.size();) {
        const int next = layout.nextCursorPosition(at);
        const QList<QGlyphRun> runs = layout.glyphRuns(at, next - at);
        // A joiner after a right-to-left letter may come in a left-to-right run of its own.
        const bool clusterRtl =
            runs.isEmpty()
                ? rtl
                : std::any_of(runs.begin(), runs.end(), [](const QGlyphRun &r) { return r.isRightToLeft(); });
        double left = std::numeric_limits<double>::max();
        for (const QGlyphRun &run : runs)
            for (const QPointF &p : run.positions())
                left = std::min(left, p.x());
        if (pieces.isEmpty() || latin(line[at]) != kind || clusterRtl != rtl) {
            pieces.append({at, 0, left});
            kind = latin(line[at]);
            rtl = clusterRtl;
        }
        Piece &piece = pieces.back();
        piece.length = next - piece.start;
        piece.left = std::min(piece.left, left);
        at = next;
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece &a, const Piece &b) { return a.left < b.left; });
    return pieces;
}

} // namespace

QString shownText(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QString withoutTrailingBlanks(QString line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace())
        --end;
    line.truncate(end);
    return line;
}

DrawnLine::DrawnLine(const QString &line, const QFont &font, const QFontMetricsF &metrics)
    : m_metrics(metrics)
{
    const QString shown = shownText(line);
    const auto pieces = rightToLeft(shown) ? bidiPieces(shown, font) : leftToRightPieces(shown);
    double x = 0;
    for (const Piece &piece : pieces) {
        if (!m_runs.isEmpty())
            x += metrics.horizontalAdvance(m_runs.back().text);
        m_runs.append({shown.mid(piece.start, piece.length), x});
    }
}

double DrawnLine::width() const
{
    if (m_width < 0)
        m_width = m_runs.back().x + m_metrics.horizontalAdvance(m_runs.back().text);
    return m_width;
}

void DrawnLine::draw(QPainter &p, QPointF baseline) const
{
    for (const Run &run : m_runs)
        p.drawText(baseline + QPointF(run.x, 0), run.text);
}

} // namespace report
