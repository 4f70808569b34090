// Backup, restore and compaction of a copy of the shipped database filled with 100,000
// contracts. The backup copies the file's bytes and checks the copy; it is set against a plain
// copy of the same file in the same run, which is the least any backup can cost, and against
// its fair floor: the same copy, flushed and checked by the raw statements, without the
// program around it.
//
// Usage: bench_maintenance [path/to/lzdeal.mdb]   (default: the one beside the executable)

#include "benchdata.h"
#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "platform/data/cipher.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace
{

constexpr int kContracts = 100000;
constexpr int kRuns = 5;

// A plain copy that is also on disk when it returns, as the backup's is.
void syncedCopy(const QString &from, const QString &to)
{
    bench::check(QFile::copy(from, to), "plain copy");
#ifdef Q_OS_UNIX
    QFile out(to);
    bench::check(out.open(QIODevice::ReadWrite), "open the copy");
    ::fsync(out.handle());
#endif
}

// What the backup's check does, raw: every page read through the cipher, then quick_check.
void rawCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    keyDatabase(db, kDatabasePassword);
    const QByteArray cache =
        "pragma cache_size = -" + QByteArray::number(QFileInfo(path).size() / 1024 + 1024);
    bench::check(sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr) == SQLITE_OK,
                 "open the copy");
    sqlite3 *memory = nullptr;
    sqlite3_open(":memory:", &memory);
    sqlite3_backup *pages = sqlite3_backup_init(memory, "main", db, "main");
    bench::check(sqlite3_backup_step(pages, -1) == SQLITE_DONE, "read every page");
    sqlite3_backup_finish(pages);
    sqlite3_close(memory);
    bench::check(sqlite3_exec(db, "pragma quick_check", nullptr, nullptr, nullptr) == SQLITE_OK,
                 "quick_check");
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = bench::copyShippedDatabase(dir, argc, argv);
    if (path.isEmpty())
        return 1;
    const QDir folder(dir.path());

    try {
        Connection db;
        bench::openDatabase(db, path);
        bench::fillContracts(db, kContracts);
        std::printf("database: %d contracts, %.1f MB\n", kContracts, QFileInfo(path).size() / 1048576.0);

        const QString plain = folder.filePath(QStringLiteral("plain.copy"));
        std::vector<double> copyMs, syncedMs, floorMs, backupMs;
        QString backup;
        for (int i = 0; i < kRuns; ++i) {
            QFile::remove(plain);
            copyMs.push_back(bench::msOf([&] { bench::check(QFile::copy(path, plain), "plain copy"); }));
            QFile::remove(plain);
            syncedMs.push_back(bench::msOf([&] { syncedCopy(path, plain); }));
            QFile::remove(plain);
            floorMs.push_back(bench::msOf([&] {
                syncedCopy(path, plain);
                rawCheck(plain);
            }));
            backupMs.push_back(
                bench::msOf([&] { backup = BackupDatabase(db, folder.path(), QDate(2024, 1, 1)); }));
        }
        bench::check(QFileInfo(backup).size() == QFileInfo(path).size(), "backup as large as the database");

        const double copy = bench::median(copyMs), snapshot = bench::median(backupMs);
        std::printf("plain file copy ms: %.1f\n", copy);
        std::printf("checked backup ms: %.1f\n", snapshot);
        std::printf("ratio: %.2f (target <= 3)\n", snapshot / copy);
        std::printf("plain copy flushed to disk ms: %.1f (ratio %.2f)\n", bench::median(syncedMs),
                    snapshot / bench::median(syncedMs));
        const double floor = bench::median(floorMs);
        std::printf("fair floor (copy, flush, every page and quick_check raw) ms: %.1f (%.2f x plain copy)\n",
                    floor, floor / copy);
        std::printf("ratio to fair floor: %.2f\n", snapshot / floor);

        std::vector<double> restoreMs;
        for (int i = 0; i < kRuns; ++i) {
            const QString safety =
                SafetyCopyName(folder.filePath(QStringLiteral("backup")), QDateTime::currentDateTime());
            restoreMs.push_back(bench::msOf([&] { RestoreDatabase(db, backup, path, safety); }));
            bench::check(!db.connected(), "restore closes the connection");
            db.open();
        }
        std::printf("restore ms (check, safety copy, replace): %.1f (target <= 1000)\n",
                    bench::median(restoreMs));

        db.exec(QStringLiteral("delete from pactinfo where id % 2 = 0"));
        const qint64 before = QFileInfo(path).size();
        const double vacuum = bench::msOf([&] { db.exec(QStringLiteral("VACUUM;")); });
        std::printf("VACUUM ms after deleting half: %.1f (%.1f MB -> %.1f MB)\n", vacuum, before / 1048576.0,
                    QFileInfo(path).size() / 1048576.0);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
