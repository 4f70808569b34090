#pragma once
// The limits the program keeps on what it stores, wherever a value comes from: typed, pasted,
// imported or restored.

#include <QString>

// A single-line text: far beyond any name, number, address or path, and still shown whole by a
// line edit.
inline constexpr int kTextLength = 2000;
// A multi-line memo text: some ten pages, below a workbook cell's 32,767 characters; a memo
// lays out even one unbroken line of it in about a tenth of a second (its layout grows with
// the square of such a line).
inline constexpr int kLongTextLength = 30000;
// Levels of a category or project tree below its fixed root. The tree views stop there.
inline constexpr int kMaxTreeDepth = 100;

// The most characters (UTF-16 units, as the editors count them) a column of the program's
// tables may hold: the memo columns kLongTextLength, the stored passwords what the longest
// password takes, every other kTextLength.
int TextLimit(const QString &table, const QString &column);

// What the user is told about a text longer than its field, named by field.
QString TooLongMessage(const QString &field, int limit);
