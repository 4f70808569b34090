#include "cellwords.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

// Two boxes on one line: they share more than half the lower one's height.
bool oneLine(const QRectF &a, const QRectF &b)
{
    return std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) >
           std::min(a.height(), b.height()) / 2;
}

bool rightToLeft(const QString &word)
{
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
        return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
    });
}

// Arabic presentation forms: the shapes a font gives the letters by their place in a word.
QString letters(QString word)
{
    for (QChar &c : word)
        if ((c.unicode() >= 0xFB50 && c.unicode() <= 0xFDFF) ||
            (c.unicode() >= 0xFE70 && c.unicode() <= 0xFEFF))
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
    return word.normalized(QString::NormalizationForm_C);
}

} // namespace

CellWords cellWords(const QList<PdfWord> &page, const QRectF &cell)
{
    CellWords out;
    // By the edges: a mark drawn after its letter has a box of no width, which QRectF counts in
    // no rectangle.
    QList<PdfWord> inside;
    for (const PdfWord &w : page) {
        const QRectF &b = w.box;
        if (b.left() > cell.right() || b.right() < cell.left() || b.top() >= cell.bottom() ||
            b.bottom() <= cell.top())
            continue;
        if (b.left() > cell.left() - 0.5 && b.right() < cell.right() + 0.5 && b.top() > cell.top() - 0.5 &&
            b.bottom() < cell.bottom() + 0.5)
            inside << w;
        else
            out.crossing << w.text;
    }
    // A mark that ends a run of text has no width and stands where its letter ends: it is read
    // with that letter, not after whatever the next run begins with there.
    for (qsizetype m = inside.size() - 1; m >= 0; --m) {
        const PdfWord &mark = inside[m];
        if (!std::all_of(mark.text.begin(), mark.text.end(), [](QChar c) { return c.isMark(); }))
            continue;
        for (PdfWord &base : inside)
            if (&base != &mark && std::abs(base.box.right() - mark.box.left()) < 0.5 &&
                oneLine(base.box, mark.box)) {
                base.text += mark.text;
                inside.removeAt(m);
                break;
            }
    }
    // Lines from the top, each from the left.
    std::sort(inside.begin(), inside.end(),
              [](const PdfWord &a, const PdfWord &b) { return a.box.center().y() < b.box.center().y(); });
    for (qsizetype line = 0, end = 0; line < inside.size(); line = end) {
        while (end < inside.size() && oneLine(inside[line].box, inside[end].box))
            ++end;
        std::sort(inside.begin() + line, inside.begin() + end,
                  [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
    }
    // Words that abut on a line are one: pdftotext parts them only where the direction changes.
    QRectF last;
    qsizetype group = 0; // where the right-to-left letters being joined begin in the last word
    for (const PdfWord &w : inside) {
        const bool rtl = rightToLeft(w.text);
        const bool abuts =
            !out.inside.isEmpty() && std::abs(w.box.left() - last.right()) < 0.5 && oneLine(w.box, last);
        if (!abuts) {
            out.inside << w.text;
            group = 0;
        } else if (rtl) {
            out.inside.back().insert(group, w.text);
        } else {
            out.inside.back() += w.text;
        }
        if (!rtl)
            group = out.inside.back().size();
        last = w.box;
    }
    for (QString &word : out.inside)
        word = letters(word);
    return out;
}

QStringList wordsOf(const QString &text)
{
    // Every blank a reader sees as one, the ideographic blank too.
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString seen = text;
    seen.removeIf([](QChar c) { return c.category() == QChar::Other_Format; }); // no glyph to read
    QStringList words = seen.split(blanks, Qt::SkipEmptyParts);
    for (QString &w : words)
        w = w.normalized(QString::NormalizationForm_C);
    return words;
}
