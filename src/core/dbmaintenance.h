#pragma once
// Backup and restore of the contract database, free of windows so that they can be driven
// and tested on their own.

#include "platform/data/dberror.h"
#include "platform/data/snapshot.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class Connection;

// "lzdeal" + yyyymmdd + ".bak" in folder: one backup a day.
QString BackupFileName(const QString &folder, QDate day);

// The safety copy made before a restore, in folder: date and time in the name, and never
// the name of a file that is already there.
QString SafetyCopyName(const QString &folder, const QDateTime &now);

// A backup not written because its restore would refuse its rows (CheckContents): the message
// names the database, then the table, row and field as the restore would.
class BackupRefused : public DbError
{
public:
    using DbError::DbError;
};

// Writes a snapshot of the open database to the backup file of now's day in folder and returns
// its name; the copy is checked as a restore checks a file (BackupRefused), and the earlier
// backup of that day stays until the new one is whole. What killed backups left in folder goes
// first. The snapshot holds folder and now as the last backup's (NoteBackup()), so that a
// register restored from it tells when it was made.
QString BackupDatabase(Connection &db, const QString &folder, const QDateTime &now,
                       const snapshot::Progress &progress = {});

// Writes down in the database open on db that a backup went into folder at when.
void NoteBackup(Connection &db, const QString &folder, const QDateTime &when);

// What a restore would refuse in the rows of the open database, as it would name it; empty
// when nothing.
QString RestoreObstacle(Connection &db);

// A file that is refused for a restore; nothing has been touched.
class RestoreRefused : public DbError
{
public:
    using DbError::DbError;
};

// Checks that file can be restored, as it would be installed: the file alone (a backup with a
// journal or log beside it is refused) copied into a temporary folder, a whole database under
// the program's key with the program's schema (CheckSchema) and rows it can work on
// (CheckContents). Nothing beside file is opened or written. Returns its cipher page size. Throws DbError
// naming the file and the reason.
int CheckRestoreFile(const QString &file, const snapshot::Progress &progress = {});

// Replaces the database at dbPath, open on db, by file: stages the copy beside dbPath and
// checks that copy (RestoreRefused), lets it pass the start-up checks and the upgrade
// (OpenDatabase), then closes db, keeps the old file as safetyCopy and puts the copy in place
// in one rename; a file with legacy 1 KB pages is converted on the way. On failure db is open
// again on the old database, whole.
void RestoreDatabase(Connection &db, const QString &file, const QString &dbPath, const QString &safetyCopy,
                     const snapshot::Progress &progress = {});

// The copy of a database with legacy 1 KB pages kept beside it while it is converted.
QString LegacyCopyName(const QString &dbPath, const QDateTime &now);

// Rewrites the database at dbPath, which has legacy 1 KB pages, with 4 KB pages; the old file
// stays as legacyCopy until the new one is checked and in place. Throws DbError.
void ConvertLegacyDatabase(const QString &dbPath, const QString &legacyCopy,
                           const snapshot::Progress &progress = {});
