#pragma once
// The one place where the program meets the user's desktop: message boxes, file and folder
// dialogs, the shell, other programs, the hour-glass, "today" and ending the application.
// In the program these show real dialogs; tests install a Script that answers them.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QWidget;

namespace ui {

enum class Icon { None, Information, Question, Warning, Error };

// Buttons offered by a message box; the answer is the button chosen.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

Answer messageBox(const QString &text, const QString &caption, Icon icon = Icon::Information,
                  Buttons buttons = Buttons::Ok);

// The title of the application, under which the standard exception box appears.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// The application's standard exception box: the message under the application title.
void showException(const QString &message);
void showException(const std::exception &e);

// Runs fn; an exception it throws is shown in the standard exception box instead of
// crossing the event loop. Returns false when fn threw.
bool guarded(const std::function<void()> &fn);

// A slot that runs a handler of object under guarded().
template <class T> std::function<void()> guardedCall(T *object, void (T::*handler)())
{
    return [object, handler] { guarded([&] { (object->*handler)(); }); };
}

QString getOpenFileName(const QString &caption, const QString &dir, const QString &filter);
QString getSaveFileName(const QString &caption, const QString &path, const QString &filter);
QString getExistingDirectory(const QString &caption, const QString &dir);

// Opens a file or web address with the desktop's default program; false when no program on
// the machine opens that kind of file or the desktop could not start one. Reports nothing itself.
bool shellOpen(const QString &target);
// Starts the first of the given programs that is installed; false when none could start.
bool launchProgram(const QStringList &candidates);

// "Today" and "now" of the program; tests pin them.
QDate today();
QDateTime now();

// The folder of the executable, where the database, reports and templates lie.
QString applicationDir();

// Ends the application: the event loop stops once control returns to it, and a
// start-up still running checks terminated() and returns from main().
void terminateApplication();
bool terminated();

// The hour-glass cursor for the lifetime of the object.
class HourGlass {
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass &) = delete;
    HourGlass &operator=(const HourGlass &) = delete;
};

// How many hour-glasses are up; a start-up that fails must leave none.
int hourGlassDepth();

} // namespace ui
