// The operator windows: rights tree and granting, adding and deleting operators, changing
// the password, and the main window's commands that open them.

#include "testenv.h"

#include "app/likai.h"
#include "app/login.h"
#include "app/main.h"
#include "core/columns.h"
#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "core/passwordcheck.h"
#include "core/rights.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/editorcolumn.h"
#include "system/setquanxian.h"
#include "system/setquanxian_add.h"
#include "system/setquanxian_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace
{

// The superuser's name. A fresh database holds this one operator, with every right granted.
const QString Admin = QStringLiteral("系统管理员");
// The box shown when the signed-in operator lacks the right a command needs.
const QString Refusal = QStringLiteral("对不起，您没有这个权限！");

QStringList rightColumns()
{
    // Right columns in tree order. Group rows carry no column and are skipped, so 79 items give 73
    // columns.
    QStringList columns;
    for (const RightItem &item : RightItems)
        if (item.column)
            columns << QString::fromLatin1(item.column);
    return columns;
}

// A signed-in operator's state over a fresh database: the administrator by default.
struct Fixture {
    TestEnv env;

    Fixture()
    {
        env.openDataModule();
        // Set before any password is encrypted or compared, so the stored forms a test makes match
        // the ones the windows check.
        PassKeyPhrase = QStringLiteral("46153917");
        // Tests start signed in as the superuser.
        CurrentOperator = Admin;
    }

    // stored: the password's stored text; a null QVariant stores no value.
    void addOperator(const QString &name, const QVariant &stored, const QStringList &rights = {})
    {
        // Builds one insert that names the given right columns and sets each to 1. With rights {a,
        // b} it reads: insert into operator (czy, pass,a,b) values (?, ?, 1, 1).
        QString sql = QStringLiteral("insert into operator (czy, pass");
        for (const QString &r : rights)
            sql += QLatin1Char(',') + r;
        sql += QStringLiteral(") values (?, ?") + QStringLiteral(", 1").repeated(rights.size()) +
               QLatin1Char(')');
        // The name and the stored password are bound values; a null QVariant stores SQL null.
        DM->FDCon1->exec(sql, {name, stored});
    }
    void addOperator(const QString &name, const QString &password, const QStringList &rights = {})
    {
        // Stores the encrypted form, as the windows do. A QString argument picks this overload; a
        // QVariant picks the one above.
        addOperator(name, QVariant(EncryptOperatorPassword(password)), rights);
    }

    // The granted rights of an operator as read from the table, in tree order.
    QStringList granted(const QString &name)
    {
        // Reads the row through its own query on the connection, so the list's FDQuery8 keeps its
        // place.
        Query q(DM->FDCon1);
        q.addSql(QStringLiteral("select * from operator where czy=:czy"));
        q.bindValue(QStringLiteral("czy"), name);
        q.open();
        QStringList columns;
        // Each right column is read as a boolean, so a null value reads as not granted.
        for (const QString &c : rightColumns())
            if (q.field(c).asBoolean())
                columns << c;
        return columns;
    }
    QString storedPassword(const QString &name)
    {
        // Returns the stored text as it is, without decrypting it.
        Query q(DM->FDCon1);
        q.addSql(QStringLiteral("select pass from operator where czy=:czy"));
        q.bindValue(QStringLiteral("czy"), name);
        q.open();
        return q.field(QStringLiteral("pass")).asString();
    }
    int operatorCount() { return env.scalar(QStringLiteral("select count(*) from operator")).toInt(); }
};

// The main window, signed in at its sign-in window as the given operator.
TfrmMain *openMainAs(const QString &name, const QString &password)
{
    // The global frmMain is set before the window is shown; tests that open it end with closeMain.
    frmMain = new TfrmMain;
    // Registered before FormShow, because showing the main window opens the sign-in window
    // modally; this handler answers it with the name and password.
    whenModal([name, password](QWidget *w) {
        auto *login = qobject_cast<Tfrmlogin *>(w);
        QVERIFY(login);
        login->UserCmb->setCurrentText(name);
        login->PasswordEdt->setText(password);
        login->SureBtn->click();
    });
    frmMain->FormShow();
    return frmMain;
}

void closeMain()
{
    // Deletes the window and clears the global, so no later test finds it.
    delete frmMain;
    frmMain = nullptr;
}

// The rights the tree shows ticked, as columns in the tree's order.
QStringList tickedRights(const Tfrmsetquanxian &w)
{
    QStringList ticked;
    // Walks the same indices as RightItems; CheckTreeItem(i) is the tree row for item i.
    for (int i = 0; i < RightItemCount; ++i)
        if (RightItems[i].column && w.CheckTreeItem(i)->checkState(0) == Qt::Checked)
            ticked << QString::fromLatin1(RightItems[i].column);
    return ticked;
}

// The states of the six group rows: 系统管理, 基础数据, 合同管理, 打印合同, 统计查询, 数据维护.
QList<Qt::CheckState> groupStates(const Tfrmsetquanxian &w)
{
    QList<Qt::CheckState> states;
    // The group rows sit at these item indices. Their children number 7, 18, 23, 11, 10 and 4,
    // which add up to the 73 right columns, and the last group ends at item 78.
    for (int i : {0, 8, 27, 51, 63, 74})
        states << w.CheckTreeItem(i)->checkState(0);
    return states;
}

// The group states when every right is granted.
const QList<Qt::CheckState> AllGroupsTicked(6, Qt::Checked);

// Whether the typed password opens the sign-in window and the lock screen for the operator;
// both must agree.
bool opens(const QString &name, const QString &typed)
{
    // The sign-in window is shown and its button pressed, as a user would.
    Tfrmlogin login;
    login.FormShow();
    login.UserCmb->setCurrentText(name);
    login.PasswordEdt->setText(typed);
    login.SureBtnClick();
    // The lock screen checks the current operator, so the name is set as current first.
    CurrentOperator = name;
    Tfrmlikai lock;
    lock.FormShow();
    lock.EdtPass->setText(typed);
    lock.SureBtnClick();
    // result() reads Accepted only when the password was accepted.
    const bool signedIn = login.result() == QDialog::Accepted;
    const bool unlocked = lock.result() == QDialog::Accepted;
    // A disagreement is reported, and the function then returns false.
    if (signedIn != unlocked)
        qWarning("sign-in %d, lock screen %d", signedIn, unlocked);
    return signedIn && unlocked;
}

} // namespace

class TestOperators : public QObject
{
    Q_OBJECT
private slots:
    void checkTreeMatchesOperatorTable();
    void rightsFollowTheOperatorAtTheCursor();
    void grantWritesTheTickedRights_data();
    void grantWritesTheTickedRights();
    void grantRefusals_data();
    void grantRefusals();
    void rightsReachTheNextClick();

    void addRefusals_data();
    void addRefusals();
    void addStoresTrimmedNameAndPassword();
    void passwordBoxesTakeWhatThePasswordColumnHolds();
    void deleteChecks_data();
    void deleteChecks();
    void deletionErrorKeepsWindowOpen();

    void changePassword_data();
    void changePassword();
    void newPasswordOpensAsTyped_data();
    void newPasswordOpensAsTyped();
    void unstorableTextMatchesNoStoredPassword_data();
    void unstorableTextMatchesNoStoredPassword();
    void enterMovesFocus_data();
    void enterMovesFocus();
    void enterOnTheFocusedAddButtonAdds();
    void closingReleasesTheQueries_data();
    void closingReleasesTheQueries();
    void commandsOpenTheWindows_data();
    void commandsOpenTheWindows();
};

void TestOperators::checkTreeMatchesOperatorTable()
{
    Fixture f;
    // Every operator column except id, czy and pass is a right.
    QStringList tableRights = DM->FDCon1->tableColumns(QStringLiteral("operator"));
    for (const char *other : {"id", "czy", "pass"})
        tableRights.removeOne(QString::fromLatin1(other));
    // The tree's right columns come in the same order as the table's.
    QCOMPARE(rightColumns(), tableRights);
    QCOMPARE(rightColumns().size(), 73);

    Tfrmsetquanxian w;
    QCOMPARE(w.windowTitle(), QStringLiteral("操作员及权限设置"));
    QTreeWidget *tree = w.RzCheckTree;
    const QStringList groups = {"系统管理", "基础数据", "合同管理", "打印合同", "统计查询", "数据维护"};
    QCOMPARE(tree->topLevelItemCount(), groups.size());
    // index walks the items in tree order: each group at its expected index, followed by its
    // children.
    int index = 0;
    const QList<int> groupAt = {0, 8, 27, 51, 63, 74};
    for (int g = 0; g < groups.size(); ++g) {
        QTreeWidgetItem *group = tree->topLevelItem(g);
        QCOMPARE(index, groupAt[g]);
        QCOMPARE(group->text(0), groups[g]);
        QCOMPARE(w.CheckTreeItem(index++), group);
        // Auto-tristate makes a group's state follow its children: checked, unchecked or partly
        // checked.
        QVERIFY(group->flags() & Qt::ItemIsAutoTristate);
        for (int c = 0; c < group->childCount(); ++c)
            QCOMPARE(w.CheckTreeItem(index++), group->child(c));
    }
    // Six groups and 73 rights make 79 items, numbered 0 to 78.
    QCOMPARE(index, 79);
    QCOMPARE(w.CheckTreeItem(1)->text(0), QStringLiteral("修改口令"));
    QCOMPARE(w.CheckTreeItem(35)->text(0), QStringLiteral("合同Excel导入"));
    QCOMPARE(w.CheckTreeItem(64)->text(0), QStringLiteral("合同数量统计分析"));
    QCOMPARE(w.CheckTreeItem(78)->text(0), QStringLiteral("数据初始化"));
}

void TestOperators::rightsFollowTheOperatorAtTheCursor()
{
    Fixture f;
    {
        Tfrmsetquanxian w;
        w.show();
        // The footer shows how many operators the list holds.
        QCOMPARE(w.DBGridEh1->footerText(0), QStringLiteral("  共 1 人"));
        // With the superuser alone, every right is ticked.
        QCOMPARE(tickedRights(w), rightColumns());
        QCOMPARE(groupStates(w), AllGroupsTicked);
    }
    // One right from each of the first four groups.
    const QStringList zhang = {"xtgl_modi_pass", "base_htfl", "htgl_htsp_delete", "htprint_dqht"};
    f.addOperator(QStringLiteral("张三"), QStringLiteral("a"), zhang);
    f.addOperator(QStringLiteral("李四"), QStringLiteral("b"));
    // A right with no value reads as not granted.
    f.env.exec(QStringLiteral("update operator set sjwh_sjbf=null, tj_htsl=1 where czy='李四'"));

    Tfrmsetquanxian w;
    w.show();
    QCOMPARE(w.DBGridEh1->footerText(0), QStringLiteral("  共 3 人"));
    QTableView *view = w.DBGridEh1->view();
    // The list starts on the superuser; Down moves to 张三, in the order the operators were added.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(DM->FDQuery8->field(QStringLiteral("czy")).asString(), QStringLiteral("张三"));
    QCOMPARE(tickedRights(w), zhang);
    // Each of the first four groups holds one granted right, so each shows as partly checked.
    QCOMPARE(groupStates(w),
             (QList<Qt::CheckState>{Qt::PartiallyChecked, Qt::PartiallyChecked, Qt::PartiallyChecked,
                                    Qt::PartiallyChecked, Qt::Unchecked, Qt::Unchecked}));
    QTest::keyClick(view, Qt::Key_Down);
    // 李四's null right reads as not granted, leaving tj_htsl as the one tick, so only the
    // statistics group is partly checked.
    QCOMPARE(tickedRights(w), QStringList{"tj_htsl"});
    QCOMPARE(groupStates(w), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked,
                                                    Qt::Unchecked, Qt::PartiallyChecked, Qt::Unchecked}));
    // Ticks that were never granted are dropped when another operator is shown.
    w.CheckTreeItem(74)->setCheckState(0, Qt::Checked);
    // The first row's rectangle, used to click the superuser with the mouse.
    const QRect first = view->visualRect(w.DBGridEh1->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    // recNo counts from 0, so the cursor is on the superuser.
    QCOMPARE(DM->FDQuery8->recNo(), 0);
    QCOMPARE(tickedRights(w), rightColumns());
    QCOMPARE(groupStates(w), AllGroupsTicked);
    // Clicking the row already at the cursor shows its stored rights again.
    w.CheckTreeItem(0)->setCheckState(0, Qt::Unchecked);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(tickedRights(w), rightColumns());
    QCOMPARE(groupStates(w), AllGroupsTicked);
    // A title sort moves rows, and the tree stays with the operator at the cursor.
    w.DBGridEh1->view()->horizontalHeader()->sectionClicked(0);
    // Emitting the header signal sorts the query, which sets its index field names.
    QVERIFY(!DM->FDQuery8->indexFieldNames().isEmpty());
    // Whoever the sort leaves at the cursor, the tree shows that operator's stored rights.
    QCOMPARE(tickedRights(w), f.granted(DM->FDQuery8->field(QStringLiteral("czy")).asString()));
}

void TestOperators::grantWritesTheTickedRights_data()
{
    QTest::addColumn<ui::Answer>("answer");
    // Yes writes the ticks; no leaves the table as it was.
    QTest::newRow("yes") << ui::Answer::Yes;
    QTest::newRow("no") << ui::Answer::No;
}

void TestOperators::grantWritesTheTickedRights()
{
    QFETCH(ui::Answer, answer);
    Fixture f;
    const QStringList before = {"xtgl_modi_pass", "base_htfl", "tj_htsl"};
    f.addOperator(QStringLiteral("张三"), QStringLiteral("a"), before);
    f.addOperator(QStringLiteral("李四"), QStringLiteral("b"), {"base_xmgl"});
    Tfrmsetquanxian w;
    w.show();
    // Down moves the cursor to 张三.
    QTest::keyClick(w.DBGridEh1->view(), Qt::Key_Down);
    w.CheckTreeItem(1)->setCheckState(0, Qt::Unchecked); // xtgl_modi_pass
    // Ticking a group ticks every right under it.
    w.CheckTreeItem(63)->setCheckState(0, Qt::Checked);  // the whole statistics group
    w.CheckTreeItem(78)->setCheckState(0, Qt::Checked);  // sjwh_sjcsh
    // With one of the four data maintenance rights ticked, that group is partly checked.
    QCOMPARE(w.CheckTreeItem(74)->checkState(0), Qt::PartiallyChecked);
    // The queued answer goes to the confirmation question.
    f.env.script.answers.enqueue(answer);
    w.BitBtn1->click();

    // The first box asks for confirmation and names the operator at the cursor.
    QCOMPARE(f.env.script.boxes.first().text, QStringLiteral("确实要给操作员【张三】授权吗？"));
    QCOMPARE(f.env.script.boxes.first().caption, QStringLiteral("提示"));
    QCOMPARE(f.env.script.boxes.first().icon, ui::Icon::Question);
    QCOMPARE(f.env.script.boxes.first().buttons, ui::Buttons::YesNo);
    if (answer == ui::Answer::Yes) {
        QCOMPARE(f.env.script.boxes.size(), 2);
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("该操作员授权成功！"));
        QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提醒"));
        QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
        // Expected in tree order: base_htfl kept, xtgl_modi_pass removed, every tj_ column added
        // by the group tick, and sjwh_sjcsh.
        QStringList expected = {"base_htfl"};
        for (const QString &c : rightColumns())
            if (c.startsWith(QLatin1String("tj_")))
                expected << c;
        expected << QStringLiteral("sjwh_sjcsh");
        QCOMPARE(f.granted(QStringLiteral("张三")), expected);
    } else {
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.granted(QStringLiteral("张三")), before);
    }
    // Only the operator at the cursor is written; 李四 and the superuser keep their rights.
    QCOMPARE(f.granted(QStringLiteral("李四")), QStringList{"base_xmgl"});
    QCOMPARE(f.granted(Admin), rightColumns());
}

void TestOperators::grantRefusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ui::Icon>("icon");
    // Without show, the list's query is never opened; with no rows, it is empty. Both cases are
    // refused the same way.
    QTest::newRow("list never opened") << "closed"
                                       << "表格内没有要授权的操作员！" << ui::Icon::Information;
    QTest::newRow("no operators") << "empty"
                                  << "表格内没有要授权的操作员！" << ui::Icon::Information;
    // Once shown, the cursor rests on the first row, the superuser, whose rights cannot be
    // changed.
    QTest::newRow("superuser at the cursor") << "superuser"
                                             << "不能给超级用户——系统管理员授权！" << ui::Icon::Warning;
}

void TestOperators::grantRefusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, text);
    QFETCH(ui::Icon, icon);
    Fixture f;
    f.addOperator(QStringLiteral("张三"), QStringLiteral("a"), {"tj_htsl"});
    if (setup == QLatin1String("empty"))
        f.env.exec(QStringLiteral("delete from operator"));
    Tfrmsetquanxian w;
    if (setup != QLatin1String("closed"))
        w.show();
    // A tick removed before the click makes any write visible in the checks below.
    w.CheckTreeItem(0)->setCheckState(0, Qt::Unchecked);
    w.BitBtn1->click();
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, text);
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.env.script.lastBox().icon, icon);
    // With the table emptied there is nobody left to read back.
    if (setup != QLatin1String("empty")) {
        QCOMPARE(f.granted(Admin), rightColumns());
        QCOMPARE(f.granted(QStringLiteral("张三")), QStringList{"tj_htsl"});
    }
}

void TestOperators::rightsReachTheNextClick()
{
    Fixture f;
    // 张三 may open the rights window but not the statistics.
    f.addOperator(QStringLiteral("张三"), QStringLiteral("zs"), {"xtgl_setquanxian"});
    TfrmMain *main = openMainAs(QStringLiteral("张三"), QStringLiteral("zs"));
    QCOMPARE(CurrentOperator, QStringLiteral("张三"));
    QAction *statistics = main->Command(QStringLiteral("Menu_Httj_htsl"));
    // The action object is kept and triggered again later, so each result shows what the current
    // rights allow at that click.
    statistics->trigger();
    QCOMPARE(f.env.script.lastBox().text, Refusal);

    // The signed-in operator grants or takes away one right of his own.
    auto setOwnRight = [&](bool on) {
        // shown proves the handler ran.
        bool shown = false;
        whenModal([&](QWidget *modal) {
            auto *w = qobject_cast<Tfrmsetquanxian *>(modal);
            QVERIFY(w);
            shown = true;
            // Down moves the cursor from the superuser to 张三, the signed-in operator.
            QTest::keyClick(w->DBGridEh1->view(), Qt::Key_Down);
            // Item 64 is the first statistics right, labelled 合同数量统计分析 in the tree.
            w->CheckTreeItem(64)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
            // Grants the right, then BitBtn2 closes the window so the command returns.
            w->BitBtn1->click();
            w->BitBtn2->click();
        });
        main->Command(QStringLiteral("Menu_system_czy_quanxian"))->trigger();
        QVERIFY(shown);
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("该操作员授权成功！"));
    };
    setOwnRight(true);
    statistics->trigger();
    // With the right granted, the command runs and reports there are no contracts to count,
    // instead of refusing.
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("还没有可统计的合同数据！"));
    setOwnRight(false);
    statistics->trigger();
    QCOMPARE(f.env.script.lastBox().text, Refusal);
    // Taking the right away again leaves 张三 with his one original right.
    QCOMPARE(f.granted(QStringLiteral("张三")), QStringList{"xtgl_setquanxian"});
    closeMain();
}

void TestOperators::addRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<ui::Icon>("icon");
    QTest::addColumn<QString>("focus");
    const auto info = ui::Icon::Information;
    // Each row tries one bad name or password. The first failing check is reported, and the
    // control at fault takes the focus.
    QTest::newRow("no name") << ""
                             << "pw"
                             << "请填写操作员名！"
                             << "提示" << info << "UserEdt";
    QTest::newRow("blank name") << "   "
                                << "pw"
                                << "请填写操作员名！"
                                << "提示" << info << "UserEdt";
    // The name is checked before the password, so a quoted name with no password reports the
    // quote.
    QTest::newRow("quote before password") << "o'neil"
                                           << ""
                                           << "操作员名称中不能出现引号！"
                                           << "提示" << info << "UserEdt";
    // A name holding both a quote and a NUL character reports the quote.
    QTest::newRow("quote and NUL in the name: the quote is named") << QStringLiteral("o'") + QChar(0) << "pw"
                                                                   << "操作员名称中不能出现引号！"
                                                                   << "提示" << info << "UserEdt";
    QTest::newRow("no password") << "王五"
                                 << ""
                                 << "请填写该操作员的登陆密码！"
                                 << "提示" << info << "PassEdt";
    // Blanks alone count as no password.
    QTest::newRow("blank password") << "王五"
                                    << "   "
                                    << "请填写该操作员的登陆密码！"
                                    << "提示" << info << "PassEdt";
    // The superuser's name is already taken. Duplicates use the caption 提醒 and the error icon.
    QTest::newRow("superuser again") << Admin << "pw"
                                     << "操作员名称重复，请检查！"
                                     << "提醒" << ui::Icon::Error << "UserEdt";
    // Blanks around a name are trimmed before the duplicate check.
    QTest::newRow("same name with blanks") << " 张三  "
                                           << "pw"
                                           << "操作员名称重复，请检查！"
                                           << "提醒" << ui::Icon::Error << "UserEdt";
}

void TestOperators::addRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(ui::Icon, icon);
    QFETCH(QString, focus);
    Fixture f;
    f.addOperator(QStringLiteral("张三"), QStringLiteral("a"));
    Tfrmsetquanxian_add w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("添加或删除操作员"));
    w.UserEdt->setText(name);
    w.PassEdt->setText(password);
    // Focus starts on Cancel, so the check below proves the refusal moved it.
    w.CancelBtn->setFocus();
    w.AddBtn->click();
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, text);
    QCOMPARE(f.env.script.lastBox().caption, caption);
    QCOMPARE(f.env.script.lastBox().icon, icon);
    QCOMPARE(w.focusWidget()->objectName(), focus);
    // Nothing was added: the superuser and 张三 remain, in the table and in the list.
    QCOMPARE(f.operatorCount(), 2);
    QCOMPARE(DM->FDQuery8->recordCount(), 2);
}

void TestOperators::addStoresTrimmedNameAndPassword()
{
    Fixture f;
    Tfrmsetquanxian_add w;
    w.show();
    // The list shows the superuser alone.
    QCOMPARE(w.DBGrid1->model()->rowCount(), 1);
    w.UserEdt->setText(QStringLiteral("  李四 "));
    // Blanks at both ends of the password are trimmed too, while the inner space stays: pw 1.
    w.PassEdt->setText(QStringLiteral(" pw 1  "));
    w.AddBtn->click();
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("操作员添加成功！"));
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.env.scalar(QStringLiteral("select count(*) from operator where czy='李四'")),
             QStringLiteral("1"));
    // The stored text is the encrypted, trimmed password, which also matches at sign-in.
    QCOMPARE(f.storedPassword(QStringLiteral("李四")), EncryptOperatorPassword(QStringLiteral("pw 1")));
    QVERIFY(OperatorPasswordMatches(QStringLiteral("李四"), QStringLiteral("pw 1")));
    // A new operator starts with no rights.
    QCOMPARE(f.granted(QStringLiteral("李四")), QStringList());
    // After adding, both boxes are cleared and the name box takes focus for the next entry; the
    // new operator appears as row 1.
    QVERIFY(w.UserEdt->text().isEmpty());
    QVERIFY(w.PassEdt->text().isEmpty());
    QCOMPARE(w.focusWidget(), w.UserEdt);
    QVERIFY(w.isVisible());
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    QCOMPARE(w.DBGrid1->model()->displayText(1, 0), QStringLiteral("李四"));

    // The window stays for the next one; the name just added counts as taken.
    w.UserEdt->setText(QStringLiteral("李四"));
    // The same name again is now refused as a duplicate.
    w.PassEdt->setText(QStringLiteral("x"));
    w.AddBtn->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("操作员名称重复，请检查！"));
    // The password typed before is still in its box, since this add succeeds, bringing the count
    // to three operators.
    w.UserEdt->setText(QStringLiteral("王五"));
    w.AddBtn->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("操作员添加成功！"));
    QCOMPARE(f.operatorCount(), 3);
}

// Every box a password is typed into takes what operator.pass holds, no more: a longer paste is
// refused whole, and the longest password is stored, signs in and passes the restore's check.
void TestOperators::passwordBoxesTakeWhatThePasswordColumnHolds()
{
    Fixture f;
    // The column's rule, used below to check that a stored form fits the column.
    const ColumnRule &rule = ColumnRuleOf(QStringLiteral("operator"), QStringLiteral("pass"));
    const int limit = TextLimit(QStringLiteral("operator"), QStringLiteral("pass"));
    // The text limit of operator.pass equals kPasswordLength.
    QCOMPARE(limit, kPasswordLength);
    Tfrmsetquanxian_add add;
    Tfrmsetquanxian_edit change;
    Tfrmlogin login;
    Tfrmlikai lock;
    // All six password boxes, across the add, change, sign-in and lock windows, take at most limit
    // characters and name operator.pass as their stored column.
    for (QLineEdit *box : {add.PassEdt, change.Edtoldpass, change.Edtnewpass1, change.Edtnewpass2,
                           login.PasswordEdt, lock.EdtPass})
        QVERIFY2(box->maxLength() == limit &&
                     box->property(StoredColumnProperty).toString() == QLatin1String("operator.pass"),
                 qPrintable(box->objectName()));

    add.show();
    add.UserEdt->setText(QStringLiteral("长口令"));
    // selectAll makes the paste replace the box's text, and processEvents lets any queued refusal
    // run before the checks.
    const auto paste = [&add](const QString &text) {
        QApplication::clipboard()->setText(text);
        add.PassEdt->selectAll();
        add.PassEdt->paste();
        QCoreApplication::processEvents();
    };
    // A paste one character over the limit is refused whole, leaving the box empty rather than cut
    // down to the limit.
    paste(QString(limit + 1, QLatin1Char('m')));
    QVERIFY(add.PassEdt->text().isEmpty());
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("登陆密码超过了%1个字符，不能输入！").arg(limit));
    // limit copies of a CJK character: the longest password the box accepts.
    const QString longest(limit, u'码');
    paste(longest);
    QCOMPARE(add.PassEdt->text(), longest);
    add.AddBtn->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("操作员添加成功！"));
    const QString stored = f.storedPassword(QStringLiteral("长口令"));
    // The encrypted form of the longest password fits the stored column and decrypts back to the
    // original.
    QVERIFY(stored.size() <= kStoredTextLength);
    QCOMPARE(DecryptOperatorPassword(stored), longest);
    QVERIFY(KeepsText(rule, ColumnProperty::Password, stored));
    QVERIFY(opens(QStringLiteral("长口令"), longest));
    // One more than the boxes take is no password the program stored.
    QVERIFY(!KeepsText(rule, ColumnProperty::Password, EncryptOperatorPassword(longest + u'码')));
}

void TestOperators::deleteChecks_data()
{
    // Each row sets the signed-in operator, the list row at the cursor, and the answer to the
    // question if one is asked.
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<int>("row"); // -1: the list was never opened
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ui::Icon>("icon");
    QTest::addColumn<bool>("deleted");
    const QString zhang = QStringLiteral("张三");
    // The list was never shown, so it has no rows to delete from.
    QTest::newRow("no list") << Admin << -1 << ui::Answer::Yes << "没有要删除的操作员！"
                             << ui::Icon::Information << false;
    // Row 0 is the superuser, row 1 is 张三 and row 2 is 李四.
    QTest::newRow("signed-in superuser")
        << Admin << 0 << ui::Answer::Yes << "不能删除当前登陆操作员！" << ui::Icon::Warning << false;
    QTest::newRow("signed-in operator")
        << zhang << 1 << ui::Answer::Yes << "不能删除当前登陆操作员！" << ui::Icon::Warning << false;
    // 张三, signed in, cannot delete the superuser either.
    QTest::newRow("superuser") << zhang << 0 << ui::Answer::Yes << "不能删除超级用户——系统管理员！"
                               << ui::Icon::Warning << false;
    // Only an operator that may be deleted reaches the question, which is answered no here.
    QTest::newRow("declined") << Admin << 1 << ui::Answer::No << "确实要删除操作员〖张三〗吗？"
                              << ui::Icon::Question << false;
    QTest::newRow("confirmed") << Admin << 1 << ui::Answer::Yes << "确实要删除操作员〖张三〗吗？"
                               << ui::Icon::Question << true;
}

void TestOperators::deleteChecks()
{
    QFETCH(QString, signedIn);
    QFETCH(int, row);
    QFETCH(ui::Answer, answer);
    QFETCH(QString, text);
    QFETCH(ui::Icon, icon);
    QFETCH(bool, deleted);
    Fixture f;
    f.addOperator(QStringLiteral("张三"), QStringLiteral("a"));
    f.addOperator(QStringLiteral("李四"), QStringLiteral("b"));
    CurrentOperator = signedIn;
    Tfrmsetquanxian_add w;
    // Without show the query stays closed; with it, setRecNo puts the cursor on the chosen row.
    if (row >= 0) {
        w.show();
        DM->FDQuery8->setRecNo(row);
    }
    f.env.script.answers.enqueue(answer);
    w.DeleteBtn->click();
    // One box in every row: the refusal or the question. A confirmed delete shows no success box
    // after it.
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, text);
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.env.script.lastBox().icon, icon);
    QCOMPARE(f.operatorCount(), deleted ? 2 : 3);
    QCOMPARE(f.env.scalar(QStringLiteral("select count(*) from operator where czy='张三'")),
             deleted ? QStringLiteral("0") : QStringLiteral("1"));
    // The list rereads its rows after a delete.
    if (row >= 0)
        QCOMPARE(w.DBGrid1->model()->rowCount(), deleted ? 2 : 3);
}

void TestOperators::deletionErrorKeepsWindowOpen()
{
    Fixture f;
    f.addOperator(QStringLiteral("张三"), QStringLiteral("a"));
    // A trigger that aborts every delete on operator makes the database refuse the deletion.
    f.env.exec(QStringLiteral("create trigger keep_operators before delete on operator "
                              "begin select raise(abort, 'operators are locked'); end"));
    Tfrmsetquanxian_add w;
    w.show();
    // Row 1 is 张三.
    DM->FDQuery8->setRecNo(1);
    w.DeleteBtn->click();
    // The question comes first, then an error box carrying the database's message under the
    // application title.
    QCOMPARE(f.env.script.boxes.size(), 2);
    QVERIFY(f.env.script.lastBox().text.contains(QLatin1String("operators are locked")));
    QCOMPARE(f.env.script.lastBox().caption, ui::applicationTitle());
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    // The window stays open and nothing was removed.
    QVERIFY(w.isVisible());
    QCOMPARE(f.operatorCount(), 2);
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
}

void TestOperators::changePassword_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored"); // plain password, or null for no stored value
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("new1");
    QTest::addColumn<QString>("new2");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<ui::Icon>("icon");
    QTest::addColumn<QString>("focus"); // empty: the change went through
    const QString zhang = QStringLiteral("张三");
    const QVariant abc(QStringLiteral("abc"));
    const QString wrong = QStringLiteral("输入的旧密码错误，您无权修改！");
    const QString done = QStringLiteral("操作员密码修改成功！请牢记新密码。");
    const auto info = ui::Icon::Information;
    const auto warn = ui::Icon::Warning;
    // Each row sets a stored password, the old password typed, and two new entries, and expects
    // exactly one box.
    QTest::newRow("wrong old") << zhang << abc << "abd"
                               << "n"
                               << "n" << wrong << "出错了" << warn << "Edtoldpass";
    // The old password is compared case-sensitively.
    QTest::newRow("old differs in case") << zhang << QVariant(QStringLiteral("Abc")) << "abc"
                                         << "n"
                                         << "n" << wrong << "出错了" << warn << "Edtoldpass";
    // A name with no row in the table matches no old password.
    QTest::newRow("no such operator") << "无此人" << abc << ""
                                      << "n"
                                      << "n" << wrong << "出错了" << warn << "Edtoldpass";
    // Blanks around the old password are trimmed, so " abc " matches abc.
    QTest::newRow("no new") << zhang << abc << " abc "
                            << ""
                            << ""
                            << "请输入要修改的新密码！"
                            << "提示" << info << "Edtnewpass1";
    // Blanks alone are no new password, even with a confirmation typed.
    QTest::newRow("blank new") << zhang << abc << "abc"
                               << "   "
                               << "x"
                               << "请输入要修改的新密码！"
                               << "提示" << info << "Edtnewpass1";
    QTest::newRow("no confirmation") << zhang << abc << "abc"
                                     << "n"
                                     << " "
                                     << "请输入确认密码！"
                                     << "提示" << info << "Edtnewpass2";
    // When the entries differ, focus goes back to the first new entry.
    QTest::newRow("entries differ") << zhang << abc << "abc"
                                    << "n1"
                                    << "n2"
                                    << "两次输入的密码不一致！"
                                    << "提示" << warn << "Edtnewpass1";
    // The first new entry is trimmed before it is compared with the second, and n1 is stored.
    QTest::newRow("changed") << zhang << abc << "abc"
                             << " n1 "
                             << "n1" << done << "提示" << info << "";
    // With no stored value, blanks typed as the old password are accepted; so is an empty old
    // password against an empty stored one.
    QTest::newRow("no stored value, blank old") << zhang << QVariant() << "  "
                                                << "n1"
                                                << "n1" << done << "提示" << info << "";
    QTest::newRow("empty stored, empty old") << zhang << QVariant(QString()) << ""
                                             << "n1"
                                             << "n1" << done << "提示" << info << "";
}

void TestOperators::changePassword()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    QFETCH(QString, old);
    QFETCH(QString, new1);
    QFETCH(QString, new2);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(ui::Icon, icon);
    QFETCH(QString, focus);
    Fixture f;
    const QString zhang = QStringLiteral("张三");
    // The plain value is encrypted before storing; null stays null.
    f.addOperator(zhang, stored.isNull() ? QVariant() : QVariant(EncryptOperatorPassword(stored.toString())));
    const QString before = f.storedPassword(zhang);
    // The change window works on the current operator, whose name is also written into its name
    // box here.
    CurrentOperator = name;
    Tfrmsetquanxian_edit w;
    w.EdtName->setText(name);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("修改操作员口令"));
    w.Edtoldpass->setText(old);
    w.Edtnewpass1->setText(new1);
    w.Edtnewpass2->setText(new2);
    w.BtnOk->click();
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, text);
    QCOMPARE(f.env.script.lastBox().caption, caption);
    QCOMPARE(f.env.script.lastBox().icon, icon);
    if (focus.isEmpty()) {
        QCOMPARE(f.storedPassword(zhang), EncryptOperatorPassword(QStringLiteral("n1")));
        QVERIFY(!w.isVisible());
        // On success the window is accepted and closed, and its scratch query FDQuery9 is closed.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!DM->FDQuery9->active());
    } else {
        // On refusal the stored text is unchanged and focus goes to the control at fault.
        QCOMPARE(f.storedPassword(zhang), before);
        QCOMPARE(w.focusWidget()->objectName(), focus);
        QVERIFY(w.isVisible());
    }
    // A password change never touches the superuser's rights.
    QCOMPARE(f.granted(Admin), rightColumns());
}

void TestOperators::newPasswordOpensAsTyped_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("lookalike"); // what code page 936 would have made of it
    QTest::addColumn<bool>("storable");
    // storable marks passwords whose characters code page 936 can hold.
    const struct {
        const char *tag;
        const char *password;
        const char *lookalike;
        bool storable;
    } cases[] = {
        // clang-format off
        {"emoji", "密码😀", "密码?", false},
        {"beyond the BMP", "𠮷野家", "?野家", false},
        {"hangul", "비밀번호", "????", false},
        {"chinese", "管理员密码", "管理员密?", true},
        {"ascii", "Secret-9", "Secret-?", true},
        {"only in GBK", "金堃镕", "金??", true},
        // clang-format on
    };
    // Each case runs in both windows, giving 12 rows.
    for (const char *window : {"add", "change"})
        for (const auto &c : cases)
            QTest::addRow("%s %s", window, c.tag)
                << QString::fromLatin1(window) << QString::fromUtf8(c.password)
                << QString::fromUtf8(c.lookalike) << c.storable;
}

// A password that cannot be stored as typed is refused where it is set; one that is stored
// opens the sign-in window and the lock screen as typed, and its lookalike does not.
void TestOperators::newPasswordOpensAsTyped()
{
    QFETCH(QString, window);
    QFETCH(QString, password);
    QFETCH(QString, lookalike);
    QFETCH(bool, storable);
    Fixture f;
    const QString zhang = QStringLiteral("张三");
    QString done;
    // The add window creates 张三 with the password; the change window first stores old and signs 张三
    // in.
    if (window == QLatin1String("add")) {
        done = QStringLiteral("操作员添加成功！");
        Tfrmsetquanxian_add w;
        w.show();
        w.UserEdt->setText(zhang);
        w.PassEdt->setText(password);
        w.AddBtn->click();
        // A refused password stays in its box with focus, and no operator is added, so only the
        // superuser remains.
        if (!storable) {
            QCOMPARE(w.focusWidget(), w.PassEdt);
            QCOMPARE(w.PassEdt->text(), password);
            QCOMPARE(f.operatorCount(), 1);
        }
    } else {
        done = QStringLiteral("操作员密码修改成功！请牢记新密码。");
        f.addOperator(zhang, QStringLiteral("old"));
        CurrentOperator = zhang;
        Tfrmsetquanxian_edit w;
        w.EdtName->setText(zhang);
        w.show();
        w.Edtoldpass->setText(QStringLiteral("old"));
        w.Edtnewpass1->setText(password);
        w.Edtnewpass2->setText(password);
        w.BtnOk->click();
        // The change window closes only when the password was stored.
        QCOMPARE(w.isVisible(), !storable);
        if (!storable) {
            QCOMPARE(w.focusWidget(), w.Edtnewpass1);
            QCOMPARE(f.storedPassword(zhang), EncryptOperatorPassword(QStringLiteral("old")));
        }
    }
    // One box each time: either success or the warning about characters that cannot be stored.
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text,
             storable ? done
                      : QStringLiteral("密码中含有系统无法保存的字符（如表情符号、韩文或扩展区生僻字），"
                                       "请改用汉字、字母、数字或常用符号！"));
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.env.script.lastBox().icon, storable ? ui::Icon::Information : ui::Icon::Warning);

    // A stored password opens both windows as typed; a refused one opens nothing.
    QCOMPARE(opens(zhang, password), storable);
    // The lookalike never opens, whether or not the password was stored.
    QVERIFY(!opens(zhang, lookalike));
    // After a refused change, the old password still opens.
    if (window == QLatin1String("change"))
        QCOMPARE(opens(zhang, QStringLiteral("old")), !storable);
}

// A stored value is only ever compared with text it could hold: neither the '?' an older
// store left nor a replacement character read from damaged bytes stands for the character typed.
void TestOperators::unstorableTextMatchesNoStoredPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    // Data functions run before the test builds its Fixture, so the key phrase is set here as
    // well.
    PassKeyPhrase = QStringLiteral("46153917"); // the stored forms are made here
    QTest::newRow("question mark stored for an emoji")
        << EncryptOperatorPassword(QStringLiteral("密码?")) << QStringLiteral("密码😀");
    // Bytes that are no code page 936 text read back with a replacement character.
    const QString damaged = DamagedPassword();
    // A row with nothing stored would test nothing.
    QVERIFY(!damaged.isEmpty());
    QTest::newRow("damaged bytes") << damaged << DecryptOperatorPassword(damaged);
}

void TestOperators::unstorableTextMatchesNoStoredPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    Fixture f;
    const QString zhang = QStringLiteral("张三");
    // The stored text goes in as given, without being encrypted again.
    f.addOperator(zhang, QVariant(stored));
    // OperatorPassword returns the stored form decrypted.
    QCOMPARE(OperatorPassword(zhang), std::optional<QString>(DecryptOperatorPassword(stored)));
    // No match either way: an emoji typed against a stored ?, or the damaged row's text, even
    // though that text equals what OperatorPassword reads back.
    QVERIFY(!OperatorPasswordMatches(zhang, typed));
    QVERIFY(!opens(zhang, typed));
}

void TestOperators::enterMovesFocus_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("path");
    // The order in which Enter moves focus through each window's controls, ending on its button.
    QTest::newRow("operators") << "add" << QStringList{"UserEdt", "PassEdt", "AddBtn"};
    QTest::newRow("password") << "edit" << QStringList{"Edtoldpass", "Edtnewpass1", "Edtnewpass2", "BtnOk"};
}

void TestOperators::enterMovesFocus()
{
    QFETCH(QString, window);
    QFETCH(QStringList, path);
    Fixture f;
    std::unique_ptr<QDialog> w;
    if (window == QLatin1String("add"))
        w = std::make_unique<Tfrmsetquanxian_add>();
    else
        w = std::make_unique<Tfrmsetquanxian_edit>();
    w->show();
    // Every enabled edit is filled, so each box holds text when Enter is pressed.
    for (QLineEdit *edit : w->findChildren<QLineEdit *>())
        if (edit->isEnabled())
            edit->setText(QStringLiteral("x"));
    for (int i = 0; i + 1 < path.size(); ++i) {
        auto *edit = w->findChild<QLineEdit *>(path[i]);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // Enter in each box moves focus to the next control in the path.
        QCOMPARE(w->focusWidget()->objectName(), path[i + 1]);
    }
    // Moving the focus onto the button does not press it.
    QVERIFY(f.env.script.boxes.isEmpty());
    // There is still one operator, the superuser.
    QCOMPARE(f.operatorCount(), 1);
    QVERIFY(w->isVisible());
}

void TestOperators::enterOnTheFocusedAddButtonAdds()
{
    Fixture f;
    Tfrmsetquanxian_add w;
    w.show();
    w.UserEdt->setFocus();
    QTest::keyClicks(w.UserEdt, QStringLiteral("abc"));
    // Enter moves focus from the name box to the password box, and then to the Add button.
    QTest::keyClick(w.UserEdt, Qt::Key_Return);
    QTest::keyClicks(w.PassEdt, QStringLiteral("pw"));
    QTest::keyClick(w.PassEdt, Qt::Key_Return);
    QCOMPARE(w.focusWidget(), w.AddBtn);
    // Enter on the focused button presses it.
    QTest::keyClick(w.AddBtn, Qt::Key_Return);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("操作员添加成功！"));
    QCOMPARE(f.operatorCount(), 2);
    QVERIFY(OperatorPasswordMatches(QStringLiteral("abc"), QStringLiteral("pw")));
    // After adding, focus returns to the name box.
    QCOMPARE(w.focusWidget(), w.UserEdt);
}

void TestOperators::closingReleasesTheQueries_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("how"); // a button's name, or "Esc" on the named control
    QTest::addColumn<QString>("control");
    // Each window is closed either by its close button or by Escape in one of its controls.
    QTest::newRow("rights, 退出") << "rights"
                                  << "button"
                                  << "BitBtn2";
    QTest::newRow("rights, Esc in the tree") << "rights"
                                             << "Esc"
                                             << "RzCheckTree";
    QTest::newRow("rights, Esc in the list") << "rights"
                                             << "Esc"
                                             << "DBGridEh1";
    QTest::newRow("operators, 取消") << "add"
                                     << "button"
                                     << "CancelBtn";
    QTest::newRow("operators, Esc in the list") << "add"
                                                << "Esc"
                                                << "DBGrid1";
    QTest::newRow("operators, Esc in the name") << "add"
                                                << "Esc"
                                                << "UserEdt";
    QTest::newRow("password, 取消") << "edit"
                                    << "button"
                                    << "BitBtn2";
    QTest::newRow("password, Esc") << "edit"
                                   << "Esc"
                                   << "Edtnewpass1";
}

void TestOperators::closingReleasesTheQueries()
{
    QFETCH(QString, window);
    QFETCH(QString, how);
    QFETCH(QString, control);
    Fixture f;
    f.addOperator(QStringLiteral("张三"), QStringLiteral("a"));
    std::unique_ptr<QDialog> w;
    if (window == QLatin1String("rights"))
        w = std::make_unique<Tfrmsetquanxian>();
    else if (window == QLatin1String("add"))
        w = std::make_unique<Tfrmsetquanxian_add>();
    else
        w = std::make_unique<Tfrmsetquanxian_edit>();
    w->show();
    // Windows with a list have it sorted through a header click, which sets FDQuery8's index field
    // names; the password window has no list.
    if (auto *grid = w->findChild<DataGrid *>())
        grid->view()->horizontalHeader()->sectionClicked(0);
    else
        OperatorPassword(QStringLiteral("张三")); // leaves the scratch query open
    // The sort is checked only for the two windows that have a list.
    if (window != QLatin1String("edit"))
        QVERIFY(!DM->FDQuery8->indexFieldNames().isEmpty());
    if (how == QLatin1String("button")) {
        w->findChild<QPushButton *>(control)->click();
    } else {
        QWidget *target = w->findChild<QWidget *>(control);
        // For a grid, Escape goes to its table view, where the keys arrive.
        if (auto *grid = qobject_cast<DataGrid *>(target))
            target = grid->view();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
    }
    // However the window closes, both queries are closed, the sort is cleared and no box appears.
    QVERIFY(!w->isVisible());
    QVERIFY(!DM->FDQuery9->active());
    QVERIFY(!DM->FDQuery8->active());
    QVERIFY(DM->FDQuery8->indexFieldNames().isEmpty());
    QVERIFY(f.env.script.boxes.isEmpty());
}

void TestOperators::commandsOpenTheWindows_data()
{
    // Each main window command opens its window, identified by object name and caption.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("修改口令") << "Menu_system_passedit"
                              << "frmsetquanxian_edit"
                              << "修改操作员口令";
    QTest::newRow("添加或删除操作员") << "Menu_system_czy_add_edit"
                                      << "frmsetquanxian_add"
                                      << "添加或删除操作员";
    QTest::newRow("设置操作员权限") << "Menu_system_czy_quanxian"
                                    << "frmsetquanxian"
                                    << "操作员及权限设置";
}

void TestOperators::commandsOpenTheWindows()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    Fixture f;
    // 张三 holds the three system rights these commands need.
    f.addOperator(QStringLiteral("张三"), QStringLiteral("zs"),
                  {"xtgl_modi_pass", "xtgl_add_edit_user", "xtgl_setquanxian"});
    TfrmMain *main = openMainAs(QStringLiteral("张三"), QStringLiteral("zs"));
    QWidget *opened = nullptr;
    // Runs once the command shows its window modally.
    whenModal([&](QWidget *w) {
        opened = w;
        QCOMPARE(w->objectName(), window);
        QCOMPARE(w->windowTitle(), caption);
        // Each window opens with no parent.
        QVERIFY(!w->parentWidget());
        if (auto *edit = qobject_cast<Tfrmsetquanxian_edit *>(w)) {
            // The change window shows the signed-in operator's name, and the name box cannot be
            // edited.
            QCOMPARE(edit->EdtName->text(), QStringLiteral("张三"));
            QVERIFY(!edit->EdtName->isEnabled());
            edit->Edtoldpass->setText(QStringLiteral("zs"));
            edit->Edtnewpass1->setText(QStringLiteral("新密码"));
            edit->Edtnewpass2->setText(QStringLiteral("新密码"));
            edit->BtnOk->click();
        } else {
            // The two list windows have FDQuery8 open while showing; Escape closes them.
            QVERIFY(DM->FDQuery8->active());
            QTest::keyClick(w, Qt::Key_Escape);
        }
    });
    main->Command(command)->trigger();
    QVERIFY(opened);
    if (window == QLatin1String("frmsetquanxian_edit"))
        QVERIFY(OperatorPasswordMatches(QStringLiteral("张三"), QStringLiteral("新密码")));
    // After each window closes, the query is closed again.
    QVERIFY(!DM->FDQuery8->active());
    closeMain();
}

QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
