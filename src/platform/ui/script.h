#pragma once
// Test side of the ui layer: a script answers message boxes and dialogs and records them.

#include "platform/ui/ui.h"

#include <QList>
#include <QQueue>

namespace ui {

struct BoxRecord {
    QString text;
    QString caption;
    Icon icon;
    Buttons buttons;
};

class Script {
public:
    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    // Answers given to the next message boxes, in order; a box with no answer queued
    // gets Ok, Yes or the first button it offers.
    QQueue<Answer> answers;
    // Paths returned by the next file and folder dialogs; empty means cancelled.
    QQueue<QString> paths;
    QStringList offeredPaths; // what each save dialog proposed

    QList<BoxRecord> boxes;
    QStringList opened;   // targets of shellOpen
    bool shellOpens = true; // false: shellOpen fails whatever it is given (see unopenable)
    QStringList filters;    // offered by each file dialog, in order
    QStringList launched; // programs started
    int terminations = 0;

    QDate pinnedToday;       // when valid, today() returns it
    QDateTime pinnedNow;     // when valid, now() returns it
    QString applicationDir;  // when set, applicationDir() returns it
    QStringList installedPrograms; // what launchProgram finds installed
    QStringList unopenable;        // what shellOpen fails to open

    BoxRecord lastBox() const { return boxes.isEmpty() ? BoxRecord{} : boxes.last(); }

    static Script *active();
};

} // namespace ui
