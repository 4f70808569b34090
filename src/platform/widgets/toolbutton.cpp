/*
 * Creates an auto-raised tool button with its text under a standard icon from the parent's style,
 * a minimum size and the given click action.
 */
#include "platform/widgets/toolbutton.h"

#include <QToolButton>

QToolButton *makeToolButton(QWidget *parent, const char *objectName, const QString &text,
                            QStyle::StandardPixmap icon, QSize minimum, const std::function<void()> &clicked)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setText(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumSize(minimum);
    // With b as the context, the connection ends when the button is destroyed. parent must not be
    // null, since its style is read.
    QObject::connect(b, &QToolButton::clicked, b, clicked);
    return b;
}
