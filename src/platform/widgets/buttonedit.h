#pragma once
// A line edit with a small button at its right end; F4 or Alt+Down in the edit presses it.
// Typing can be turned off with setReadOnly(true): the button is then the only way to a
// value, so Tab stops on it, right after the edit. A value longer than the box shows with "…"
// and whole in its tip.

#include "platform/widgets/elidededit.h"

class QToolButton;

class ButtonEdit : public ElidedEdit
{
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    QToolButton *button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_button;
};
