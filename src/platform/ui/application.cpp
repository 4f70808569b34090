/*
 * Delivers each event under ui::guarded, so a throwing handler is reported in a box and its event
 * counts as unhandled.
 */
#include "platform/ui/application.h"

#include "platform/ui/ui.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    ui::guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
