#pragma once
// A line edit with a small button at its right end. Typing can be turned off with
// setReadOnly(true); the button keeps working.

#include <QLineEdit>

class QToolButton;

class ButtonEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    QToolButton *button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_button;
};
