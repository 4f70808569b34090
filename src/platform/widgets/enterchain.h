#pragma once
// The keys every window shares: Esc closes it, Enter moves to the next control of its chain
// (passing over disabled and read-only ones), and Enter on a button presses it, since
// the windows have no default button.

#include <QHash>
#include <QList>
#include <functional>

class QKeyEvent;
class QWidget;

class EnterChain
{
public:
    // Each control of order moves on to the one after it.
    void add(const QList<QWidget *> &order);

    // Runs before the focus lands on a control, e.g. to show the page it is on.
    std::function<void(QWidget *)> beforeFocus;

    // True when the key was one of the shared ones and has been acted on.
    bool handleKey(QWidget *form, QWidget *control, const QKeyEvent &key);

    // The first control of the first chain the user can type into, or null.
    QWidget *firstEditable() const;
    // Moves the focus onto control as Enter would, showing the focus mark.
    void focus(QWidget *control);

    // Whether Enter may stop on the control.
    static bool accepts(const QWidget *control);

private:
    void moveOn(QWidget *from);
    QHash<QWidget *, QWidget *> m_next;
    QList<QWidget *> m_heads;
};
