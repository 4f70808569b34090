#pragma once
// What a cell too narrow for its text shows. A figure (an amount, a total, a count, a date) is
// shown whole or as "###", never in part: "…1246902.56" would read as another, plausible
// figure. Text around a figure gives way first; other text is shortened with "…" at its end.

#include <QFontMetrics>
#include <QString>

namespace fit
{

// label + figure + suffix within width pixels: whole when it fits; else the label shortened
// before the whole figure and its suffix; else as many "#" as fit. Without a figure the text
// is shortened at its end.
QString shown(const QFontMetrics &metrics, const QString &label, const QString &figure, const QString &suffix,
              int width);

// One text, a figure when it reads as one.
QString shown(const QFontMetrics &metrics, const QString &text, int width);

} // namespace fit
