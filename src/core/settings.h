#pragma once
// The program's one row of settings (table baseset), read and written through the data
// module's settings table, which is closed again afterwards.

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace settings
{

// A column of the row; null reads as empty text, 0 or false. An integer is kept within what
// its column may hold, whatever the row says.
QString text(const QString &column);
qint64 integer(const QString &column);
bool flag(const QString &column);

// Writes the columns in one post (a bool as 1 or 0); a failed post leaves the row as it was
// and throws.
void write(const QList<std::pair<QString, QVariant>> &columns);

// The main window's title: the program's name and, in brackets, the company's.
QString programTitle();

} // namespace settings
