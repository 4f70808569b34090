#include "platform/report/pdftext.h"

#include <QHash>

namespace report
{

namespace
{

const QHash<ushort, ushort> &unified()
{
    static const QHash<ushort, ushort> map = [] {
        static const ushort pairs[][2] = {
#include "platform/report/unifiedideographs.inc"
        };
        QHash<ushort, ushort> m;
        for (const auto &p : pairs)
            m.insert(p[0], p[1]);
        m.insert(0x0009, 0x0020);
        return m;
    }();
    return map;
}

// Rewrites the code point of the 4-digit hex string at pos, if it is one to replace.
void unifyCode(QByteArray &pdf, qsizetype pos)
{
    if (pos + 5 >= pdf.size() || pdf.at(pos) != '<' || pdf.at(pos + 5) != '>')
        return;
    bool ok = false;
    const ushort code = pdf.mid(pos + 1, 4).toUShort(&ok, 16);
    const auto it = unified().constFind(code);
    if (ok && it != unified().cend())
        pdf.replace(pos + 1, 4, QByteArray::number(*it, 16).toUpper().rightJustified(4, '0'));
}

// Offsets of the hex strings of the line from..to.
QList<qsizetype> hexStrings(const QByteArray &pdf, qsizetype from, qsizetype to)
{
    QList<qsizetype> found;
    for (qsizetype i = pdf.indexOf('<', from); i >= 0 && i < to; i = pdf.indexOf('<', i + 1))
        found << i;
    return found;
}

// Each line of a bfchar block maps one glyph: <glyph> <code>. A bfrange line maps a run of
// glyphs to a list [<code> ...], or to consecutive codes from one start, which can only be
// rewritten when the run is a single glyph.
void unifyBlock(QByteArray &pdf, qsizetype from, qsizetype to, bool ranges)
{
    for (qsizetype line = from; line < to;) {
        qsizetype end = pdf.indexOf('\n', line);
        if (end < 0 || end > to)
            end = to;
        const QList<qsizetype> hex = hexStrings(pdf, line, end);
        const qsizetype list = pdf.indexOf('[', line);
        if (!ranges && hex.size() == 2) {
            unifyCode(pdf, hex[1]);
        } else if (ranges && list >= 0 && list < end) {
            for (qsizetype h : hex)
                if (h > list)
                    unifyCode(pdf, h);
        } else if (ranges && hex.size() == 3 && pdf.mid(hex[0], 6) == pdf.mid(hex[1], 6)) {
            unifyCode(pdf, hex[2]);
        }
        line = end + 1;
    }
}

} // namespace

QByteArray unifyPdfText(QByteArray pdf)
{
    for (const bool ranges : {false, true}) {
        const QByteArray begin = ranges ? "beginbfrange" : "beginbfchar";
        const QByteArray end = ranges ? "endbfrange" : "endbfchar";
        for (qsizetype at = pdf.indexOf(begin); at >= 0; at = pdf.indexOf(begin, at)) {
            const qsizetype stop = pdf.indexOf(end, at);
            if (stop < 0)
                break;
            unifyBlock(pdf, at + begin.size(), stop, ranges);
            at = stop;
        }
    }
    return pdf;
}

} // namespace report
