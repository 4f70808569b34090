#include "platform/report/pdftext.h"

#include <QFont>
#include <QRawFont>
#include <QSet>
#include <QString>

namespace report
{

namespace
{

QString faceKey(const QRawFont &raw)
{
    return raw.familyName() + QLatin1Char('/') + raw.styleName();
}

// The code point Qt names each glyph of the face by: the lowest one the face maps to it.
const QHash<quint32, char16_t> &glyphNames(const QRawFont &raw)
{
    static QHash<QString, QHash<quint32, char16_t>> cache;
    const QString key = faceKey(raw);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QString all;
    for (char16_t c = 1; c < 0xD800; ++c)
        all += QChar(c);
    for (char16_t c = 0xE000; c != 0; ++c)
        all += QChar(c);
    const QList<quint32> glyphs = raw.glyphIndexesForString(all);
    QHash<quint32, char16_t> names;
    for (qsizetype i = 0; i < all.size() && i < glyphs.size(); ++i)
        if (glyphs[i] != 0 && !names.contains(glyphs[i]))
            names.insert(glyphs[i], all[i].unicode());
    return *cache.insert(key, names);
}

// Rewrites the code point of the 4-digit hex string at pos, if it is one to replace.
void unifyCode(QByteArray &pdf, qsizetype pos, const QHash<char16_t, char16_t> &names)
{
    if (pos + 5 >= pdf.size() || pdf.at(pos) != '<' || pdf.at(pos + 5) != '>')
        return;
    bool ok = false;
    const char16_t code = pdf.mid(pos + 1, 4).toUShort(&ok, 16);
    const auto it = names.constFind(code);
    if (ok && it != names.cend())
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
void unifyBlock(QByteArray &pdf, qsizetype from, qsizetype to, bool ranges,
                const QHash<char16_t, char16_t> &names)
{
    for (qsizetype line = from; line < to;) {
        qsizetype end = pdf.indexOf('\n', line);
        if (end < 0 || end > to)
            end = to;
        const QList<qsizetype> hex = hexStrings(pdf, line, end);
        const qsizetype list = pdf.indexOf('[', line);
        if (!ranges && hex.size() == 2) {
            unifyCode(pdf, hex[1], names);
        } else if (ranges && list >= 0 && list < end) {
            for (qsizetype h : hex)
                if (h > list)
                    unifyCode(pdf, h, names);
        } else if (ranges && hex.size() == 3 && pdf.mid(hex[0], 6) == pdf.mid(hex[1], 6)) {
            unifyCode(pdf, hex[2], names);
        }
        line = end + 1;
    }
}

} // namespace

QHash<char16_t, char16_t> drawnNames(const QList<QFont> &fonts, const QString &drawn)
{
    QHash<char16_t, char16_t> result;
    QSet<QString> faces; // fonts that differ in size only map alike
    for (const QFont &font : fonts) {
        const QRawFont raw = QRawFont::fromFont(font);
        if (faces.contains(faceKey(raw)))
            continue;
        faces.insert(faceKey(raw));
        const QHash<quint32, char16_t> &names = glyphNames(raw);
        // One glyph comes for each code point, not for each half of a surrogate pair.
        const QList<uint> points = drawn.toUcs4();
        const QList<quint32> glyphs = raw.glyphIndexesForString(drawn);
        for (qsizetype i = 0; i < points.size() && i < glyphs.size(); ++i) {
            if (points[i] > 0xFFFF)
                continue; // the text map names no glyph by a code point beyond the basic plane
            const char16_t drawnPoint = char16_t(points[i]);
            const char16_t named = names.value(glyphs[i], drawnPoint);
            if (named != drawnPoint && !result.contains(named))
                result.insert(named, drawnPoint);
        }
    }
    return result;
}

QByteArray unifyPdfText(QByteArray pdf, const QHash<char16_t, char16_t> &names)
{
    if (names.isEmpty())
        return pdf;
    for (const bool ranges : {false, true}) {
        const QByteArray begin = ranges ? "beginbfrange" : "beginbfchar";
        const QByteArray end = ranges ? "endbfrange" : "endbfchar";
        for (qsizetype at = pdf.indexOf(begin); at >= 0; at = pdf.indexOf(begin, at)) {
            const qsizetype stop = pdf.indexOf(end, at);
            if (stop < 0)
                break;
            unifyBlock(pdf, at + begin.size(), stop, ranges, names);
            at = stop;
        }
    }
    return pdf;
}

} // namespace report
