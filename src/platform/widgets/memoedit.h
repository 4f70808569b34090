#pragma once
// A multi-line memo with a maximum length as a line edit has one: typing, pasting or dropping
// keeps only what fits. Text set by code is kept whole.

#include <QPlainTextEdit>

class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MemoEdit(QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Runs an edit of the user's, then takes off what it added past the maximum (or past the
    // length before it, for a text that was longer already).
    template <class Edit> void limited(Edit edit);

    int m_maxLength = 32767;
};
