#pragma once
// The keys every entry form shares: Esc closes the form, Enter moves to the next control of
// its chain (passing over disabled ones), and Enter on a button presses it, since the forms
// have no default button.

#include <QHash>
#include <QList>
#include <functional>

class QKeyEvent;
class QWidget;

class EnterChain {
public:
    // Each control of order moves on to the one after it.
    void add(const QList<QWidget *> &order);

    // Runs before the focus lands on a control, e.g. to show the page it is on.
    std::function<void(QWidget *)> beforeFocus;

    // True when the key was one of the shared ones and has been acted on.
    bool handleKey(QWidget *form, QWidget *control, const QKeyEvent &key);

private:
    void moveOn(QWidget *from);
    QHash<QWidget *, QWidget *> m_next;
};
