// Restore, and what backups and restores must survive: a file that is no backup of ours or
// hides faults in its log, damaged pages, legacy pages, a full disk and the program killed
// part way.

#include "maintfixture.h"

#include "core/columns.h"
#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "core/rights.h"
#include "core/schemaupgrade.h"
#include "platform/data/cipher.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "system/databackup.h"
#include "system/datarestore.h"

#include <QLabel>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

// Exercises the restore and backup code end to end with Qt Test. Each slot builds a scratch
// environment and crafts, damages or relocates a backup. It then runs a restore, a backup or a
// database open, sometimes in a helper process it kills part way. Afterwards it checks the message
// boxes the fixture's script recorded, how many terminations were asked for, and the rows, bytes,
// permission bits and neighbours of every file involved. initTestCase makes one real backup in
// m_made, and QTest runs it before the other slots; the data-driven refusal slots copy that backup
// or read its size to build their files. The helpers in the anonymous namespace build a journal
// that names another file, read whole files, read the process's write counter and look at files
// without following links.
class TestRestore : public QObject
{
    Q_OBJECT
    // One backup the program made, from which the crafted files are copied.
    QTemporaryDir m_made;
    // Set once by initTestCase and afterwards only read or copied: crafted files start as copies
    // of it, and its size gives the page counts the expected messages quote.
    QString m_backup;

private slots:
    // Runs once before every other slot, so m_backup already exists when the data functions below
    // read its size.
    void initTestCase();
    void restoreChecksPath_data();
    void restoreChecksPath();
    void restoreRefusesForeignFiles_data();
    void restoreRefusesForeignFiles();
    void restoreReadsChosenFileAlone_data();
    void restoreReadsChosenFileAlone();
    void restoreInstallsWhatItChecked_data();
    void restoreInstallsWhatItChecked();
    void logModeLeftBehindAndBackupsWhole();
    void restoreReplacesDatabaseAndKeepsSafetyCopies();
    void restoreTellsFirstWhenSafetyCopyCannotBeRestored_data();
    void restoreTellsFirstWhenSafetyCopyCannotBeRestored();
    void restoreUpgradesOlderBackup();
    void restoreAcceptsValuesAtTheirLimits();
    void failedRestoreReopensOldDatabase_data();
    void failedRestoreReopensOldDatabase();
    void restoreConvertsLegacyBackup();
    void damagedPageIsNamed_data();
    void damagedPageIsNamed();
    void verifyFindsDamagedPage_data();
    void verifyFindsDamagedPage();
    void killedMidWayLeavesWholeDatabase_data();
    void killedMidWayLeavesWholeDatabase();
    void legacyPagesConvertedOnceAtStart();
    void killedConversionLosesNothing();
    void backupAndRestoreWhereverTheFolderIs_data();
    void backupAndRestoreWhereverTheFolderIs();
    void registerPastOneGiBBacksUpAndRestores();
    void restoreKeepsWhereAndHowPrivate_data();
    void restoreKeepsWhereAndHowPrivate();
};

namespace
{

// A rollback journal that names super as its super-journal and holds no page: once the engine
// has played it back, it deletes the file so named, unless a journal of its list points back.
QByteArray journalNaming(const QByteArray &super, quint32 pages)
{
    // Writes value as four bytes, most significant first, the byte order the engine's journal
    // uses; 0x01020304 becomes 01 02 03 04.
    const auto be32 = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, sizeof bytes);
    };
    // The header opens with these eight bytes, and the super-journal record at the end of the file
    // closes with them, so one array serves both ends.
    const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    // Header fields in the engine's order: a record count of 0, so no page is played back, a
    // checksum nonce of 0, the database size in pages, then the sector size and the page size,
    // both set to kCipherPageSize.
    QByteArray header =
        magic + be32(0) + be32(0) + be32(pages) + be32(kCipherPageSize) + be32(kCipherPageSize);
    // Zero-padded to one sector, the size the header declares. The record that follows starts with
    // the lock-byte page number, which with 4096-byte pages is 262144 + 1 = 262145.
    header.resize(kCipherPageSize, '\0');
    // Worked sum: a name made of the bytes a and b adds to 97 + 98 = 195; a byte of 0x80 or more
    // counts as negative, and the unsigned total wraps modulo 2^32.
    quint32 sum = 0;
    for (const char c : super)
        sum += quint32(qint32(c)); // the engine adds the name's chars as they are signed
    // The page number of the lock byte at 1 GB, then the name, its length, its sum, the magic.
    return header + be32((0x40000000u / kCipherPageSize) + 1) + super + be32(quint32(super.size())) +
           be32(sum) + magic;
}

// Reads the whole file. A path that cannot be opened and an empty file both give an empty array,
// so callers comparing contents cannot tell them apart.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes the process has handed to write() so far, to whatever file.
qint64 bytesWritten()
{
    // On a system without /proc the open fails and -1 is returned, and the caller then skips its
    // bound on written bytes.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "wchar: 12345" gives 12345: mid(6) drops the six characters of the label and
    // trimmed() drops the blank before the number.
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The permission bits of the file at path, not following a link.
int modeOf(const QString &path)
{
    // lstat reports on a link itself rather than its target, so the callers pass the real file or
    // a copy. Masking with 0777 keeps only the permission bits, so a regular file of mode 0100640
    // gives 0640; any failure gives -1.
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Whether a file, link or anything else is at path; a dangling link counts.
bool present(const QString &path)
{
    // exists() follows links, so a link to nothing reports false; isSymLink() still sees it, which
    // lets the tests check that a planted dangling link is left in place.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

// Paths refused before the restore asks anything, each with the text and icon of the single box it
// must raise.
void TestRestore::restoreChecksPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    // The path is one blank, not an empty string, and is answered with a warning asking for a
    // backup file rather than with an error.
    QTest::newRow("empty") << " " << QStringLiteral("选择要恢复的备份数据文件！") << int(ui::Icon::Warning);
    // A path under /tmp that the test never creates; it gets the refusal text with an error icon.
    QTest::newRow("no short name") << "/tmp/deal.bak"
                                   << QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！")
                                   << int(ui::Icon::Error);
}

// Exactly one box and no termination show the refusal came before any question: a restore that
// goes on to ask raises a question box first, which is why restoreRefusesForeignFiles expects two.
void TestRestore::restoreChecksPath()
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

// Each row gives how the chosen file is built and a piece of the expected refusal, which the test
// searches for inside the box's text rather than matching the whole text.
void TestRestore::restoreRefusesForeignFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("sql"); // run under the key on a whole backup ("crafted")
    QTest::addColumn<QString>("reason");
    const QString notOurs = QStringLiteral("不是数据库文件、已损坏或加密密码不同");
    // The first six kinds carry no SQL because the test writes their files itself; plain text, a
    // second key and a database without a key all give the same not-ours reason.
    QTest::newRow("text file") << "text" << QByteArray() << notOurs;
    // An empty file opens as an empty database, so the key is accepted and the refusal is about a
    // table it lacks.
    QTest::newRow("empty file") << "empty" << QByteArray() << QStringLiteral("缺少数据表 pactinfo");
    // Only the first two thirds of the backup's bytes are copied, so its last pages are missing.
    QTest::newRow("truncated backup") << "truncated" << QByteArray() << QStringLiteral("已损坏");
    QTest::newRow("another key") << "otherkey" << QByteArray() << notOurs;
    QTest::newRow("plain database") << "plain" << QByteArray() << notOurs;
    // The right key with a pactinfo and an operator table of one id column each; the refusal names
    // sfkjl as missing.
    QTest::newRow("not our tables") << "foreign" << QByteArray() << QStringLiteral("缺少数据表 sfkjl");
    // The key is in the program: anyone can make a file that acts when the program writes.
    QTest::newRow("trigger") << "crafted"
                             << QByteArray("create trigger wipe after update on baseset begin delete from "
                                           "sfkjl; update operator set pass='x'; end")
                             << QStringLiteral("含有触发器 wipe");
    // Views, virtual tables and extra indexes are refused by kind and name, as triggers are.
    QTest::newRow("view") << "crafted" << QByteArray("create view czy as select czy, pass from operator")
                          << QStringLiteral("含有视图 czy");
    QTest::newRow("virtual table") << "crafted" << QByteArray("create virtual table notes using fts4(body)")
                                   << QStringLiteral("含有虚拟表 notes");
    // An index on an existing column that the program's own schema does not define.
    QTest::newRow("index of its own")
        << "crafted" << QByteArray("create index pactinfo_htmc on pactinfo (htmc)")
        << QStringLiteral("含有本系统没有的索引 pactinfo_htmc");
    // user_version one past kSchemaVersion: the file claims a schema this build does not know.
    QTest::newRow("newer version") << "crafted"
                                   << "pragma user_version=" + QByteArray::number(kSchemaVersion + 1)
                                   << QStringLiteral("数据库文件由较新版本的程序建立");
    // The same trigger, with the file rewritten to legacy pages after the SQL ran, so the check
    // must find it in that form too.
    QTest::newRow("trigger, 1 KB pages")
        << "legacy" << QByteArray("create trigger wipe after update on baseset begin delete from sfkjl; end")
        << QStringLiteral("含有触发器 wipe");
    // Rebuilds pactinfo with only id, htbh and htmc; the refusal names htfl as a missing column.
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
    // As in the row above, writable_schema edits only the stored CREATE text: the column names and
    // types still match, and only the full definition differs.
    QTest::newRow("collation the columns do not show")
        << "crafted"
        << QByteArray("pragma writable_schema=1; update sqlite_master set sql=replace(sql, 'htmc TEXT,', "
                      "'htmc TEXT COLLATE NOCASE,') where name='pactinfo'")
        << QStringLiteral("数据表 pactinfo 的定义与本系统的不同");
    // The repeat is named with both ids, here 1 and 3. In the next row, the first part inserts
    // HT-1 and HT-2 and relabels the index as one on htmc. The second connection then sets row 2
    // to HT-1 without touching the index, which still holds HT-2, and puts the htbh definition
    // back.
    QTest::newRow("two contracts with one number")
        << "crafted"
        << QByteArray(
               "insert into pactinfo (htbh, htmc) values ('HT-1', '甲'), ('HT-2', '乙'), ('HT-1', '丙')")
        << QStringLiteral("数据表 pactinfo 中字段 htbh 的值“HT-1”重复（id 为 1、3 的行）");
    // The number stays unique to the damaged index, which has HT-2 where the table has HT-1:
    // the index is rebuilt from the table, whose repeated number is named.
    QTest::newRow("index that disagrees with its table")
        << "crafted"
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'), ('HT-2', '乙'); pragma "
                      "writable_schema=1; "
                      "update sqlite_master set sql='CREATE INDEX pactinfo_htbh ON pactinfo (htmc)' where "
                      "name='pactinfo_htbh'\n---\nupdate pactinfo set htbh='HT-1' where id=2; pragma "
                      "writable_schema=1; update sqlite_master set sql='CREATE INDEX pactinfo_htbh ON "
                      "pactinfo (htbh)' where name='pactinfo_htbh'")
        << QStringLiteral("数据表 pactinfo 中字段 htbh 的值“HT-1”重复（id 为 1、2 的行）");
    // A batch change or a record of the odd one would reach HT-1.
    QTest::newRow("contract number with a blank after it")
        << "crafted" << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'), ('HT-1 ', '乙')")
        << QStringLiteral("数据表 pactinfo 中 id 为 2 的行，字段 htbh：“HT-1 ”前后有空白或含有空字符");
    // The blank before SF-1 is U+3000, the ideographic space, which must be refused as a blank
    // just like an ASCII space.
    QTest::newRow("record number with an ideographic blank before it")
        << "crafted"
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'); "
                      "insert into sfkjl (htbh, sfbh) values ('HT-1', '　SF-1')")
        << QStringLiteral("数据表 sfkjl 中 id 为 1 的行，字段 sfbh：“　SF-1”前后有空白或含有空字符");
    // The same characters as HT-1 stored as a blob: the value's type is checked, not only its
    // text.
    QTest::newRow("contract number stored as a blob")
        << "crafted"
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'), (cast('HT-1' as blob), '乙')")
        << QStringLiteral("数据表 pactinfo 中 id 为 2 的行，字段 htbh：不是文本");
    // The expected reason stops after the field name, so the row passes whatever the message says
    // after it.
    QTest::newRow("contract number with a NUL")
        << "crafted" << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1'||char(0), '甲')")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htbh：");
    // Copies every operator row; the expected ids 1 and 2 mean the backup holds a single operator,
    // the administrator.
    QTest::newRow("second administrator")
        << "crafted" << QByteArray("insert into operator (czy, pass) select czy, pass from operator")
        << QStringLiteral("数据表 operator 中字段 czy 的值“系统管理员”重复（id 为 1、2 的行）");
    // The cross join inserts one row per existing operator and per name. With one operator, the
    // new ids 2, 3 and 4 get 张三, 李四 and 张三, so the repeat is at 2 and 4.
    QTest::newRow("two operators of one name")
        << "crafted"
        << QByteArray(
               "insert into operator (czy, pass) select name, pass from operator, (select '张三' as name "
               "union all select '李四' union all select '张三')")
        << QStringLiteral("数据表 operator 中字段 czy 的值“张三”重复（id 为 2、4 的行）");
    // Builds one "column=0" for each right that has a column, joined as "a=0,b=0", so the update
    // clears every right the administrator holds.
    QStringList noRights;
    for (const RightItem &item : RightItems)
        if (item.column)
            noRights << QLatin1String(item.column) + QStringLiteral("=0");
    QTest::newRow("administrator without any right")
        << "crafted" << ("update operator set " + noRights.join(QLatin1Char(',')).toUtf8())
        << QStringLiteral("数据表 operator 中操作员“系统管理员”缺少权限");
    // A single right set to null is refused with the same text as all rights cleared.
    QTest::newRow("administrator without one right")
        << "crafted" << QByteArray("update operator set sjwh_sjhf=null")
        << QStringLiteral("数据表 operator 中操作员“系统管理员”缺少权限");
    // Rights must be the integers 0 or 1; 2 is out of that range.
    QTest::newRow("right that is neither 0 nor 1")
        << "crafted" << QByteArray("update operator set htgl_addht=2")
        << QStringLiteral("数据表 operator 中 id 为 1 的行，字段 htgl_addht：“2”不是 0 到 1 之间的整数");
    // A counter already at the largest 64-bit value, so the table could number no further row.
    QTest::newRow("counter at its end")
        << "crafted" << QByteArray("update sqlite_sequence set seq=9223372036854775807 where name='operator'")
        << QStringLiteral("数据表 operator 的编号计数器“9223372036854775807”超出范围");
    // A row id at the largest 64-bit value; the reason is matched only up to the field name.
    QTest::newRow("row id past what a counter takes")
        << "crafted" << QByteArray("insert into htztset (id, htzt) values (9223372036854775807, '完')")
        << QStringLiteral("数据表 htztset 中 id 为 9223372036854775807 的行，字段 id：");
    // The smallest 32-bit integer, far below the lower end of 0 for the width.
    QTest::newRow("tree width below zero")
        << "crafted" << QByteArray("update baseset set main_treeview_width=-2147483648")
        << QStringLiteral(
               "数据表 baseset 的第 1 行，字段 main_treeview_width：“-2147483648”不是 0 到 16777215 "
               "之间的整数");
    // The value fits in 64 bits but not in 32, and it is refused for that.
    QTest::newRow("reminder days past an integer")
        << "crafted" << QByteArray("update baseset set httx_days=9223372036854775807")
        << QStringLiteral("字段 httx_days：“9223372036854775807”不是 -2147483648 到 2147483647 之间的整数");
    // A null is reported with the word for empty and is refused like any value outside 1 to 10.
    QTest::newRow("partner number width missing")
        << "crafted" << QByteArray("update baseset set wldwid_length=null")
        << QStringLiteral("字段 wldwid_length：“空”不是 1 到 10 之间的整数");
    // insert … select * copies the whole settings row, leaving two.
    QTest::newRow("a second settings row")
        << "crafted" << QByteArray("insert into baseset select * from baseset")
        << QStringLiteral("数据表 baseset 有2行系统设置，应只有一行");
    // A second fieldshow row for htje in pactinfo.
    QTest::newRow("grid column row repeated")
        << "crafted"
        << QByteArray("insert into fieldshow (field_name, f_name, is_show, f_width, index_id, table_name) "
                      "values ('htje', '金额', 1, 70, 38, 'pactinfo')")
        << QStringLiteral("数据表 fieldshow 中合同字段 htje 的行重复");
    // The added row takes id 39 after the backup's fieldshow rows, and its table_name of sfkjl
    // matches no contract field.
    QTest::newRow("grid column row of no contract field")
        << "crafted"
        << QByteArray("insert into fieldshow (field_name, f_name, is_show, f_width, index_id, table_name) "
                      "values ('htje', '金额', 1, 70, 38, 'sfkjl')")
        << QStringLiteral("数据表 fieldshow 中 id 为 39 的行不属于任何合同字段");
    // The row is refused for its id of 0 before its pid, which makes it its own parent, is looked
    // at.
    QTest::newRow("category 0 under the top level, its own parent")
        << "crafted" << QByteArray("insert into htfl (id, htfl_name, pid) values (0, '零', 0)")
        << QStringLiteral("数据表 htfl 中 id 为 0 的行，字段 id：“0”不是 1 到 9007199254740991 之间的整数");
    // Three ways of leaving no administrator who can sign in share one message: no operator rows,
    // a null name, and a name with a blank before it.
    const QString noAdministrator = QStringLiteral("数据表 operator 中没有可以登录的操作员“系统管理员”");
    QTest::newRow("no operator") << "crafted" << QByteArray("delete from operator") << noAdministrator;
    QTest::newRow("administrator without a name")
        << "crafted" << QByteArray("update operator set czy=null") << noAdministrator;
    QTest::newRow("blank before the administrator")
        << "crafted" << QByteArray("update operator set czy=' 系统管理员'") << noAdministrator;
    // Passwords no typed text can match: one with a blank before it, and bytes that are no
    // code page 936 text.
    PassKeyPhrase = SignInKeyPhrase;
    const QString damaged = DamagedPassword();
    const QString lockedOut = QStringLiteral("数据表 operator 中操作员“系统管理员”的口令已损坏，无法登录");
    // Structured bindings over an initializer list of pairs: the row name comes from the first
    // element and the stored form from the second, and both rows expect lockedOut.
    for (const auto &[name, stored] : {std::pair{"administrator's password behind a blank",
                                                 EncryptOperatorPassword(QStringLiteral(" 946"))},
                                       std::pair{"administrator's password damaged", damaged}})
        QTest::newRow(name)
            << "crafted"
            << QStringLiteral("update operator set pass='%1' where czy='系统管理员'").arg(stored).toUtf8()
            << lockedOut;
    // With baseset empty, the refusal is about the missing settings row, not about any value in
    // it.
    QTest::newRow("no settings row") << "crafted" << QByteArray("delete from baseset")
                                     << QStringLiteral("缺少系统设置：数据表 baseset 没有数据行");
    // zdsz must keep one row for each custom field; deleting the row of zdy3 is enough to be
    // refused.
    QTest::newRow("custom field row missing") << "crafted" << QByteArray("delete from zdsz where zd='zdy3'")
                                              << QStringLiteral("数据表 zdsz 缺少自定义字段 zdy3 的行");
    // Likewise, fieldshow must keep one row for each contract field.
    QTest::newRow("grid column row missing")
        << "crafted" << QByteArray("delete from fieldshow where field_name='htje'")
        << QStringLiteral("数据表 fieldshow 缺少合同字段 htje 的行");
    // What no window shows safely; a NUL must not hide the length.
    QTest::newRow("text longer than any stored text")
        << "crafted"
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', substr(hex(zeroblob(50001)), 2))")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htmc：内容超过了100000个字符");
    // hex(zeroblob(n)) gives 2n characters. The row above stores substr from 2 of 100002, that is
    // 100001 characters, one past 100000. Here 合同一, a NUL and 100000 hex characters make 100004,
    // and text read only up to the NUL would show three.
    QTest::newRow("length hidden behind a NUL")
        << "crafted"
        << QByteArray("insert into wldwzl (dwmc, bz) values ('甲', '合同一'||char(0)||hex(zeroblob(50000)))")
        << QStringLiteral("数据表 wldwzl 中 id 为 1 的行，字段 bz：内容超过了100000个字符");
    // baseset has no id column, so the message names the row by its position; the text is again
    // 100001 characters.
    QTest::newRow("text in a table without id")
        << "crafted" << QByteArray("update baseset set softname=substr(hex(zeroblob(50001)), 2)")
        << QStringLiteral("数据表 baseset 的第 1 行，字段 softname：内容超过了100000个字符");
    // 100000000000000 is 10^14, fifteen digits before the point.
    QTest::newRow("amount past 14 digits")
        << "crafted" << QByteArray("insert into sfkjl (htbh, sjje) values ('HT-1', 100000000000000)")
        << QStringLiteral("数据表 sfkjl 中 id 为 1 的行，字段 sjje：金额超出范围，整数部分最多14位");
    // -123456789012345.5 has fifteen digits before the point; neither the sign nor the fraction
    // changes that count.
    QTest::newRow("amount as a fraction past 14 digits")
        << "crafted"
        << QByteArray("insert into pactinfo (htbh, htmc, htje) values ('HT-1', '甲', -123456789012345.5)")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htje：金额超出范围，整数部分最多14位");
    // Text stored where an amount belongs is refused as no valid amount.
    QTest::newRow("amount that is no number")
        << "crafted" << QByteArray("insert into htspqk (htbh, spje) values ('HT-1', '十元')")
        << QStringLiteral("数据表 htspqk 中 id 为 1 的行，字段 spje：“十元”不是有效的金额");
    // The program's statements and counters name a table exactly as it writes it.
    QTest::newRow("contract table under another spelling")
        << "crafted"
        << QByteArray(
               "insert into pactinfo (htbh, htmc) values ('HT-1', '甲'); alter table pactinfo rename to "
               "contracts; alter table contracts rename to PactInfo; update sqlite_sequence set "
               "seq=9007199254740991 where name='PactInfo'")
        << QStringLiteral("缺少数据表 pactinfo");
    // The engine matches table names without regard to case, so PactInfo in the row above is still
    // reachable by SQL. The check wants the exact spelling and reports pactinfo missing, and a
    // counter under PactInfo belongs to no table of the program.
    QTest::newRow("counter under another spelling")
        << "crafted"
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'); update sqlite_sequence set "
                      "name='PactInfo', seq=9007199254740991 where name='pactinfo'")
        << QStringLiteral("数据表 sqlite_sequence 中的编号计数器“PactInfo”不属于本系统的任何数据表");
    // A second sqlite_sequence row named pactinfo gets the same message as a foreign name, so each
    // table has at most one counter.
    QTest::newRow("second counter of a table")
        << "crafted"
        << QByteArray("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'); insert into sqlite_sequence "
                      "(name, seq) values ('pactinfo', 9007199254740991)")
        << QStringLiteral("数据表 sqlite_sequence 中的编号计数器“pactinfo”不属于本系统的任何数据表");
    // A large table is read in parts: the first fault is still the first of the table.
    QTest::newRow("faults far apart in a large table")
        << "crafted"
        << QByteArray(
               "insert into pactinfo (id, htbh, htmc) values (1, 'HT-1', '甲'), (30000, 'HT-2', '乙'), "
               "(45000, 'HT-1', '丙'), (60000, 'HT-3', char(8203)), (90000, 'HT-4'||char(0), '丁')")
        << QStringLiteral("数据表 pactinfo 中字段 htbh 的值“HT-1”重复（id 为 1、45000 的行）");
    // In the row above, the repeat at ids 1 and 45000 is reported although rows 60000 and 90000
    // hold other faults, so reading in parts keeps the table's order. Here both rows end in a
    // blank, and the blank at id 1 is reported, not the repeat with id 50000.
    QTest::newRow("value refused before its repeat in a large table")
        << "crafted"
        << QByteArray(
               "insert into pactinfo (id, htbh, htmc) values (1, 'HT-1 ', '甲'), (50000, 'HT-1 ', '乙')")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htbh：“HT-1 ”前后有空白或含有空字符");
    // What no import or window writes: the imports refuse a fifth decimal.
    QTest::newRow("amount finer than ten-thousandths")
        << "crafted" << QByteArray("insert into pactinfo (htbh, htmc, htje) values ('HT-1', '甲', 0.00005)")
        << QStringLiteral("数据表 pactinfo 中 id 为 1 的行，字段 htje：金额“0.00005”的小数超过了4位");
    // Four decimals pass. 0.00005 in the row above and the fifth decimal of 1234567890.12345 here
    // do not.
    QTest::newRow("fifth decimal of a large amount")
        << "crafted" << QByteArray("insert into sfkjl (htbh, sjje) values ('HT-1', 1234567890.12345)")
        << QStringLiteral("数据表 sfkjl 中 id 为 1 的行，字段 sjje：金额“1234567890.12345”的小数超过了4位");
    // 12345678901234.56 has fourteen digits before the point and two after, sixteen significant
    // digits, one past fifteen.
    QTest::newRow("amount of 16 digits")
        << "crafted" << QByteArray("insert into htwyqk (htbh, wyje) values ('HT-1', 12345678901234.56)")
        << QStringLiteral(
               "数据表 htwyqk 中 id 为 1 的行，字段 wyje：金额“12345678901234.56”超过了15位有效数字");
    // It and what lies below it vanish from the tree, with the contracts filed there.
    QTest::newRow("category whose parent is no row")
        << "crafted"
        << QByteArray(
               "insert into htfl (id, htfl_name, pid) values (1, '工程', 0), (2, '土建', 9), (3, '基础', 2)")
        << QStringLiteral("数据表 htfl 中 id 为 2 的行（土建）的上级（id 为 9）不存在");
    // In the row above, row 2's parent 9 is missing, so row 2 is named, not row 3, whose parent 2
    // exists. Here the parent existed but was deleted, leaving row 2 pointing at id 1.
    QTest::newRow("project whose parent was deleted")
        << "crafted"
        << QByteArray(
               "insert into xmgl (id, xm_name, pid) values (1, '一期', 0), (2, '二期', 1); delete from xmgl "
               "where id=1")
        << QStringLiteral("数据表 xmgl 中 id 为 2 的行（二期）的上级（id 为 1）不存在");
    // The same parent check applies to the partner categories in dwfl.
    QTest::newRow("partner category whose parent is no row")
        << "crafted" << QByteArray("insert into dwfl (id, fl_name, pid) values (4, '供应商', 3)")
        << QStringLiteral("数据表 dwfl 中 id 为 4 的行（供应商）的上级（id 为 3）不存在");
    // Row 1 points to 3 and row 3 points back to 1, and the circle is reported at id 1.
    QTest::newRow("category tree in a circle")
        << "crafted"
        << QByteArray("insert into htfl (id, htfl_name, pid) values (1, '甲', 3), (2, '乙', 0), (3, '丙', 1)")
        << QStringLiteral("数据表 htfl 中 id 为 1 的行（甲）的上级关系形成循环");
    // A row whose pid is its own id is a circle of one.
    QTest::newRow("category its own parent")
        << "crafted" << QByteArray("insert into dwfl (id, fl_name, pid) values (5, '自己', 5)")
        << QStringLiteral("数据表 dwfl 中 id 为 5 的行（自己）的上级关系形成循环");
    // The recursive CTE makes ids 1 to 101, each under the one before it and id 1 under 0, so row
    // 101 sits 101 levels deep, one past the 100 levels the message names.
    QTest::newRow("project tree too deep")
        << "crafted"
        << QByteArray("with recursive n(i) as (select 1 union all select i+1 from n where i<101) "
                      "insert into xmgl (id, xm_name, pid) select i, '项目'||i, i-1 from n")
        << QStringLiteral("数据表 xmgl 中 id 为 101 的行（项目101）的层次超过了100级");
}

void TestRestore::restoreRefusesForeignFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, sql);
    QFETCH(QString, reason);
    Fixture f;
    // Rows added now give a count that must still hold after the refusal, showing the live
    // database was left in place.
    addDepartments(3, QStringLiteral("现有的部门"));
    const qint64 live = f.rows(QStringLiteral("departset"));
    // A name shaped like a dated backup, inside the fixture's folder for chosen files.
    const QString file = QDir(f.folder(QStringLiteral("in"))).filePath(QStringLiteral("lzdeal20240101.bak"));
    // Opens or creates the file, keys it when a key is given, runs the statements and closes it,
    // so a later call sees what an earlier one committed.
    auto makeDatabase = [&](const QByteArray &key, const char *statements) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        if (!key.isEmpty())
            keyDatabase(db, key);
        QCOMPARE(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // Opened only by the text, empty and truncated kinds; for the others the close below does
    // nothing.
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
        // kDatabasePassword is the program's key, so only the tables make this file foreign.
        makeDatabase(kDatabasePassword, "create table pactinfo(id); create table operator(id)");
    } else {
        // The crafted and legacy kinds start from a whole copy of the real backup and then apply
        // the row's SQL.
        QVERIFY(QFile::copy(m_backup, file));
        // Each part in a connection of its own: the next one reads the schema the last one wrote.
        for (const QString &statements : QString::fromUtf8(sql).split(QStringLiteral("\n---\n")))
            makeDatabase(kDatabasePassword, statements.toUtf8().constData());
        // The file is rewritten with legacy pages only after the SQL has run.
        if (kind == QLatin1String("legacy"))
            rewriteWithLegacyPages(file);
    }
    out.close();

    f.restoreFrom(file);
    // The restore asks first and refuses afterwards, hence two boxes.
    QCOMPARE(f.env.script.boxes.size(), 2); // the question, then the refusal
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(f.env.script.lastBox().text.startsWith(
        QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！")));
    // The refusal quotes the chosen path in native separators.
    QVERIFY(f.env.script.lastBox().text.contains(QDir::toNativeSeparators(file)));
    QVERIFY2(f.env.script.lastBox().text.contains(reason), qPrintable(f.env.script.lastBox().text));
    QCOMPARE(f.env.script.terminations, 0);
    // Untouched: open, the same rows, and no safety copy written.
    QVERIFY(DM->FDCon1->connected());
    QCOMPARE(f.rows(QStringLiteral("departset")), live);
    // No backup folder beside the database means no safety copy was made before the refusal.
    QVERIFY(!QFileInfo::exists(QDir(f.env.dir()).filePath(QStringLiteral("backup"))));
}

// Only the chosen file is read, and only when it is a regular file that can be a backup; what
// lies beside it is never opened or played. A journal or log beside it, whatever it names or
// is, makes it refused; so do pipes, folders, devices, dangling links and files of zeros,
// before they are copied. Every file is left as it was.
void TestRestore::restoreReadsChosenFileAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // after the name of the file it is about
    // Each reason is checked right after the chosen path, so a text beginning with "-journal〗"
    // ties the message to the file named after the chosen path plus -journal.
    const QString journal = QStringLiteral("-journal〗备份文件旁有");
    QTest::newRow("journal naming the live database") << "journal:live" << journal + "日志文件";
    QTest::newRow("journal naming the live database by a relative path")
        << "journal:relative" << journal + "日志文件";
    QTest::newRow("journal naming another backup") << "journal:backup" << journal + "日志文件";
    QTest::newRow("journal naming a plain file") << "journal:plain" << journal + "日志文件";
    // For a journal that is a link or a pipe, the message says what it is rather than that it is a
    // log file.
    QTest::newRow("journal that is a link to /dev/zero") << "journal:zero" << journal + "作为日志的符号链接";
    QTest::newRow("journal that is a pipe") << "journal:fifo" << journal + "作为日志的命名管道（FIFO）";
    QTest::newRow("log beside it") << "log" << QStringLiteral("-wal〗备份文件旁有日志文件");
    // These kinds replace the chosen file itself, and none of them is a regular file.
    QTest::newRow("backup that is a pipe")
        << "fifo" << QStringLiteral("〗是一个命名管道（FIFO），不是备份文件");
    QTest::newRow("backup that is a folder") << "folder" << QStringLiteral("〗是一个文件夹，不是备份文件");
    QTest::newRow("backup that is a link to a device")
        << "device" << QStringLiteral("〗是一个设备，不是备份文件");
    QTest::newRow("backup that is a link to nothing")
        << "dangling" << QStringLiteral("〗是一个指向不存在的文件的链接");
    // A chosen file that is 3 GiB of hole and nothing else.
    QTest::newRow("sparse file of 3 GB") << "sparse" << QStringLiteral("〗不是数据库文件");
    // The real backup's page count, which its header keeps while a hole or junk grows the file.
    const qint64 pages = QFileInfo(m_backup).size() / kCipherPageSize;
    // With 4096-byte pages, 3 GiB is 786432 pages, which the message sets against the backup's own
    // count.
    const QString longer = QStringLiteral("〗数据库文件已损坏（文件有%1页，数据库记载的是%2页）")
                               .arg((qint64(3) << 30) / kCipherPageSize)
                               .arg(pages);
    QTest::newRow("backup with a hole up to 3 GB") << "hole" << longer;
    QTest::newRow("backup with junk up to 3 GB") << "junk" << longer;
    // The test zeroes kCipherPageSize bytes starting (pages / 2 - 1) pages in, which is page pages
    // / 2 counted from 1.
    QTest::newRow("backup with a page of zeros")
        << "zeros" << QStringLiteral("〗数据库文件已损坏（第%1页全是零）").arg(pages / 2);
}

void TestRestore::restoreReadsChosenFileAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Fixture f;
    // Live rows to count again after the refusal.
    addDepartments(3, QStringLiteral("现有的部门"));
    const QString folder = f.folder(QStringLiteral("in"));
    // folder ends with a separator, so plain concatenation gives a path inside it.
    const QString chosen = folder + QStringLiteral("lzdeal20240101.bak");
    const QString journal = chosen + QStringLiteral("-journal");
    // A second backup and a text file beside the chosen one: a crafted journal may name either,
    // and neither may be touched.
    const QString other = folder + QStringLiteral("lzdeal20240102.bak");
    const QString plain = folder + QStringLiteral("说明.txt");
    QVERIFY(QFile::copy(m_backup, other));
    {
        QFile text(plain);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("每周一备份一次。\n");
    }
    // Written into the crafted journal's header as the database size.
    const quint32 pages = quint32(QFileInfo(m_backup).size() / kCipherPageSize);
    // The part after the colon, live for journal:live, and empty for kinds without one.
    const QString what = kind.section(QLatin1Char(':'), 1);
    // These kinds need the real backup as the chosen file; the others make the chosen path
    // themselves or leave it to the last branch.
    if (kind.startsWith(QLatin1String("journal")) || kind == QLatin1String("log") ||
        kind == QLatin1String("hole") || kind == QLatin1String("junk") || kind == QLatin1String("zeros"))
        QVERIFY(QFile::copy(m_backup, chosen));
    if (what == QLatin1String("live") || what == QLatin1String("relative") ||
        what == QLatin1String("backup") || what == QLatin1String("plain")) {
        // The file the journal names: the live database by absolute or relative path, the other
        // backup, or the text file.
        const QString named = what == QLatin1String("live") ? f.env.dbPath()
                              : what == QLatin1String("relative")
                                  ? QDir::current().relativeFilePath(f.env.dbPath())
                              : what == QLatin1String("backup") ? other
                                                                : plain;
        QFile file(journal);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The name goes in the file system's encoding, the bytes a path is stored as.
        file.write(journalNaming(QFile::encodeName(named), pages));
    } else if (what == QLatin1String("zero")) {
        // A journal that is a link to /dev/zero, which reads as endless zeros.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), journal));
    } else if (what == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    } else if (kind == QLatin1String("log")) {
        QFile log(chosen + QStringLiteral("-wal"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        // 32 bytes of x; the log's presence alone must be refused.
        log.write(QByteArray(32, 'x'));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(chosen));
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), chosen));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(folder + QStringLiteral("gone.bak"), chosen));
    } else if (kind == QLatin1String("zeros")) {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((pages / 2 - 1) * kCipherPageSize));
        file.write(QByteArray(kCipherPageSize, '\0'));
    } else if (kind == QLatin1String("junk")) {
        // Junk no copy would stop at: bytes that are never a page of zeros, then a hole.
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::Append));
        // A 4 MiB block of j written 32 times makes 128 MiB of junk; the file is then extended to
        // 3 GiB, leaving the rest a hole.
        const QByteArray block = QByteArray(4 << 20, 'j');
        for (int i = 0; i < 32; ++i)
            QCOMPARE(file.write(block), block.size());
        QVERIFY(file.resize(qint64(3) << 30));
    } else {
        // Reached by sparse, where the chosen file does not exist yet and ReadWrite creates it,
        // and by hole, where the real backup is extended.
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadWrite)); // a hole after the backup's bytes, or only one
        QVERIFY(file.resize(qint64(3) << 30));
    }
    // Every file there, as it is: the small ones byte for byte.
    QMap<QString, QByteArray> before;
    // System also lists pipes, devices and dangling links; regular files under 64 MiB are kept
    // byte for byte and the rest only by name.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QFileInfo info(folder + name);
        before.insert(name,
                      info.isFile() && info.size() < (64 << 20) ? bytesOf(folder + name) : QByteArray());
    }
    // The live database's bytes before the restore, to show it was not rewritten.
    const QByteArray live = bytesOf(f.env.dbPath());
    // Taken after the setup, so the 128 MiB of junk written above does not count, while copying
    // any of the 3 GiB files would pass the 64 MiB bound checked below.
    const qint64 written = bytesWritten();

    f.restoreFrom(chosen);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(f.env.script.lastBox().text.startsWith(
        QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！")));
    // The reason must follow the chosen path directly.
    QVERIFY2(f.env.script.lastBox().text.contains(QDir::toNativeSeparators(chosen) + reason),
             qPrintable(f.env.script.lastBox().text));
    QCOMPARE(f.env.script.terminations, 0);
    // Nothing was copied: not a file of zeros, nor what a link or pipe gives.
    if (written >= 0)
        QVERIFY2(bytesWritten() - written < (64 << 20),
                 qPrintable(QString::number(bytesWritten() - written)));
    // Every entry is still present, and each small regular file is unchanged; large or special
    // entries are checked only for presence.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY2(present(folder + it.key()), qPrintable(it.key()));
        if (!it.value().isEmpty())
            QVERIFY2(bytesOf(folder + it.key()) == it.value(), qPrintable(it.key()));
    }
    // No entry appeared in or vanished from the chosen folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), names);
    QVERIFY(DM->FDCon1->connected());
    QCOMPARE(bytesOf(f.env.dbPath()), live);
    // Nothing but the database sits beside it: no journal, log or partial copy was left.
    QCOMPARE(QDir(f.env.dir()).entryList({QStringLiteral("lzdeal.mdb*")}, QDir::Files | QDir::System),
             QStringList{QStringLiteral("lzdeal.mdb")});
}

void TestRestore::initTestCase()
{
    // The fixture lives only for this call, while the backup goes into m_made, which outlives it,
    // for the slots that copy m_backup.
    Fixture f;
    m_backup = BackupDatabase(*DM->FDCon1, m_made.path(), Now);
}

// The backup's file alone is what is checked and what is installed: a write-ahead log beside it
// is never played, whether it would mend the file or break it. A backup with a log is refused
// naming the log; an empty one says nothing. The backup's folder gains no file.
void TestRestore::restoreInstallsWhatItChecked_data()
{
    QTest::addColumn<bool>("logMends"); // the log undoes faults of the file; otherwise brings them
    // The file holds the faults, and the log holds what undoes them.
    QTest::newRow("log undoing the file's faults") << true;
    // The file has been mended, and the log holds the faults.
    QTest::newRow("log bringing faults into a sound file") << false;
}

void TestRestore::restoreInstallsWhatItChecked()
{
    QFETCH(bool, logMends);
    Fixture f;
    // A working copy in which the two connections below split the changes between the file and its
    // log.
    const QString work = QDir(f.folder(QStringLiteral("work"))).filePath(QStringLiteral("lzdeal.bak"));
    QVERIFY(QFile::copy(m_backup, work));
    // Two contracts sharing HT-1, the second with a 100001-character summary, and an administrator
    // password stored with a blank before 946.
    const QByteArray faults =
        "insert into pactinfo (htbh, htmc, htzynr) values ('HT-1', '甲', ''), ('HT-1', '乙', "
        "substr(hex(zeroblob(50001)), 2)); update operator set pass='" +
        EncryptOperatorPassword(QStringLiteral(" 946")).toUtf8() + "'";
    // Deletes the second contract and stores 946 as the password, leaving contents the check
    // accepts.
    const QByteArray mends = "delete from pactinfo where id=2; update operator set pass='" +
                             EncryptOperatorPassword(QStringLiteral("946")).toUtf8() + "'";
    // Opens and keys the path without checking either call; a failure shows in the exec
    // comparisons that follow.
    auto open = [](const QString &path) {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        keyDatabase(db, kDatabasePassword);
        return db;
    };
    sqlite3 *first = open(work);
    // The first connection switches the file to the log mode, runs its batch and checkpoints with
    // truncate, so that batch is in the main file and the log is empty.
    QCOMPARE(sqlite3_exec(first, "pragma journal_mode=wal", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(first, (logMends ? faults : mends).constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(first, "pragma wal_checkpoint(truncate)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3 *second = open(work);
    // With automatic checkpoints off, this connection's batch stays in the log only.
    QCOMPARE(sqlite3_exec(second, "pragma wal_autocheckpoint=0", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(second, (logMends ? mends : faults).constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
    // Taken away while the log holds the second connection's rows.
    const QString chosen = QDir(f.folder(QStringLiteral("chosen"))).filePath(DayName);
    QVERIFY(QFile::copy(work, chosen));
    QVERIFY(QFile::copy(work + QStringLiteral("-wal"), chosen + QStringLiteral("-wal")));
    sqlite3_close(second);
    sqlite3_close(first);
    // The chosen folder holds the backup and its log and nothing else, and both restores below
    // must leave it so.
    const QStringList folder = QDir(QFileInfo(chosen).path()).entryList(QDir::Files);
    QCOMPARE(folder, (QStringList{DayName, DayName + QStringLiteral("-wal")}));

    const QString log = chosen + QStringLiteral("-wal");
    // First restore: the log is present, so the file is refused with the log named, and the live
    // pactinfo stays empty.
    f.restoreFrom(chosen);
    QCOMPARE(QDir(QFileInfo(chosen).path()).entryList(QDir::Files), folder);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY2(f.env.script.lastBox().text.contains(QStringLiteral("〖%1〗备份文件旁有日志文件").arg(log)),
             qPrintable(f.env.script.lastBox().text));
    QCOMPARE(f.rows(QStringLiteral("pactinfo")), 0);

    // With the log emptied, the second restore judges the file by itself.
    QVERIFY(QFile::resize(log, 0));
    f.restoreFrom(chosen);
    QCOMPARE(QDir(QFileInfo(chosen).path()).entryList(QDir::Files), folder);
    // With logMends, the file alone still has two HT-1 rows, so it is refused on the repeat.
    if (logMends) {
        QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
        QVERIFY2(f.env.script.lastBox().text.contains(QStringLiteral("字段 htbh 的值“HT-1”重复")),
                 qPrintable(f.env.script.lastBox().text));
        QCOMPARE(f.rows(QStringLiteral("pactinfo")), 0);
        return;
    }
    // Otherwise the file alone is the mended one, and it is installed.
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    // The file's rows without the log's, in the program's journal mode, and the administrator
    // signs in with 946.
    QCOMPARE(count(f.env.dbPath(), QStringLiteral("pactinfo")), 0);
    QCOMPARE(journalMode(f.env.dbPath()), QStringLiteral("delete"));
    QVERIFY(!QFileInfo::exists(f.env.dbPath() + QStringLiteral("-wal")));
    QCOMPARE(DecryptOperatorPassword(
                 valueIn(f.env.dbPath(), QStringLiteral("select pass from operator where czy='系统管理员'"))),
             QStringLiteral("946"));
    // The installed database passes CheckRestoreFile, which throws DbError on a file it refuses,
    // as verifyFindsDamagedPage relies on.
    CheckRestoreFile(f.env.dbPath());
}

// A database left in write-ahead-log mode is worked on in the program's rollback-journal mode,
// so a backup, a copy of the file, holds every committed row.
void TestRestore::logModeLeftBehindAndBackupsWhole()
{
    Fixture f;
    f.env.exec(QStringLiteral(
        "insert into pactinfo (htbh, htmc) values ('HT-1', '甲'), ('HT-2', '乙'), ('HT-3', '丙')"));
    // A backup that is switched to the log mode below and then restored.
    const QString restored = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("in")), Now);
    {
        // The journal mode is set in the backup's file, so any later reader of the file sees it.
        sqlite3 *db = nullptr;
        sqlite3_open(restored.toUtf8().constData(), &db);
        keyDatabase(db, kDatabasePassword);
        QCOMPARE(sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    QCOMPARE(journalMode(restored), QStringLiteral("wal"));
    const QStringList chosenFolder = QDir(QFileInfo(restored).path()).entryList(QDir::Files);
    f.restoreFrom(restored);
    QCOMPARE(f.env.script.terminations, 1);
    QCOMPARE(journalMode(f.env.dbPath()), QStringLiteral("delete"));
    // Nothing of the log is left beside the database or the backup.
    QCOMPARE(QDir(f.env.dir()).entryList({QStringLiteral("lzdeal*")}, QDir::Files),
             QStringList{QStringLiteral("lzdeal.mdb")});
    // Reading the chosen backup left no -wal or -shm beside it either.
    QCOMPARE(QDir(QFileInfo(restored).path()).entryList(QDir::Files), chosenFolder);

    // Reopened after the restore; its three contracts plus three new ones must all reach the next
    // backup.
    f.env.openDataModule();
    f.env.exec(QStringLiteral(
        "insert into pactinfo (htbh, htmc) values ('HT-4', '丁'), ('HT-5', '戊'), ('HT-6', '己')"));
    const QString later = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("later")), Now);
    // Six rows show that the backup, a copy of the file, held every committed change.
    QCOMPARE(count(later, QStringLiteral("pactinfo")), 6);

    // A file another program left in that mode: the data module's connection leaves it.
    delete DM;
    DM = nullptr;
    // The statement both sets the mode and returns it.
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("pragma journal_mode=wal")), QStringLiteral("wal"));
    QCOMPARE(journalMode(f.env.dbPath()), QStringLiteral("wal"));
    f.env.openDataModule();
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htmc) values ('HT-7', '庚')"));
    // Once the data module's connection has opened and written, the file is back in delete mode.
    QCOMPARE(f.env.scalar(QStringLiteral("pragma journal_mode")), QStringLiteral("delete"));
    // The backup taken then holds all seven contracts.
    QCOMPARE(
        count(BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("last")), Now), QStringLiteral("pactinfo")),
        7);
}

void TestRestore::restoreReplacesDatabaseAndKeepsSafetyCopies()
{
    Fixture f;
    // Five rows go into the backup and seven come after, so the restored file must be seven rows
    // short of before, while the safety copy keeps before.
    addDepartments(5, QStringLiteral("备份时"));
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("bak")), Now);
    addDepartments(7, QStringLiteral("之后"));
    const qint64 before = f.rows(QStringLiteral("departset"));
    // An earlier safety copy with the old name of the same date stays.
    const QString backupFolder = f.folder(QStringLiteral("backup"));
    // A safety copy under the older naming, in the same folder, which the restore must leave
    // intact.
    QFile::copy(backup, backupFolder + QStringLiteral("lzdeal0506_bak.bak"));

    // Drives the window itself: the path comes from the queued dialog answer, and the restore
    // starts from the button.
    Tfrmdatarestore w;
    w.show();
    f.env.script.paths << backup;
    w.PathSearchBtn->click();
    // Browsing fills the edit with the chosen path in native separators.
    QCOMPARE(w.RestorePathEdt->text(), QDir::toNativeSeparators(backup));
    w.BackBtn->click();

    // The safety copy's name is built from Now, with _bak before the extension.
    const QString safety = backupFolder + QStringLiteral("lzdeal20240506_093015_bak.bak");
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("数据恢复成功！请重新登陆软件。。。为保证您的数据安全，软件在恢复数据前\n\n已备份"
                            "了一次数据，存放在：") +
                 QDir::toNativeSeparators(safety));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    // After a success the window is closed and the data module's connection is left closed.
    QVERIFY(!w.isVisible());
    QVERIFY(!DM->FDCon1->connected());
    QCOMPARE(count(f.env.dbPath(), QStringLiteral("departset")), before - 7);
    QCOMPARE(count(safety, QStringLiteral("departset")), before);
    // An ok integrity check shows the older copy was not overwritten.
    QCOMPARE(integrity(backupFolder + QStringLiteral("lzdeal0506_bak.bak")), QStringLiteral("ok"));
    // No partial copy of the new database remains beside it.
    QVERIFY(!QFileInfo::exists(snapshot::partialName(f.env.dbPath())));

    // A second restore in the same second keeps the first safety copy too.
    f.env.openDataModule();
    {
        // The restored register tells when its backup was made.
        Tfrmdatabackup shown;
        shown.show();
        // The label shows the backup time recorded in the restored register.
        QCOMPARE(shown.Lbllastback->text(), QStringLiteral("2024-05-06 09:30:15"));
    }
    // A second restore at the same Now must not reuse the first safety copy's name.
    f.restoreFrom(backup);
    QCOMPARE(count(safety, QStringLiteral("departset")), before);
    // The second safety copy gets _2 after the time.
    QVERIFY(QFileInfo::exists(backupFolder + QStringLiteral("lzdeal20240506_093015_2_bak.bak")));
}

// A restore may be how rows an older version left are mended: it is not blocked, but the user
// learns before it that the safety copy, which keeps them whole, is no file a restore takes.
void TestRestore::restoreTellsFirstWhenSafetyCopyCannotBeRestored_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("declined") << false;
}

void TestRestore::restoreTellsFirstWhenSafetyCopyCannotBeRestored()
{
    QFETCH(bool, confirmed);
    Fixture f;
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("bak")), Now);
    // A contract name of one blank, which the restore check refuses, now sits in the live data.
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htmc) values ('HT-1', ' ')"));
    // The live bytes before the question, compared in both branches.
    const QByteArray live = bytesOf(f.env.dbPath());
    // The answer the script gives to the confirmation question.
    f.env.script.answers.enqueue(confirmed ? ui::Answer::Yes : ui::Answer::No);
    f.restoreFrom(backup);
    // The first box is the question: it lists the refused contents, says the safety copy will keep
    // them but cannot be restored through this window, and then asks to confirm.
    QCOMPARE(
        f.env.script.boxes.first().text,
        QStringLiteral(
            "现在的数据中有本系统恢复时不接受的内容：\n合同“HT-1”的合同名称：“ ”为空白，本系统要求"
            "填写（在“修改合同信息”中改正）\n恢复前软件自动备份的数据会完整保存现在的数据，但不能再用本窗口"
            "恢复。\n\n恢复数据将导致现在的数据文件被覆盖，确认吗？"));
    QCOMPARE(f.env.script.boxes.first().icon, ui::Icon::Question);
    const QStringList safety =
        QDir(QDir(f.env.dir()).filePath(QStringLiteral("backup"))).entryList({QStringLiteral("*.bak")});
    // Declined: no further box, the live file is byte for byte the same, and no safety copy
    // exists.
    if (!confirmed) {
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(bytesOf(f.env.dbPath()), live);
        QVERIFY(safety.isEmpty());
        return;
    }
    // Confirmed: the backup, taken before the insert, replaced the data, and the single safety
    // copy holds the earlier live bytes exactly.
    QCOMPARE(f.env.script.terminations, 1);
    QCOMPARE(count(f.env.dbPath(), QStringLiteral("pactinfo")), 0);
    QCOMPARE(safety.size(), 1);
    QCOMPARE(bytesOf(QDir(f.env.dir()).filePath(QStringLiteral("backup/")) + safety.first()), live);
}

void TestRestore::restoreUpgradesOlderBackup()
{
    Fixture f;
    addDepartments(3, QStringLiteral("早先"));
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("备份")), Now);
    // Counts how many of the two indexes exist, 0 to 2.
    const QString indexes = QStringLiteral("select count(*) from sqlite_master where type='index' and name "
                                           "in ('pactinfo_htbh','sfkjl_htbh_amounts')");
    // As the first release wrote it: version 0, without the indexes the upgrade adds and
    // without the comments that the schema now carries in its tables.
    sqlite3 *db = nullptr;
    // Edits the backup into the form an older program wrote.
    QCOMPARE(sqlite3_open(backup.toUtf8().constData(), &db), SQLITE_OK);
    keyDatabase(db, kDatabasePassword);
    // Drops both indexes, sets user_version to 0 and rebuilds departset with a plain three-column
    // definition, copying its rows across.
    QCOMPARE(sqlite3_exec(db,
                          "drop index pactinfo_htbh; drop index sfkjl_htbh_amounts; pragma user_version=0; "
                          "alter table departset rename to old; create table departset (id INTEGER PRIMARY "
                          "KEY AUTOINCREMENT, departname TEXT, pyjm TEXT); insert into departset select * "
                          "from old; drop table old",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    // Neither index is left before the restore.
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
void TestRestore::restoreAcceptsValuesAtTheirLimits()
{
    Fixture f;
    // kTextLength copies of U+5408, which take three bytes each in UTF-8, so the text is three
    // times as long in bytes as in characters.
    const QString name(kTextLength, QChar(0x5408));
    const QString content(kLongTextLength, QChar(0x540C));
    // 99999999999999.9 has fourteen digits before the point, the most an amount may have.
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htzynr, htje) values ('HT-1', '%1', '%2', "
                              "99999999999999.9)")
                   .arg(name, content));
    // A chain of kMaxTreeDepth categories, each under the one before it and the first under 0.
    f.env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                              "insert into htfl (id, htfl_name, pid) select i, '分类'||i, i-1 from n")
                   .arg(kMaxTreeDepth));
    // The stored form of a password as long as the password edits take.
    f.env.exec(QStringLiteral("update operator set pass='%1'")
                   .arg(EncryptOperatorPassword(QString(32767, QLatin1Char('9')))));
    // What an earlier version kept: a memo longer than the editors take, with CR LF line ends,
    // and a text as long as any stored text may be.
    const QString earlier = QString(QStringLiteral("第一行\r\n")).repeated(8000);
    // kStoredTextLength characters, the longest stored text the check accepts.
    const QString longest(kStoredTextLength, QChar(0x5408));
    f.env.exec(QStringLiteral("insert into htzxqk (htbh, htzxqksm, zxjd) values ('HT-1', '%1', '%2')")
                   .arg(earlier, longest));
    // Amounts at the ends of what a column keeps: four decimals, 15 digits, 14 before the point.
    f.env.exec(QStringLiteral("insert into sfkjl (htbh, fpje, sjje) values ('HT-1', 0.0001, -0.0001), "
                              "('HT-1', 12345678901.2345, 1234567890123.45), ('HT-1', -99999999999999, 0.3), "
                              "('HT-1', 99999999999.9999, 0.1)"));
    // The amounts just inserted lie at the limits: 0.0001 and -0.0001 have four decimals,
    // 12345678901.2345 and 1234567890123.45 have fifteen digits, and -99999999999999 has fourteen
    // before the point.
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("bak")), Now);
    f.restoreFrom(backup);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    // Each text comes back exactly, CR LF included.
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("select htmc from pactinfo")), name);
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("select htzynr from pactinfo")), content);
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("select htzxqksm from htzxqk")), earlier);
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("select zxjd from htzxqk")), longest);
}

void TestRestore::failedRestoreReopensOldDatabase_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // The fault is checked by the failure heading alone; an empty reason matches any text.
    QTest::newRow("copy cannot be written") << "folder" << QString();
    QTest::newRow("disk full") << "full" << QStringLiteral("磁盘空间不足");
}

void TestRestore::failedRestoreReopensOldDatabase()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    Fixture f;
    // Taken before four more rows are added, so a restore that went through would lose them; they
    // must still be there.
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("lzdeal")), Now);
    addDepartments(4, QStringLiteral("现在"));
    const qint64 before = f.rows(QStringLiteral("departset"));
    // A non-empty folder stands at the partial copy's name beside the database, so the new
    // database cannot be written there, and the x inside keeps the folder from being removed.
    if (fault == QLatin1String("folder")) {
        // The new database cannot be written beside the live one: fails before the old one is kept.
        QDir(f.env.dir())
            .mkpath(QFileInfo(snapshot::partialName(f.env.dbPath())).fileName() + QStringLiteral("/x"));
        f.restoreFrom(backup);
    } else {
        // The limit, set to half the backup's size, holds only until this block ends, after the
        // restore.
        FileSizeLimit limit(QFileInfo(backup).size() / 2);
        f.restoreFrom(backup);
    }
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(f.env.script.lastBox().text.startsWith(QStringLiteral("数据恢复失败")));
    QVERIFY2(f.env.script.lastBox().text.contains(reason), qPrintable(f.env.script.lastBox().text));
    // No termination: the program goes on with the old database, still connected and with all its
    // rows.
    QCOMPARE(f.env.script.terminations, 0);
    QVERIFY(DM->FDCon1->connected());
    QCOMPARE(f.rows(QStringLiteral("departset")), before);
    // Neither a safety copy nor a partial copy is left behind.
    QCOMPARE(QDir(f.env.dir() + QStringLiteral("/backup")).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(f.env.dir()).entryList({QStringLiteral("*.part*")}, QDir::Files), QStringList());
}

void TestRestore::restoreConvertsLegacyBackup()
{
    Fixture f;
    addDepartments(3, QStringLiteral("旧格式"));
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("bak")), Now);
    // Rows of the backup in its normal form, compared after the legacy round trip.
    const QString expected = contents(backup);
    rewriteWithLegacyPages(backup);
    // The legacy file's bytes, to show that the restore did not convert the chosen file in place.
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

void TestRestore::damagedPageIsNamed_data()
{
    QTest::addColumn<int>("page"); // counted from the end when negative; 0: none
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("found"); // the same way
    // Undamaged: no page is reported, 0.
    QTest::newRow("whole") << 0 << 0 << false << 0;
    // The salt is not signed, but every key follows from it.
    QTest::newRow("salt") << 1 << 5 << false << 1;
    // A byte inside page 1's content.
    QTest::newRow("first page") << 1 << 100 << false << 1;
    QTest::newRow("its HMAC") << 1 << kCipherPageSize - 30 << false << 1;
    // The first byte of page 2.
    QTest::newRow("second page") << 2 << 0 << false << 2;
    // A byte near the end of page 9.
    QTest::newRow("a page in the middle, its IV") << 9 << kCipherPageSize - 40 << false << 9;
    // -1 names the last page.
    QTest::newRow("last page") << -1 << 1000 << false << -1;
    // Cutting 100 bytes leaves the last page short, and it is reported as the last page.
    QTest::newRow("cut last page") << 0 << 0 << true << -1;
}

void TestRestore::damagedPageIsNamed()
{
    QFETCH(int, page);
    QFETCH(int, offset);
    QFETCH(bool, cut);
    QFETCH(int, found);
    Fixture f;
    // 400 departments with long names make the backup longer than 16 pages, so page 9 and the last
    // page are distinct.
    addDepartments(400, QStringLiteral("多占几个页面的部门，名称长一些"));
    const QString backup = BackupDatabase(*DM->FDCon1, f.folder(QStringLiteral("bak")), Now);
    QFile file(backup);
    const int pages = int(file.size() / kCipherPageSize);
    QVERIFY(pages > 16);
    QVERIFY(file.open(QIODevice::ReadWrite));
    if (page != 0) {
        // A negative page counts from the end: -1 gives pages + 1 - 1 = pages. The byte sits (page
        // - 1) pages plus offset into the file; page 2 with offset 0 is byte kCipherPageSize.
        QVERIFY(file.seek(qint64((page > 0 ? page : pages + 1 + page) - 1) * kCipherPageSize + offset));
        // Flips the lowest bit of that byte; peek does not move the position, so the write lands
        // on the same byte.
        const char byte = file.peek(1).at(0);
        file.write(QByteArray(1, char(byte ^ 0x01)));
    }
    if (cut)
        QVERIFY(file.resize(file.size() - 100));
    file.close();
    // found is mapped the same way as page.
    QCOMPARE(firstDamagedPage(backup, kDatabasePassword), qint64(found >= 0 ? found : pages + 1 + found));
    // Under a wrong key, page 1 is the first page that fails.
    QVERIFY(firstDamagedPage(backup, "another key") == 1);
}

void TestRestore::verifyFindsDamagedPage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("freed");
    // Pages freed at the end of the file: no table reaches them, so quick_check does not either.
    QTest::newRow("restore, free page") << "restore" << true;
    // A flip in the last page of the backup while that page still holds table rows.
    QTest::newRow("restore, table page") << "restore" << false;
    // For the backup case the live database is damaged, in a free page at its end.
    QTest::newRow("backup, free page") << "backup" << true;
}

void TestRestore::verifyFindsDamagedPage()
{
    QFETCH(QString, operation);
    QFETCH(bool, freed);
    Fixture f;
    // Deleting every row frees its pages, which stay in the file on the free list.
    addDepartments(400, QStringLiteral("删除后留下空闲页面的部门，名称长一些"));
    if (freed)
        f.env.exec(QStringLiteral("delete from departset"));
    const QString folder = f.folder(QStringLiteral("bak"));
    const QString backup = BackupDatabase(*DM->FDCon1, folder, Now);
    // The backup keeps the freed pages, so the damaged byte can fall where no table reaches.
    if (freed)
        QVERIFY(valueIn(backup, QStringLiteral("pragma freelist_count")).toInt() > 2);
    // The backup is sound before it is damaged; CheckRestoreFile would throw otherwise.
    CheckRestoreFile(backup);
    const QString damaged = operation == QLatin1String("backup") ? f.env.dbPath() : backup;
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Halfway into the last page; the flip of bit 0x20 changes a byte there.
    QVERIFY(file.seek(file.size() - kCipherPageSize / 2));
    const char byte = file.peek(1).at(0);
    file.write(QByteArray(1, char(byte ^ 0x20)));
    file.close();
    // quick_check still reports ok because it walks only pages a table reaches, so the later check
    // must look at every page.
    if (freed)
        QCOMPARE(valueIn(damaged, QStringLiteral("pragma quick_check")), QStringLiteral("ok"));
    // Stays empty unless a DbError is thrown, so a check that lets the file through fails the
    // comparisons below.
    QString refused;
    try {
        if (operation == QLatin1String("backup"))
            BackupDatabase(*DM->FDCon1, folder, Now.addDays(1));
        else
            CheckRestoreFile(backup);
    } catch (const DbError &e) {
        refused = e.message();
    }
    if (operation == QLatin1String("backup")) {
        QCOMPARE(refused, QStringLiteral("〖%1〗数据库文件已损坏").arg(f.env.dbPath()));
        // The failed backup added nothing to the folder beside the earlier one.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
    } else {
        QCOMPARE(refused, QStringLiteral("〖%1〗数据库文件已损坏").arg(backup));
    }
}

void TestRestore::killedMidWayLeavesWholeDatabase_data()
{
    QTest::addColumn<QString>("operation");
    // Passed to killHelperAt to choose how far the helper gets before it is killed.
    QTest::addColumn<int>("killAt");
    QTest::newRow("backup") << "backup" << 30;
    // Two points in a restore: while the chosen file is checked, and while the new database is
    // written.
    QTest::newRow("restore, during the check") << "restore" << 20;
    QTest::newRow("restore, during the new database") << "restore" << 70;
}

void TestRestore::killedMidWayLeavesWholeDatabase()
{
    QFETCH(QString, operation);
    QFETCH(int, killAt);
    // A plain environment, because the database is then worked on by a separate helper process.
    TestEnv env;
    QVERIFY(env.openDataModule());
    // Large enough that the copy takes many steps.
    env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<120000) "
                            "insert into pactinfo (htbh, htmc) select 'HT'||i, hex(randomblob(120)) from n"));
    const QString folder = QDir(env.dir()).filePath(QStringLiteral("bak"));
    QDir().mkpath(folder);
    const QString backup = BackupDatabase(*DM->FDCon1, folder, QDateTime::currentDateTime());
    // Deleting every third row leaves 80000 live rows, so the live and backup counts differ and
    // any mix-up between the two files shows.
    env.exec(QStringLiteral("delete from pactinfo where id % 3 = 0"));
    const qint64 live = env.scalar(QStringLiteral("select count(*) from pactinfo")).toLongLong();
    const qint64 backedUp = count(backup, QStringLiteral("pactinfo"));
    // As the backup window writes it down before it copies.
    env.exec(QStringLiteral("update baseset set backpath='%1/'").arg(folder));
    // With the data module closed, the helper has the file to itself.
    delete DM;
    DM = nullptr;

    // The helper gets the operation and the database, then either the backup folder or the backup
    // to restore and the path for its safety copy.
    QStringList args{operation, env.dbPath()};
    if (operation == QLatin1String("backup"))
        args << folder;
    else
        args << backup << QDir(env.dir()).filePath(QStringLiteral("safety.bak"));
    QVERIFY2(killHelperAt(args, killAt), "the helper finished before it could be killed");

    // Whatever the point of the kill, the live database and the backup are both whole with their
    // own row counts.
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
        // The killed backup left its copy beside the database, where it is checked before it
        // moves into the folder; one copied to another disk is left in the folder. The next
        // start clears both.
        const QStringList partials{QStringLiteral("*.part")};
        // One partial copy beside the database, and the folder still holds only the first backup.
        QCOMPARE(QDir(env.dir()).entryList(partials, QDir::Files).size(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
        // Plants the two leftovers a killed copy into the folder leaves there: a partial copy
        // under today's backup name and a hidden save file.
        QVERIFY(QFile::copy(backup, snapshot::partialName(BackupFileName(folder, Today))));
        QVERIFY(
            QFile::copy(backup, QDir(folder).filePath(QStringLiteral(".") +
                                                      QFileInfo(BackupFileName(folder, Today)).fileName() +
                                                      QStringLiteral(".htgl-save-Ab12Cd"))));
        Connection db;
        OpenDatabase(db, env.dbPath());
        QCOMPARE(QDir(env.dir()).entryList(partials, QDir::Files), QStringList());
        // Hidden also lists dot files, so the save file's absence is checked too.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(backup).fileName()});
    }
}

void TestRestore::legacyPagesConvertedOnceAtStart()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    addDepartments(50, QStringLiteral("转换前的部门"));
    // Closed before the file is rewritten with legacy pages.
    delete DM;
    DM = nullptr;
    // Rows before the rewrite, compared after the conversion.
    const QString expected = contents(env.dbPath());
    rewriteWithLegacyPages(env.dbPath());

    QString shown;
    // Fires only when the event loop turns, which happens while the open shows its progress
    // dialog. It records the visible dialog's title and label, and stays empty if no dialog was
    // shown.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QProgressDialog *>(w); dialog && dialog->isVisible())
                shown = dialog->windowTitle() + QLatin1Char('|') + dialog->labelText();
    });
    QVERIFY(env.openDataModule());
    QCOMPARE(shown, QStringLiteral("数据库转换|正在将数据库文件转换为新的存储格式，只需转换一次，请稍候……"));
    QVERIFY(!snapshot::hasLegacyPages(env.dbPath(), kDatabasePassword));
    // After the conversion, the page size is kCipherPageSize.
    QCOMPARE(env.scalar(QStringLiteral("pragma page_size")), QString::number(kCipherPageSize));
    delete DM;
    DM = nullptr;
    // The converted file holds the same rows and passes the integrity check.
    QCOMPARE(contents(env.dbPath()), expected);
    QCOMPARE(integrity(env.dbPath()), QStringLiteral("ok"));
    // Checked and in place: the old file and the partial copy are gone.
    QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("lzdeal*")}, QDir::Files),
             QStringList{QString::fromLatin1(kDatabaseFileName)});
}

void TestRestore::killedConversionLosesNothing()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    // A register large enough that the conversion takes long enough to be killed.
    env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<120000) "
                            "insert into pactinfo (htbh, htmc) select 'HT'||i, hex(randomblob(120)) from n"));
    delete DM;
    DM = nullptr;
    const QString expected = contents(env.dbPath());
    rewriteWithLegacyPages(env.dbPath());

    // The helper opens the database, which starts the conversion, and is killed part way.
    QVERIFY2(killHelperAt({QStringLiteral("open"), env.dbPath()}, 40),
             "the helper finished before it could be killed");
    // Still the old file, whole: the next start converts it and clears the partial copy.
    QVERIFY(snapshot::hasLegacyPages(env.dbPath(), kDatabasePassword));
    Connection db;
    // This open converts the file and clears the helper's partial copy.
    OpenDatabase(db, env.dbPath());
    db.close();
    QCOMPARE(contents(env.dbPath()), expected);
    QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
}

void TestRestore::backupAndRestoreWhereverTheFolderIs_data()
{
    QTest::addColumn<QString>("where");
    // Deeper than the engine opens a file, within what the backup folder's setting holds.
    QTest::newRow("folder 1,900 characters deep") << "deep";
    // A folder under /dev/shm, used only when it lies on a different device than the environment.
    QTest::newRow("folder on another file system") << "other";
}

// The backup goes into every folder the backup window admits and restores from there; a
// failure names the backup, not the live database.
void TestRestore::backupAndRestoreWhereverTheFolderIs()
{
    QFETCH(QString, where);
    Fixture f;
    // Made whether or not it is used; its path is taken only for the other file system.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tst_restore-XXXXXX"));
    QString folder = f.env.dir() + QLatin1Char('/');
    if (where == QLatin1String("deep")) {
        // Each level adds 备份, its number, 200 d's and a slash, about 204 characters. Levels stop
        // once the path reaches 1690, which leaves it under 1900.
        for (int level = 0; folder.size() < 1900 - 210; ++level)
            folder += QStringLiteral("备份%1").arg(level) + QString(200, QLatin1Char('d')) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder));
        // The path still fits the limit of the backpath column.
        QVERIFY(folder.size() <= TextLimit(QStringLiteral("baseset"), QStringLiteral("backpath")));
        // 备份 takes three bytes per character in UTF-8, so the bytes pass 1800 while the characters
        // stay under 1900.
        QVERIFY(folder.toUtf8().size() > 1800);
    } else {
        struct stat here, there;
        // Skipped when the temporary folder could not be made, either path cannot be read, or both
        // lie on one device.
        if (!elsewhere.isValid() || ::stat(QFile::encodeName(f.env.dir()).constData(), &here) != 0 ||
            ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 ||
            here.st_dev == there.st_dev)
            QSKIP("no second file system to write to");
        folder = elsewhere.path() + QLatin1Char('/');
    }
    // The backup's file name inside the folder comes from DayName.
    const QString target = folder + DayName;
    addDepartments(5, QStringLiteral("备份时"));
    const qint64 backedUp = f.rows(QStringLiteral("departset"));

    f.backupInto(folder);
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("数据已成功备份为〖") + target + QStringLiteral("〗文件！"));
    // Read through a copy: the engine opens no path that deep.
    const QString copy = QDir(f.env.dir()).filePath(QStringLiteral("copy.bak"));
    QVERIFY(QFile::copy(target, copy));
    QCOMPARE(count(copy, QStringLiteral("departset")), backedUp);
    QVERIFY(QFile::remove(copy));
    // The folder holds only the backup, and no partial copy stays beside the database.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{DayName});
    QCOMPARE(QDir(f.env.dir()).entryList({QStringLiteral("*.part*")}, QDir::Files), QStringList());

    addDepartments(2, QStringLiteral("之后"));
    // The restore reads from the same deep or distant folder, and the two later rows are gone.
    f.restoreFrom(target);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    QCOMPARE(count(f.env.dbPath(), QStringLiteral("departset")), backedUp);

    // A folder where the backup should go: the backup is what failed.
    f.env.openDataModule();
    // A folder at the backup's own path makes the next backup fail there.
    QVERIFY(QFile::remove(target));
    QVERIFY(QDir().mkpath(target));
    f.backupInto(folder);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    const QString failed = f.env.script.lastBox().text;
    // The error names the target, not the live database.
    QVERIFY2(failed.contains(QStringLiteral("〖%1〗").arg(target)), qPrintable(failed));
    QVERIFY2(!failed.contains(f.env.dbPath()), qPrintable(failed));
    // The folder's only entry is still that folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{DayName});
    QCOMPARE(QDir(f.env.dir()).entryList({QStringLiteral("*.part*")}, QDir::Files), QStringList());
}

// Defines main for the class declared above; the two slots defined after it still belong to the
// class and run in declaration order.
QTEST_MAIN(TestRestore)
#include "tst_restore.moc"

// The engine never writes the page of its lock byte, at 1 GiB: a register past it is sound,
// backs up and restores whole.
void TestRestore::registerPastOneGiBBacksUpAndRestores()
{
    Fixture f;
    // Skipped when roomForLargeRegisters finds too little room in the environment's folder.
    if (!roomForLargeRegisters(f.env.dir(), 4))
        QSKIP("the disk has no room for a register past 1 GiB and its copies");
    // largeRegister grows the live database; any failure inside it is recorded by QTest, so the
    // test returns rather than carrying on.
    largeRegister(f.env.dbPath(), kCipherPageSize);
    if (QTest::currentTestFailed())
        return;
    // The grown register passes quick_check before it is backed up.
    QCOMPARE(f.env.scalar(QStringLiteral("pragma quick_check")), QStringLiteral("ok"));
    const QString folder = f.folder(QStringLiteral("bak"));
    f.backupInto(folder);
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("数据已成功备份为〖") + folder + DayName + QStringLiteral("〗文件！"));
    // Three rows added after the backup, which the restore must remove.
    addDepartments(3, QStringLiteral("备份后"));
    const qint64 before = f.rows(QStringLiteral("departset"));

    f.restoreFrom(folder + DayName);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    // The htzxqk rows the large register held come back.
    QCOMPARE(count(f.env.dbPath(), QStringLiteral("htzxqk")), 37000);
    QCOMPARE(count(f.env.dbPath(), QStringLiteral("departset")), before - 3);
    // The restored file still reaches past the lock-byte page.
    QVERIFY(QFileInfo(f.env.dbPath()).size() > lockBytePage(kCipherPageSize) * kCipherPageSize);
    // The restored register knows the backup it came from.
    QCOMPARE(valueIn(f.env.dbPath(), QStringLiteral("select backpath||'|'||LastBackDate from baseset")),
             folder + QStringLiteral("|2024-05-06 09:30:15"));
}

// The restore writes into the file the database is, through its link where it is one, and
// leaves it as private as it was; backups and safety copies are never more open than it, from
// the moment they are made.
void TestRestore::restoreKeepsWhereAndHowPrivate_data()
{
    QTest::addColumn<QString>("where"); // of the database's bytes: "here", "link", "other disk"
    QTest::addColumn<int>("mode");
    QTest::newRow("private database") << "here" << 0600;
    // 0660 has group write, which the umask of 022 set below clears from new files, so the mode
    // must be carried over rather than left to the umask.
    QTest::newRow("database its group may change, past the umask") << "here" << 0660;
    QTest::newRow("link to a private database") << "link" << 0600;
    // 0640 on a file under /dev/shm, reached through a link.
    QTest::newRow("link to a database on another disk") << "other disk" << 0640;
}

void TestRestore::restoreKeepsWhereAndHowPrivate()
{
    QFETCH(QString, where);
    QFETCH(int, mode);
    // umask returns the mask it replaces, and the guard puts it back however the test leaves,
    // QSKIP included.
    const mode_t umasked = ::umask(022);
    const auto restoreUmask = qScopeGuard([umasked] { ::umask(umasked); });
    Fixture f;
    QTemporaryDir otherDisk(QStringLiteral("/dev/shm/tst_restore-XXXXXX"));
    QString file = f.env.dbPath();
    // For link and other disk, the data module is closed, the database moves to shared, and a link
    // takes its place.
    if (where != QLatin1String("here")) {
        if (where == QLatin1String("other disk") && !otherDisk.isValid())
            QSKIP("no second file system at /dev/shm");
        const QString shared = where == QLatin1String("link")
                                   ? f.folder(QStringLiteral("shared")) + QStringLiteral("合同.db")
                                   : otherDisk.filePath(QStringLiteral("合同.db"));
        delete DM;
        DM = nullptr;
        // rename fails across file systems, so copy and remove take over.
        QVERIFY(QFile::rename(f.env.dbPath(), shared) ||
                (QFile::copy(f.env.dbPath(), shared) && QFile::remove(f.env.dbPath())));
        QVERIFY(QFile::link(shared, f.env.dbPath()));
        QVERIFY(f.env.openDataModule());
        file = shared;
    }
    // Sets the mode on the real file, not on the link.
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
    addDepartments(5, QStringLiteral("备份时"));
    const QString folder = where == QLatin1String("other disk") ? otherDisk.path() + QLatin1Char('/')
                                                                : f.folder(QStringLiteral("bak"));
    // A backup taken now has exactly the database's mode.
    const QString backup = BackupDatabase(*DM->FDCon1, folder, Now);
    QCOMPARE(modeOf(backup), mode);
    addDepartments(7, QStringLiteral("之后"));
    const qint64 before = f.rows(QStringLiteral("departset"));

    f.restoreFrom(backup);
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.script.terminations, 1);
    // The link survives and still points at the same file, so the restore wrote through it.
    if (file != f.env.dbPath()) {
        QVERIFY(QFileInfo(f.env.dbPath()).isSymLink());
        QCOMPARE(QFileInfo(f.env.dbPath()).symLinkTarget(), file);
    }
    // The restored rows are in the real file, which kept its mode.
    QCOMPARE(count(file, QStringLiteral("departset")), before - 7);
    QCOMPARE(modeOf(file), mode);
    // No partial copy remains beside either the real file or the link.
    QVERIFY(!present(snapshot::partialName(file)));
    QVERIFY(!present(snapshot::partialName(f.env.dbPath())));
    // The safety copy holds the old bytes itself, no more open than they were.
    const QString safety = QDir(f.env.dir()).filePath(QStringLiteral("backup/lzdeal20240506_093015_bak.bak"));
    QVERIFY(!QFileInfo(safety).isSymLink());
    QCOMPARE(count(safety, QStringLiteral("departset")), before);
    // The safety copy has no permission bit the database lacks; for example 0600 against 0640
    // gives 0600 & ~0640 = 0.
    QCOMPARE(modeOf(safety) & ~mode, 0);
}
