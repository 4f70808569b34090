#include "core/dbmaintenance.h"

#include "core/columns.h"
#include "core/contentcheck.h"
#include "core/faultwords.h"
#include "core/lzdata.h"
#include "core/schemacheck.h"
#include "platform/data/cipher.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <future>
#include <optional>

namespace
{

QByteArray key()
{
    return QByteArray(kDatabasePassword);
}

// The copy of a file to be restored must open as the program opens its database, and is
// upgraded, before it takes the old one's place.
void prepareRestored(const QString &copy, const QString &file)
{
    Connection restored;
    OpenDatabase(restored, copy);
    try {
        CheckSchema(restored.handle(), true);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(file), e.message()));
    }
}

} // namespace

QString BackupFileName(const QString &folder, QDate day)
{
    return QDir(folder).filePath(QStringLiteral("lzdeal") + day.toString(QStringLiteral("yyyyMMdd")) +
                                 QStringLiteral(".bak"));
}

QString SafetyCopyName(const QString &folder, const QDateTime &now)
{
    const QString stem = QStringLiteral("lzdeal") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = QDir(folder).filePath(stem + QStringLiteral("_bak.bak"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(folder).filePath(stem + QStringLiteral("_%1_bak.bak").arg(n));
    return name;
}

void NoteBackup(Connection &db, const QString &folder, const QDateTime &when)
{
    db.exec(QStringLiteral("update baseset set BackPath=?, LastBackDate=?"),
            {folder, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

namespace
{

// Every check of a file to be restored beyond its pages and tables.
void checkRows(sqlite3 *db)
{
    CheckSchema(db);
    CheckContents(db);
}

// The backup says when it was made, as the database does once it is whole (NoteBackup()).
void stampBackup(const QString &copy, const QString &folder, const QDateTime &now)
{
    Connection staged;
    staged.params << QStringLiteral("Database=") + copy << QStringLiteral("Password=") + QLatin1String(key());
    staged.open();
    // The copy goes to disk once, whole, before it is put in place; one killed before that is
    // thrown away.
    staged.exec(QStringLiteral("pragma synchronous = off"));
    staged.exec(QStringLiteral("pragma journal_mode = off"));
    NoteBackup(staged, folder, now);
}

} // namespace

QString BackupDatabase(Connection &db, const QString &folder, const QDateTime &now,
                       const snapshot::Progress &progress)
{
    const QString target = BackupFileName(folder, now.date());
    // A backup killed on another day left its copy under that day's name.
    snapshot::removePartials(folder, QStringLiteral("lzdeal*.bak"));
    // The rows are read from the database while it is copied: the copy holds its bytes, and
    // nothing writes to it meanwhile. What the restore would refuse there the backup says.
    const ReadHandle reader(db.handle());
    std::future<void> live;
    if (reader.db())
        live = std::async(std::launch::async, [&reader] { checkRows(reader.db()); });
    bool rowsRefused = false;
    std::optional<ContentFault> refusedRow;
    const auto check = [&](sqlite3 *copy) {
        try {
            if (live.valid())
                live.get();
            else
                checkRows(copy);
        } catch (const ContentRefused &e) {
            rowsRefused = true;
            refusedRow = e.fault;
            throw;
        } catch (const DbError &) {
            rowsRefused = true;
            throw;
        }
    };
    try {
        snapshot::write(db.handle(), target, key(), ProgramTables(), check, progress,
                        [&](const QString &copy) { stampBackup(copy, folder, now); });
    } catch (const DbError &e) {
        if (!rowsRefused)
            throw;
        // The clerk mends the row in the live database: it is named as the windows show it.
        QString message = e.message();
        if (refusedRow && message.endsWith(refusedRow->message)) {
            message.chop(refusedRow->message.size());
            message += FaultToMend(db, *refusedRow);
        }
        throw BackupRefused(message);
    }
    return target;
}

QString RestoreObstacle(Connection &db)
{
    try {
        checkRows(db.handle());
    } catch (const ContentRefused &e) {
        return FaultToMend(db, e.fault);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

int CheckRestoreFile(const QString &file, const snapshot::Progress &progress)
{
    const QTemporaryDir staging;
    if (!staging.isValid())
        throw DbError(QStringLiteral("临时文件夹无法创建：%1").arg(staging.errorString()));
    return snapshot::stage(file, staging.filePath(QStringLiteral("check.mdb")), key(), ProgramTables(),
                           checkRows, progress);
}

void RestoreDatabase(Connection &db, const QString &file, const QString &dbPath, const QString &safetyCopy,
                     const snapshot::Progress &progress)
{
    bool kept = false;
    const auto prepare = [&](const QString &copy) {
        prepareRestored(copy, file);
        const QString folder = QFileInfo(safetyCopy).absolutePath();
        if (!QDir().mkpath(folder))
            throw DbError(QStringLiteral("〖%1〗文件夹无法创建").arg(QDir::toNativeSeparators(folder)));
        // The rename that follows leaves the old file's bytes alone: a second name keeps them.
        db.close();
        snapshot::keepCopy(dbPath, safetyCopy);
        kept = true;
    };
    const auto reopen = [&] {
        try {
            db.open();
        } catch (const DbError &) {
            // The failure that brought us here is the one to report.
        }
    };
    try {
        snapshot::restore(file, dbPath, key(), ProgramTables(), checkRows, progress, prepare);
    } catch (const snapshot::Unsound &e) {
        reopen();
        throw RestoreRefused(e.message());
    } catch (...) {
        // The old database is still in its place, and is the safety copy's file too.
        if (kept)
            QFile::remove(safetyCopy);
        reopen();
        throw;
    }
}

QString LegacyCopyName(const QString &dbPath, const QDateTime &now)
{
    const QFileInfo info(dbPath);
    return info.dir().filePath(info.completeBaseName() + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                               QStringLiteral("_1k.") + info.suffix());
}

void ConvertLegacyDatabase(const QString &dbPath, const QString &legacyCopy,
                           const snapshot::Progress &progress)
{
    try {
        snapshot::convert(dbPath, dbPath, key(), ProgramTables(), progress,
                          [&](const QString &) { snapshot::keepCopy(dbPath, legacyCopy); });
    } catch (...) {
        // The old file is still in its place.
        QFile::remove(legacyCopy);
        throw;
    }
    QFile::remove(legacyCopy);
}
