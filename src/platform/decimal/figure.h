#pragma once
// What reads as a figure: an amount, a total, a count or a date. Cut short, broken over lines
// or shown in part, a figure reads as another, plausible one; so it is kept whole. Where a
// field or a column says what it holds, that decides; the text's look decides only for a
// template's field that gives no role and for the status bar.

#include <QStringView>

namespace decimal
{

// Digits with their signs, separators and marks. A longer run of digits than any figure is a
// text (a list of numbers), which may wrap or be shortened.
bool isFigure(QStringView text);

} // namespace decimal
