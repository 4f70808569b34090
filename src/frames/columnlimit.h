#pragma once
// Text editors that write a stored column: their limit comes from the column's rule, and the
// numbers rows are found by refuse a NUL.

#include "platform/widgets/editorcolumn.h"

#include <QString>

class QWidget;

// Limits editor to what table.column holds, and notes the column on it. A paste, a drop or an
// input method's commit that the limit would cut is refused whole and the user told, naming the
// field: field, or else the caption the editor stands under (its label, or its tab).
void BindColumnLimit(QWidget *editor, const QString &table, const QString &column, const QString &field = {});

// Puts a text the user chose elsewhere (a file's path, say) into editor, bound by BindColumnLimit,
// when it fits; otherwise tells the user as a refused paste does. False when refused.
bool SetChosenText(QWidget *editor, const QString &text);

// The name the user knows editor by: what BindColumnLimit was given, its label or its tab.
QString FieldCaption(const QWidget *editor);

// What the user is told when a number holds a NUL, named by field; empty when it holds none.
// The engine's text matching stops at a NUL: searches would match such a number wrongly.
QString NulFault(const QString &field, const QString &number);
