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

// Whether a key may reach a box that takes only the characters allowed: keys that type nothing
// (Tab, editing, moving, Enter, Esc) always pass.
inline bool typesOnly(const QKeyEvent &key, QStringView allowed)
{
    const QString text = key.text();
    return text.size() != 1 || !text[0].isPrint() || allowed.contains(text[0]);
}

// The amount boxes take digits and ".".
inline bool typesIntoAmount(const QKeyEvent &key)
{
    return typesOnly(key, u"0123456789.");
}
