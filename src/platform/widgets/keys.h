#pragma once
// Key and focus rules shared by the editors: Enter moves on, and leaving a box counts only
// when the user left it, not when a message box or a pop-up took the focus.

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

inline bool isEnterKey(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

inline bool isEnterPress(QEvent *event)
{
    return event->type() == QEvent::KeyPress && isEnterKey(*static_cast<QKeyEvent *>(event));
}

inline bool isUserExit(QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// The amount boxes take digits and "."; keys that type nothing (editing, moving) pass.
inline bool typesIntoAmount(const QKeyEvent &key)
{
    const QString text = key.text();
    if (text.size() != 1 || !text[0].isPrint())
        return true;
    const QChar c = text[0];
    return c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}
