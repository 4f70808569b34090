#include "platform/widgets/enterchain.h"

#include "platform/widgets/keys.h"

#include <QPushButton>
#include <QWidget>

void EnterChain::add(const QList<QWidget *> &order)
{
    for (int i = 0; i + 1 < order.size(); ++i)
        m_next.insert(order[i], order[i + 1]);
}

bool EnterChain::handleKey(QWidget *form, QWidget *control, const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Escape) {
        form->close();
        return true;
    }
    if (!isEnterKey(key))
        return false;
    if (m_next.contains(control)) {
        moveOn(control);
        return true;
    }
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        button->click();
        return true;
    }
    return false;
}

void EnterChain::moveOn(QWidget *from)
{
    QWidget *target = m_next.value(from);
    while (target && !target->isEnabled())
        target = m_next.value(target);
    if (!target)
        return;
    if (beforeFocus)
        beforeFocus(target);
    target->setFocus(Qt::TabFocusReason);
}
