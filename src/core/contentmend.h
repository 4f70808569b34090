#pragma once
// The rows of the open database that a restore would refuse, found when the program starts,
// while the windows can still mend them: what needs no choice of the user's is brought into
// line, and the rest is named, so that no backup is needed before the user learns of it.

#include "core/contentcheck.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

struct ContentMends {
    QStringList mended;            // what was changed, each in a clerk's words and how
    QList<ContentFault> remaining; // what the user must mend
    QStringList toMend;            // each of remaining in a clerk's words, with its window
};

// Brings into line, in one transaction: a tree row whose parent is no row, or which stands in a
// circle of parents or below the deepest level, moves to the top level; a tree name another row
// holds takes a distinguishing suffix (MendRepeatedTreeName); a row the program keeps for itself
// is put back, removed or brought into line (MendKeptRow); an amount finer than the program
// keeps becomes the amount every window and sum reads (four decimals); white space at the ends
// of a number goes where the trimmed number names no other row: a contract's, where no other
// contract and no record holds it (its records follow it); a record's own, where no other record
// of its table holds it; a record's contract number, where no contract holds it either way. Then
// finds what is left, and where nothing is, marks the file as checked (ContentsChecked). Throws
// DbError.
ContentMends MendContents(Connection &db);

// Whether the rows passed MendContents under this version's rules and schema since they last
// came from elsewhere. The program's own writers store only what the check admits, so such a
// file need not be read again: the mark travels with its backups, and a register of an earlier
// version (converted or upgraded), or one whose check left faults to the user, carries none.
bool ContentsChecked(Connection &db);

// The one message telling both; empty when nothing was found.
QString ContentMendsMessage(const ContentMends &mends);
