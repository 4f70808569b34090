#pragma once
// What the rows of a database file must be for the program to work on it, beyond its schema
// (CheckSchema): one contract per number, an administrator who can sign in, the rows the
// shipped database holds, texts and amounts within the program's limits, and category and
// project trees the views can draw. One check serves the restore, the backup and the start.

#include "platform/data/dberror.h"

#include <QList>
#include <QString>

struct sqlite3;

// What the program could not have written: a value, a repeated value, a tree row, or what the
// rows lack as a whole.
struct ContentFault {
    enum Kind {
        Value,     // a value its column's rule refuses, other than below
        Untrimmed, // a text with white space at either end where the column keeps none
        Finer,     // an amount finer than the program keeps
        Repeated,  // a value of a unique column that an earlier row holds
        Orphan,    // a tree row whose parent is no row: no view draws it
        Shape,     // a tree row in a circle of parents or below the deepest level: nor this
        Kept,      // a row the program keeps for itself (its settings, the grid's fields, the custom
                   // captions, a counter, the administrator's rights): missing (row 0), of no use
                   // or repeated (the settings: row holds how many there are)
        Other,     // no one row: the administrator missing (told by why) or who cannot sign in
    };
    Kind kind = Other;
    QString table;  // where one row is at fault
    qint64 row = 0; // its id, or its rowid where the table has none
    QString column;
    QString message; // as the restore names it: the table, the row and the column
    QString why;     // what is wrong with the value, or with a tree row where it stands
};

// The first fault CheckContents found.
class ContentRefused : public DbError
{
public:
    explicit ContentRefused(ContentFault found) : DbError(found.message), fault(std::move(found)) {}
    ContentFault fault;
};

// Throws ContentRefused naming the first fault found: the table, the row and the column, or the
// repeated contract number.
void CheckContents(sqlite3 *db);

// Every fault found, in the order CheckContents meets them; past a tree's circle or its
// deepest level, nothing more of that tree.
QList<ContentFault> FindContentFaults(sqlite3 *db);

// Another read-only handle on the file of db, under the program's key and db's page size, for
// a thread of its own; none (db() is null) where db is no file or is inside a transaction,
// whose rows it would not see.
class ReadHandle
{
public:
    explicit ReadHandle(sqlite3 *db);
    ~ReadHandle();
    ReadHandle(const ReadHandle &) = delete;
    ReadHandle &operator=(const ReadHandle &) = delete;
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};
