#pragma once
// Reading a database handle directly, for the checks of a file before it becomes the
// program's database.

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

// Every row of sql, each column as text (no value as the empty text). Throws DbError.
QList<QStringList> SqlRows(sqlite3 *db, const QString &sql);
