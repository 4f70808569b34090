// Backup, restore, compaction, initialisation, system settings and visible grid fields,
// with the faults a user's data must survive: a folder that is gone or read-only, a full
// disk, a file that is no backup of ours, and the program killed part way.

#include "testenv.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "core/columns.h"
#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "core/rights.h"
#include "core/schemaupgrade.h"
#include "core/settings.h"
#include "platform/data/cipher.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/widgets/datagrid.h"
#include "system/databackup.h"
#include "system/dataclearall.h"
#include "system/datarestore.h"
#include "system/fieldviewset.h"
#include "system/systemset.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <sqlcipher/sqlite3.h>

#include <csignal>
#include <sys/resource.h>

namespace
{

const QDate Today(2024, 5, 6);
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
QString valueIn(const QString &path, const QString &sql)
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
QString journalMode(const QString &path)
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

qint64 count(const QString &path, const QString &table)
{
    return valueIn(path, QStringLiteral("select count(*) from ") + table).toLongLong();
}

QString integrity(const QString &path)
{
    return valueIn(path, QStringLiteral("pragma integrity_check"));
}

void addDepartments(int n, const QString &stem)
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
void rewriteWithLegacyPages(const QString &path)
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

// Everything a conversion must keep: the rows of every table, the counters and the version.
QString contents(const QString &path)
{
    QStringList parts{valueIn(path, QStringLiteral("pragma user_version")),
                      valueIn(path, QStringLiteral("select group_concat(name||seq) from sqlite_sequence"))};
    for (const QString &table : DatabaseTables())
        parts << table + QLatin1Char('=') + valueIn(path, QStringLiteral("select count(*) from ") + table);
    parts << valueIn(path, QStringLiteral("select group_concat(departname) from departset"));
    return parts.join(QLatin1Char(' '));
}

// Runs maint_helper with args and kills it (SIGKILL) once it reports killAt percent; false
// when it finished first.
bool killHelperAt(const QStringList &args, int killAt)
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
        env.script.pinnedNow = QDateTime(Today, QTime(9, 30, 15));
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

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT
    // One backup the program made, from which the crafted files are copied.
    QTemporaryDir m_made;
    QString m_backup;

private slots:
    void initTestCase();
    void backupProposesFolder_data();
    void backupProposesFolder();
    void backupChecksPath_data();
    void backupChecksPath();
    void backupWritesCheckedSnapshotThenSettings();
    void backupFolderButtonKeepsRoot();
    void failedBackupKeepsEarlierOne_data();
    void failedBackupKeepsEarlierOne();
    void restoreChecksPath_data();
    void restoreChecksPath();
    void restoreRefusesForeignFiles_data();
    void restoreRefusesForeignFiles();
    void restoreInstallsWhatItChecked_data();
    void restoreInstallsWhatItChecked();
    void logModeLeftBehindAndBackupsWhole();
    void restoreReplacesDatabaseAndKeepsSafetyCopies();
    void restoreUpgradesOlderBackup();
    void restoreAcceptsValuesAtTheirLimits();
    void failedRestoreReopensOldDatabase_data();
    void failedRestoreReopensOldDatabase();
    void restoreConvertsLegacyBackup();
    void damagedPageIsNamed_data();
    void damagedPageIsNamed();
    void verifyFindsDamagedPage_data();
    void verifyFindsDamagedPage();
    void backupRefusesBrokenTables();
    void killedMidWayLeavesWholeDatabase_data();
    void killedMidWayLeavesWholeDatabase();
    void legacyPagesConvertedOnceAtStart();
    void killedConversionLosesNothing();
    void compactionRunsVacuum();
    void failedCompactionLeavesDatabase();
    void clearallDeletesOnlyTickedKinds_data();
    void clearallDeletesOnlyTickedKinds();
    void clearallRollsBackOnError();
    void clearallInvertAndDates();
    void clearallEmptiesTheCategoryTree();
    void settingsCheckWidth_data();
    void settingsCheckWidth();
    void settingsSaveAndCaption();
    void settingsWidthBoxTakesDigitsOnly();
    void settingsRowReadsNullsAndWritesInOnePost();
    void fieldsMoveBetweenLists();
    void fieldsWithSameCaptionStayApart();
    void fieldsCancelChangesNothing();
};

void TestMaintenance::backupProposesFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("lastBack");
    QTest::addColumn<QString>("shownLast");
    QTest::newRow("never chosen") << "123"
                                  << "" << QStringLiteral("暂时还未备份过数据");
    QTest::newRow("empty") << ""
                           << "2024-01-02 03:04:05"
                           << "2024-01-02 03:04:05";
    QTest::newRow("chosen") << "/data/bak/"
                            << "2024-01-02 03:04:05"
                            << "2024-01-02 03:04:05";
}

void TestMaintenance::backupProposesFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, lastBack);
    QFETCH(QString, shownLast);
    Fixture f;
    f.env.exec(QStringLiteral("update baseset set backpath=%1, LastBackDate=%2")
                   .arg(sqlQuoted(stored), sqlQuoted(lastBack)));
    Tfrmdatabackup w;
    w.show();
    QCOMPARE(w.BackPathEdt->text(), stored == QLatin1String("123")
                                        ? QDir::toNativeSeparators(f.env.dir() + QStringLiteral("/backup/"))
                                        : stored);
    QCOMPARE(w.Lbllastback->text(), shownLast);
    QVERIFY(!DM->FDTable1->active());
    QVERIFY(!w.ProgressBar1->isVisible());
}

void TestMaintenance::backupChecksPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::newRow("empty") << "  " << QStringLiteral("请选择数据备份路径！") << "提示"
                           << int(ui::Icon::Information);
    QTest::newRow("short") << "/a" << QStringLiteral("备份路径不合法，请重新选择！") << "提示"
                           << int(ui::Icon::Warning);
    QTest::newRow("missing") << "/nonexistent-folder/"
                             << QStringLiteral("存放备份文件的目标文件夹不存在，请重新选择！")
                             << QStringLiteral("请检查") << int(ui::Icon::Warning);
}

void TestMaintenance::backupChecksPath()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    Fixture f;
    Tfrmdatabackup w;
    w.show();
    w.activateWindow();
    w.BackPathEdt->setText(path);
    w.BackBtn->click();
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, text);
    QCOMPARE(f.env.script.lastBox().caption, caption);
    QCOMPARE(int(f.env.script.lastBox().icon), icon);
    QCOMPARE(f.setting(QStringLiteral("LastBackDate")), QString());
    QVERIFY(w.isVisible());
}

void TestMaintenance::backupWritesCheckedSnapshotThenSettings()
{
    Fixture f;
    const QString folder = f.folder(QStringLiteral("bak"));
    addDepartments(3, QStringLiteral("部门"));
    // Declined: nothing happens.
    f.env.script.answers.enqueue(ui::Answer::No);
    f.backupInto(folder);
    QVERIFY(!QFileInfo::exists(folder + DayName));
    QCOMPARE(f.setting(QStringLiteral("LastBackDate")), QString());

    f.backupInto(folder);
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("数据已成功备份为〖") + folder + DayName + QStringLiteral("〗文件！"));
    QCOMPARE(count(folder + DayName, QStringLiteral("departset")), f.rows(QStringLiteral("departset")));
    QCOMPARE(f.setting(QStringLiteral("backpath")), folder);
    QCOMPARE(f.setting(QStringLiteral("LastBackDate")), QStringLiteral("2024-05-06 09:30:15"));

    // A second one on the same day replaces the first and leaves nothing else behind.
    addDepartments(2, QStringLiteral("后加"));
    f.backupInto(folder);
    QCOMPARE(count(folder + DayName, QStringLiteral("departset")), f.rows(QStringLiteral("departset")));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{DayName});
}

void TestMaintenance::backupFolderButtonKeepsRoot()
{
    Fixture f;
    Tfrmdatabackup w;
    w.show();
    f.env.script.paths << QStringLiteral("/") << f.env.dir() << QString();
    w.PathSearchBtn->click();
    QCOMPARE(w.BackPathEdt->text(), QStringLiteral("/"));
    w.PathSearchBtn->click();
    QCOMPARE(w.BackPathEdt->text(), f.env.dir() + QLatin1Char('/'));
    w.PathSearchBtn->click(); // cancelled
    QCOMPARE(w.BackPathEdt->text(), f.env.dir() + QLatin1Char('/'));
    QCOMPARE(BackupFileName(QStringLiteral("/"), Today), QStringLiteral("/") + DayName);
}

void TestMaintenance::failedBackupKeepsEarlierOne_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("folder gone") << "gone";
    QTest::newRow("read-only folder") << "readonly";
    QTest::newRow("disk full") << "full";
}

void TestMaintenance::failedBackupKeepsEarlierOne()
{
    QFETCH(QString, fault);
    Fixture f;
    const QString folder = f.folder(QStringLiteral("bak"));
    addDepartments(2, QStringLiteral("早"));
    BackupDatabase(*DM->FDCon1, folder, Today);
    const qint64 earlier = f.rows(QStringLiteral("departset"));
    addDepartments(400, QStringLiteral("晚一些加入的部门名称，占一些页面"));
    const qint64 live = f.rows(QStringLiteral("departset"));

    if (fault == QLatin1String("gone")) {
        // The folder goes away after the window's check: straight to the copy.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY_THROWS_EXCEPTION(DbError, BackupDatabase(*DM->FDCon1, folder, Today));
    } else if (fault == QLatin1String("readonly")) {
        ReadOnlyPath readOnly(folder);
        if (readOnly.writable())
            QSKIP("this machine lets the process write into any folder");
        f.backupInto(folder);
    } else {
        FileSizeLimit limit(QFileInfo(f.env.dbPath()).size() / 2);
        f.backupInto(folder);
    }
    if (fault != QLatin1String("gone")) {
        QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
        QVERIFY(f.env.script.lastBox().text.startsWith(QStringLiteral("数据备份失败")));
        if (fault == QLatin1String("full"))
            QVERIFY2(f.env.script.lastBox().text.contains(QStringLiteral("磁盘空间不足")),
                     qPrintable(f.env.script.lastBox().text));
        QCOMPARE(f.setting(QStringLiteral("LastBackDate")), QString());
        QCOMPARE(f.setting(QStringLiteral("backpath")), QStringLiteral("123"));
        // The earlier backup of the day is whole and unchanged, and no partial file remains.
        QCOMPARE(integrity(folder + DayName), QStringLiteral("ok"));
        QCOMPARE(count(folder + DayName, QStringLiteral("departset")), earlier);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{DayName});
    }
    QCOMPARE(f.rows(QStringLiteral("departset")), live);
    QCOMPARE(integrity(f.env.dbPath()), QStringLiteral("ok"));
}

void TestMaintenance::restoreChecksPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::newRow("empty") << " " << QStringLiteral("选择要恢复的备份数据文件！") << int(ui::Icon::Warning);
    QTest::newRow("no short name") << "/tmp/deal.bak"
                                   << QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！")
                                   << int(ui::Icon::Error);
}

void TestMaintenance::restoreChecksPath()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(int, icon);
    Fixture f;
    f.restoreFrom(path);
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, text);
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(int(f.env.script.lastBox().icon), icon);
    QCOMPARE(f.env.script.terminations, 0);
}

void TestMaintenance::restoreRefusesForeignFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("sql"); // run under the key on a whole backup ("crafted")
    QTest::addColumn<QString>("reason");
    const QString notOurs = QStringLiteral("不是数据库文件、已损坏或加密密码不同");
    QTest::newRow("text file") << "text" << QByteArray() << notOurs;
    QTest::newRow("empty file") << "empty" << QByteArray() << QStringLiteral("缺少数据表 pactinfo");
    QTest::newRow("truncated backup") << "truncated" << QByteArray() << QStringLiteral("已损坏");
    QTest::newRow("another key") << "otherkey" << QByteArray() << notOurs;
    QTest::newRow("plain database") << "plain" << QByteArray() << notOurs;
    QTest::newRow("not our tables") << "foreign" << QByteArray() << QStringLiteral("缺少数据表 sfkjl");
    // The key is in the program: anyone can make a file that acts when the program writes.
    QTest::newRow("trigger") << "crafted"
                             << QByteArray("create trigger wipe after update on baseset begin delete from "
                                           "sfkjl; update operator set pass='x'; end")
                             << QStringLiteral("含有触发器 wipe");
    QTest::newRow("view") << "crafted" << QByteArray("create view czy as select czy, pass from operator")
                          << QStringLiteral("含有视图 czy");
    QTest::newRow("virtual table") << "crafted" << QByteArray("create virtual table notes using fts4(body)")
                                   << QStringLiteral("含有虚拟表 notes");
    QTest::newRow("index of its own")
        << "crafted" << QByteArray("create index pactinfo_htmc on pactinfo (htmc)")
        << QStringLiteral("含有本系统没有的索引 pactinfo_htmc");
    QTest::newRow("newer version") << "crafted"
                                   << "pragma user_version=" + QByteArray::number(kSchemaVersion + 1)
                                   << QStringLiteral("数据库文件由较新版本的程序建立");
    QTest::newRow("trigger, 1 KB pages")
        << "legacy" << QByteArray("create trigger wipe after update on baseset begin delete from sfkjl; end")
        << QStringLiteral("含有触发器 wipe");
    QTest::newRow("missing column") << "crafted"
                                    << QByteArray("alter table pactinfo rename to old; create table pactinfo "
                                                  "(id INTEGER PRIMARY KEY AUTOINCREMENT, htbh TEXT, htmc "
                                                  "TEXT); drop table old")
                                    << QStringLiteral("数据表 pactinfo 缺少字段 htfl");
    // Files the program would break on: the faults are in the rows or in what the columns hide.
    QTest::newRow("check the columns do not show")
        << "crafted"
        << QByteArray(
               "pragma writable_schema=1; update sqlite_master set sql=replace(sql, 'htje DECIMAL(18,4),', "
               "'htje DECIMAL(18,4) CHECK (htje < 0),') where name='pactinfo'")
        << QStringLiteral("数据表 pactinfo 的定义与本系统的不同");
    QTest::newRow("collation the columns do not show")
        << "crafted"
        << QByteArray("pragma writable_schema=1; update sqlite_master set sql=replace(sql, 'htmc TEXT,', "
                      "'htmc TEXT COLLATE NOCASE,') where name='pactinfo'")
        << QStringLiteral("数据表 pactinfo 的定义与本系统的不同");
    QTest::newRow("two contracts with one number")
        << "crafted"
        << QByteArray(
               "insert into pactinfo (htbh, htmc) values ('HT-1', '甲'), ('HT-2', '乙'), ('HT-1', '丙')")
        << QStringLiteral("数据表 pactinfo 中字段 htbh 的值“HT-1”重复（id 为 1、3 的行）");
    // The number stays unique to the damaged index, which has HT-2 where the table has HT-1.
    QTest::newRow("index that disagrees with its table")
        << "crafted"
        << QByteArray("insert into pactinfo (htbh) values ('HT-1'), ('HT-2'); pragma writable_schema=1; "
                      "update sqlite_master set sql='CREATE INDEX pactinfo_htbh ON pactinfo (htmc)' where "
                      "name='pactinfo_htbh'\n---\nupdate pactinfo set htbh='HT-1' where id=2; pragma "
                      "writable_schema=1; update sqlite_master set sql='CREATE INDEX pactinfo_htbh ON "
                      "pactinfo (htbh)' where name='pactinfo_htbh'")
        << QStringLiteral("完整性检查未通过");
    // A batch change or a record of the odd one would reach HT-1.
    QTest::newRow("contract number with a blank after it")
        << "crafted" << QByteArray("insert into pactinfo (htbh) values ('HT-1'), ('HT-1 ')")
        << QStringLiteral("数据表 pactinfo 中 id 为 2 的行，字段 htbh：“HT-1 ”前后有空白或含有空字符");
    QTest::newRow("record number with an ideographic blank before it")
        << "crafted" << QByteArray("insert into sfkjl (htbh, sfbh) values ('HT-1', '　SF-1')")
        << QStringLiteral("数据表 sfkjl 中 id 为 1 的行，字段 sfbh：“　SF-1”前后有空白或含有空字符");
    QTest::newRow("contract number stored as a blob")
        << "crafted" << QByteArray("insert into pactinfo (htbh) values ('HT-1'), (cast('HT-1' as blob))")
        << QStringLiteral("数据表 pactinfo 中 id 为 2 的行，字段 htbh：不是文本");
    QTest::newRow("contract number with a NUL")
        << "crafted" << QByteArray("insert into pactinfo (htbh) values ('HT-1'||char(0))")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htbh：");
    QTest::newRow("second administrator")
        << "crafted" << QByteArray("insert into operator (czy, pass) values ('系统管理员', 'x')")
        << QStringLiteral("数据表 operator 中字段 czy 的值“系统管理员”重复（id 为 1、2 的行）");
    QTest::newRow("two operators of one name")
        << "crafted" << QByteArray("insert into operator (czy) values ('张三'), ('李四'), ('张三')")
        << QStringLiteral("数据表 operator 中字段 czy 的值“张三”重复（id 为 2、4 的行）");
    QStringList noRights;
    for (const RightItem &item : RightItems)
        if (item.column)
            noRights << QLatin1String(item.column) + QStringLiteral("=0");
    QTest::newRow("administrator without any right")
        << "crafted" << ("update operator set " + noRights.join(QLatin1Char(',')).toUtf8())
        << QStringLiteral("数据表 operator 中操作员“系统管理员”缺少权限");
    QTest::newRow("administrator without one right")
        << "crafted" << QByteArray("update operator set sjwh_sjhf=null")
        << QStringLiteral("数据表 operator 中操作员“系统管理员”缺少权限");
    QTest::newRow("right that is neither 0 nor 1")
        << "crafted" << QByteArray("update operator set htgl_addht=2")
        << QStringLiteral("数据表 operator 中 id 为 1 的行，字段 htgl_addht：“2”不是 0 到 1 之间的整数");
    QTest::newRow("counter at its end")
        << "crafted" << QByteArray("update sqlite_sequence set seq=9223372036854775807 where name='operator'")
        << QStringLiteral("数据表 operator 的编号计数器“9223372036854775807”超出范围");
    QTest::newRow("row id past what a counter takes")
        << "crafted" << QByteArray("insert into htztset (id, htzt) values (9223372036854775807, '完')")
        << QStringLiteral("数据表 htztset 中 id 为 9223372036854775807 的行，字段 id：");
    QTest::newRow("tree width below zero")
        << "crafted" << QByteArray("update baseset set main_treeview_width=-2147483648")
        << QStringLiteral(
               "数据表 baseset 的第 1 行，字段 main_treeview_width：“-2147483648”不是 0 到 16777215 "
               "之间的整数");
    QTest::newRow("reminder days past an integer")
        << "crafted" << QByteArray("update baseset set httx_days=9223372036854775807")
        << QStringLiteral("字段 httx_days：“9223372036854775807”不是 -2147483648 到 2147483647 之间的整数");
    QTest::newRow("partner number width missing")
        << "crafted" << QByteArray("update baseset set wldwid_length=null")
        << QStringLiteral("字段 wldwid_length：“空”不是 1 到 10 之间的整数");
    QTest::newRow("a second settings row")
        << "crafted" << QByteArray("insert into baseset select * from baseset")
        << QStringLiteral("数据表 baseset 有2行系统设置，应只有一行");
    QTest::newRow("grid column row repeated")
        << "crafted"
        << QByteArray("insert into fieldshow (field_name, f_name, is_show, f_width, index_id, table_name) "
                      "values ('htje', '金额', 1, 70, 38, 'pactinfo')")
        << QStringLiteral("数据表 fieldshow 中合同字段 htje 的行重复");
    QTest::newRow("grid column row of no contract field")
        << "crafted"
        << QByteArray("insert into fieldshow (field_name, f_name, is_show, f_width, index_id, table_name) "
                      "values ('htje', '金额', 1, 70, 38, 'sfkjl')")
        << QStringLiteral("数据表 fieldshow 中 id 为 39 的行不属于任何合同字段");
    QTest::newRow("category 0 under the top level, its own parent")
        << "crafted" << QByteArray("insert into htfl (id, htfl_name, pid) values (0, '零', 0)")
        << QStringLiteral("数据表 htfl 中 id 为 0 的行，字段 id：“0”不是 1 到 9007199254740992 之间的整数");
    const QString noAdministrator = QStringLiteral("数据表 operator 中没有可以登录的操作员“系统管理员”");
    QTest::newRow("no operator") << "crafted" << QByteArray("delete from operator") << noAdministrator;
    QTest::newRow("administrator without a name")
        << "crafted" << QByteArray("update operator set czy=null") << noAdministrator;
    QTest::newRow("blank before the administrator")
        << "crafted" << QByteArray("update operator set czy=' 系统管理员'") << noAdministrator;
    // Passwords no typed text can match: one with a blank before it, and bytes that are no
    // code page 936 text.
    PassKeyPhrase = SignInKeyPhrase;
    QString damaged;
    for (int a = 0; a < 256 && damaged.isEmpty(); ++a)
        for (int b = 0; b < 256 && damaged.isEmpty(); ++b) {
            const QString stored = QString::fromLatin1(QByteArray{char(a), char(b)}.toBase64());
            if (DecryptOperatorPassword(stored).contains(QChar::ReplacementCharacter))
                damaged = stored;
        }
    const QString lockedOut = QStringLiteral("数据表 operator 中操作员“系统管理员”的口令已损坏，无法登录");
    for (const auto &[name, stored] : {std::pair{"administrator's password behind a blank",
                                                 EncryptOperatorPassword(QStringLiteral(" 946"))},
                                       std::pair{"administrator's password damaged", damaged}})
        QTest::newRow(name)
            << "crafted"
            << QStringLiteral("update operator set pass='%1' where czy='系统管理员'").arg(stored).toUtf8()
            << lockedOut;
    QTest::newRow("no settings row") << "crafted" << QByteArray("delete from baseset")
                                     << QStringLiteral("缺少系统设置：数据表 baseset 没有数据行");
    QTest::newRow("custom field row missing") << "crafted" << QByteArray("delete from zdsz where zd='zdy3'")
                                              << QStringLiteral("数据表 zdsz 缺少自定义字段 zdy3 的行");
    QTest::newRow("grid column row missing")
        << "crafted" << QByteArray("delete from fieldshow where field_name='htje'")
        << QStringLiteral("数据表 fieldshow 缺少合同字段 htje 的行");
    // What no window shows safely; a NUL must not hide the length.
    QTest::newRow("text longer than any stored text")
        << "crafted"
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', substr(hex(zeroblob(50001)), 2))")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htmc：内容超过了100000个字符");
    QTest::newRow("length hidden behind a NUL")
        << "crafted"
        << QByteArray("insert into wldwzl (dwmc, bz) values ('甲', '合同一'||char(0)||hex(zeroblob(50000)))")
        << QStringLiteral("数据表 wldwzl 中 id 为 1 的行，字段 bz：内容超过了100000个字符");
    QTest::newRow("text in a table without id")
        << "crafted" << QByteArray("update baseset set softname=substr(hex(zeroblob(50001)), 2)")
        << QStringLiteral("数据表 baseset 的第 1 行，字段 softname：内容超过了100000个字符");
    QTest::newRow("amount past 14 digits")
        << "crafted" << QByteArray("insert into sfkjl (htbh, sjje) values ('HT-1', 100000000000000)")
        << QStringLiteral("数据表 sfkjl 中 id 为 1 的行，字段 sjje：金额超出范围，整数部分最多14位");
    QTest::newRow("amount as a fraction past 14 digits")
        << "crafted" << QByteArray("insert into pactinfo (htbh, htje) values ('HT-1', -123456789012345.5)")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htje：金额超出范围，整数部分最多14位");
    QTest::newRow("amount that is no number")
        << "crafted" << QByteArray("insert into htspqk (htbh, spje) values ('HT-1', '十元')")
        << QStringLiteral("数据表 htspqk 中 id 为 1 的行，字段 spje：“十元”不是有效的金额");
    QTest::newRow("category tree in a circle")
        << "crafted"
        << QByteArray("insert into htfl (id, htfl_name, pid) values (1, '甲', 3), (2, '乙', 0), (3, '丙', 1)")
        << QStringLiteral("数据表 htfl 中 id 为 1 的行（甲）的上级关系形成循环");
    QTest::newRow("category its own parent")
        << "crafted" << QByteArray("insert into dwfl (id, fl_name, pid) values (5, '自己', 5)")
        << QStringLiteral("数据表 dwfl 中 id 为 5 的行（自己）的上级关系形成循环");
    QTest::newRow("project tree too deep")
        << "crafted"
        << QByteArray("with recursive n(i) as (select 1 union all select i+1 from n where i<101) "
                      "insert into xmgl (id, xm_name, pid) select i, '项目'||i, i-1 from n")
        << QStringLiteral("数据表 xmgl 中 id 为 101 的行（项目101）的层次超过了100级");
}

void TestMaintenance::restoreRefusesForeignFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, sql);
    QFETCH(QString, reason);
    Fixture f;
    addDepartments(3, QStringLiteral("现有的部门"));
    const qint64 live = f.rows(QStringLiteral("departset"));
    const QString file = QDir(f.folder(QStringLiteral("in"))).filePath(QStringLiteral("lzdeal20240101.bak"));
    auto makeDatabase = [&](const QByteArray &key, const char *statements) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        if (!key.isEmpty())
            keyDatabase(db, key);
        QCOMPARE(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    QFile out(file);
    if (kind == QLatin1String("text")) {
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("这不是数据库，只是一个文本文件。\n");
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(out.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("truncated")) {
        QFile in(m_backup);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() * 2 / 3));
    } else if (kind == QLatin1String("otherkey")) {
        makeDatabase("another-key", "create table pactinfo(id); create table operator(id)");
    } else if (kind == QLatin1String("plain")) {
        makeDatabase({}, "create table pactinfo(id); create table operator(id)");
    } else if (kind == QLatin1String("foreign")) {
        makeDatabase(kDatabasePassword, "create table pactinfo(id); create table operator(id)");
    } else {
        QVERIFY(QFile::copy(m_backup, file));
        // Each part in a connection of its own: the next one reads the schema the last one wrote.
        for (const QString &statements : QString::fromUtf8(sql).split(QStringLiteral("\n---\n")))
            makeDatabase(kDatabasePassword, statements.toUtf8().constData());
        if (kind == QLatin1String("legacy"))
            rewriteWithLegacyPages(file);
    }
    out.close();

    f.restoreFrom(file);
    QCOMPARE(f.env.script.boxes.size(), 2); // the question, then the refusal
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(f.env.script.lastBox().text.startsWith(
        QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！")));
    QVERIFY(f.env.script.lastBox().text.contains(QDir::toNativeSeparators(file)));
    QVERIFY2(f.env.script.lastBox().text.contains(reason), qPrintable(f.env.script.lastBox().text));
    QCOMPARE(f.env.script.terminations, 0);
    // Untouched: open, the same rows, and no safety copy written.
    QVERIFY(DM->FDCon1->connected());
    QCOMPARE(f.rows(QStringLiteral("departset")), live);
    QVERIFY(!QFileInfo::exists(QDir(f.env.dir()).filePath(QStringLiteral("backup"))));
}

void TestMaintenance::initTestCase()
{
    Fixture f;
    m_backup = BackupDatabase(*DM->FDCon1, m_made.path(), Today);
}

// What the engine reads of a backup is what is checked and what is installed: a write-ahead
// log beside the file counts, one way or the other, and the backup's folder gains no file.
void TestMaintenance::restoreInstallsWhatItChecked_data()
{
    QTest::addColumn<bool>("logMends"); // the log undoes faults of the file; otherwise brings them
    QTest::newRow("log undoing the file's faults") << true;
    QTest::newRow("log bringing faults into a sound file") << false;
}

void TestMaintenance::restoreInstallsWhatItChecked()
{
    QFETCH(bool, logMends);
    Fixture f;
    const QString work = QDir(f.folder(QStringLiteral("work"))).filePath(QStringLiteral("lzdeal.bak"));
    QVERIFY(QFile::copy(m_backup, work));
    const QByteArray faults = "insert into pactinfo (htbh, htzynr) values ('HT-1', ''), ('HT-1', "
                              "substr(hex(zeroblob(50001)), 2)); update operator set pass='" +
                              EncryptOperatorPassword(QStringLiteral(" 946")).toUtf8() + "'";
    const QByteArray mends = "delete from pactinfo where id=2; update operator set pass='" +
                             EncryptOperatorPassword(QStringLiteral("946")).toUtf8() + "'";
    auto open = [](const QString &path) {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        keyDatabase(db, kDatabasePassword);
        return db;
    };
    sqlite3 *first = open(work);
    QCOMPARE(sqlite3_exec(first, "pragma journal_mode=wal", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(first, (logMends ? faults : mends).constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(first, "pragma wal_checkpoint(truncate)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3 *second = open(work);
    QCOMPARE(sqlite3_exec(second, "pragma wal_autocheckpoint=0", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(second, (logMends ? mends : faults).constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
    // Taken away while the log holds the second connection's rows.
    const QString chosen = QDir(f.folder(QStringLiteral("chosen"))).filePath(DayName);
    QVERIFY(QFile::copy(work, chosen));
    QVERIFY(QFile::copy(work + QStringLiteral("-wal"), chosen + QStringLiteral("-wal")));
    sqlite3_close(second);
    sqlite3_close(first);
    const QStringList folder = QDir(QFileInfo(chosen).path()).entryList(QDir::Files);
    QCOMPARE(folder, (QStringList{DayName, DayName + QStringLiteral("-wal")}));

    f.restoreFrom(chosen);
    QCOMPARE(QDir(QFileInfo(chosen).path()).entryList(QDir::Files), folder);
    if (!logMends) {
        QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
        QVERIFY2(f.env.script.lastBox().text.contains(QStringLiteral("内容超过了100000个字符")),
                 qPrintable(f.env.script.lastBox().text));
        QCOMPARE(f.rows(QStringLiteral("pactinfo")), 0);
        return;
    }
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    // The rows as the engine read them, in the program's journal mode, and the administrator
    // signs in with 946.
    QCOMPARE(
        valueIn(f.env.dbPath(), QStringLiteral("select group_concat(htbh||length(htzynr)) from pactinfo")),
        QStringLiteral("HT-10"));
    QCOMPARE(journalMode(f.env.dbPath()), QStringLiteral("delete"));
    QVERIFY(!QFileInfo::exists(f.env.dbPath() + QStringLiteral("-wal")));
    QCOMPARE(DecryptOperatorPassword(
                 valueIn(f.env.dbPath(), QStringLiteral("select pass from operator where czy='系统管理员'"))),
             QStringLiteral("946"));
    CheckRestoreFile(f.env.dbPath());
}

// A database left in write-ahead-log mode is worked on in the program's rollback-journal mode,
// so a backup, a copy of the file, holds every committed row.
void TestMaintenance::logModeLeftBehindAndBackupsWhole()
{
    Fixture f;
    f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-1'), ('HT-2'), ('HT-3')"));
    const QString restored = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("in")), Today);
    {
        sqlite3 *db = nullptr;
        sqlite3_open(restored.toUtf8().constData(), &db);
        keyDatabase(db, kDatabasePassword);
        QCOMPARE(sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    QCOMPARE(journalMode(restored), QStringLiteral("wal"));
    f.restoreFrom(restored);
    QCOMPARE(f.env.script.terminations, 1);
    QCOMPARE(journalMode(f.env.dbPath()), QStringLiteral("delete"));

    f.env.openDataModule();
    f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-4'), ('HT-5'), ('HT-6')"));
    const QString later = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("later")), Today);
    QCOMPARE(count(later, QStringLiteral("pactinfo")), 6);

    // A file another program left in that mode: the data module's connection leaves it.
    delete DM;
    DM = nullptr;
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("pragma journal_mode=wal")), QStringLiteral("wal"));
    QCOMPARE(journalMode(f.env.dbPath()), QStringLiteral("wal"));
    f.env.openDataModule();
    f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-7')"));
    QCOMPARE(f.env.scalar(QStringLiteral("pragma journal_mode")), QStringLiteral("delete"));
    QCOMPARE(count(BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("last")), Today),
                   QStringLiteral("pactinfo")),
             7);
}

void TestMaintenance::restoreReplacesDatabaseAndKeepsSafetyCopies()
{
    Fixture f;
    addDepartments(5, QStringLiteral("备份时"));
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("bak")), Today);
    addDepartments(7, QStringLiteral("之后"));
    const qint64 before = f.rows(QStringLiteral("departset"));
    // An earlier safety copy with the old name of the same date stays.
    const QString backupFolder = f.folder(QStringLiteral("backup"));
    QFile::copy(backup, backupFolder + QStringLiteral("lzdeal0506_bak.bak"));

    Tfrmdatarestore w;
    w.show();
    f.env.script.paths << backup;
    w.PathSearchBtn->click();
    QCOMPARE(w.RestorePathEdt->text(), QDir::toNativeSeparators(backup));
    w.BackBtn->click();

    const QString safety = backupFolder + QStringLiteral("lzdeal20240506_093015_bak.bak");
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("数据恢复成功！请重新登陆软件。。。为保证您的数据安全，软件在恢复数据前\n\n已备份"
                            "了一次数据，存放在：") +
                 QDir::toNativeSeparators(safety));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    QVERIFY(!w.isVisible());
    QVERIFY(!DM->FDCon1->connected());
    QCOMPARE(count(f.env.dbPath(), QStringLiteral("departset")), before - 7);
    QCOMPARE(count(safety, QStringLiteral("departset")), before);
    QCOMPARE(integrity(backupFolder + QStringLiteral("lzdeal0506_bak.bak")), QStringLiteral("ok"));
    QVERIFY(!QFileInfo::exists(snapshot::partialName(f.env.dbPath())));

    // A second restore in the same second keeps the first safety copy too.
    f.env.openDataModule();
    f.restoreFrom(backup);
    QCOMPARE(count(safety, QStringLiteral("departset")), before);
    QVERIFY(QFileInfo::exists(backupFolder + QStringLiteral("lzdeal20240506_093015_2_bak.bak")));
}

void TestMaintenance::restoreUpgradesOlderBackup()
{
    Fixture f;
    addDepartments(3, QStringLiteral("早先"));
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("备份")), Today);
    const QString indexes = QStringLiteral("select count(*) from sqlite_master where type='index' and name "
                                           "in ('pactinfo_htbh','sfkjl_htbh_amounts')");
    // As the first release wrote it: version 0, without the indexes the upgrade adds and
    // without the comments that the schema now carries in its tables.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(backup.toUtf8().constData(), &db), SQLITE_OK);
    keyDatabase(db, kDatabasePassword);
    QCOMPARE(sqlite3_exec(db,
                          "drop index pactinfo_htbh; drop index sfkjl_htbh_amounts; pragma user_version=0; "
                          "alter table departset rename to old; create table departset (id INTEGER PRIMARY "
                          "KEY AUTOINCREMENT, departname TEXT, pyjm TEXT); insert into departset select * "
                          "from old; drop table old",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    QCOMPARE(valueIn(backup, indexes), QStringLiteral("0"));

    f.restoreFrom(backup);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    // Upgraded before it took the old file's place.
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("pragma user_version")), QString::number(kSchemaVersion));
    QCOMPARE(valueIn(f.env.dbPath(), indexes), QStringLiteral("2"));
    QCOMPARE(count(f.env.dbPath(), QStringLiteral("departset where departname like '早先%'")), 3);
}

// Texts at their limits, in characters that take three bytes each, a long stored password, the
// largest amount, the deepest tree and an earlier version's long memo pass.
void TestMaintenance::restoreAcceptsValuesAtTheirLimits()
{
    Fixture f;
    const QString name(kTextLength, QChar(0x5408));
    const QString content(kLongTextLength, QChar(0x540C));
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htzynr, htje) values ('HT-1', '%1', '%2', "
                              "99999999999999.9)")
                   .arg(name, content));
    f.env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                              "insert into htfl (id, htfl_name, pid) select i, '分类'||i, i-1 from n")
                   .arg(kMaxTreeDepth));
    // The stored form of a password as long as the password edits take.
    f.env.exec(QStringLiteral("update operator set pass='%1'")
                   .arg(EncryptOperatorPassword(QString(32767, QLatin1Char('9')))));
    // What an earlier version kept: a memo longer than the editors take, with CR LF line ends,
    // and a text as long as any stored text may be.
    const QString earlier = QString(QStringLiteral("第一行\r\n")).repeated(8000);
    const QString longest(kStoredTextLength, QChar(0x5408));
    f.env.exec(QStringLiteral("insert into htzxqk (htbh, htzxqksm, zxjd) values ('HT-1', '%1', '%2')")
                   .arg(earlier, longest));
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("bak")), Today);
    f.restoreFrom(backup);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("select htmc from pactinfo")), name);
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("select htzynr from pactinfo")), content);
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("select htzxqksm from htzxqk")), earlier);
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("select zxjd from htzxqk")), longest);
}

void TestMaintenance::failedRestoreReopensOldDatabase_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("copy cannot be written") << "folder" << QString();
    QTest::newRow("disk full") << "full" << QStringLiteral("磁盘空间不足");
}

void TestMaintenance::failedRestoreReopensOldDatabase()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    Fixture f;
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("lzdeal")), Today);
    addDepartments(4, QStringLiteral("现在"));
    const qint64 before = f.rows(QStringLiteral("departset"));
    if (fault == QLatin1String("folder")) {
        // The new database cannot be written beside the live one: fails before the old one is kept.
        QDir(f.env.dir())
            .mkpath(QFileInfo(snapshot::partialName(f.env.dbPath())).fileName() + QStringLiteral("/x"));
        f.restoreFrom(backup);
    } else {
        FileSizeLimit limit(QFileInfo(backup).size() / 2);
        f.restoreFrom(backup);
    }
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(f.env.script.lastBox().text.startsWith(QStringLiteral("数据恢复失败")));
    QVERIFY2(f.env.script.lastBox().text.contains(reason), qPrintable(f.env.script.lastBox().text));
    QCOMPARE(f.env.script.terminations, 0);
    QVERIFY(DM->FDCon1->connected());
    QCOMPARE(f.rows(QStringLiteral("departset")), before);
    QCOMPARE(QDir(f.env.dir() + QStringLiteral("/backup")).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(f.env.dir()).entryList({QStringLiteral("*.part*")}, QDir::Files), QStringList());
}

void TestMaintenance::restoreConvertsLegacyBackup()
{
    Fixture f;
    addDepartments(3, QStringLiteral("旧格式"));
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("bak")), Today);
    const QString expected = contents(backup);
    rewriteWithLegacyPages(backup);
    const QByteArray chosen = [&] {
        QFile in(backup);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }();

    f.restoreFrom(backup);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    // In place with 4 KB pages and every row; the chosen file is left as it was.
    QVERIFY(!snapshot::hasLegacyPages(f.env.dbPath(), kDatabasePassword));
    QCOMPARE(contents(f.env.dbPath()), expected);
    QCOMPARE(integrity(f.env.dbPath()), QStringLiteral("ok"));
    QFile in(backup);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), chosen);
}

void TestMaintenance::damagedPageIsNamed_data()
{
    QTest::addColumn<int>("page"); // counted from the end when negative; 0: none
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("found"); // the same way
    QTest::newRow("whole") << 0 << 0 << false << 0;
    // The salt is not signed, but every key follows from it.
    QTest::newRow("salt") << 1 << 5 << false << 1;
    QTest::newRow("first page") << 1 << 100 << false << 1;
    QTest::newRow("its HMAC") << 1 << kCipherPageSize - 30 << false << 1;
    QTest::newRow("second page") << 2 << 0 << false << 2;
    QTest::newRow("a page in the middle, its IV") << 9 << kCipherPageSize - 40 << false << 9;
    QTest::newRow("last page") << -1 << 1000 << false << -1;
    QTest::newRow("cut last page") << 0 << 0 << true << -1;
}

void TestMaintenance::damagedPageIsNamed()
{
    QFETCH(int, page);
    QFETCH(int, offset);
    QFETCH(bool, cut);
    QFETCH(int, found);
    Fixture f;
    addDepartments(400, QStringLiteral("多占几个页面的部门，名称长一些"));
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("bak")), Today);
    QFile file(backup);
    const int pages = int(file.size() / kCipherPageSize);
    QVERIFY(pages > 16);
    QVERIFY(file.open(QIODevice::ReadWrite));
    if (page != 0) {
        QVERIFY(file.seek(qint64((page > 0 ? page : pages + 1 + page) - 1) * kCipherPageSize + offset));
        const char byte = file.peek(1).at(0);
        file.write(QByteArray(1, char(byte ^ 0x01)));
    }
    if (cut)
        QVERIFY(file.resize(file.size() - 100));
    file.close();
    QCOMPARE(firstDamagedPage(backup, kDatabasePassword), qint64(found >= 0 ? found : pages + 1 + found));
    QVERIFY(firstDamagedPage(backup, "another key") == 1);
}

void TestMaintenance::verifyFindsDamagedPage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("freed");
    // Pages freed at the end of the file: no table reaches them, so quick_check does not either.
    QTest::newRow("restore, free page") << "restore" << true;
    QTest::newRow("restore, table page") << "restore" << false;
    QTest::newRow("backup, free page") << "backup" << true;
}

void TestMaintenance::verifyFindsDamagedPage()
{
    QFETCH(QString, operation);
    QFETCH(bool, freed);
    Fixture f;
    addDepartments(400, QStringLiteral("删除后留下空闲页面的部门，名称长一些"));
    if (freed)
        f.env.exec(QStringLiteral("delete from departset"));
    const QString folder = f.folder(QStringLiteral("bak"));
    const QString backup = BackupDatabase(*DM->FDCon1, folder, Today);
    if (freed)
        QVERIFY(valueIn(backup, QStringLiteral("pragma freelist_count")).toInt() > 2);
    CheckRestoreFile(backup);
    const QString damaged = operation == QLatin1String("backup") ? f.env.dbPath() : backup;
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(file.size() - kCipherPageSize / 2));
    const char byte = file.peek(1).at(0);
    file.write(QByteArray(1, char(byte ^ 0x20)));
    file.close();
    if (freed)
        QCOMPARE(valueIn(damaged, QStringLiteral("pragma quick_check")), QStringLiteral("ok"));
    QString refused;
    try {
        if (operation == QLatin1String("backup"))
            BackupDatabase(*DM->FDCon1, folder, Today.addDays(1));
        else
            CheckRestoreFile(backup);
    } catch (const DbError &e) {
        refused = e.message();
    }
    if (operation == QLatin1String("backup")) {
        QCOMPARE(refused, QStringLiteral("〖%1〗数据库文件已损坏").arg(f.env.dbPath()));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
    } else {
        QCOMPARE(refused, QStringLiteral("〖%1〗数据库文件已损坏").arg(backup));
    }
}

// Every page authenticates, yet two tables claim one page: only quick_check sees it.
void TestMaintenance::backupRefusesBrokenTables()
{
    Fixture f;
    addDepartments(50, QStringLiteral("部门"));
    const QString root =
        f.env.scalar(QStringLiteral("select rootpage from sqlite_master where name = 'departset'"));
    f.env.exec(QStringLiteral("create table probe(x)"));
    f.env.exec(QStringLiteral("pragma writable_schema = 1"));
    f.env.exec(QStringLiteral("update sqlite_master set rootpage = %1 where name = 'probe'").arg(root));
    f.env.exec(QStringLiteral("pragma writable_schema = 0"));
    const QString folder = f.folder(QStringLiteral("bak"));
    QString refused;
    try {
        BackupDatabase(*DM->FDCon1, folder, Today);
    } catch (const DbError &e) {
        refused = e.message();
    }
    QVERIFY2(refused.startsWith(QStringLiteral("〖%1〗完整性检查未通过").arg(f.env.dbPath())),
             qPrintable(refused));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{});
}

void TestMaintenance::killedMidWayLeavesWholeDatabase_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("killAt");
    QTest::newRow("backup") << "backup" << 30;
    QTest::newRow("restore, during the check") << "restore" << 20;
    QTest::newRow("restore, during the new database") << "restore" << 70;
}

void TestMaintenance::killedMidWayLeavesWholeDatabase()
{
    QFETCH(QString, operation);
    QFETCH(int, killAt);
    TestEnv env;
    QVERIFY(env.openDataModule());
    // Large enough that the copy takes many steps.
    env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<120000) "
                            "insert into pactinfo (htbh, htmc) select 'HT'||i, hex(randomblob(120)) from n"));
    const QString folder = QDir(env.dir()).filePath(QStringLiteral("bak"));
    QDir().mkpath(folder);
    const QString backup = BackupDatabase(*DM->FDCon1, folder, QDate::currentDate());
    env.exec(QStringLiteral("delete from pactinfo where id % 3 = 0"));
    const qint64 live = env.scalar(QStringLiteral("select count(*) from pactinfo")).toLongLong();
    const qint64 backedUp = count(backup, QStringLiteral("pactinfo"));
    // As the backup window writes it down before it copies.
    env.exec(QStringLiteral("update baseset set backpath='%1/'").arg(folder));
    delete DM;
    DM = nullptr;

    QStringList args{operation, env.dbPath()};
    if (operation == QLatin1String("backup"))
        args << folder;
    else
        args << backup << QDir(env.dir()).filePath(QStringLiteral("safety.bak"));
    QVERIFY2(killHelperAt(args, killAt), "the helper finished before it could be killed");

    QCOMPARE(integrity(env.dbPath()), QStringLiteral("ok"));
    QCOMPARE(count(env.dbPath(), QStringLiteral("pactinfo")), live);
    QCOMPARE(integrity(backup), QStringLiteral("ok"));
    QCOMPARE(count(backup, QStringLiteral("pactinfo")), backedUp);

    if (operation == QLatin1String("restore")) {
        // The next start clears the copy the killed restore was writing beside the database.
        Connection db;
        OpenDatabase(db, env.dbPath());
        QVERIFY(!QFileInfo::exists(snapshot::partialName(env.dbPath())));
        QCOMPARE(db.connected(), true);
    }
    if (operation == QLatin1String("backup")) {
        // The next start clears what the killed backup left in its folder.
        const QStringList partials{QStringLiteral("*.part")};
        QCOMPARE(QDir(folder).entryList(partials, QDir::Files).size(), 1);
        Connection db;
        OpenDatabase(db, env.dbPath());
        QCOMPARE(QDir(folder).entryList(partials, QDir::Files), QStringList());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
    }
}

void TestMaintenance::legacyPagesConvertedOnceAtStart()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    addDepartments(50, QStringLiteral("转换前的部门"));
    delete DM;
    DM = nullptr;
    const QString expected = contents(env.dbPath());
    rewriteWithLegacyPages(env.dbPath());

    QString shown;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QProgressDialog *>(w); dialog && dialog->isVisible())
                shown = dialog->windowTitle() + QLatin1Char('|') + dialog->labelText();
    });
    QVERIFY(env.openDataModule());
    QCOMPARE(shown, QStringLiteral("数据库转换|正在将数据库文件转换为新的存储格式，只需转换一次，请稍候……"));
    QVERIFY(!snapshot::hasLegacyPages(env.dbPath(), kDatabasePassword));
    QCOMPARE(env.scalar(QStringLiteral("pragma page_size")), QString::number(kCipherPageSize));
    delete DM;
    DM = nullptr;
    QCOMPARE(contents(env.dbPath()), expected);
    QCOMPARE(integrity(env.dbPath()), QStringLiteral("ok"));
    // Checked and in place: the old file and the partial copy are gone.
    QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("lzdeal*")}, QDir::Files),
             QStringList{QString::fromLatin1(kDatabaseFileName)});
}

void TestMaintenance::killedConversionLosesNothing()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<120000) "
                            "insert into pactinfo (htbh, htmc) select 'HT'||i, hex(randomblob(120)) from n"));
    delete DM;
    DM = nullptr;
    const QString expected = contents(env.dbPath());
    rewriteWithLegacyPages(env.dbPath());

    QVERIFY2(killHelperAt({QStringLiteral("open"), env.dbPath()}, 40),
             "the helper finished before it could be killed");
    // Still the old file, whole: the next start converts it and clears the partial copy.
    QVERIFY(snapshot::hasLegacyPages(env.dbPath(), kDatabasePassword));
    Connection db;
    OpenDatabase(db, env.dbPath());
    db.close();
    QCOMPARE(contents(env.dbPath()), expected);
    QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
}

void TestMaintenance::compactionRunsVacuum()
{
    Fixture f;
    TfrmMain *main = openMainWindow();
    f.env.script.boxes.clear();
    addDepartments(200, QStringLiteral("压缩前，名称长一些好占满几个四千字节的页面"));
    f.env.exec(QStringLiteral("delete from departset"));
    const qint64 before = QFileInfo(f.env.dbPath()).size();
    f.env.script.answers.enqueue(ui::Answer::No);
    main->RunCommand(QStringLiteral("Menu_data_compress"));
    QCOMPARE(QFileInfo(f.env.dbPath()).size(), before);
    main->RunCommand(QStringLiteral("Menu_data_compress"));
    QCOMPARE(f.env.script.boxes.size(), 3);
    QCOMPARE(f.env.script.boxes[1].text, QStringLiteral("确实要压缩和修复数据库文件吗？"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据库压缩和修复成功！"));
    QVERIFY(QFileInfo(f.env.dbPath()).size() < before);
    // Without the right: refused at the click.
    f.env.exec(QStringLiteral("update operator set sjwh_sjys=0"));
    main->RunCommand(QStringLiteral("Menu_data_compress"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("对不起，您没有这个权限！"));
    closeMainWindow();
}

void TestMaintenance::failedCompactionLeavesDatabase()
{
    Fixture f;
    TfrmMain *main = openMainWindow();
    addDepartments(300, QStringLiteral("压缩时磁盘已满，部门名称长一些"));
    f.env.exec(QStringLiteral("delete from departset where id % 2 = 0"));
    const QString rows = f.env.scalar(QStringLiteral("select group_concat(departname) from departset"));
    f.env.script.boxes.clear();
    {
        FileSizeLimit limit(4096);
        main->RunCommand(QStringLiteral("Menu_data_compress"));
    }
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(f.env.script.lastBox().text != QStringLiteral("数据库压缩和修复成功！"));
    QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(departname) from departset")), rows);
    QCOMPARE(f.env.scalar(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    closeMainWindow();
}

namespace
{

// One row in every table the initialisation touches, dated 2024-05-01, plus tree roots.
void fillEveryKind()
{
    const QStringList sql = {
        "insert into sfkjl (htbh, sfrq) values ('HT1', '2024-05-01')",
        "insert into htzxqk (htbh, rq) values ('HT1', '2024-05-01')",
        "insert into htbgqk (htbh, bgrq) values ('HT1', '2024-05-01')",
        "insert into htwyqk (htbh, wyksrq) values ('HT1', '2024-05-01')",
        "insert into htspqk (htbh, sprq) values ('HT1', '2024-05-01')",
        "insert into tongzhi (tzbh, kstx_date) values ('TZ1', '2024-05-01')",
        "insert into pactinfo (htbh, htqdrq) values ('HT1', '2024-05-01')",
        "insert into wldwzl (dwbh) values ('DW1')",
        "insert into dwfl (id, fl_name, pid) values (9001, 'root', -1), (9002, 'child', 9001)",
        "insert into htfl (id, htfl_name, pid) values (9001, 'root', -1), (9002, 'child', 9001)",
        "insert into xmgl (id, xm_name, pid) values (9001, 'root', -1), (9002, 'child', 9001)",
        "insert into departset (departname) values ('D')",
        "insert into zrrset (zrr) values ('Z')",
        "insert into ywyset (ywy) values ('Y')",
    };
    for (const QString &s : sql)
        DM->FDCon1->exec(s);
}

const char *const KindTables[] = {"sfkjl",  "htzxqk", "htbgqk", "htwyqk", "htspqk",    "tongzhi", "pactinfo",
                                  "wldwzl", "dwfl",   "htfl",   "xmgl",   "departset", "zrrset",  "ywyset"};

QList<qint64> kindCounts(Fixture &f)
{
    QList<qint64> counts;
    for (const char *t : KindTables)
        counts << f.rows(QString::fromLatin1(t));
    return counts;
}

} // namespace

void TestMaintenance::clearallDeletesOnlyTickedKinds_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("deleted");
    for (int i = 0; i < Tfrmdataclearall::StepCount; ++i) {
        const bool tree = i >= 8 && i <= 10;
        QTest::addRow("%s", KindTables[i]) << i << QDate(2024, 5, 1) << QDate(2024, 5, 1) << (tree ? 1 : 1);
    }
    QTest::newRow("contracts, range misses") << 6 << QDate(2024, 5, 2) << QDate(2024, 5, 6) << 0;
    QTest::newRow("receipts, range misses") << 0 << QDate(2024, 4, 1) << QDate(2024, 4, 30) << 0;
}

void TestMaintenance::clearallDeletesOnlyTickedKinds()
{
    QFETCH(int, step);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, deleted);
    Fixture f;
    fillEveryKind();
    QList<qint64> expected = kindCounts(f);
    expected[step] -= deleted;
    Tfrmdataclearall w;
    w.show();
    QCOMPARE(w.From[0]->date(), Today.addDays(-30));
    QCOMPARE(w.To[6]->date(), Today);
    w.Checks[step]->setChecked(true);
    if (step < Tfrmdataclearall::DatedCount) {
        w.From[step]->setDate(from);
        w.To[step]->setDate(to);
    }
    w.BitBtn1->click();
    QCOMPARE(f.env.script.boxes.first().text, QStringLiteral("确实要将上述选定的数据清除吗？"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据清除成功！"));
    QCOMPARE(kindCounts(f), expected);
    QCOMPARE(w.ProgressBar1->value(), Tfrmdataclearall::StepCount);
    QVERIFY(!w.isVisible());
    // The tree tables keep their roots.
    QCOMPARE(f.rows(QStringLiteral("htfl where id=9001")), 1);
}

void TestMaintenance::clearallRollsBackOnError()
{
    Fixture f;
    fillEveryKind();
    const QList<qint64> before = kindCounts(f);
    // The last step fails: every earlier deletion of the run is undone.
    f.env.exec(QStringLiteral(
        "create trigger busy before delete on ywyset begin select raise(abort, 'table is locked'); end"));
    Tfrmdataclearall w;
    w.show();
    for (int i = 0; i < Tfrmdataclearall::DatedCount; ++i)
        w.From[i]->setDate(QDate(2000, 1, 1));
    w.BitBtn3->click(); // all ticked
    w.BitBtn1->click();
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(f.env.script.lastBox().text.contains(QStringLiteral("table is locked")));
    QCOMPARE(kindCounts(f), before);
    QVERIFY(!DM->FDCon1->inTransaction());
    QVERIFY(w.isVisible());
    // Declined: nothing at all.
    f.env.exec(QStringLiteral("drop trigger busy"));
    f.env.script.answers.enqueue(ui::Answer::No);
    w.BitBtn1->click();
    QCOMPARE(kindCounts(f), before);
}

void TestMaintenance::clearallInvertAndDates()
{
    Fixture f;
    fillEveryKind();
    f.env.exec(QStringLiteral(
        "insert into pactinfo (htbh, htqdrq) values ('HT2', '2024-05-06'), ('HT3', '2024-04-06'), "
        "('HT4', '2024-04-05')"));
    Tfrmdataclearall w;
    w.show();
    w.Checks[0]->setChecked(true);
    w.BitBtn3->click();
    QVERIFY(!w.Checks[0]->isChecked());
    for (int i = 1; i < Tfrmdataclearall::StepCount; ++i)
        QVERIFY(w.Checks[i]->isChecked());
    w.BitBtn3->click();
    w.Checks[0]->setChecked(false);
    // Only contracts, with the range of today - 30 .. today: both ends count.
    w.Checks[6]->setChecked(true);
    w.BitBtn1->click();
    QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(htbh) from pactinfo")), QStringLiteral("HT4"));
    // Their records are kept.
    QCOMPARE(f.rows(QStringLiteral("sfkjl")), 1);
}

void TestMaintenance::clearallEmptiesTheCategoryTree()
{
    Fixture f;
    f.env.exec(QStringLiteral("insert into htfl (id, htfl_name, pid, haschild) values (1, '甲类', 0, 0), "
                              "(2, '乙类', 0, 0)"));
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htfl) values ('HT1', '甲类'), ('HT2', '乙类')"));
    TfrmMain *main = openMainWindow();
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    QTreeWidget *tree = main->Contracts->TreeView1;
    QTreeWidgetItem *root = tree->topLevelItem(0);
    tree->setCurrentItem(root->child(1));
    QCOMPARE(DM->FDQuery1->recordCount(), 1);
    Tfrmdataclearall w;
    w.show();
    w.Checks[9]->setChecked(true);
    w.BitBtn1->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据清除成功！"));
    QCOMPARE(tree->topLevelItem(0), root);
    QCOMPARE(root->childCount(), 0);
    // The category shown is gone: no node claims the list, which holds every contract again.
    QVERIFY(!tree->currentItem());
    QCOMPARE(DM->FDQuery1->recordCount(), 2);
}

void TestMaintenance::settingsCheckWidth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << "  "
                             << "4" << QStringLiteral("软件名称不能为空！");
    QTest::newRow("zero") << "系统"
                          << "0" << QStringLiteral("往来单位编号位数不能为零，应为1到10位！");
    QTest::newRow("empty") << "系统"
                           << "" << QStringLiteral("往来单位编号位数不能为零，应为1到10位！");
    QTest::newRow("eleven") << "系统"
                            << "11" << QStringLiteral("往来单位编号位数最多只能为10位！");
    QTest::newRow("huge") << "系统"
                          << "99999999999999999999999" << QStringLiteral("往来单位编号位数最多只能为10位！");
    QTest::newRow("ten") << "系统"
                         << "10" << QStringLiteral("系统参数保存成功！");
    QTest::newRow("leading zero") << "系统"
                                  << "07" << QStringLiteral("系统参数保存成功！");
}

void TestMaintenance::settingsCheckWidth()
{
    QFETCH(QString, name);
    QFETCH(QString, width);
    QFETCH(QString, message);
    Fixture f;
    Tfrmsystemset w;
    w.show();
    w.Edtsoftname->setText(name);
    w.wldwid_len_Edt->setText(width);
    w.BitBtn1->click();
    QCOMPARE(f.env.script.lastBox().text, message);
    const bool saved = message == QStringLiteral("系统参数保存成功！");
    QCOMPARE(f.env.script.lastBox().caption, saved ? QStringLiteral("提示") : QStringLiteral("提醒"));
    QCOMPARE(f.setting(QStringLiteral("wldwid_length")),
             saved ? QString::number(width.toInt()) : QStringLiteral("4"));
    QCOMPARE(w.isVisible(), !saved);
}

void TestMaintenance::settingsSaveAndCaption()
{
    Fixture f;
    TfrmMain *main = openMainWindow();
    f.env.exec(QStringLiteral("update baseset set gs_name='某某公司', httx_alert=1"));
    Tfrmsystemset w;
    w.show();
    QCOMPARE(w.Edtsoftname->text(), QStringLiteral("岚舟合同管理系统"));
    QCOMPARE(w.wldwid_len_Edt->text(), QStringLiteral("4"));
    QVERIFY(w.Chkhttx_alert->isChecked());
    w.Edtsoftname->setText(QStringLiteral("  我的合同  "));
    w.Chkhttx_alert->setChecked(false);
    w.BitBtn1->click();
    QCOMPARE(f.setting(QStringLiteral("softname")), QStringLiteral("我的合同"));
    QCOMPARE(f.setting(QStringLiteral("httx_alert")), QStringLiteral("0"));
    QCOMPARE(main->windowTitle(), QStringLiteral("我的合同    [某某公司]"));
    QVERIFY(!DM->FDTable1->active());
    closeMainWindow();
}

void TestMaintenance::settingsRowReadsNullsAndWritesInOnePost()
{
    Fixture f;
    f.env.exec(QStringLiteral("update baseset set gs_name=null, wldwid_length=null, httx_alert=null"));
    QCOMPARE(settings::text(QStringLiteral("gs_name")), QString());
    // Kept within what the column may hold, whatever the row says.
    QCOMPARE(settings::integer(QStringLiteral("wldwid_length")), qint64(1));
    for (const auto &[column, stored, read] : {std::tuple{"main_treeview_width", "-2147483648", qint64(0)},
                                               {"httx_days", "9223372036854775807", qint64(2147483647)},
                                               {"wldwid_length", "11", qint64(10)}}) {
        f.env.exec(
            QStringLiteral("update baseset set %1=%2").arg(QLatin1String(column), QLatin1String(stored)));
        QCOMPARE(settings::integer(QLatin1String(column)), read);
    }
    QVERIFY(!settings::flag(QStringLiteral("httx_alert")));
    settings::write({{QStringLiteral("httx_alert"), true},
                     {QStringLiteral("wldwid_length"), qint64(6)},
                     {QStringLiteral("gs_name"), QStringLiteral("某某公司")}});
    QCOMPARE(f.setting(QStringLiteral("httx_alert")), QStringLiteral("1"));
    QCOMPARE(f.setting(QStringLiteral("wldwid_length")), QStringLiteral("6"));
    QCOMPARE(settings::programTitle(), QStringLiteral("岚舟合同管理系统    [某某公司]"));
    // A failing column: nothing of the call is written and the table is closed again.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             settings::write({{QStringLiteral("gs_name"), QStringLiteral("别的公司")},
                                              {QStringLiteral("no_such_column"), 1}}));
    QCOMPARE(f.setting(QStringLiteral("gs_name")), QStringLiteral("某某公司"));
    QVERIFY(!DM->FDTable1->active());
}

void TestMaintenance::settingsWidthBoxTakesDigitsOnly()
{
    Fixture f;
    Tfrmsystemset w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.wldwid_len_Edt->setFocus();
    w.wldwid_len_Edt->clear();
    QTest::keyClicks(w.wldwid_len_Edt, QStringLiteral("1a-2 "));
    QCOMPARE(w.wldwid_len_Edt->text(), QStringLiteral("12"));
    QTest::keyClick(w.wldwid_len_Edt, Qt::Key_Backspace);
    QTest::keyClick(w.wldwid_len_Edt, Qt::Key_Backspace);
    QCOMPARE(w.wldwid_len_Edt->text(), QString());
    // Leaving it empty puts back 1.
    w.Edtsoftname->setFocus();
    QCOMPARE(w.wldwid_len_Edt->text(), QStringLiteral("1"));
    // Pasted text is held to digits as typed keys are.
    for (const auto &[pasted, kept] : {std::pair{"1a", "1"}, {"  ", "1"}, {"２", "1"}, {"0", "10"}}) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(pasted));
        w.wldwid_len_Edt->end(false);
        w.wldwid_len_Edt->paste();
        QCOMPARE(w.wldwid_len_Edt->text(), QString::fromUtf8(kept));
    }
}

namespace
{

QStringList texts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

void TestMaintenance::fieldsMoveBetweenLists()
{
    Fixture f;
    f.env.exec(QStringLiteral("update fieldshow set is_show=0 where id in (3, 4, 5)"));
    TfrmMain *main = openMainWindow();
    f.env.script.boxes.clear();
    Tfrmfieldviewset w;
    w.show();
    const QStringList shown = texts(w.ListBox1);
    QCOMPARE(texts(w.CheckList).size(), 3);
    QCOMPARE(w.CheckList->item(0)->text(),
             f.env.scalar(QStringLiteral("select f_name from fieldshow where id=3")));
    // Nothing selected: nothing moves.
    w.BitBtn2->click();
    QCOMPARE(texts(w.ListBox1), shown);
    w.ListBox1->item(0)->setSelected(true);
    w.ListBox1->item(2)->setSelected(true);
    w.BitBtn2->click();
    QCOMPARE(w.CheckList->count(), 5);
    QCOMPARE(w.CheckList->item(3)->text(), shown[0]);
    QCOMPARE(w.CheckList->item(4)->text(), shown[2]);
    QCOMPARE(w.CheckList->item(4)->checkState(), Qt::Unchecked);
    // Ticked entries come back last first.
    w.CheckList->item(0)->setCheckState(Qt::Checked);
    w.CheckList->item(1)->setCheckState(Qt::Checked);
    w.BitBtn1->click();
    QCOMPARE(texts(w.ListBox1).mid(shown.size() - 2),
             (QStringList{f.env.scalar(QStringLiteral("select f_name from fieldshow where id=4")),
                          f.env.scalar(QStringLiteral("select f_name from fieldshow where id=3"))}));
    w.findChild<QAction *>(QStringLiteral("SubMenu_Select_all"))->trigger();
    for (int i = 0; i < w.CheckList->count(); ++i)
        QCOMPARE(w.CheckList->item(i)->checkState(), Qt::Checked);
    w.findChild<QAction *>(QStringLiteral("SubMenu_UnSelect_all"))->trigger();
    QCOMPARE(w.CheckList->item(0)->checkState(), Qt::Unchecked);
    w.Btnok->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("表格显示字段显示设置成功！"));
    QCOMPARE(
        f.env.scalar(QStringLiteral("select group_concat(id) from (select id from fieldshow where is_show=0 "
                                    "and table_name='pactinfo' order by id)")),
        QStringLiteral("1,5,6"));
    // The grid shows the columns at once; positions and widths are untouched.
    int visible = 0;
    for (int c = 0; c < main->Contracts->DBGridEh1->view()->model()->columnCount(); ++c)
        visible += main->Contracts->DBGridEh1->isColumnHidden(c) ? 0 : 1;
    QCOMPARE(visible, f.rows(QStringLiteral("fieldshow where is_show=1 and table_name='pactinfo'")));
    closeMainWindow();
}

void TestMaintenance::fieldsWithSameCaptionStayApart()
{
    Fixture f;
    f.env.exec(QStringLiteral("update fieldshow set f_name='备注' where id in (1, 2)"));
    Tfrmfieldviewset w;
    w.show();
    QCOMPARE(w.ListBox1->item(0)->text(), QStringLiteral("备注"));
    QCOMPARE(w.ListBox1->item(1)->text(), QStringLiteral("备注"));
    w.ListBox1->item(0)->setSelected(true);
    w.BitBtn2->click();
    w.Btnok->click();
    QCOMPARE(f.env.scalar(QStringLiteral("select is_show from fieldshow where id=1")), QStringLiteral("0"));
    QCOMPARE(f.env.scalar(QStringLiteral("select is_show from fieldshow where id=2")), QStringLiteral("1"));
}

void TestMaintenance::fieldsCancelChangesNothing()
{
    Fixture f;
    const QString before = f.env.scalar(QStringLiteral("select group_concat(is_show) from fieldshow"));
    Tfrmfieldviewset w;
    w.show();
    w.ListBox1->selectAll();
    w.BitBtn2->click();
    QCOMPARE(w.ListBox1->count(), 0);
    w.BitBtn2->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有选择已显示的字段！"));
    w.Btnclose->click();
    QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(is_show) from fieldshow")), before);
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
