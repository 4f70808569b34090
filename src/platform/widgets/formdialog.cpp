#include "platform/widgets/formdialog.h"

#include "platform/ui/screenfit.h"
#include "platform/ui/ui.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

namespace
{
// As hasFocus, but also while the window is not the active one.
bool holdsFocus(QWidget *widget)
{
    QWidget *target = widget;
    while (target->focusProxy())
        target = target->focusProxy();
    return target == widget->window()->focusWidget();
}
} // namespace

FormDialog::FormDialog(QWidget *parent) : QDialog(parent)
{
    // Controls are watched as they are added, so keys work before the first show too.
    installEventFilter(this);
}

void FormDialog::done(int result)
{
    // close() and done() may both come through here for one closing.
    if (!m_closing) {
        m_closing = true;
        ui::guarded([this] { formClose(); });
        m_closing = false;
    }
    QDialog::done(result);
}

QPushButton *FormDialog::addButton(const QString &caption, const char *name)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    return button;
}

void FormDialog::layOutAboveButtons(QLayout *body, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FormDialog::focusFirstEditable()
{
    if (QWidget *first = m_enterChain.firstEditable())
        first->setFocus(Qt::OtherFocusReason);
}

bool FormDialog::formKeyDown(QWidget *control, QKeyEvent *event)
{
    return m_enterChain.handleKey(this, control, *event);
}

void FormDialog::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // Before QDialog looks for a default button.
        watchTree(this);
    }
    QDialog::setVisible(visible);
}

void FormDialog::showEvent(QShowEvent *event)
{
    // QDialog places the window over its parent here; only then is its place known to fit.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        fitToScreen(this);
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        ui::guarded([this] { formShow(); });
    }
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    // A key a focused control let through was already offered to formKeyDown by the filter.
    QWidget *focus = focusWidget();
    if ((focus && focus != this) || !formKeyDown(this, event))
        QDialog::keyPressEvent(event);
}

void FormDialog::watch(QWidget *widget)
{
    if (widget->isWindow())
        return;
    // Enter belongs to the chain: no button takes it as the default.
    if (auto *button = qobject_cast<QPushButton *>(widget))
        button->setAutoDefault(false);
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    watchTree(widget);
}

void FormDialog::watchTree(QObject *object)
{
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(static_cast<QWidget *>(child));
}

bool FormDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watch(static_cast<QWidget *>(child));
    } else if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget != this && holdsFocus(widget) &&
            formKeyDown(widget, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
