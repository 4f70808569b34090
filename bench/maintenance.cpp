// Backup, restore and compaction of a copy of the shipped database filled with 100,000
// contracts. The backup copies the file's bytes and checks the copy; it is set against a plain
// copy of the same file in the same run, which is the least any backup can cost, and against
// its fair floor: the same copy, flushed, and every page's HMAC checked raw, one after the
// other, without the program around it.
//
// Usage: bench_maintenance [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "benchdata.h"
#include "core/contentmend.h"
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

#include <crypto++/hmac.h>
#include <crypto++/pwdbased.h>
#include <crypto++/sha.h>

#include <cstdio>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace
{

const int kContracts = bench::sized(100000, 2000);
const int kRuns = bench::sized(5, 1);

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

// What the backup's check does, raw: every page of the copy read and its HMAC checked as
// SQLCipher 3 writes it, one page after the other.
void rawCheck(const QString &path)
{
    QFile file(path);
    bench::check(file.open(QIODevice::ReadOnly), "open the copy");
    const QByteArray salt = file.peek(16);
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA1> kdf;
    CryptoPP::byte key[32], macKey[32], macSalt[16];
    kdf.DeriveKey(key, sizeof key, 0, reinterpret_cast<const CryptoPP::byte *>(kDatabasePassword),
                  std::strlen(kDatabasePassword), reinterpret_cast<const CryptoPP::byte *>(salt.constData()),
                  16, 64000);
    for (int i = 0; i < 16; ++i)
        macSalt[i] = CryptoPP::byte(salt.at(i) ^ 0x3a);
    kdf.DeriveKey(macKey, sizeof macKey, 0, key, sizeof key, macSalt, sizeof macSalt, 2);
    CryptoPP::HMAC<CryptoPP::SHA1> mac(macKey, sizeof macKey);
    QByteArray block(4 << 20, Qt::Uninitialized);
    quint32 number = 0;
    qint64 n;
    while ((n = file.read(block.data(), block.size())) > 0) {
        for (qint64 at = 0; at < n; at += kCipherPageSize) {
            const auto *page = reinterpret_cast<const CryptoPP::byte *>(block.constData() + at);
            const int start = ++number == 1 ? 16 : 0;
            const CryptoPP::byte le[4] = {CryptoPP::byte(number), CryptoPP::byte(number >> 8),
                                          CryptoPP::byte(number >> 16), CryptoPP::byte(number >> 24)};
            mac.Update(page + start, kCipherPageSize - 32 - start);
            mac.Update(le, sizeof le);
            bench::check(mac.Verify(page + kCipherPageSize - 32), "every page authentic");
        }
    }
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
            // As for the plain copy, the file of an earlier run is not part of the time.
            QFile::remove(BackupFileName(folder.path(), QDate(2024, 1, 1)));
            backupMs.push_back(bench::msOf(
                [&] { backup = BackupDatabase(db, folder.path(), QDate(2024, 1, 1).startOfDay()); }));
        }
        bench::check(QFileInfo(backup).size() == QFileInfo(path).size(), "backup as large as the database");

        const double copy = bench::median(copyMs), snapshot = bench::median(backupMs);
        std::printf("plain file copy ms: %.1f\n", copy);
        std::printf("checked backup ms: %.1f\n", snapshot);
        std::printf("ratio: %.2f (target <= 3)\n", snapshot / copy);
        std::printf("plain copy flushed to disk ms: %.1f (ratio %.2f)\n", bench::median(syncedMs),
                    snapshot / bench::median(syncedMs));
        const double floor = bench::median(floorMs);
        std::printf("fair floor (copy, flush, every page's HMAC raw) ms: %.1f (%.2f x plain copy)\n", floor,
                    floor / copy);
        std::printf("ratio to fair floor: %.2f\n", snapshot / floor);

        // What the first start of a register from elsewhere adds: the rows a restore would
        // refuse, found and named.
        std::vector<double> startMs;
        for (int i = 0; i < kRuns; ++i)
            startMs.push_back(
                bench::msOf([&] { bench::check(MendContents(db).remaining.isEmpty(), "sound rows"); }));
        std::printf("start's check of the rows ms: %.1f\n", bench::median(startMs));

        std::vector<double> restoreMs;
        for (int i = 0; i < kRuns; ++i) {
            const QString safety =
                SafetyCopyName(folder.filePath(QStringLiteral("backup")), QDateTime::currentDateTime());
            restoreMs.push_back(bench::msOf([&] { RestoreDatabase(db, backup, path, safety); }));
            bench::check(!db.connected(), "restore closes the connection");
            db.open();
        }
        const double restore = bench::median(restoreMs);
        std::printf("restore ms (check, safety copy, replace): %.1f (%.2f x plain copy; target <= 1000)\n",
                    restore, restore / copy);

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
