/*
 * Each function here first checks g_script. While a Script exists, the call is recorded in it and
 * answered from its queues and settings. Otherwise the real Qt dialog, desktop service, process or
 * clock is used. A Script's constructor makes it the active one. The termination flag, the
 * hour-glass count and the title are plain globals that every caller shares.
 */
#include "platform/ui/ui.h"

#include "platform/ui/desktopopeners.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/script.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ui {

namespace {

// Set by the most recently constructed Script and cleared by that Script's destructor.
Script *g_script = nullptr;
// Reset whenever a Script is made or destroyed, so each test starts not terminated.
bool g_terminated = false;
// The number of HourGlass objects alive. Only the first sets the cursor and only the last restores
// it.
int g_hourGlass = 0;
QString g_title;

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    default:
        // Icon::None gets no icon.
        return QMessageBox::NoIcon;
    }
}

Answer defaultAnswer(Buttons buttons)
{
    // Ok for Buttons::Ok and Buttons::OkCancel, Yes for Buttons::YesNo and Buttons::YesNoCancel.
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

} // namespace

Script::Script()
{
    g_script = this;
    g_terminated = false;
}

Script::~Script()
{
    // A Script that is no longer the active one leaves the pointer alone.
    if (g_script == this)
        g_script = nullptr;
    g_terminated = false;
}

Script *Script::active()
{
    return g_script;
}

Answer messageBox(const QString &text, const QString &caption, Icon icon, Buttons buttons)
{
    if (g_script) {
        // Every box is recorded, whether its answer was queued or not.
        g_script->boxes.append({text, caption, icon, buttons});
        return g_script->answers.isEmpty() ? defaultAnswer(buttons) : g_script->answers.dequeue();
    }
    FittedMessageBox box(qtIcon(icon), caption, text, QApplication::activeWindow());
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    // Any other result of exec(), Cancel among them, is taken as Cancel.
    default:
        return Answer::Cancel;
    }
}

void setApplicationTitle(const QString &title)
{
    g_title = title;
}

QString applicationTitle()
{
    return g_title;
}

void showException(const QString &message)
{
    messageBox(message, g_title, Icon::Error, Buttons::Ok);
}

void showException(const std::exception &e)
{
    showException(QString::fromUtf8(e.what()));
}

bool guarded(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception &e) {
        showException(e);
    } catch (...) {
        // An exception that is not a std::exception gets a fixed message.
        showException(QStringLiteral("未知错误"));
    }
    return false;
}

QString getOpenFileName(const QString &caption, const QString &dir, const QString &filter)
{
    if (g_script) {
        g_script->filters << filter;
        // An empty queue gives an empty path, which stands for a cancelled dialog.
        return g_script->paths.isEmpty() ? QString() : g_script->paths.dequeue();
    }
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString getSaveFileName(const QString &caption, const QString &path, const QString &filter)
{
    if (g_script) {
        g_script->offeredPaths << path;
        g_script->filters << filter;
        return g_script->paths.isEmpty() ? QString() : g_script->paths.dequeue();
    }
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, path, filter);
}

QString getExistingDirectory(const QString &caption, const QString &dir)
{
    // Folder dialogs record nothing; they only take the next queued path.
    if (g_script)
        return g_script->paths.isEmpty() ? QString() : g_script->paths.dequeue();
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}

bool shellOpen(const QString &target)
{
    if (g_script) {
        g_script->opened << target;
        // The target is recorded even when the open fails.
        return g_script->shellOpens && !g_script->unopenable.contains(target);
    }
    // A path such as /tmp/a.csv becomes a file URL; a target with "://" is taken as a URL.
    const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The opener started here reports nothing back when it finds no program.
    if (url.isLocalFile() &&
        !desktopHasOpener(url.toLocalFile(),
                          QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation),
                          QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)))
        return false;
#endif
    // On other platforms, the desktop service's own result is returned.
    return QDesktopServices::openUrl(url);
}

bool launchProgram(const QStringList &candidates)
{
    // Candidates are tried in order. Under a script, only those in installedPrograms count;
    // otherwise a program that is not found or fails to start moves on to the next.
    for (const QString &program : candidates) {
        if (g_script) {
            if (g_script->installedPrograms.contains(program)) {
                g_script->launched << program;
                return true;
            }
            continue;
        }
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return true;
    }
    return false;
}

QDate today()
{
    if (g_script && g_script->pinnedToday.isValid())
        return g_script->pinnedToday;
    // Going through now() means that a pinnedNow pins today too.
    return now().date();
}

QDateTime now()
{
    if (g_script && g_script->pinnedNow.isValid())
        return g_script->pinnedNow;
    if (g_script && g_script->pinnedToday.isValid())
        return QDateTime(g_script->pinnedToday, QTime::currentTime());
    return QDateTime::currentDateTime();
}

QString applicationDir()
{
    if (g_script && !g_script->applicationDir.isEmpty())
        return g_script->applicationDir;
    return QCoreApplication::applicationDirPath();
}

void terminateApplication()
{
    // The flag is set before the exit, so start-up code that checks terminated() sees it. Under a
    // script the call is only counted and the event loop is not stopped.
    g_terminated = true;
    if (g_script) {
        ++g_script->terminations;
        return;
    }
    QCoreApplication::exit(0);
}

bool terminated()
{
    return g_terminated;
}

HourGlass::HourGlass()
{
    // Without a QApplication, as in a console test, the cursor is left alone but the count is
    // still kept.
    if (g_hourGlass++ == 0 && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourGlass::~HourGlass()
{
    if (--g_hourGlass == 0 && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

int hourGlassDepth()
{
    return g_hourGlass;
}

} // namespace ui
