#include "platform/widgets/memoedit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <algorithm>

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent) {}

qsizetype MemoEdit::length() const
{
    // The document counts one paragraph end more than its text has.
    return document()->characterCount() - 1;
}

template <class Edit> void MemoEdit::limited(qsizetype adding, Edit edit)
{
    const qsizetype before = length();
    if (before + adding <= m_maxLength) {
        edit();
        return;
    }
    // Only an edit that may overrun pays for keeping what the memo held.
    const QString kept = toPlainText();
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    edit();
    const qsizetype after = length();
    if (after <= std::max<qsizetype>(before, m_maxLength) || after <= before)
        return;
    // Typing merges into one undo step with the keys before it: the undo may take off more.
    undo();
    if (toPlainText() != kept) {
        setPlainText(kept);
        QTextCursor cursor = textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    emit inputRefused();
}

void MemoEdit::keyPressEvent(QKeyEvent *event)
{
    // A key adds its text, or a line end.
    limited(std::max<qsizetype>(1, event->text().size()), [&] { QPlainTextEdit::keyPressEvent(event); });
}

void MemoEdit::inputMethodEvent(QInputMethodEvent *event)
{
    limited(event->commitString().size(), [&] { QPlainTextEdit::inputMethodEvent(event); });
}

void MemoEdit::insertFromMimeData(const QMimeData *source)
{
    // A memo takes a paste as plain text; its line ends come in no longer than they were.
    limited(source->text().size(), [&] { QPlainTextEdit::insertFromMimeData(source); });
}
