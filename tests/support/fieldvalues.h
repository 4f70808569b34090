#pragma once
// Values at the limits of the stored columns, generated from the column table: a test that walks
// a value through a door (an editor, a grid, a workbook, a backup, a print) takes it from here, so
// a new column is walked without a new line.

#include "core/columns.h"
#include "platform/data/currency.h"

#include <QList>
#include <QString>

// Whether rule's editor is a multi-line memo.
bool IsMemoColumn(const ColumnRule &rule);

// The text columns, with their editors' limits, and the amount columns of every table.
QList<ColumnRule> LimitColumns();

// A text of exactly rule.length characters that a save keeps as it is (no white space or line end
// at either end): a memo's lines of mixed CJK and ASCII text, or one line of them. It starts with
// typeable ASCII naming table, column and variant, so values of different columns and variants
// differ from their first characters on.
QString LimitText(const ColumnRule &rule, int variant = 0);

// The largest amount a column holds (14 integer digits and the one decimal left of 15 significant
// ones), as it is typed, and as the program holds it.
QString LargestAmountText();
Currency LargestAmount();
