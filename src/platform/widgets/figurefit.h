#pragma once
// What a cell too narrow for its text shows. A figure (an amount, a total, a count, a date) is
// shown whole or as "###", never in part: "…1246902.56" would read as another, plausible
// figure. Text around a figure gives way first; other text is shortened with "…" at its end.
// Widths are measured as the styles lay text out, in fractions of a pixel, so that what is
// measured here to fit is drawn whole.

#include <QFont>
#include <QString>

namespace fit
{

// The width of the widest line of text in font.
qreal advance(const QFont &font, const QString &text);

// label + figure + suffix within width pixels: whole when it fits; else the label shortened
// before the whole figure and its suffix; else as many "#" as fit. Without a figure the text
// is shortened at its end.
QString shown(const QFont &font, const QString &label, const QString &figure, const QString &suffix,
              qreal width);

// One text, a figure or not.
QString shown(const QFont &font, const QString &text, bool figure, qreal width);

} // namespace fit
