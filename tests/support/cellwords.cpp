#include "cellwords.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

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
    const QRectF edge = cell.adjusted(-0.5, -0.5, 0.5, 0.5);
    QList<PdfWord> inside;
    for (const PdfWord &w : page) {
        if (!w.box.intersects(cell))
            continue;
        if (edge.contains(w.box))
            inside << w;
        else
            out.crossing << w.text;
    }
    // Lines from the top, each from the left.
    std::sort(inside.begin(), inside.end(), [](const PdfWord &a, const PdfWord &b) {
        if (std::abs(a.box.center().y() - b.box.center().y()) > std::min(a.box.height(), b.box.height()) / 2)
            return a.box.center().y() < b.box.center().y();
        return a.box.left() < b.box.left();
    });
    QRectF last;
    bool joining = false;
    for (const PdfWord &w : inside) {
        const bool rtl = rightToLeft(w.text);
        if (joining && rtl && std::abs(w.box.left() - last.right()) < 0.5 &&
            std::abs(w.box.center().y() - last.center().y()) < 1)
            out.inside.back().prepend(w.text);
        else
            out.inside << w.text;
        joining = rtl;
        last = w.box;
    }
    for (QString &word : out.inside)
        word = letters(word);
    return out;
}

QStringList wordsOf(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    for (QString &w : words)
        w = w.normalized(QString::NormalizationForm_C);
    return words;
}
