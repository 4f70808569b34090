#pragma once
// The text layer of the PDF files Qt writes.

#include <QByteArray>

namespace report
{

// Qt's PDF writer names each glyph in its text map by the lowest code point that the font maps
// to it. A CJK font draws 人 and the radical ⼈ with one glyph, so searching or copying the PDF
// would meet the radical. Rewrites such entries to the common ideograph (and a tab to the space
// it stands for) in place: every byte keeps its offset, so the file's cross references hold.
QByteArray unifyPdfText(QByteArray pdf);

} // namespace report
