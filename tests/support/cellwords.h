#pragma once
// The words a reader reads inside one cell of a printed page.

#include "testenv.h"

#include <QRectF>
#include <QStringList>

struct CellWords {
    QStringList inside;   // line by line, in reading order
    QStringList crossing; // words that lie partly inside the cell and partly out of it
};
// cell: in points, as pdftotext gives the words' boxes. pdftotext parts a word where its writing
// direction changes and gives each letter of right-to-left text as a word of its own, in the
// order the letters stand and in the shapes the font gives them: words that abut are read as one,
// right-to-left letters from the right, as the letters they are shapes of. Every word in
// canonical composition (an accent typed after its letter and the letter that holds it alike).
CellWords cellWords(const QList<PdfWord> &page, const QRectF &cell);

// A text's words as a reader expects them: split at blanks and tabs, without the characters that
// only steer shaping (a joiner has no glyph), in canonical composition.
QStringList wordsOf(const QString &text);
