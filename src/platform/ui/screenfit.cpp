#include "platform/ui/screenfit.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

QRect fitFrame(const QRect &frame, const QRect &available)
{
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}

namespace
{

// The window's title bar and borders; before the window manager has framed the window its frame
// is not known yet: a title bar and a border are allowed for.
QMargins frameOf(QWidget *window)
{
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    if (frame.isNull()) {
        const int border = 4;
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        frame = QMargins(border, title + border, border, border);
    }
    return frame;
}

} // namespace

void fitToScreen(QWidget *window)
{
    if (!window || !window->isWindow() || !window->screen())
        return;
    const QMargins frame = frameOf(window);
    const QRect wanted = window->geometry().marginsAdded(frame);
    const QRect fitted = fitFrame(wanted, window->screen()->availableGeometry());
    if (fitted == wanted)
        return;
    // Placed by its client area: before the window is framed, X11 takes a move() as the
    // client's position too, which would put the title bar above the screen.
    QRect client = fitted.marginsRemoved(frame);
    client.setSize(client.size().expandedTo(window->minimumSize()));
    window->setGeometry(client);
}

QSize roomOnScreen(QWidget *window)
{
    const QMargins frame = frameOf(window);
    return window->screen()->availableGeometry().size().shrunkBy(frame);
}
