/*
 * Keeps a form's Enter order as a map from each control to the one after it, and keeps the first
 * control of each added chain as a head. handleKey acts on Esc and Enter. moveOn and firstEditable
 * walk the map and skip the controls accepts refuses. focus runs the beforeFocus hook before it
 * moves the focus.
 */
#include "platform/widgets/enterchain.h"

#include "platform/widgets/keys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

void EnterChain::add(const QList<QWidget *> &order)
{
    if (!order.isEmpty())
        m_heads << order.first();
    for (int i = 0; i + 1 < order.size(); ++i)
        m_next.insert(order[i], order[i + 1]);
}

bool EnterChain::accepts(const QWidget *control)
{
    if (!control->isEnabled())
        return false;
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return !edit->isReadOnly();
    // A combo box that is not editable takes Enter; an editable one takes it only when its line
    // edit can be typed into.
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return !combo->isEditable() || !combo->lineEdit()->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        return !spin->isReadOnly();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(control))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(control))
        return !text->isReadOnly();
    return true;
}

bool EnterChain::handleKey(QWidget *form, QWidget *control, const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Escape) {
        form->close();
        return true;
    }
    if (!isEnterKey(key))
        return false;
    // A control with a successor takes Enter even when no later control accepts it, and then the
    // focus stays where it is.
    if (m_next.contains(control)) {
        moveOn(control);
        return true;
    }
    if (qobject_cast<QPushButton *>(control) || qobject_cast<QToolButton *>(control)) {
        static_cast<QAbstractButton *>(control)->click();
        return true;
    }
    return false;
}

QWidget *EnterChain::firstEditable() const
{
    if (m_heads.isEmpty())
        return nullptr;
    QWidget *control = m_heads.first();
    // Only the first chain is walked: if none of its controls is accepted, the result is null even
    // when a later chain has one.
    while (control && !accepts(control))
        control = m_next.value(control);
    return control;
}

void EnterChain::focus(QWidget *control)
{
    if (beforeFocus)
        beforeFocus(control);
    // The focus moved by key, so the style draws the focus mark on it.
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    control->setFocus(Qt::TabFocusReason);
}

void EnterChain::moveOn(QWidget *from)
{
    QWidget *target = m_next.value(from);
    while (target && !accepts(target))
        target = m_next.value(target);
    if (target)
        focus(target);
}
