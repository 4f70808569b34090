#pragma once
// The text layer of the PDF files Qt writes.

#include <QByteArray>
#include <QHash>
#include <QList>

class QFont;
class QString;

namespace report
{

// Qt's PDF writer names each glyph in its text map by the lowest code point that the font maps
// to it. A CJK font draws 人 and the radical ⼈, or 户 and 戶, with one glyph, so searching or
// copying the PDF would meet the other character. Returns, for the texts drawn in these fonts,
// the name Qt gives each glyph paired with the character that was drawn with it.
QHash<char16_t, char16_t> drawnNames(const QList<QFont> &fonts, const QString &drawn);
// Rewrites the text map's entries by names in place: every byte keeps its offset, so the
// file's cross references hold.
QByteArray unifyPdfText(QByteArray pdf, const QHash<char16_t, char16_t> &names);

} // namespace report
