#pragma once
// A file the user chose to restore, read alone. It must be a regular file (a link to one is
// followed). Nothing beside it is opened, and a journal or log there makes it refused: the
// engine would play one, and a journal can make it delete any file it names. Its size and
// first page, with the size that page gives the database, tell whether it can be a database
// of the program before its bytes are copied, and a page of zeros (a hole of a sparse file)
// stops the copy where it starts.

#include <QByteArray>
#include <QFile>
#include <QString>

class ChosenFile
{
public:
    // Throws snapshot::Unsound saying what path is when it is none of the program's
    // databases, DbError when it cannot be read.
    ChosenFile(const QString &path, const QByteArray &key);

    qint64 size() const { return m_size; }

    // The next bytes, at most max (a multiple of the page size), into data; 0 at the end.
    // Throws snapshot::Unsound at a page of zeros, DbError when the file cannot be read.
    qint64 read(char *data, qint64 max);

private:
    QString m_path;
    QFile m_file;
    qint64 m_size = 0;
    qint64 m_done = 0;
    int m_pageSize = 0; // 0 for an empty file, which the engine takes for a new database
};
