#pragma once
// Text editors that write a stored column: their limit comes from the column's rule, and the
// numbers rows are found by refuse a NUL.

#include "platform/widgets/editorcolumn.h"

#include <QString>

class QWidget;

// Limits typing and pasting into editor to what table.column holds, and notes the column on it.
void BindColumnLimit(QWidget *editor, const QString &table, const QString &column);

// What the user is told when a number holds a NUL, named by field; empty when it holds none.
// The engine's text matching stops at a NUL: searches would match such a number wrongly.
QString NulFault(const QString &field, const QString &number);
