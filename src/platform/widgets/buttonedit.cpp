/*
 * A line edit with a tool button set inside its right end. The constructor forwards the button's
 * clicks as buttonClicked. resizeEvent keeps the button square at the edit's inner height and
 * reserves its width as a right text margin. changeEvent lets Tab reach the button only while the
 * edit is read-only.
 */
#include "platform/widgets/buttonedit.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

ButtonEdit::ButtonEdit(QWidget *parent) : ElidedEdit(parent)
{
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setText(QStringLiteral("…"));
    m_button->setCursor(Qt::ArrowCursor);
    // While the text can be typed, the text keeps the focus.
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, &ButtonEdit::buttonClicked);
}

void ButtonEdit::changeEvent(QEvent *event)
{
    ElidedEdit::changeEvent(event);
    if (event->type() != QEvent::ReadOnlyChange)
        return;
    m_button->setFocusPolicy(isReadOnly() ? Qt::TabFocus : Qt::NoFocus);
    // The window may have set its tab order while the button took no focus.
    if (isReadOnly())
        setTabOrder(this, m_button);
}

void ButtonEdit::keyPressEvent(QKeyEvent *event)
{
    const bool f4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier;
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
    // A disabled button also disables these keys; other keys, and these keys with other modifiers,
    // go on to the edit.
    if ((f4 || altDown) && m_button->isEnabled()) {
        emit buttonClicked();
        return;
    }
    ElidedEdit::keyPressEvent(event);
}

void ButtonEdit::resizeEvent(QResizeEvent *event)
{
    ElidedEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // Example: a 24-pixel-high edit with a 2-pixel frame gives a 20-pixel square button at x =
    // width − 22.
    const int side = height() - 2 * frame;
    m_button->setGeometry(width() - frame - side, frame, side, side);
    // The margin keeps the text from running under the button.
    setTextMargins(0, 0, side, 0);
}
