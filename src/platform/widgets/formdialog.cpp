#include "platform/widgets/formdialog.h"

#include "platform/ui/ui.h"
#include "platform/widgets/screenfit.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

FormDialog::FormDialog(QWidget *parent) : QDialog(parent) {}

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

bool FormDialog::formKeyDown(QWidget *control, QKeyEvent *event)
{
    return m_enterChain.handleKey(this, control, *event);
}

void FormDialog::showEvent(QShowEvent *event)
{
    watch(this);
    fitToScreen(this);
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::guarded([this] { formShow(); });
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    // A key a focused control let through was already offered to formKeyDown by the filter.
    QWidget *focus = focusWidget();
    if ((focus && focus != this) || !formKeyDown(this, event))
        QDialog::keyPressEvent(event);
}

void FormDialog::watch(QObject *object)
{
    for (QObject *child : object->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            if (!widget->isWindow()) {
                widget->removeEventFilter(this);
                widget->installEventFilter(this);
                watch(widget);
            }
        }
    }
}

bool FormDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        if (auto *widget = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
            if (!widget->isWindow()) {
                widget->installEventFilter(this);
                watch(widget);
            }
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->hasFocus() && formKeyDown(widget, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
