// Backup, compaction, initialisation, system settings and visible grid fields, with the
// faults a user's data must survive: a folder that is gone or read-only, a full disk.

#include "maintfixture.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "core/dbmaintenance.h"
#include "core/lzdata.h"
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
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <sqlcipher/sqlite3.h>

// Qt Test class: QTest runs each private slot as a test function, and a slot with a _data partner
// runs once per row that partner adds, reading the row's columns by name with QFETCH.
class TestMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void backupProposesFolder_data();
    void backupProposesFolder();
    void backupChecksPath_data();
    void backupChecksPath();
    void backupWritesCheckedSnapshotThenSettings();
    void backupFolderButtonKeepsRoot();
    void failedBackupKeepsEarlierOne_data();
    void failedBackupKeepsEarlierOne();
    void backupRefusesBrokenTables();
    void indexThatDisagreesBacksUpAndRestores();
    void olderValuesAreNamedNeverBackedUpAsDone_data();
    void olderValuesAreNamedNeverBackedUpAsDone();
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

// Three starting states: the marker "123" with no backup date, an empty stored path, and a chosen
// folder. The first row also checks that an empty LastBackDate is shown as the "never backed up"
// message rather than as a blank label.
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
    // The row is changed before the window is built, so the path and date the window shows can
    // only come from these values.
    f.env.exec(QStringLiteral("update baseset set backpath=%1, LastBackDate=%2")
                   .arg(sqlQuoted(stored), sqlQuoted(lastBack)));
    Tfrmdatabackup w;
    w.show();
    // Only the marker "123" is replaced by the native-separator backup folder under the
    // environment's directory. An empty path is shown empty and a real path as stored, with no
    // default put in.
    QCOMPARE(w.BackPathEdt->text(), stored == QLatin1String("123")
                                        ? QDir::toNativeSeparators(f.env.dir() + QStringLiteral("/backup/"))
                                        : stored);
    QCOMPARE(w.Lbllastback->text(), shownLast);
    // Opening the window must leave the settings table closed and the progress bar hidden.
    QVERIFY(!DM->FDTable1->active());
    QVERIFY(!w.ProgressBar1->isVisible());
}

void TestMaintenance::backupChecksPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    // Two spaces count as empty and get an information box. "/a" is refused as too short with a
    // warning. A folder that does not exist gets a warning under a different caption.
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
    // Exactly one box per click: the check stops at the first failed rule and never reaches the
    // confirmation question.
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, text);
    QCOMPARE(f.env.script.lastBox().caption, caption);
    QCOMPARE(int(f.env.script.lastBox().icon), icon);
    // A refused path writes no backup date, and the window stays open so the user can correct the
    // path.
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
    // With a No queued, the confirmation is declined, so no day file appears and no date is
    // written.
    f.backupInto(folder);
    QVERIFY(!QFileInfo::exists(folder + DayName));
    QCOMPARE(f.setting(QStringLiteral("LastBackDate")), QString());

    // No answer is queued this time, and the assertions that follow expect the backup to go ahead
    // and report the file it wrote.
    f.backupInto(folder);
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("数据已成功备份为〖") + folder + DayName + QStringLiteral("〗文件！"));
    // The backup holds exactly the live row count of departset, so it is a full copy of the
    // current data.
    QCOMPARE(count(folder + DayName, QStringLiteral("departset")), f.rows(QStringLiteral("departset")));
    QCOMPARE(f.setting(QStringLiteral("backpath")), folder);
    // The stored date is the one the fixture's clock gives, written only once the copy has
    // succeeded.
    QCOMPARE(f.setting(QStringLiteral("LastBackDate")), QStringLiteral("2024-05-06 09:30:15"));
    // The backup says so too: restored, it tells when it was made.
    QCOMPARE(valueIn(folder + DayName, QStringLiteral("select backpath||'|'||LastBackDate from baseset")),
             folder + QStringLiteral("|2024-05-06 09:30:15"));

    // A second one on the same day replaces the first and leaves nothing else behind.
    addDepartments(2, QStringLiteral("后加"));
    // The second backup of the same day reuses the day's file name, so the five departments now
    // present must all be in it.
    f.backupInto(folder);
    QCOMPARE(count(folder + DayName, QStringLiteral("departset")), f.rows(QStringLiteral("departset")));
    // Only the day file remains, so whatever the backup writes on the way is gone afterwards.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{DayName});
}

void TestMaintenance::backupFolderButtonKeepsRoot()
{
    Fixture f;
    Tfrmdatabackup w;
    w.show();
    // The folder dialog's answers are queued in order: the root, the environment directory, then
    // an empty string, which stands for cancelling.
    f.env.script.paths << QStringLiteral("/") << f.env.dir() << QString();
    w.PathSearchBtn->click();
    // The root keeps its single slash, while any other folder gets a trailing '/' added.
    QCOMPARE(w.BackPathEdt->text(), QStringLiteral("/"));
    w.PathSearchBtn->click();
    QCOMPARE(w.BackPathEdt->text(), f.env.dir() + QLatin1Char('/'));
    w.PathSearchBtn->click(); // cancelled
    // A cancelled dialog leaves the edit as it was.
    QCOMPARE(w.BackPathEdt->text(), f.env.dir() + QLatin1Char('/'));
    // Joining the root with the day name must not double the separator.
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
    // The earlier backup is made directly, with no window, so that one good day file exists before
    // the fault.
    BackupDatabase(*DM->FDCon1, folder, Now);
    const qint64 earlier = f.rows(QStringLiteral("departset"));
    // 400 long names make the live file large enough that a later copy cannot fit under the
    // half-size limit set below.
    addDepartments(400, QStringLiteral("晚一些加入的部门名称，占一些页面"));
    const qint64 live = f.rows(QStringLiteral("departset"));

    if (fault == QLatin1String("gone")) {
        // The folder goes away after the window's check: straight to the copy.
        QVERIFY(QDir(folder).removeRecursively());
        // The window's own check would report the missing folder first. Calling BackupDatabase
        // directly reaches the copy step, which must throw DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, BackupDatabase(*DM->FDCon1, folder, Now));
    } else if (fault == QLatin1String("readonly")) {
        ReadOnlyPath readOnly(folder);
        // Where the process can write into a read-only folder anyway, for example when run with
        // full rights, the fault cannot be produced, so the row is skipped.
        if (readOnly.writable())
            QSKIP("this machine lets the process write into any folder");
        f.backupInto(folder);
    } else {
        // The file size limit is half the live database file, so the copy fails partway. The limit
        // applies only while this scope lasts.
        FileSizeLimit limit(QFileInfo(f.env.dbPath()).size() / 2);
        f.backupInto(folder);
    }
    // The "gone" case has no folder left and no box to inspect, so only the live database is
    // checked for it.
    if (fault != QLatin1String("gone")) {
        QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
        QVERIFY(f.env.script.lastBox().text.startsWith(QStringLiteral("数据备份失败")));
        if (fault == QLatin1String("full"))
            QVERIFY2(f.env.script.lastBox().text.contains(QStringLiteral("磁盘空间不足")),
                     qPrintable(f.env.script.lastBox().text));
        QCOMPARE(f.setting(QStringLiteral("LastBackDate")), QString());
        // The backup path keeps its marker value: a failed backup stores neither the path nor the
        // date.
        QCOMPARE(f.setting(QStringLiteral("backpath")), QStringLiteral("123"));
        // The earlier backup of the day is whole and unchanged, and no partial file remains.
        QCOMPARE(integrity(folder + DayName), QStringLiteral("ok"));
        QCOMPARE(count(folder + DayName, QStringLiteral("departset")), earlier);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{DayName});
    }
    // Whatever the fault, the live database keeps every row and still passes the integrity check.
    QCOMPARE(f.rows(QStringLiteral("departset")), live);
    QCOMPARE(integrity(f.env.dbPath()), QStringLiteral("ok"));
}

// Every page authenticates, yet two tables claim one page: only quick_check sees it.
void TestMaintenance::backupRefusesBrokenTables()
{
    Fixture f;
    addDepartments(50, QStringLiteral("部门"));
    // departset's root page number is read so that the probe table can be made to claim the same
    // page.
    const QString root =
        f.env.scalar(QStringLiteral("select rootpage from sqlite_master where name = 'departset'"));
    f.env.exec(QStringLiteral("create table probe(x)"));
    f.env.exec(QStringLiteral("pragma writable_schema = 1"));
    // With writable_schema on, sqlite_master itself is edited, so two tables share one b-tree
    // without any page being damaged.
    f.env.exec(QStringLiteral("update sqlite_master set rootpage = %1 where name = 'probe'").arg(root));
    f.env.exec(QStringLiteral("pragma writable_schema = 0"));
    const QString folder = f.folder(QStringLiteral("bak"));
    QString refused;
    try {
        // Calling the backup directly avoids any message box, so the refusal arrives as the
        // DbError's message.
        BackupDatabase(*DM->FDCon1, folder, Now);
    } catch (const DbError &e) {
        refused = e.message();
    }
    // The message starts with the live database path in brackets, followed by the text saying the
    // integrity check failed.
    QVERIFY2(refused.startsWith(QStringLiteral("〖%1〗完整性检查未通过").arg(f.env.dbPath())),
             qPrintable(refused));
    // A refused backup writes nothing, not even a partial file.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{});
}

// An index that disagrees with its table passes the backup's check, which does not look each
// row up in every index: the restore rebuilds it from the table rather than refuse the backup.
void TestMaintenance::indexThatDisagreesBacksUpAndRestores()
{
    Fixture f;
    // Two contracts, HT-1 and HT-2. The row with id 2 is the one changed below.
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'), ('HT-2', '乙')"));
    // The application's connection is closed so that it holds no cached schema while the raw
    // connections rewrite sqlite_master.
    DM->FDCon1->close();
    // The index keeps HT-2 where the table comes to hold HT-3: a connection that reads the
    // index as one on htmc changes htbh without it.
    const QString onHtmc =
        QStringLiteral("update sqlite_master set sql='CREATE INDEX pactinfo_htbh ON pactinfo (htmc)' "
                       "where name='pactinfo_htbh'");
    // Each pass builds its own Connection. The second one opens after the first has rewritten the
    // index's SQL, so it believes the index covers htmc. Its update of htbh therefore leaves the
    // index entry HT-2 unchanged, and it then puts the SQL back on htbh.
    for (const QStringList &statements :
         {QStringList{QStringLiteral("pragma writable_schema=1"), onHtmc},
          QStringList{QStringLiteral("update pactinfo set htbh='HT-3' where id=2"),
                      QStringLiteral("pragma writable_schema=1"),
                      QString(onHtmc).replace(QStringLiteral("(htmc)"), QStringLiteral("(htbh)"))}}) {
        Connection raw;
        raw.params << QStringLiteral("Database=") + f.env.dbPath()
                   << QStringLiteral("Password=") + QLatin1String(kDatabasePassword);
        raw.open();
        for (const QString &sql : statements)
            raw.exec(sql);
    }
    // Reopened, the connection reads the restored schema, and integrity_check now finds the
    // table's HT-3 missing from the index.
    DM->FDCon1->open();
    QVERIFY(integrity(f.env.dbPath()).contains(QStringLiteral("missing from index pactinfo_htbh")));

    f.backupInto(f.folder(QStringLiteral("bak")));
    // The backup still reports success with an information box, because its check does not compare
    // every index with its table.
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    const QString backup = f.folder(QStringLiteral("bak")) + DayName;
    QVERIFY(QFileInfo::exists(backup));

    // The restore must accept this file and rebuild the index from the table.
    f.restoreFrom(backup);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(integrity(f.env.dbPath()), QStringLiteral("ok"));
    // The read is forced through pactinfo_htbh, and the range filter makes it walk the index.
    // Getting HT-1,HT-3 shows the rebuilt index now holds the table's values, not the stale HT-2.
    QCOMPARE(
        valueIn(f.env.dbPath(), QStringLiteral("select group_concat(htbh) from (select htbh from pactinfo "
                                               "indexed by pactinfo_htbh where htbh > '' order by htbh)")),
        QStringLiteral("HT-1,HT-3"));
}

// Values an older version let into the live database: the backup window never says done for a
// file its restore refuses, but names the row as a clerk knows it and the window that mends it;
// the restore of a file names it by table and column; the next start mends what needs no
// choice, says so, and names the rest.
void TestMaintenance::olderValuesAreNamedNeverBackedUpAsDone_data()
{
    QTest::addColumn<QByteArray>("sql");   // run on the live database
    QTest::addColumn<QString>("fault");    // as the restore of a file names it
    QTest::addColumn<QString>("told");     // as the backup and the start name it
    QTest::addColumn<QString>("window");   // where the clerk mends it
    QTest::addColumn<QString>("mended");   // what the start says it did; empty: left to the user
    QTest::addColumn<QString>("readBack"); // after the start
    QTest::addColumn<QString>("expected");
    const QString contractForm = QStringLiteral("修改合同信息");
    // A zero-width space counts as blank. mended is empty, so the start leaves it to the user, and
    // the hex read-back shows the character still stored.
    QTest::newRow("contract name of a zero-width space")
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', char(8203))")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htmc：“\u200b”为空白，本系统要求填写")
        << QStringLiteral("合同“HT-1”的合同名称：“\u200b”为空白，本系统要求填写") << contractForm << QString()
        << QStringLiteral("select hex(htmc) from pactinfo") << QStringLiteral("E2808B");
    // The message names id 2, so the fixture's database already holds one operator row. A null
    // password is never filled in by the start.
    QTest::newRow("operator without a password")
        << QByteArray("insert into operator (czy) values ('张三')")
        << QStringLiteral("数据表 operator 中 id 为 2 的行，字段 pass：口令不是本系统保存的口令，无法登录")
        << QStringLiteral("操作员“张三”的口令：口令不是本系统保存的口令，无法登录")
        << QStringLiteral("添加或删除操作员") << QString()
        << QStringLiteral("select count(*) from operator where pass is null") << QStringLiteral("1");
    // The start renames the second of two categories that share a name by adding "（2）", leaving
    // the first one unchanged.
    QTest::newRow("two contract categories of one name")
        << QByteArray("insert into htfl (id, htfl_name, pid) values (1, '工程', 0), (2, '工程', 0)")
        << QStringLiteral("数据表 htfl 中字段 htfl_name 的值“工程”重复（id 为 1、2 的行）")
        << QStringLiteral("合同分类“工程”的合同分类名称与另一个合同分类相同")
        << QStringLiteral("合同分类设置") << QStringLiteral("，已改名为“工程（2）”")
        << QStringLiteral("select group_concat(htfl_name) from htfl") << QStringLiteral("工程,工程（2）");
    // Trimmed, it would be the other contract's number.
    QTest::newRow("contract number with blanks another holds without")
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'), ('HT-1 ', '乙')")
        << QStringLiteral("数据表 pactinfo 中 id 为 2 的行，字段 htbh：“HT-1 ”前后有空白或含有空字符")
        << QStringLiteral("合同“HT-1 ”（乙）的合同编号：“HT-1 ”前后有空白或含有空字符") << contractForm
        << QString() << QStringLiteral("select htbh||'|' from pactinfo where id=2")
        << QStringLiteral("HT-1 |");
    // Category 2 points at parent 9, which is no row, so the start moves it to the top level with
    // pid 0. Its child 3 keeps pid 2, giving "0,0,2".
    QTest::newRow("category whose parent is no row")
        << QByteArray(
               "insert into htfl (id, htfl_name, pid) values (1, '工程', 0), (2, '土建', 9), (3, '基础', 2)")
        << QStringLiteral("数据表 htfl 中 id 为 2 的行（土建）的上级（id 为 9）不存在")
        << QStringLiteral("合同分类“土建”的上级不存在") << QStringLiteral("合同分类设置")
        << QStringLiteral("，已移到最上一级") << QStringLiteral("select group_concat(pid) from htfl")
        << QStringLiteral("0,0,2");
    // The fifth decimal 5 rounds the fourth up: 1234567890.12345 becomes 1234567890.1235, the
    // value the program shows and computes with.
    QTest::newRow("amount finer than ten-thousandths")
        << QByteArray("insert into pactinfo (htbh, htmc, htje) values ('HT-1', '甲', 1234567890.12345)")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htje：金额“1234567890.12345”的小数超过了4位")
        << QStringLiteral("合同“HT-1”（甲）的合同金额：金额“1234567890.12345”的小数超过了4位") << contractForm
        << QStringLiteral("，已改为本系统显示和计算所用的“1234567890.1235”")
        << QStringLiteral("select cast(htje as text) from pactinfo") << QStringLiteral("1234567890.1235");
    // Four decimals would make it 10^14, which no amount reaches.
    QTest::newRow("amount of 16 digits just below the largest")
        << QByteArray("insert into pactinfo (htbh, htmc, htje) values ('HT-1', '甲', 99999999999999.99)")
        << QStringLiteral(
               "数据表 pactinfo 中 id 为 1 的行，字段 htje：金额“99999999999999.98”超过了15位有效数字")
        << QStringLiteral("合同“HT-1”（甲）的合同金额：金额“99999999999999.98”超过了15位有效数字")
        << contractForm << QString() << QStringLiteral("select htje < 1e14 from pactinfo")
        << QStringLiteral("1");
    // The number has a plain space in front and a full-width space at the end. Trimming it also
    // updates the receipt row that carries the same untrimmed number. The separate 'HT-2 '
    // execution record is trimmed as well, giving "HT-1HT-1HT-2".
    QTest::newRow("blanks at the ends of a contract number")
        << QByteArray(
               "insert into pactinfo (htbh, htmc) values (' HT-1　', '甲'); insert into sfkjl (htbh, sfbh) "
               "values (' HT-1　', 'SF-1'); insert into htzxqk (htbh) values ('HT-2 ')")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htbh：“ HT-1　”前后有空白或含有空字符")
        << QStringLiteral("合同“ HT-1　”（甲）的合同编号：“ HT-1　”前后有空白或含有空字符") << contractForm
        << QStringLiteral("，已去掉前后的空白（它的收付款、执行、变更、违约和索赔记录随之改正）")
        << QStringLiteral(
               "select (select htbh from pactinfo)||(select htbh from sfkjl)||(select htbh from htzxqk)")
        << QStringLiteral("HT-1HT-1HT-2");
    // Trimmed, it would take in the records a deleted contract of that number left behind.
    QTest::newRow("contract number with blanks whose trimmed number a record holds")
        << QByteArray("insert into pactinfo (htbh, htmc) values (' C', '丙'); insert into sfkjl (htbh, sfbh) "
                      "values ('C', 'S-OLD')")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htbh：“ C”前后有空白或含有空字符")
        << QStringLiteral("合同“ C”（丙）的合同编号：“ C”前后有空白或含有空字符") << contractForm << QString()
        << QStringLiteral("select (select htbh from pactinfo)||'|'||(select htbh from sfkjl)")
        << QStringLiteral(" C|C");
    // Trimmed, it would repeat a number its form keeps apart.
    for (const auto &[table, column, kind, caption] : {std::tuple{"sfkjl", "sfbh", "收付款记录", "收付编号"},
                                                       {"htbgqk", "bgbh", "变更记录", "变更编号"},
                                                       {"htwyqk", "wybh", "违约记录", "违约编号"},
                                                       {"htspqk", "spbh", "索赔记录", "索赔编号"}}) {
        // Table and column names are ASCII and are read as Latin-1. The kind and caption are
        // Chinese and must be read as UTF-8.
        const QString table16 = QLatin1String(table), column16 = QLatin1String(column);
        const QString kind16 = QString::fromUtf8(kind);
        // Two records of one contract whose numbers differ only by a trailing blank. Trimming
        // would make them equal, so nothing is mended and both stay as stored.
        QTest::addRow("%s numbers alike but for a blank", table)
            << QStringLiteral("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'); "
                              "insert into %1 (htbh, %2) values ('HT-1', 'S-X '), ('HT-1', 'S-X')")
                   .arg(table16, column16)
                   .toUtf8()
            << QStringLiteral("数据表 %1 中 id 为 1 的行，字段 %2：“S-X ”前后有空白或含有空字符")
                   .arg(table16, column16)
            << QStringLiteral("合同“HT-1”的%1“S-X ”的%2：“S-X ”前后有空白或含有空字符")
                   .arg(kind16, QString::fromUtf8(caption))
            << QStringLiteral("主窗口中该合同的%1").arg(kind16) << QString()
            << QStringLiteral("select group_concat(%2||'|') from %1").arg(table16, column16)
            << QStringLiteral("S-X |,S-X|");
    }
    // A record number with only a trailing blank, and no twin, is trimmed by the start: "SF-1 "
    // becomes "SF-1".
    QTest::newRow("blanks at the ends of a record number")
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'); "
                      "insert into sfkjl (htbh, sfbh) values ('HT-1', 'SF-1 ')")
        << QStringLiteral("数据表 sfkjl 中 id 为 1 的行，字段 sfbh：“SF-1 ”前后有空白或含有空字符")
        << QStringLiteral("合同“HT-1”的收付款记录“SF-1 ”的收付编号：“SF-1 ”前后有空白或含有空字符")
        << QStringLiteral("主窗口中该合同的收付款记录") << QStringLiteral("，已去掉前后的空白")
        << QStringLiteral("select sfbh||'|' from sfkjl") << QStringLiteral("SF-1|");
}

void TestMaintenance::olderValuesAreNamedNeverBackedUpAsDone()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, fault);
    QFETCH(QString, told);
    QFETCH(QString, window);
    QFETCH(QString, mended);
    QFETCH(QString, readBack);
    QFETCH(QString, expected);
    Fixture f;
    // The rows go in through the raw SQLite handle, so none of the application's input rules
    // apply. sqlite3_exec also runs the several statements some rows hold in one string.
    QCOMPARE(sqlite3_exec(DM->FDCon1->handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    const QString folder = f.folder(QStringLiteral("bak"));
    // All boxes are searched, not only the last, so a success box followed by any later message is
    // still caught.
    const auto succeeded = [&f] {
        return std::any_of(
            f.env.script.boxes.begin(), f.env.script.boxes.end(),
            [](const ui::BoxRecord &box) { return box.text.startsWith(QStringLiteral("数据已成功备份为")); });
    };
    // Both the backup's message and the start's message for an unmended value add the window where
    // the clerk can correct it.
    const QString toMend = told + QStringLiteral("（在“%1”中改正）").arg(window);

    f.backupInto(folder);
    QVERIFY(!succeeded());
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    // The message must say the earlier backup file is unchanged, name the live path and the row,
    // and warn that such a file could not be restored.
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("数据备份失败，原来的备份文件没有改变。\n〖%1〗").arg(f.env.dbPath()) + toMend +
                 QStringLiteral("\n这样备份的文件将无法恢复。请先在相应的窗口中改正这项数据，再重新备份。"));
    QVERIFY(!QFileInfo::exists(folder + DayName));
    QCOMPARE(f.setting(QStringLiteral("LastBackDate")), QString());
    // The restore refuses a file of these very rows, named by table and column.
    const QString raw = f.folder(QStringLiteral("raw")) + QStringLiteral("lzdeal20240101.bak");
    QVERIFY(QFile::copy(f.env.dbPath(), raw));
    try {
        CheckRestoreFile(raw);
        QFAIL("the restore admits it");
    } catch (const DbError &e) {
        // The restore names the value by table, column and id, not by the clerk's terms the backup
        // uses.
        QCOMPARE(e.message(), QStringLiteral("〖%1〗").arg(raw) + fault);
    }

    f.env.script.boxes.clear();
    // The boxes are cleared so that only the start's single message is counted once the data
    // module opens again.
    f.env.asAnEarlierVersionLeftIt();
    QVERIFY(f.env.openDataModule());
    QCOMPARE(f.env.script.boxes.size(), 1);
    const ui::BoxRecord start = f.env.script.lastBox();
    QCOMPARE(start.caption, QStringLiteral("提示"));
    // A mended value is reported as the clerk's description plus what was done. A value left to
    // the user is reported with the window to correct it in.
    const QString line = mended.isEmpty() ? toMend : told + mended;
    // The line must stand on its own line, either in the middle of the message or at its end, so a
    // longer line containing it does not match.
    QVERIFY2(start.text.contains(QLatin1Char('\n') + line + QLatin1Char('\n')) ||
                 start.text.endsWith(QLatin1Char('\n') + line),
             qPrintable(start.text));
    // The icon is a warning when something is left to the user, and information when everything
    // was mended.
    QCOMPARE(start.icon, mended.isEmpty() ? ui::Icon::Warning : ui::Icon::Information);
    QCOMPARE(f.env.scalar(readBack), expected);
    // Unmended rows stop here: the backup would still be refused.
    if (mended.isEmpty())
        return;
    // Once the start has mended the rows, the same backup succeeds and its file passes the restore
    // check.
    f.backupInto(folder);
    QVERIFY(succeeded());
    QCOMPARE(CheckRestoreFile(folder + DayName), 4096);
}

void TestMaintenance::compactionRunsVacuum()
{
    Fixture f;
    TfrmMain *main = openMainWindow();
    // Boxes shown while the main window opens are dropped, so the counts below start from zero.
    f.env.script.boxes.clear();
    addDepartments(200, QStringLiteral("压缩前，名称长一些好占满几个四千字节的页面"));
    // Filling and then emptying departset leaves free pages that only a VACUUM gives back to the
    // file system.
    f.env.exec(QStringLiteral("delete from departset"));
    const qint64 before = QFileInfo(f.env.dbPath()).size();
    f.env.script.answers.enqueue(ui::Answer::No);
    main->RunCommand(QStringLiteral("Menu_data_compress"));
    // A declined confirmation leaves the file size exactly as it was.
    QCOMPARE(QFileInfo(f.env.dbPath()).size(), before);
    main->RunCommand(QStringLiteral("Menu_data_compress"));
    // Three boxes in all: the declined question, the accepted question at index 1, and the success
    // message.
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
    // Deleting every even id leaves free pages between the live rows, so compaction has real work
    // to do.
    f.env.exec(QStringLiteral("delete from departset where id % 2 = 0"));
    const QString rows = f.env.scalar(QStringLiteral("select group_concat(departname) from departset"));
    f.env.script.boxes.clear();
    {
        // A 4096-byte file size limit makes VACUUM's writes fail. The limit ends with this block,
        // before the checks below.
        FileSizeLimit limit(4096);
        main->RunCommand(QStringLiteral("Menu_data_compress"));
    }
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(f.env.script.lastBox().text != QStringLiteral("数据库压缩和修复成功！"));
    // The rows are the same, in the same order, and the file still passes integrity_check, so a
    // failed compaction leaves the database as it was.
    QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(departname) from departset")), rows);
    QCOMPARE(f.env.scalar(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    closeMainWindow();
}

namespace
{

// One row in every table the initialisation touches, dated 2024-05-01, plus tree roots.
void fillEveryKind()
{
    // The statements follow the order of KindTables below. Each tree table gets a root with pid -1
    // and a child under it.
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

// The index here is the step index of the clearing window: KindTables[i] is the table that
// Checks[i] clears, and 8 to 10 are the three tree tables.
const char *const KindTables[] = {"sfkjl",  "htzxqk", "htbgqk", "htwyqk", "htspqk",    "tongzhi", "pactinfo",
                                  "wldwzl", "dwfl",   "htfl",   "xmgl",   "departset", "zrrset",  "ywyset"};

// Returns the row count of each table in KindTables order, so two calls can be compared directly
// with QCOMPARE.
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
    // One row per step ticks only that kind, over the single day fillEveryKind uses, and expects
    // exactly one row gone from that table.
    for (int i = 0; i < Tfrmdataclearall::StepCount; ++i) {
        const bool tree = i >= 8 && i <= 10;
        QTest::addRow("%s", KindTables[i]) << i << QDate(2024, 5, 1) << QDate(2024, 5, 1) << (tree ? 1 : 1);
    }
    // For contracts (step 6) the range starts one day after the contract's date, and for receipts
    // (step 0) it ends one day before the record's date. Neither range reaches the row, so nothing
    // is deleted.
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
    // Every other table must keep its count: only the ticked kind may lose a row.
    QList<qint64> expected = kindCounts(f);
    expected[step] -= deleted;
    Tfrmdataclearall w;
    w.show();
    // By default each range runs from 30 days before today to today.
    QCOMPARE(w.From[0]->date(), Today.addDays(-30));
    QCOMPARE(w.To[6]->date(), Today);
    w.Checks[step]->setChecked(true);
    // Only the first DatedCount steps have date edits; the later kinds are cleared with no range.
    if (step < Tfrmdataclearall::DatedCount) {
        w.From[step]->setDate(from);
        w.To[step]->setDate(to);
    }
    w.BitBtn1->click();
    QCOMPARE(f.env.script.boxes.first().text, QStringLiteral("确实要将上述选定的数据清除吗？"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据清除成功！"));
    QCOMPARE(kindCounts(f), expected);
    // On success the progress bar reaches StepCount and the window closes.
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
    // The ranges are moved back far enough that every dated row would be deleted if the run were
    // not undone.
    for (int i = 0; i < Tfrmdataclearall::DatedCount; ++i)
        w.From[i]->setDate(QDate(2000, 1, 1));
    // BitBtn3 inverts the ticks, so with none ticked it ticks them all.
    w.BitBtn3->click(); // all ticked
    w.BitBtn1->click();
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(f.env.script.lastBox().text.contains(QStringLiteral("table is locked")));
    QCOMPARE(kindCounts(f), before);
    // After the failure no transaction may be left open, and the window stays up showing the
    // error.
    QVERIFY(!DM->FDCon1->inTransaction());
    QVERIFY(w.isVisible());
    // Declined: nothing at all.
    f.env.exec(QStringLiteral("drop trigger busy"));
    // With the trigger gone, a declined confirmation still deletes nothing.
    f.env.script.answers.enqueue(ui::Answer::No);
    w.BitBtn1->click();
    QCOMPARE(kindCounts(f), before);
}

void TestMaintenance::clearallInvertAndDates()
{
    Fixture f;
    fillEveryKind();
    // Against the default range, HT2 falls on today, HT3 on the range's first day, and HT4 one day
    // before it. Only HT4 survives, which shows that both ends are included.
    f.env.exec(QStringLiteral(
        "insert into pactinfo (htbh, htqdrq) values ('HT2', '2024-05-06'), ('HT3', '2024-04-06'), "
        "('HT4', '2024-04-05')"));
    Tfrmdataclearall w;
    w.show();
    w.Checks[0]->setChecked(true);
    // Inverting unticks the single ticked box and ticks all the others.
    w.BitBtn3->click();
    QVERIFY(!w.Checks[0]->isChecked());
    for (int i = 1; i < Tfrmdataclearall::StepCount; ++i)
        QVERIFY(w.Checks[i]->isChecked());
    // Inverting again leaves only box 0 ticked, which is then cleared by hand.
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
    // Two categories sit under the top of the tree, with one contract in each.
    f.env.exec(QStringLiteral("insert into htfl (id, htfl_name, pid, haschild) values (1, '甲类', 0, 0), "
                              "(2, '乙类', 0, 0)"));
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htfl) values ('HT1', '甲类'), ('HT2', '乙类')"));
    TfrmMain *main = openMainWindow();
    // The guard closes the main window on every exit, including a failed QCOMPARE that returns
    // early.
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    QTreeWidget *tree = main->Contracts->TreeView1;
    QTreeWidgetItem *root = tree->topLevelItem(0);
    // Selecting the second category filters the contract list down to its single contract.
    tree->setCurrentItem(root->child(1));
    QCOMPARE(DM->FDQuery1->recordCount(), 1);
    Tfrmdataclearall w;
    w.show();
    // Step 9 is htfl, the contract category tree.
    w.Checks[9]->setChecked(true);
    w.BitBtn1->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据清除成功！"));
    // The top-level item survives as the same object; only its children are removed.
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
    // A blank name is reported before the width is looked at.
    QTest::newRow("no name") << "  "
                             << "4" << QStringLiteral("软件名称不能为空！");
    QTest::newRow("zero") << "系统"
                          << "0" << QStringLiteral("往来单位编号位数不能为零，应为1到10位！");
    // An empty width is refused with the same message as zero.
    QTest::newRow("empty") << "系统"
                           << "" << QStringLiteral("往来单位编号位数不能为零，应为1到10位！");
    QTest::newRow("eleven") << "系统"
                            << "11" << QStringLiteral("往来单位编号位数最多只能为10位！");
    // A number too large even for an int is still reported as more than 10, not as zero.
    QTest::newRow("huge") << "系统"
                          << "99999999999999999999999" << QStringLiteral("往来单位编号位数最多只能为10位！");
    QTest::newRow("ten") << "系统"
                         << "10" << QStringLiteral("系统参数保存成功！");
    // "07" is accepted and stored as 7, because the stored value goes through toInt.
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
    // Success and refusal use different captions, so the caption alone shows which path ran.
    QCOMPARE(f.env.script.lastBox().caption, saved ? QStringLiteral("提示") : QStringLiteral("提醒"));
    // A refused value leaves the stored width at its starting 4.
    QCOMPARE(f.setting(QStringLiteral("wldwid_length")),
             saved ? QString::number(width.toInt()) : QStringLiteral("4"));
    // The window closes only after a successful save.
    QCOMPARE(w.isVisible(), !saved);
}

void TestMaintenance::settingsSaveAndCaption()
{
    Fixture f;
    TfrmMain *main = openMainWindow();
    // The company name and alert flag are set behind the window, so the values it shows are read
    // from the row.
    f.env.exec(QStringLiteral("update baseset set gs_name='某某公司', httx_alert=1"));
    Tfrmsystemset w;
    w.show();
    QCOMPARE(w.Edtsoftname->text(), QStringLiteral("岚舟合同管理系统"));
    QCOMPARE(w.wldwid_len_Edt->text(), QStringLiteral("4"));
    QVERIFY(w.Chkhttx_alert->isChecked());
    // The blanks around the name are trimmed before it is stored.
    w.Edtsoftname->setText(QStringLiteral("  我的合同  "));
    w.Chkhttx_alert->setChecked(false);
    w.BitBtn1->click();
    QCOMPARE(f.setting(QStringLiteral("softname")), QStringLiteral("我的合同"));
    QCOMPARE(f.setting(QStringLiteral("httx_alert")), QStringLiteral("0"));
    // The main window's title changes at once to the saved name followed by the company in
    // brackets.
    QCOMPARE(main->windowTitle(), QStringLiteral("我的合同    [某某公司]"));
    // The settings table is closed again after the save.
    QVERIFY(!DM->FDTable1->active());
    closeMainWindow();
}

void TestMaintenance::settingsRowReadsNullsAndWritesInOnePost()
{
    Fixture f;
    f.env.exec(QStringLiteral("update baseset set gs_name=null, wldwid_length=null, httx_alert=null"));
    // A null text column is read as an empty string.
    QCOMPARE(settings::text(QStringLiteral("gs_name")), QString());
    // Kept within what the column may hold, whatever the row says.
    QCOMPARE(settings::integer(QStringLiteral("wldwid_length")), qint64(1));
    // Each stored value is clamped on reading: the lowest int becomes 0, the largest 64-bit
    // integer becomes the int maximum, and a width of 11 becomes 10.
    for (const auto &[column, stored, read] : {std::tuple{"main_treeview_width", "-2147483648", qint64(0)},
                                               {"httx_days", "9223372036854775807", qint64(2147483647)},
                                               {"wldwid_length", "11", qint64(10)}}) {
        f.env.exec(
            QStringLiteral("update baseset set %1=%2").arg(QLatin1String(column), QLatin1String(stored)));
        QCOMPARE(settings::integer(QLatin1String(column)), read);
    }
    QVERIFY(!settings::flag(QStringLiteral("httx_alert")));
    // Several columns of different types are written in one call.
    settings::write({{QStringLiteral("httx_alert"), true},
                     {QStringLiteral("wldwid_length"), qint64(6)},
                     {QStringLiteral("gs_name"), QStringLiteral("某某公司")}});
    QCOMPARE(f.setting(QStringLiteral("httx_alert")), QStringLiteral("1"));
    QCOMPARE(f.setting(QStringLiteral("wldwid_length")), QStringLiteral("6"));
    // The title now includes the company name that was just written.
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
    // The window must be active for setFocus and the focus-out below to produce focus events.
    QApplication::setActiveWindow(&w);
    w.wldwid_len_Edt->setFocus();
    w.wldwid_len_Edt->clear();
    // Letters, signs and spaces are dropped while digits are kept, so "1a-2 " leaves "12".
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

// Returns the item texts in list order, so two lists can be compared with QCOMPARE.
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
    // Hiding ids 3, 4 and 5 puts exactly those fields into CheckList, id 3 first.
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
    // Selecting the first and third shown fields, ids 1 and 6, moves both to the end of CheckList,
    // unticked.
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
    // Saving leaves ids 1, 5 and 6 hidden: 1 and 6 were moved out, 5 stayed hidden, and 3 and 4
    // came back.
    w.Btnok->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("表格显示字段显示设置成功！"));
    QCOMPARE(
        f.env.scalar(QStringLiteral("select group_concat(id) from (select id from fieldshow where is_show=0 "
                                    "and table_name='pactinfo' order by id)")),
        QStringLiteral("1,5,6"));
    // The grid shows the columns at once; positions and widths are untouched.
    int visible = 0;
    // The main grid's visible columns must already match the shown count, with no reopening of the
    // window.
    for (int c = 0; c < main->Contracts->DBGridEh1->view()->model()->columnCount(); ++c)
        visible += main->Contracts->DBGridEh1->isColumnHidden(c) ? 0 : 1;
    QCOMPARE(visible, f.rows(QStringLiteral("fieldshow where is_show=1 and table_name='pactinfo'")));
    closeMainWindow();
}

void TestMaintenance::fieldsWithSameCaptionStayApart()
{
    Fixture f;
    // Two fields share one caption, so only their ids tell them apart.
    f.env.exec(QStringLiteral("update fieldshow set f_name='备注' where id in (1, 2)"));
    Tfrmfieldviewset w;
    w.show();
    QCOMPARE(w.ListBox1->item(0)->text(), QStringLiteral("备注"));
    QCOMPARE(w.ListBox1->item(1)->text(), QStringLiteral("备注"));
    // Moving the first entry hides only id 1. The entries follow their rows, not their text.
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
    // Moving every shown field empties the list.
    w.ListBox1->selectAll();
    w.BitBtn2->click();
    QCOMPARE(w.ListBox1->count(), 0);
    // A second move with nothing shown gives the "no shown field chosen" message.
    w.BitBtn2->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有选择已显示的字段！"));
    // Closing without OK must leave every is_show value as it was.
    w.Btnclose->click();
    QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(is_show) from fieldshow")), before);
    QVERIFY(!w.isVisible());
}

// QTEST_MAIN supplies main(), creates the application object and runs every slot of
// TestMaintenance.
QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
