#pragma once
// What the backup and restore tests share: a signed-in administrator over a fresh database,
// files read as the engine sees them, a disk that fills up, and a helper process to kill.

#include "testenv.h"

#include "core/columns.h"
#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "platform/data/cipher.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/snapshot.h"
#include "system/databackup.h"
#include "system/datarestore.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>
#include <sqlcipher/sqlite3.h>

#include <csignal>
#include <sys/resource.h>

const QDate Today(2024, 5, 6);
const QDateTime Now(Today, QTime(9, 30, 15));
// The key phrase of the stored passwords, which signing in sets.
const QString SignInKeyPhrase = QStringLiteral("46153917");
const QString DayName = QStringLiteral("lzdeal20240506.bak");

// Writes past limit bytes into any file fail, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// The first value sql reads in a file opened under the program's key, left as it is (no
// upgrade); throws when the file cannot be opened.
inline QString valueIn(const QString &path, const QString &sql)
{
    Connection db;
    db.params << QStringLiteral("Database=") + path
              << QStringLiteral("Password=") + QLatin1String(kDatabasePassword);
    db.open();
    Query q(&db);
    q.addSql(sql);
    q.open();
    return q.field(0).asString();
}

// The journal mode a file was left in, read by the engine alone: the data layer would set its own.
inline QString journalMode(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    keyDatabase(db, kDatabasePassword);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "pragma journal_mode", -1, &st, nullptr);
    const QString mode = sqlite3_step(st) == SQLITE_ROW
                             ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                             : QString();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return mode;
}

inline qint64 count(const QString &path, const QString &table)
{
    return valueIn(path, QStringLiteral("select count(*) from ") + table).toLongLong();
}

inline QString integrity(const QString &path)
{
    return valueIn(path, QStringLiteral("pragma integrity_check"));
}

inline void addDepartments(int n, const QString &stem)
{
    // One commit: the rows are what a test needs, not the disk's waits.
    Transaction added(*DM->FDCon1);
    for (int i = 0; i < n; ++i)
        DM->FDCon1->exec(QStringLiteral("insert into departset (departname) values (?)"),
                         {stem + QString::number(i)});
    added.commit();
}

// Rewrites a database of the program with SQLCipher 3's default 1 KB cipher pages, as files
// of earlier versions have them.
inline void rewriteWithLegacyPages(const QString &path)
{
    const QString legacy = path + QStringLiteral(".legacy");
    QFile(legacy).open(QIODevice::WriteOnly);
    const QString version = valueIn(path, QStringLiteral("pragma user_version"));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    keyDatabase(db, kDatabasePassword);
    const QByteArray sql = "attach " + sqlQuoted(legacy).toUtf8() + " as legacy key " +
                           sqlQuoted(QLatin1String(kDatabasePassword)).toUtf8() +
                           "; pragma legacy.cipher_page_size = 1024; select sqlcipher_export('legacy');"
                           "pragma legacy.user_version = " +
                           version.toUtf8() + "; detach legacy";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(legacy, path));
    QVERIFY(snapshot::hasLegacyPages(path, kDatabasePassword));
}

// Whether the disk of folder has room for copies registers past 1 GiB (largeRegister()).
inline bool roomForLargeRegisters(const QString &folder, int copies)
{
    return QStorageInfo(folder).bytesAvailable() > copies * (qint64(1300) << 20);
}

// Makes the database at path, with cipher pages of pageSize, a register of 1.1 GB: 37,000
// execution records of 30,000 characters, so that the page of the engine's lock byte, at 1 GiB,
// lies among its pages. The engine leaves that page unwritten, all zeros.
inline void largeRegister(const QString &path, int pageSize)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    keyDatabase(db, kDatabasePassword, pageSize);
    const char *sql = "insert into pactinfo (htbh, htmc) values ('HT-1', '大合同'); with recursive "
                      "n(i) as (select 1 union all select i+1 from n where i<37000) insert into htzxqk "
                      "(htbh, htzxqksm) select 'HT-1', hex(randomblob(15000)) from n";
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.size() > lockBytePage(pageSize) * pageSize);
    QVERIFY(file.seek((lockBytePage(pageSize) - 1) * pageSize));
    QCOMPARE(file.read(pageSize), QByteArray(pageSize, '\0'));
}

// Everything a conversion must keep: the rows of every table, the counters and the version.
inline QString contents(const QString &path)
{
    QStringList parts{valueIn(path, QStringLiteral("pragma user_version")),
                      valueIn(path, QStringLiteral("select group_concat(name||seq) from sqlite_sequence"))};
    for (const QString &table : ProgramTables())
        parts << table + QLatin1Char('=') + valueIn(path, QStringLiteral("select count(*) from ") + table);
    parts << valueIn(path, QStringLiteral("select group_concat(departname) from departset"));
    return parts.join(QLatin1Char(' '));
}

// Runs maint_helper with args and kills it (SIGKILL) once it reports killAt percent; false
// when it finished first.
inline bool killHelperAt(const QStringList &args, int killAt)
{
    QProcess helper;
    helper.start(QStringLiteral(MAINT_HELPER_PATH), args);
    if (!helper.waitForStarted())
        return false;
    bool killed = false;
    while (!killed && helper.waitForReadyRead(30000)) {
        while (helper.canReadLine()) {
            const int percent = QString::fromLatin1(helper.readLine()).section(QLatin1Char(' '), 1).toInt();
            if (percent >= killAt && percent < 100) {
                helper.kill(); // SIGKILL
                killed = true;
                break;
            }
        }
    }
    helper.waitForFinished();
    return killed && helper.exitStatus() == QProcess::CrashExit;
}

// A signed-in administrator over a fresh database, with today pinned.
struct Fixture {
    TestEnv env;
    Fixture()
    {
        env.openDataModule();
        CurrentOperator = QStringLiteral("系统管理员");
        PassKeyPhrase = SignInKeyPhrase; // as signing in sets it
        env.script.pinnedToday = Today;
        env.script.pinnedNow = Now;
    }
    qint64 rows(const QString &table)
    {
        return env.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
    }
    QString setting(const QString &column)
    {
        return env.scalar(QStringLiteral("select %1 from baseset").arg(column));
    }
    QString folder(const QString &name)
    {
        QDir(env.dir()).mkpath(name);
        return QDir(env.dir()).filePath(name) + QLatin1Char('/');
    }
    // Runs the backup window's button with path in the box.
    void backupInto(const QString &path)
    {
        Tfrmdatabackup w;
        w.show();
        w.BackPathEdt->setText(path);
        w.BackBtn->click();
    }
    void restoreFrom(const QString &file)
    {
        Tfrmdatarestore w;
        w.show();
        w.RestorePathEdt->setText(file);
        w.BackBtn->click();
    }
};
