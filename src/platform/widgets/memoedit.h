#pragma once
// A multi-line memo with a maximum length as a line edit has one: typing, pasting, dropping or
// an input method's commit that would take it past the maximum is refused whole, and
// inputRefused() tells of it. Text set by code is kept whole.

#include <QPlainTextEdit>

class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MemoEdit(QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }

signals:
    // An edit of the user's was undone: it would have taken the memo past its maximum.
    void inputRefused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Runs an edit of the user's that adds at most adding characters; undoes it when it took the
    // memo past the maximum (or made a text that was longer already longer still).
    template <class Edit> void limited(qsizetype adding, Edit edit);
    qsizetype length() const;

    int m_maxLength = 32767;
};
