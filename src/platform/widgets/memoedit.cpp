#include "platform/widgets/memoedit.h"

#include <QTextCursor>
#include <algorithm>

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent) {}

template <class Edit> void MemoEdit::limited(Edit edit)
{
    const qsizetype before = toPlainText().size();
    edit();
    const qsizetype excess = toPlainText().size() - std::max<qsizetype>(before, m_maxLength);
    if (excess <= 0)
        return;
    // What was just added ends at the cursor.
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    cursor.setPosition(int(std::max<qsizetype>(0, end - excess)), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void MemoEdit::keyPressEvent(QKeyEvent *event)
{
    limited([&] { QPlainTextEdit::keyPressEvent(event); });
}

void MemoEdit::inputMethodEvent(QInputMethodEvent *event)
{
    limited([&] { QPlainTextEdit::inputMethodEvent(event); });
}

void MemoEdit::insertFromMimeData(const QMimeData *source)
{
    limited([&] { QPlainTextEdit::insertFromMimeData(source); });
}
