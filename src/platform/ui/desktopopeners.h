#pragma once
// Whether the desktop has a program for a file, by the freedesktop.org associations: desktop
// entries that list its type and the mimeapps.list files. A Linux desktop's opener starts even
// when it finds no program, so the shell's own answer cannot tell.

#include <QString>
#include <QStringList>

namespace ui
{

// applicationDirs: the folders of desktop entries (…/applications), first the one that wins;
// configDirs: further folders that may hold a mimeapps.list. A program for the file's type or a
// type it derives from (an .xlsx is a zip file; a .csv a text file) counts.
bool desktopHasOpener(const QString &file, const QStringList &applicationDirs, const QStringList &configDirs);

} // namespace ui
