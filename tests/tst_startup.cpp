// Start-up, sign-in, lock screen, change of operator and shutdown.

#include "maintfixture.h"
#include "testenv.h"

#include "app/contractlist.h"
#include "app/likai.h"
#include "app/login.h"
#include "app/main.h"
#include "app/relogin.h"
#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "core/schemaupgrade.h"
#include "platform/data/cipher.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/singleinstance.h"
#include "platform/widgets/datagrid.h"
#include "system/setquanxian_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>
#include <optional>
#include <sqlcipher/sqlite3.h>

namespace
{

// The shipped administrator's name, compared against the sign-in list and CurrentOperator.
const QString Admin = QStringLiteral("系统管理员");

// Adds an operator by name. A valid storedPass is then written with bound parameters, so an
// enciphered string or a null goes into pass as given.
void addOperator(TestEnv &env, const QString &name, const QVariant &storedPass)
{
    // The name is quoted into the SQL text by sqlQuoted.
    env.exec(QStringLiteral("insert into operator (czy) values (%1)").arg(sqlQuoted(name)));
    if (storedPass.isValid())
        DM->FDCon1->exec(QStringLiteral("update operator set pass=? where czy=?"), {storedPass, name});
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void missingDatabaseEndsWithoutCreatingOne();
    void unreadableDatabaseEndsWithExceptionBox_data();
    void unreadableDatabaseEndsWithExceptionBox();
    void olderDatabaseIsUpgradedNewerRefused_data();
    void olderDatabaseIsUpgradedNewerRefused();
    void legacyRegisterPastOneGiBConvertedAtStart();
    void startMendsAndNamesWhatARestoreWouldRefuse();
    void startReadsOnlyRowsFromElsewhere_data();
    void startReadsOnlyRowsFromElsewhere();
    void passwordsSetInTheOperatorWindowPassTheStart_data();
    void passwordsSetInTheOperatorWindowPassTheStart();

    void signInFillsOperatorsAndHint();
    void signInChecksTrimmedPassword_data();
    void signInChecksTrimmedPassword();
    void signInEnterInPasswordConfirms();
    void passwordWindowsTakeEnterAndSelectARefusal_data();
    void passwordWindowsTakeEnterAndSelectARefusal();
    void signInCancelOrCloseEndsApplication();
    void signInHintStaysWhenOperatorChanges();
    void signInRefusesUnknownOperator();

    void startupSequenceFillsMainWindow();
    void startupErrorLeavesNoHourGlass();
    void lockAndUnlockKeepsTheList();
    void lockScreenRefusesWrongPasswordAndIgnoresEscape();
    void lockScreenCloseEndsApplication();
    void changeOfOperatorUpdatesOnlyStatusPanel();
    void changeOfOperatorCancelChangesNothing();
    void exitAsksFirst();

    void secondInstanceActivatesFirst();
    void secondProgramStartEnds();
};

void TestStartup::missingDatabaseEndsWithoutCreatingOne()
{
    // Built with false; the test then expects that no database file exists at dbPath.
    TestEnv env(false);
    // A failed start shows exactly one error box and ends the application once.
    QVERIFY(!env.openDataModule());
    QCOMPARE(env.script.boxes.size(), 1);
    QCOMPARE(env.script.lastBox().text,
             QStringLiteral("没有找到数据库文件“lzdeal.mdb”，重新安装软件可能会解决问题。"));
    QCOMPARE(env.script.lastBox().caption, QStringLiteral("错误"));
    QCOMPARE(env.script.lastBox().icon, ui::Icon::Error);
    QCOMPARE(env.script.terminations, 1);
    // Neither the failed start nor a direct open on the connection may create the file. The direct
    // open throws instead.
    QVERIFY(!QFile::exists(env.dbPath()));
    QVERIFY(!DM->FDCon1->connected());
    QVERIFY_THROWS_EXCEPTION(std::exception, DM->FDCon1->open());
    QVERIFY(!QFile::exists(env.dbPath()));
}

void TestStartup::unreadableDatabaseEndsWithExceptionBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // the start of the box's text
    // The other-key and plain-text messages close the engine text with ')'. For the empty file,
    // the engine text goes on after a ':'.
    const QString notDatabase = QStringLiteral(
        "这不是本系统的数据库文件，或者数据库文件已损坏。\n(file is encrypted or is not a database");
    QTest::newRow("other key") << "otherkey" << notDatabase + QLatin1Char(')');
    QTest::newRow("not a database") << "text" << notDatabase + QLatin1Char(')');
    QTest::newRow("truncated")
        << "truncated"
        << QStringLiteral("数据库文件已损坏，请用备份恢复数据库。\n(database disk image is malformed)");
    QTest::newRow("empty file") << "empty" << notDatabase + QLatin1Char(':');
    QTest::newRow("read-only file") << "readonly"
                                    << QStringLiteral(
                                           "数据库文件是只读的，不能保存修改。请检查数据库文件的写入权限。\n"
                                           "(attempt to write a readonly database:");
    // The engine writes its journal beside the file: found at start-up, not at the first save.
    QTest::newRow("read-only folder") << "readonlyfolder"
                                      << QStringLiteral("数据库文件所在的文件夹“%1”不能写入，不能保存修改。"
                                                        "请检查这个文件夹的写入权限。\n(unable to open "
                                                        "database file:");
}

void TestStartup::unreadableDatabaseEndsWithExceptionBox()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    TestEnv env;
    const QString path = env.dbPath();
    // Kept in an optional, so a ReadOnlyPath exists only for the two read-only kinds and lasts
    // until the test ends.
    std::optional<ReadOnlyPath> readOnly;
    if (kind == QLatin1String("readonly")) {
        readOnly.emplace(path);
        if (readOnly->writable())
            QSKIP("this account can write a file whatever its permissions");
    } else if (kind == QLatin1String("readonlyfolder")) {
        readOnly.emplace(env.dir());
        if (readOnly->writable())
            QSKIP("this machine lets the process write into any folder");
        // The folder message names the folder in the platform's separators, filled into its %1.
        message = message.arg(QDir::toNativeSeparators(env.dir()));
    } else if (kind == QLatin1String("otherkey")) {
        // Replaced by a new database enciphered under another key, whose length of 11 is that of
        // the key text. It is a valid database the program's key cannot read.
        QFile::remove(path);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_key(db, "another key", 11);
        // Creating a table writes a page under that key.
        QCOMPARE(sqlite3_exec(db, "create table t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        QFile file(path);
        QByteArray head;
        // The truncated kind keeps one full cipher page and 1,500 bytes beyond it.
        if (kind == QLatin1String("truncated")) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            head = file.read(kCipherPageSize + 1500);
            file.close();
        } else if (kind == QLatin1String("text")) {
            // The empty kind writes an empty head, so the file is truncated to zero bytes.
            head = "these are not the pages of a database\n";
        }
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(head);
        file.close();
    }
    // The file's bytes before the start attempt, compared afterwards.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The error box must take the application title as its caption.
    ui::setApplicationTitle(QStringLiteral("岚舟合同管理系统 V3.0"));
    QVERIFY(!env.openDataModule());
    QCOMPARE(env.script.boxes.size(), 1);
    QCOMPARE(env.script.lastBox().caption, QStringLiteral("岚舟合同管理系统 V3.0"));
    QCOMPARE(env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY2(env.script.lastBox().text.startsWith(message), qPrintable(env.script.lastBox().text));
    QCOMPARE(env.script.terminations, 1);
    QVERIFY(!DM->FDCon1->connected());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before); // the file is left as it was
}

void TestStartup::olderDatabaseIsUpgradedNewerRefused_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("opens");
    QTest::newRow("first release, no indexes") << 0 << true;
    QTest::newRow("current") << int(kSchemaVersion) << true;
    QTest::newRow("newer than the program") << int(kSchemaVersion) + 1 << false;
}

void TestStartup::olderDatabaseIsUpgradedNewerRefused()
{
    QFETCH(int, version);
    QFETCH(bool, opens);
    TestEnv env;
    const QString path = env.dbPath();
    // Opens the test database directly with the program's key, runs sql and closes, so the data
    // module's own open sees a file changed behind its back.
    const auto run = [&](const QByteArray &sql) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        keyDatabase(db, kDatabasePassword);
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // Adds a contract, drops both indexes and stamps user_version with the row's version.
    run("insert into pactinfo(htbh, htmc) values('HT-OLD', '旧合同');"
        "drop index pactinfo_htbh; drop index sfkjl_htbh; pragma user_version=" +
        QByteArray::number(version));
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Whether the start succeeds depends only on the stamped version.
    QCOMPARE(env.openDataModule(), opens);
    // A newer file is refused with an error box and one termination, and its bytes are left
    // unchanged.
    if (!opens) {
        QCOMPARE(env.script.lastBox().icon, ui::Icon::Error);
        QVERIFY2(env.script.lastBox().text.startsWith(QStringLiteral("数据库文件由较新版本的程序建立")),
                 qPrintable(env.script.lastBox().text));
        QCOMPARE(env.script.terminations, 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        return;
    }
    // An accepted file shows no box, carries the program's version afterwards and keeps its rows.
    QVERIFY(env.script.boxes.isEmpty());
    QCOMPARE(env.scalar(QStringLiteral("pragma user_version")), QString::number(kSchemaVersion));
    QCOMPARE(env.scalar(QStringLiteral("select count(*) from pactinfo where htbh='HT-OLD'")),
             QStringLiteral("1"));
    // An older file gets the indexes back; the current one is left as it is.
    const QString indexes = env.scalar(QStringLiteral(
        "select count(*) from sqlite_master where type='index' and name in ('pactinfo_htbh','sfkjl_htbh')"));
    // Version 0 is below kSchemaVersion, so the upgrade recreates both indexes and the count is 2.
    // The current version is not upgraded and the count stays 0.
    QCOMPARE(indexes, version < kSchemaVersion ? QStringLiteral("2") : QStringLiteral("0"));
}

// A register of an earlier version, with 1 KB pages, past 1 GiB: the page of the engine's lock
// byte is unwritten in the old file and in the converted one, and the start converts it whole.
void TestStartup::legacyRegisterPastOneGiBConvertedAtStart()
{
    TestEnv env;
    if (!roomForLargeRegisters(env.dir(), 3))
        QSKIP("the disk has no room for a register past 1 GiB and its converted copy");
    // The file is rewritten with legacy pages, then grown past 1 GiB with the legacy page size.
    rewriteWithLegacyPages(env.dbPath());
    largeRegister(env.dbPath(), kLegacyCipherPageSize);
    // Those helpers report through test macros, so the test stops if either one failed.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(env.openDataModule());
    QVERIFY(!snapshot::hasLegacyPages(env.dbPath(), kDatabasePassword));
    // After the start, the page size is the current one and all 37,000 htzxqk rows are still
    // there.
    QCOMPARE(env.scalar(QStringLiteral("pragma page_size")), QString::number(kCipherPageSize));
    QCOMPARE(env.scalar(QStringLiteral("select count(*) from htzxqk")), QStringLiteral("37000"));
    // The converted file reaches past the lock-byte page at the current page size, so the
    // conversion crossed that page.
    QVERIFY(QFileInfo(env.dbPath()).size() > lockBytePage(kCipherPageSize) * kCipherPageSize);
    // The old file is gone once the new one is checked and in place.
    QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("lzdeal*")}, QDir::Files),
             QStringList{QString::fromLatin1(kDatabaseFileName)});
}

// Told once a start, in one box: what was brought into line, then every row left to the user
// in the order of the table (read in parts, far apart), the first twenty named and the rest
// counted. What was mended is not told again.
void TestStartup::startMendsAndNamesWhatARestoreWouldRefuse()
{
    TestEnv env;
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(env.dbPath().toUtf8().constData(), &db), SQLITE_OK);
        keyDatabase(db, kDatabasePassword);
        // Twenty-five contracts with ids 1000 to 25000 and empty names, plus a partner category
        // whose parent, 3, is no row.
        QCOMPARE(sqlite3_exec(db,
                              "with recursive n(i) as (select 1 union all select i+1 from n where i<25) "
                              "insert into pactinfo (id, htbh, htmc) select i*1000, 'HT-'||i, '' from n; "
                              "insert into dwfl (id, fl_name, pid) values (7, '供应商', 3)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    QStringList named;
    // The contracts HT-1 to HT-20 are named. The other 25-20=5 are only counted.
    for (int id = 1; id <= 20; ++id)
        named << QStringLiteral("合同“HT-%1”的合同名称：为空，本系统要求填写（在“修改合同信息”中改正）")
                     .arg(id);
    const QString remaining =
        QStringLiteral("以下数据不符合本系统的要求，改正之前无法备份数据，请在相应的窗口中改正：\n") +
        named.join(QLatin1Char('\n')) + QStringLiteral("\n……另有5处");
    // The first start mends the orphan category and reports both the mend and the remaining rows
    // in one warning box.
    QVERIFY(env.openDataModule());
    QCOMPARE(env.script.boxes.size(), 1);
    QCOMPARE(env.script.lastBox().text, QStringLiteral("以下数据不符合本系统的要求，已自动改正：\n往来单位分"
                                                       "类“供应商”的上级不存在，已移到最上一级\n\n") +
                                            remaining);
    QCOMPARE(env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(env.script.lastBox().icon, ui::Icon::Warning);
    // The orphan was moved to the top level, pid 0.
    QCOMPARE(env.scalar(QStringLiteral("select pid from dwfl where id=7")), QStringLiteral("0"));

    // A second start has nothing left to mend, so its box holds only the rows left to the user.
    env.script.boxes.clear();
    QVERIFY(env.openDataModule());
    QCOMPARE(env.script.boxes.size(), 1);
    QCOMPARE(env.script.lastBox().text, remaining);
}

// Every row is read where the rows may have come from elsewhere; a register the check passed
// holds only what the program's writers stored since, which the check admits.
void TestStartup::startReadsOnlyRowsFromElsewhere_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("read");
    QTest::newRow("checked at an earlier start") << "checked" << false;
    QTest::newRow("an earlier version's register") << "earlier" << true;
    QTest::newRow("legacy cipher pages converted") << "legacy" << true;
}

void TestStartup::startReadsOnlyRowsFromElsewhere()
{
    QFETCH(QString, from);
    QFETCH(bool, read);
    TestEnv env;
    // A fresh register passes its first start with no box.
    QVERIFY(env.openDataModule());
    QVERIFY(env.script.boxes.isEmpty());
    // A category whose parent is no row, which no window of the program stores.
    const auto orphan = [&env](int id) {
        env.exec(QStringLiteral("insert into dwfl (id, fl_name, pid) values (%1, '类%1', 3)").arg(id));
    };
    orphan(7);
    // The earlier kind marks the register as left by an earlier version. The legacy kind rewrites
    // its pages once the data module is gone.
    if (from == QLatin1String("earlier"))
        env.asAnEarlierVersionLeftIt();
    // The data module is deleted and the global cleared before any rewrite, so the next
    // openDataModule opens the file afresh.
    delete DM;
    DM = nullptr;
    if (from == QLatin1String("legacy"))
        rewriteWithLegacyPages(env.dbPath());
    QVERIFY(env.openDataModule());
    // A register the check already passed is not read again, so the orphan keeps pid 3 and no box
    // appears. The other two kinds are read and mended to 0.
    QCOMPARE(env.script.boxes.size(), read ? 1 : 0);
    QCOMPARE(env.scalar(QStringLiteral("select pid from dwfl where id=7")),
             read ? QStringLiteral("0") : QStringLiteral("3"));
    if (!read)
        return;
    // Mended whole: the start after it reads the rows no more.
    orphan(8);
    env.script.boxes.clear();
    QVERIFY(env.openDataModule());
    QVERIFY(env.script.boxes.isEmpty());
}

void TestStartup::passwordsSetInTheOperatorWindowPassTheStart_data()
{
    QTest::addColumn<QString>("password");
    for (const char *password : {"123456", "12345678", "abc123", "qwerty", "hello123", "000000"})
        QTest::newRow(password) << QString::fromLatin1(password);
}

// The start reads the stored passwords before anyone signs in, in a process where nothing has
// set the key phrase yet: it reads them as sign-in will, and names none of them.
void TestStartup::passwordsSetInTheOperatorWindowPassTheStart()
{
    QFETCH(QString, password);
    TestEnv env;
    QVERIFY(env.openDataModule());
    TfrmMain *main = openMainWindow();
    // RunCommand opens the password window by its menu name, and the second lambda fills it in.
    QVERIFY(onModal([main] { main->RunCommand(QStringLiteral("Menu_system_passedit")); },
                    [&password](QWidget *w) {
                        auto *edit = qobject_cast<Tfrmsetquanxian_edit *>(w);
                        QVERIFY(edit);
                        // 946 is the administrator's current password, and both new-password boxes
                        // must match.
                        edit->Edtoldpass->setText(QStringLiteral("946"));
                        edit->Edtnewpass1->setText(password);
                        edit->Edtnewpass2->setText(password);
                        edit->BtnOk->click();
                    }));
    QCOMPARE(env.script.lastBox().text, QStringLiteral("操作员密码修改成功！请牢记新密码。"));
    closeMainWindow();
    // The next start, of this version on a register an earlier one kept.
    env.asAnEarlierVersionLeftIt();
    delete DM;
    DM = nullptr;
    // resetGlobals clears what this process set above, so the start runs with no key phrase set.
    resetGlobals();
    env.script.boxes.clear();
    QVERIFY(env.openDataModule());
    // On failure, the message shows the text of the first box.
    QVERIFY2(env.script.boxes.isEmpty(), qPrintable(env.script.boxes.value(0).text));
    frmMain = new TfrmMain;
    // The sign-in dialog is answered with the new password.
    signInWhenAsked(password);
    frmMain->FormShow();
    QCOMPARE(CurrentOperator, Admin);
    closeMainWindow();
    // A backup must give a non-empty result, so the register the start read is fit to back up.
    QVERIFY(!BackupDatabase(*DM->FDCon1, env.dir(), QDateTime(QDate(2026, 12, 13), QTime(9, 0))).isEmpty());
}

void TestStartup::signInFillsOperatorsAndHint()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    // A second operator makes two entries. The administrator must still come first and be
    // selected.
    addOperator(env, QStringLiteral("张三"), QString());
    Tfrmlogin login;
    login.FormShow();
    QCOMPARE(login.UserCmb->count(), 2);
    QCOMPARE(login.UserCmb->itemText(0), Admin);
    QCOMPARE(login.UserCmb->currentText(), Admin);
    // The hint is shown here, while the administrator keeps the shipped password.
    // signInHintStaysWhenOperatorChanges changes that password and expects the hint hidden.
    QVERIFY(!login.Lblhint->isHidden());
    // FormShow sets the key phrase that stored passwords are enciphered with.
    QCOMPARE(PassKeyPhrase, QStringLiteral("46153917"));
    // FormShow also creates the backup and Excel folders in the test folder.
    QVERIFY(QDir(env.dir()).exists(QStringLiteral("backup")));
    QVERIFY(QDir(env.dir()).exists(QStringLiteral("Excel")));
    QVERIFY(env.script.boxes.isEmpty());
}

void TestStartup::signInChecksTrimmedPassword_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: the shipped administrator
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    const QVariant shipped;
    QTest::newRow("initial password") << shipped << "946" << true;
    QTest::newRow("blanks around") << shipped << "  946 " << true;
    QTest::newRow("wrong") << shipped << "947" << false;
    QTest::newRow("empty for initial") << shipped << "" << false;
    // The comparison is exact apart from trimming, so case matters.
    QTest::newRow("case matters") << QVariant(QStringLiteral("Abc")) << "abc" << false;
    QTest::newRow("chinese") << QVariant(QStringLiteral("合同2024")) << "合同2024" << true;
    // With a null string stored and only blanks typed, trimming leaves the typed text empty, which
    // matches.
    QTest::newRow("empty stored, empty typed") << QVariant(QString()) << "  " << true;
    // A NULL in the pass column counts as an empty password.
    QTest::newRow("missing stored, empty typed") << QVariant(QVariant::fromValue(nullptr)) << "" << true;
    QTest::newRow("empty stored, typed text") << QVariant(QString()) << "x" << false;
}

void TestStartup::signInChecksTrimmedPassword()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    TestEnv env;
    QVERIFY(env.openDataModule());
    QString name = Admin;
    if (stored.isValid()) {
        name = QStringLiteral("李四");
        PassKeyPhrase = QStringLiteral("46153917");
        // Strings are stored enciphered under the key phrase. The nullptr row stores NULL instead.
        const QVariant pass = stored.typeId() == QMetaType::QString
                                  ? QVariant(EncryptOperatorPassword(stored.toString()))
                                  : QVariant();
        addOperator(env, name, pass.isValid() ? pass : QVariant(QVariant::fromValue(nullptr)));
    }
    Tfrmlogin login;
    login.FormShow();
    login.UserCmb->setCurrentText(name);
    login.PasswordEdt->setText(typed);
    login.SureBtnClick();
    QCOMPARE(login.result() == QDialog::Accepted, accepted);
    // The accepted flag and the signed-in name follow the result. A refusal leaves CurrentOperator
    // empty.
    QCOMPARE(LoginConfirmed, accepted);
    QCOMPARE(CurrentOperator, accepted ? name : QString());
    // A wrong password never ends the application. Instead it shows one warning box.
    QCOMPARE(env.script.terminations, 0);
    if (!accepted) {
        QCOMPARE(env.script.boxes.size(), 1);
        QCOMPARE(env.script.lastBox().caption, QStringLiteral("密码错误"));
        QCOMPARE(env.script.lastBox().icon, ui::Icon::Warning);
    }
}

void TestStartup::signInEnterInPasswordConfirms()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    Tfrmlogin login;
    // The lambda receives the dialog once exec shows it modally.
    whenModal([](QWidget *w) {
        auto *l = qobject_cast<Tfrmlogin *>(w);
        // Return in the operator box moves the focus to the password box. The check also accepts
        // no focus widget at all.
        QTest::keyClick(l->UserCmb, Qt::Key_Return);
        QVERIFY(l->PasswordEdt->hasFocus() || !QApplication::focusWidget());
        QTest::keyClicks(l->PasswordEdt, QStringLiteral("946"));
        QTest::keyClick(l->PasswordEdt, Qt::Key_Return);
    });
    QCOMPARE(login.exec(), int(QDialog::Accepted));
    QCOMPARE(CurrentOperator, Admin);
}

void TestStartup::passwordWindowsTakeEnterAndSelectARefusal_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("sign-in") << "frmlogin";
    QTest::newRow("change of operator") << "frmrelogin";
    QTest::newRow("lock screen") << "frmlikai";
}

// Each opens in its password box; Enter there confirms; a refused password is selected, so
// the next one typed replaces it.
void TestStartup::passwordWindowsTakeEnterAndSelectARefusal()
{
    QFETCH(QString, window);
    TestEnv env;
    QVERIFY(env.openDataModule());
    // The key phrase and operator are set by hand because the dialogs are built here directly.
    PassKeyPhrase = QStringLiteral("46153917");
    CurrentOperator = Admin;
    std::unique_ptr<QDialog> dialog;
    if (window == QLatin1String("frmlogin"))
        dialog = std::make_unique<Tfrmlogin>();
    else if (window == QLatin1String("frmrelogin"))
        dialog = std::make_unique<Tfrmrelogin>();
    else
        dialog = std::make_unique<Tfrmlikai>();
    whenModal([&](QWidget *w) {
        // The guard closes the window whenever a failed check returns early from the lambda, so
        // exec below does not wait forever.
        const auto closer = qScopeGuard([w] {
            if (w->isVisible())
                w->close();
        });
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The lock screen names its password box EdtPass, while the other two windows use
        // PasswordEdt.
        auto *password = w->findChild<QLineEdit *>(
            window == QLatin1String("frmlikai") ? QStringLiteral("EdtPass") : QStringLiteral("PasswordEdt"));
        QCOMPARE(QApplication::focusWidget(), password);
        QTest::keyClicks(password, QStringLiteral("947"));
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(env.script.boxes.size(), 1);
        QCOMPARE(env.script.lastBox().caption, QStringLiteral("密码错误"));
        QCOMPARE(QApplication::focusWidget(), password);
        // The refused text stays focused and selected.
        QCOMPARE(password->selectedText(), QStringLiteral("947"));
        // Typing replaces the selection, leaving just 946.
        QTest::keyClicks(password, QStringLiteral("946"));
        QCOMPARE(password->text(), QStringLiteral("946"));
        QTest::keyClick(password, Qt::Key_Return);
    });
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
    // Still one box, because the correct password adds none.
    QCOMPARE(env.script.boxes.size(), 1);
    QCOMPARE(env.script.terminations, 0);
}

void TestStartup::signInCancelOrCloseEndsApplication()
{
    // Each way gets a fresh environment, so the first pass's termination does not count in the
    // second.
    for (const bool viaCancel : {true, false}) {
        TestEnv env;
        QVERIFY(env.openDataModule());
        Tfrmlogin login;
        login.FormShow();
        if (viaCancel)
            login.BitBtn1->click();
        else
            login.reject(); // the close box and Esc
        // Either way, the application ends once and no operator is signed in.
        QCOMPARE(env.script.terminations, 1);
        QVERIFY(!LoginConfirmed);
        QVERIFY(CurrentOperator.isEmpty());
    }
}

void TestStartup::signInHintStaysWhenOperatorChanges()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    PassKeyPhrase = QStringLiteral("46153917");
    // Every operator, the administrator included, gets the password "secret", so the hint starts
    // hidden.
    env.exec(QStringLiteral("update operator set pass='%1'")
                 .arg(EncryptOperatorPassword(QStringLiteral("secret"))));
    // The second operator keeps 946 as its password, yet choosing it does not bring the hint back.
    addOperator(env, QStringLiteral("王五"), EncryptOperatorPassword(QStringLiteral("946")));
    Tfrmlogin login;
    login.FormShow();
    QVERIFY(login.Lblhint->isHidden());
    login.UserCmb->setCurrentIndex(1);
    QVERIFY(login.Lblhint->isHidden());
}

void TestStartup::signInRefusesUnknownOperator()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    // With no operators, the list is empty.
    env.exec(QStringLiteral("delete from operator"));
    Tfrmlogin login;
    login.FormShow();
    QCOMPARE(login.UserCmb->count(), 0);
    // Confirming with no operator is refused like a wrong password.
    login.SureBtnClick();
    QVERIFY(!LoginConfirmed);
    QVERIFY(CurrentOperator.isEmpty());
    QCOMPARE(env.script.lastBox().caption, QStringLiteral("密码错误"));
}

void TestStartup::startupSequenceFillsMainWindow()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    // A company name for the title and a tree width of 222 for the splitter.
    env.exec(QStringLiteral("update baseset set gs_name='东方公司', main_treeview_width=222"));
    env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje) values ('HT-1', '合同一', 12.5)"));
    env.script.pinnedToday = QDate(2026, 12, 13); // a Sunday
    TfrmMain main;
    main.resize(1000, 700);
    signInWhenAsked(QStringLiteral("946"));
    main.FormShow();
    QCOMPARE(CurrentOperator, Admin);
    QCOMPARE(main.windowTitle(), QStringLiteral("岚舟合同管理系统    [东方公司]"));
    QCOMPARE(main.StatusPanels[0]->text(), QStringLiteral("当前操作员：系统管理员"));
    QCOMPARE(main.StatusPanels[1]->text(), QStringLiteral("欢迎使用 岚舟合同管理系统"));
    QCOMPARE(main.StatusPanels[2]->text(), QStringLiteral("2026-12-13"));
    QCOMPARE(main.StatusPanels[3]->text(), QStringLiteral("星期日"));
    // The splitter's first pane takes the stored width.
    QCOMPARE(main.Contracts->Splitter1->sizes().value(0), 222);
    QVERIFY(DM->FDQuery1->active());
    QCOMPARE(DM->FDQuery1->recordCount(), 1);
    // 38 fields, as many as the contract columns.
    QCOMPARE(DM->FDQuery1->fieldCount(), 38);
    QCOMPARE(main.Contracts->DBGridEh1->model()->rowCount(), 1);
    // A depth of 0 means every hour glass taken during the start was released.
    QCOMPARE(ui::hourGlassDepth(), 0);
    QVERIFY(env.script.boxes.isEmpty());
}

void TestStartup::startupErrorLeavesNoHourGlass()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    // Dropping baseset makes the start fail at the settings, which the box names.
    env.exec(QStringLiteral("drop table baseset"));
    TfrmMain main;
    signInWhenAsked(QStringLiteral("946"));
    main.FormShow();
    // Even after the failure, the hour glass is released and the error is a box rather than an
    // end.
    QCOMPARE(ui::hourGlassDepth(), 0);
    QCOMPARE(env.script.boxes.size(), 1);
    QCOMPARE(env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY(env.script.lastBox().text.contains(QStringLiteral("baseset")));
    QCOMPARE(env.script.terminations, 0);
}

void TestStartup::lockAndUnlockKeepsTheList()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-1'), ('HT-2'), ('HT-3')"));
    openMainWindow();
    frmMain->show();
    QCOMPARE(DM->FDQuery1->recordCount(), 3);
    // Record 2 is current before locking and must still be current after unlocking, so the
    // position survives the lock.
    DM->FDQuery1->setRecNo(2);
    bool hiddenWhileLocked = false;
    whenModal([&](QWidget *w) {
        auto *lock = qobject_cast<Tfrmlikai *>(w);
        QVERIFY(lock);
        // Captured while the lock screen is modal, to show the main window was hidden at that
        // point.
        hiddenWhileLocked = !frmMain->isVisible();
        QCOMPARE(lock->EdtUserName->text(), Admin);
        QVERIFY(!lock->EdtUserName->isEnabled());
        QVERIFY(!lock->LblHint->isHidden());
        // The leading blank is trimmed before the check.
        lock->EdtPass->setText(QStringLiteral(" 946"));
        lock->SureBtn->click();
    });
    frmMain->Menu_system_likaiClick();
    QVERIFY(hiddenWhileLocked);
    QVERIFY(frmMain->isVisible());
    QVERIFY(ResumeFromLock);
    QCOMPARE(DM->FDQuery1->recNo(), 2);
    QVERIFY(env.script.boxes.isEmpty());
    closeMainWindow();
}

void TestStartup::lockScreenRefusesWrongPasswordAndIgnoresEscape()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    PassKeyPhrase = QStringLiteral("46153917");
    CurrentOperator = Admin;
    Tfrmlikai lock;
    lock.FormShow();
    lock.EdtPass->setText(QStringLiteral("wrong"));
    lock.SureBtnClick();
    QCOMPARE(env.script.boxes.size(), 1);
    QCOMPARE(env.script.lastBox().text, QStringLiteral("请输入正确的登陆密码解除锁定！"));
    QCOMPARE(env.script.lastBox().caption, QStringLiteral("密码错误"));
    QCOMPARE(env.script.lastBox().icon, ui::Icon::Warning);
    QVERIFY(!ResumeFromLock);
    lock.show();
    // Escape must not close the lock screen.
    QTest::keyClick(&lock, Qt::Key_Escape);
    QVERIFY(lock.isVisible());
}

void TestStartup::lockScreenCloseEndsApplication()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    PassKeyPhrase = QStringLiteral("46153917");
    CurrentOperator = Admin;
    Tfrmlikai lock;
    lock.FormShow();
    // Closing the lock screen disconnects and ends the application, but leaves the database file
    // in place.
    lock.CloseBtn->click();
    QVERIFY(!DM->FDCon1->connected());
    QCOMPARE(env.script.terminations, 1);
    QVERIFY(QFile::exists(env.dbPath()));
}

void TestStartup::changeOfOperatorUpdatesOnlyStatusPanel()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    PassKeyPhrase = QStringLiteral("46153917");
    // The key phrase is set first, so the second operator's password is enciphered the way sign-in
    // reads it.
    addOperator(env, QStringLiteral("赵六"), EncryptOperatorPassword(QStringLiteral("六六")));
    openMainWindow();
    const QString caption = frmMain->windowTitle();
    // Set beforehand, so the test can show that a change of operator clears it.
    ResumeFromLock = true;
    whenModal([](QWidget *w) {
        auto *re = qobject_cast<Tfrmrelogin *>(w);
        QVERIFY(re);
        QCOMPARE(re->windowTitle(), QStringLiteral("更换操作员重新登陆"));
        re->UserCmb->setCurrentText(QStringLiteral("赵六"));
        re->PasswordEdt->setText(QStringLiteral("六六"));
        re->SureBtn->click();
    });
    frmMain->Menu_system_reloginClick();
    QCOMPARE(CurrentOperator, QStringLiteral("赵六"));
    QCOMPARE(frmMain->StatusPanels[0]->text(), QStringLiteral("当前操作员：赵六"));
    // The title is unchanged; only the operator panel changes.
    QCOMPARE(frmMain->windowTitle(), caption);
    QVERIFY(!ResumeFromLock);
    closeMainWindow();
}

void TestStartup::changeOfOperatorCancelChangesNothing()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    PassKeyPhrase = QStringLiteral("46153917");
    CurrentOperator = Admin;
    Tfrmrelogin re;
    re.FormShow();
    re.PasswordEdt->setText(QStringLiteral("bad"));
    re.SureBtnClick();
    QCOMPARE(env.script.lastBox().caption, QStringLiteral("密码错误"));
    // Cancelling after a refusal rejects the dialog and leaves the administrator signed in.
    re.BitBtn1->click();
    QCOMPARE(re.result(), int(QDialog::Rejected));
    QCOMPARE(CurrentOperator, Admin);
    QCOMPARE(env.script.terminations, 0);
}

void TestStartup::exitAsksFirst()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    TfrmMain main;
    main.show();
    // The scripted No answers the exit question, so the window stays and the connection stays
    // open.
    env.script.answers.enqueue(ui::Answer::No);
    main.Menu_system_exitClick();
    QVERIFY(main.isVisible());
    QVERIFY(DM->FDCon1->connected());
    QCOMPARE(env.script.lastBox().text, QStringLiteral("确定要退出岚舟合同管理系统 吗？"));
    QCOMPARE(env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(env.script.lastBox().icon, ui::Icon::Question);
    QCOMPARE(env.script.lastBox().buttons, ui::Buttons::YesNo);
    QCOMPARE(env.script.terminations, 0);

    // Closing the window asks the same question. A Yes disconnects and ends the application once.
    env.script.answers.enqueue(ui::Answer::Yes);
    main.close();
    QVERIFY(!main.isVisible());
    QVERIFY(!DM->FDCon1->connected());
    QCOMPARE(env.script.terminations, 1);
}

void TestStartup::secondInstanceActivatesFirst()
{
    // A name unique to this run, so other runs cannot share the lock.
    const QString name = QStringLiteral("Tst%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    SingleInstance first(name);
    QVERIFY(first.acquire());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    {
        SingleInstance second(name);
        // The second copy fails to acquire and holds nothing.
        QVERIFY(!second.acquire());
        QVERIFY(!second.held());
    }
    // Its failed attempt makes the first emit activationRequested within 2 seconds.
    QVERIFY(asked.wait(2000));
    first.release();
    // Once the first releases the name, a new one can acquire it.
    SingleInstance third(name);
    QVERIFY(third.acquire());
}

void TestStartup::secondProgramStartEnds()
{
    // The real program: the first start waits at its sign-in window, a second start ends at once.
    // A copy of it beside a copy of the shipped database: the one beside the built program is the
    // user's.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString exe = folder.filePath(QStringLiteral("htgl"));
    QVERIFY(QFile::copy(QStringLiteral(HTGL_EXE_PATH), exe));
    QVERIFY(QFile::copy(QStringLiteral(SHIPPED_DB_PATH), folder.filePath(QStringLiteral("lzdeal.mdb"))));
    // Read and write for the owner, since a copied file keeps its source's permissions.
    QFile(folder.filePath(QStringLiteral("lzdeal.mdb"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A copy running elsewhere for this account (held here, or by someone else) is not theirs:
    // the two starts get a runtime folder of their own.
    SingleInstance elsewhere(QStringLiteral("htgl"));
    // The result is not checked. Either way, the two starts below use a runtime folder of their
    // own.
    elsewhere.acquire();
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcess first;
    first.setProcessEnvironment([&] {
        auto env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The runtime folder is where the lock file is expected below.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        return env;
    }());
    first.start(exe, {});
    QVERIFY(first.waitForStarted());
    // Time for the first start to reach its sign-in window, where it keeps running.
    QTest::qWait(1500);
    QCOMPARE(first.state(), QProcess::Running);
    QProcess second;
    // The second start gets the same environment, so it finds the same lock.
    second.setProcessEnvironment(first.processEnvironment());
    second.start(exe, {});
    QVERIFY(second.waitForFinished(10000));
    // The second start ends by itself with code 0 while the first keeps running.
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(QFile::exists(QDir(runtime.path()).filePath(QStringLiteral("htgl.lock"))));
    // The first is still waiting at sign-in, so it is killed.
    first.kill();
    first.waitForFinished();
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
