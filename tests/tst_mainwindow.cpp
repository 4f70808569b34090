// The main window: commands and their rights, status bar and timers, the category tree,
// the grid layout, the search bar and the contract commands.

#include "testenv.h"

#include "app/about.h"
#include "app/contractlist.h"
#include "app/main.h"
#include "app/recordtabs.h"
#include "core/lzdata.h"
#include "frames/treewindow.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/datagrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace
{

// The exact message a guarded command shows when the signed-in operator lacks its right. Tests
// compare box text against it to tell a refusal apart from any other message the command may show.
const QString Refusal = QStringLiteral("对不起，您没有这个权限！");

// A signed-in main window over a fresh database.
struct MainFixture {
    // Declared before main, so the environment is built first and the data module can be opened
    // before any window exists.
    TestEnv env;
    // Set by the constructor to the window that openMainWindow returns; the destructor calls
    // closeMainWindow to close it.
    TfrmMain *main = nullptr;

    // Order matters: the data module is opened and today is pinned before the window opens, so
    // everything the window fills in at start-up uses this database and 2024-03-15. For example,
    // the date range in fieldChoiceShowsItsPanel ends on that day.
    MainFixture()
    {
        env.openDataModule();
        env.script.pinnedToday = QDate(2024, 3, 15);
        main = openMainWindow();
    }
    ~MainFixture() { closeMainWindow(); }
    // Looks the command up by object name so that tests run it the way a menu or toolbar click
    // would. A missing action fails the test with its name. Because QVERIFY2 only returns from
    // this helper, the calling test keeps running after such a failure.
    void trigger(const QString &name)
    {
        QAction *action = main->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        action->trigger();
    }
    // Reads the given column of every row loaded in DM->FDQuery1, in row order, so tests can
    // compare what the list shows against an expected list. An empty result set gives an empty
    // list. With rows HT-1 and HT-2 loaded, the default column yields {"HT-1", "HT-2"}.
    QStringList listed(const QString &column = QStringLiteral("htbh"))
    {
        QStringList values;
        Query *q = DM->FDQuery1;
        for (int row = 0; row < q->recordCount(); ++row)
            values << q->cellText(row, q->fieldIndex(column));
        return values;
    }
    // Sets the field combo's text and then calls CmbfieldChange directly. The panel switch
    // therefore happens here, whether or not setting the text emits anything.
    void chooseField(const QString &field)
    {
        main->Contracts->Cmbfield->setCurrentText(field);
        main->Contracts->CmbfieldChange();
    }
};

} // namespace

// QTEST_MAIN runs these slots in declaration order. Each slot named *_data supplies the rows for
// the slot of the same name without the suffix, and that slot runs once per row. Most slots build
// a fresh MainFixture; the tree tests that need categories before the window opens build their own
// TestEnv.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void guardedCommandsCheckTheRightAtTheClick_data();
    void guardedCommandsCheckTheRightAtTheClick();
    void aliasesCheckTheSameRight();
    void statisticsNeedContracts();
    void helpCalculatorAndNotepad();
    void aboutBoxNamesTheProductAndClosesOnEscape();
    void clockAndStartupReminder();
    void midnightRenewsDateWeekdayAndLunarDate_data();
    void midnightRenewsDateWeekdayAndLunarDate();

    void treeListsCategoriesLevelByLevel();
    void deepCategoriesScrollSideways();
    void treeNodeFiltersItsOwnCategoryOnly();
    void treeShowsUsualNamesWhole();
    void vanishedCategoryShowsNoChildren();
    void treeFollowsTheCategoryWindow_data();
    void treeFollowsTheCategoryWindow();
    void gridColumnsFollowFieldSettings();
    void savingGridLayoutStoresMovedColumn();
    void datesAndAmountsFitTheirColumns();
    void statusPanelsShareANarrowBar();
    void savingTreeWidth();

    void searchBar_data();
    void searchBar();
    void amountSearchRefusesNonAmounts_data();
    void amountSearchRefusesNonAmounts();
    void amountBoxSelectsItsZeroOnFocus();
    void searchRefusesQuotes();
    void searchWithoutField();
    void quickLocateFillsSearchBox();
    void fieldChoiceShowsItsPanel();
    void refreshShowsEverything();

    void commandsOnEmptyList();
    void deleteRemovesContractWithItsRecords();
    void deleteCanBeDeclined();
    void titleClickSortsLoadedRows();
};

// Each row pairs an action's object name with the operator column that guards it. The row tag is
// the action name, so a failure report names the command.
void TestMainWindow::guardedCommandsCheckTheRightAtTheClick_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("right");
    const QList<QPair<const char *, const char *>> commands = {
        {"Menu_system_passedit", "xtgl_modi_pass"},
        {"Menu_system_czy_add_edit", "xtgl_add_edit_user"},
        {"Menu_system_czy_quanxian", "xtgl_setquanxian"},
        {"Menu_system_xtcs_set", "xtgl_xtcs"},
        {"Menu_system_tongzhi", "xtgl_tongzhi"},
        {"Menu_base_dwzl", "base_wldwzl"},
        {"Menu_base_dwfl", "base_wldwfl"},
        {"Menu_base_htfl", "base_htfl"},
        {"Menu_base_xmgl", "base_xmgl"},
        {"Menu_base_htzxqkset", "base_htzt_set"},
        {"Menu_base_htxs", "base_htxs_set"},
        {"Menu_base_zxfsset", "base_zxfs_set"},
        {"Menu_base_jsfsset", "base_jsfs_set"},
        {"Menu_base_moneyset", "base_moneytype_set"},
        {"Menu_base_departset", "base_zrbm_set"},
        {"Menu_base_zrrset", "base_zrr_set"},
        {"Menu_base_ywyset", "base_ywy_set"},
        {"Menu_base_gsxxedit", "base_gsxx_set"},
        {"Menu_base_zdy", "base_zdy_set"},
        {"Menu_htgl_add", "htgl_addht"},
        {"Menu_htgl_copy", "htgl_copyaddht"},
        {"Menu_htgl_modify", "htgl_editht"},
        {"Menu_htgl_delete", "htgl_deleteht"},
        {"Menu_htgl_view", "htgl_viewht"},
        {"Menu_htgl_edithtfl", "htgl_batchedithtfl"},
        {"Menu_htgl_editzrbm", "htgl_batcheditzrbm"},
        {"Menu_Print_CurrentHtinfo", "htprint_dqht"},
        {"Menu_Print_HtAndSfkinfo", "htprint_dqht_sfkjl"},
        {"Menu_Print_HtAndZxqkinfo", "htprint_dqht_zxqk"},
        {"Menu_Print_HtAndBginfo", "htprint_dqht_bgqk"},
        {"Menu_Print_HtAndWyinfo", "htprint_dqht_wyqk"},
        {"Menu_Print_HtAndSpinfo", "htprint_dqht_spqk"},
        {"Menu_Print_HtAll", "htprint_htzlinfo"},
        {"Menu_Print_HtInfo_One", "htprint_htys1"},
        {"Menu_Print_HtInfo_Two", "htprint_htys2"},
        {"Menu_Print_ModifyPrintPage", "htprint_report_set"},
        {"Menu_Print_HtInfoExport", "htprint_export"},
        {"Menu_Httj_htsl", "tj_htsl"},
        {"Menu_Httj_htsfkmx", "tj_htsfkmx"},
        {"Menu_Httj_htsfkhz", "tj_htsfkhz"},
        {"Menu_Httj_wldwhz", "tj_wldwsfkhz"},
        {"Menu_Httj_ywyhz", "tj_ywysfkhz"},
        {"Menu_Httj_htzxqk", "tj_htzxqk"},
        {"Menu_Httj_htbgqk", "tj_htbgqk"},
        {"Menu_Httj_htwyqk", "tj_htwyqk"},
        {"Menu_Httj_htspqk", "tj_htspqk"},
        {"Menu_Httj_httx", "tj_ht_tongzhi"},
        {"Menu_data_backup", "sjwh_sjbf"},
        {"Menu_data_restore", "sjwh_sjhf"},
        {"Menu_data_compress", "sjwh_sjys"},
        {"Menu_data_clearall", "sjwh_sjcsh"},
        {"BtnHt_In_Excel", "htgl_ht_inexcel"},
        {"pop_GridViewSet", "xtgl_gridset"},
        {"pop_GridViewSave", "xtgl_gridsave"}};
    // The structured binding splits each pair. The names are plain ASCII, so fromLatin1 converts
    // them unchanged.
    for (const auto &[command, right] : commands)
        QTest::newRow(command) << QString::fromLatin1(command) << QString::fromLatin1(right);
}

// Each command is tried in three states of its right: 0, null and 1. All three are set on the
// operator table after sign-in, so the test proves the right is read when the command is clicked.
void TestMainWindow::guardedCommandsCheckTheRightAtTheClick()
{
    QFETCH(QString, command);
    QFETCH(QString, right);
    MainFixture f;
    // Taken away: refused, read at the click without signing in again.
    f.env.exec(QStringLiteral("update operator set %1=0").arg(right));
    f.trigger(command);
    // Exactly one box, so the refusal is the only thing the command did.
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, Refusal);
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    // No value counts as not granted.
    f.env.exec(QStringLiteral("update operator set %1=null").arg(right));
    f.trigger(command);
    // The count rises to 2: the null case adds one more refusal and nothing else.
    QCOMPARE(f.env.script.boxes.size(), 2);
    QCOMPARE(f.env.script.lastBox().text, Refusal);
    // Granted again: the command runs and nothing refuses it.
    f.env.exec(QStringLiteral("update operator set %1=1").arg(right));
    // Commands that open a window modally: close it as soon as it shows.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    closer.start();
    f.trigger(command);
    // Index 2 skips the two refusals above. Any box the granted command shows must be something
    // other than a refusal, and a command that shows no box passes trivially.
    for (int i = 2; i < f.env.script.boxes.size(); ++i)
        QVERIFY(f.env.script.boxes[i].text != Refusal);
}

void TestMainWindow::aliasesCheckTheSameRight()
{
    MainFixture f;
    // Three rights are removed; the four aliases below are toolbar and popup variants of commands
    // guarded by these rights.
    f.env.exec(QStringLiteral("update operator set base_htfl=0, htgl_deleteht=0, htprint_export=0"));
    for (const char *alias : {"TBtn_htfl", "TBtn_deleteht", "pop_DeleteHt", "pop_ExportToExcel"}) {
        // Counting before each trigger proves that each alias adds exactly one box, and that box
        // is the refusal.
        const int before = f.env.script.boxes.size();
        f.trigger(QString::fromLatin1(alias));
        QCOMPARE(f.env.script.boxes.size(), before + 1);
        QCOMPARE(f.env.script.lastBox().text, Refusal);
    }
    // Commands without a right never ask for one.
    f.env.script.installedPrograms = {QStringLiteral("xcalc")};
    f.env.exec(QStringLiteral("delete from operator"));
    f.trigger(QStringLiteral("Menu_tools_jsq"));
    f.trigger(QStringLiteral("TBtn_Help"));
    // Still 4: the four refusals from the loop above. The calculator launched, and help shows
    // nothing when no help file exists, as helpCalculatorAndNotepad checks.
    QCOMPARE(f.env.script.boxes.size(), 4);
}

void TestMainWindow::statisticsNeedContracts()
{
    MainFixture f;
    QCOMPARE(f.main->findChild<QAction *>(QStringLiteral("Menu_Httj_htsl"))->text(),
             QStringLiteral("合同数量统计分析(&H)"));
    // On an empty pactinfo the command warns instead of opening the statistics window.
    f.trigger(QStringLiteral("Menu_Httj_htsl"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("还没有可统计的合同数据！"));
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提醒"));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Warning);
    f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-1')"));
    QString opened;
    // Armed before the trigger, because the window opens modally. The callback records which
    // window opened and closes it, so trigger can return.
    whenModal([&](QWidget *w) {
        opened = w->objectName();
        w->close();
    });
    f.trigger(QStringLiteral("Menu_Httj_htsl"));
    QCOMPARE(opened, QStringLiteral("frmhttjfx"));
    // One box in total: the second trigger opened the window without adding a warning.
    QCOMPARE(f.env.script.boxes.size(), 1);
}

void TestMainWindow::helpCalculatorAndNotepad()
{
    MainFixture f;
    // Before help.chm exists, help neither opens anything nor shows a message.
    f.trigger(QStringLiteral("Menu_help_shuming"));
    QVERIFY(f.env.script.opened.isEmpty()); // no help file: nothing, no message
    // An empty file is enough, since only its existence and the open call are checked.
    QFile help(f.env.dir() + QStringLiteral("/help.chm"));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    // The toolbar button opens the same file as the menu command.
    f.trigger(QStringLiteral("TBtn_Help"));
    QCOMPARE(f.env.script.opened, QStringList{help.fileName()});
    QCOMPARE(f.main->findChild<QAction *>(QStringLiteral("Menu_help_shuming"))->shortcut(),
             QKeySequence(Qt::Key_F1));
    QVERIFY(f.env.script.boxes.isEmpty());
    // There, but nothing on the machine opens it: the user is told where it lies.
    f.env.script.unopenable << help.fileName();
    f.trigger(QStringLiteral("Menu_help_shuming"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有找到可以打开帮助文件的程序，帮助文件在：\n") +
                                              QDir::toNativeSeparators(help.fileName()));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Warning);
    // Cleared so that indexes 0 and 1 below refer to the two tool messages.
    f.env.script.boxes.clear();

    // None installed: said, not silently skipped.
    f.trigger(QStringLiteral("Menu_tools_jsq"));
    f.trigger(QStringLiteral("Menu_tools_jsb"));
    QVERIFY(f.env.script.launched.isEmpty());
    QCOMPARE(f.env.script.boxes.size(), 2);
    QCOMPARE(f.env.script.boxes[0].text,
             QStringLiteral("没有找到可以启动的计算器程序，请先安装一个计算器。"));
    QCOMPARE(f.env.script.boxes[1].text,
             QStringLiteral("没有找到可以启动的记事本程序，请先安装一个文本编辑器。"));
    for (const ui::BoxRecord &box : std::as_const(f.env.script.boxes)) {
        QCOMPARE(box.caption, QStringLiteral("提示"));
        QCOMPARE(box.icon, ui::Icon::Warning);
    }
    // Once programs are installed, each tool launches the one listed, in the order triggered. The
    // box count stays at the two warnings from before.
    f.env.script.installedPrograms = {QStringLiteral("kcalc"), QStringLiteral("mousepad")};
    f.trigger(QStringLiteral("Menu_tools_jsq"));
    f.trigger(QStringLiteral("Menu_tools_jsb"));
    QCOMPARE(f.env.script.launched, (QStringList{QStringLiteral("kcalc"), QStringLiteral("mousepad")}));
    QCOMPARE(f.env.script.boxes.size(), 2);
}

// The about box opens modally. The callback checks it while it is up, then clicks the image and
// presses Escape. The checks after trigger prove that the click opened nothing and that Escape
// closed the box.
void TestMainWindow::aboutBoxNamesTheProductAndClosesOnEscape()
{
    MainFixture f;
    bool shown = false;
    whenModal([&](QWidget *w) {
        auto *about = qobject_cast<Tfrmabout *>(w);
        QVERIFY(about);
        shown = true;
        QCOMPARE(about->windowTitle(), QStringLiteral("关于本软件"));
        QStringList texts;
        // Only labels with text are collected, so image labels and empty spacers do not count.
        // Exactly one string must remain.
        for (QLabel *label : about->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        // Name and version only: no contact the program does not have.
        QCOMPARE(texts, QStringList{QStringLiteral("岚舟合同管理系统 V3.0")});
        // The click on the image is judged after the box closes: f.env.script.opened must still be
        // empty.
        QTest::mouseClick(about->Image1, Qt::LeftButton);
        QTest::keyClick(about, Qt::Key_Escape);
    });
    f.trigger(QStringLiteral("Menu_help_about"));
    QVERIFY(shown);
    QVERIFY(f.env.script.opened.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::clockAndStartupReminder()
{
    MainFixture f;
    // Timer1Timer writes pinnedNow's time to panel 4 as hh:mm:ss; 09:05:07 shows as "09:05:07".
    f.env.script.pinnedNow = QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7));
    f.main->Timer1Timer();
    QCOMPARE(f.main->StatusPanels[4]->text(), QStringLiteral("09:05:07"));
    QCOMPARE(f.main->StatusPanels[5]->text(), QStringLiteral("  农历  2024年 2月 6日"));
    // After midnight the clock brings the lunar date up to the new day.
    f.env.script.pinnedToday = QDate(2024, 3, 16);
    f.main->Timer1Timer();
    QCOMPARE(f.main->StatusPanels[5]->text(), QStringLiteral("  农历  2024年 2月 7日"));
    // The lunar date runs as far as the perpetual calendar.
    for (const auto &[day, text] : {std::pair{QDate(2054, 2, 8), "  农历  2054年 1月 1日"},
                                    std::pair{QDate(2100, 12, 31), "  农历  2100年 12月 1日"}}) {
        f.env.script.pinnedToday = day;
        f.main->Timer1Timer();
        QCOMPARE(f.main->StatusPanels[5]->text(), QString::fromUtf8(text));
    }
    QVERIFY(f.main->Timer1->isActive());
    // Timer1 drives the clock. Timer3 is the start-up reminder, already running after the fixture
    // opened the window.
    QVERIFY(f.main->Timer3->isActive()); // enabled at the end of the start-up sequence

    // The spy counts reminderDue emissions. One tick emits once and stops Timer3, so the reminder
    // fires once per start-up.
    QSignalSpy due(f.main, &TfrmMain::reminderDue);
    f.main->Timer3Timer();
    QCOMPARE(due.size(), 1);
    QVERIFY(!f.main->Timer3->isActive());

    // With httx_alert set to 0 in baseset, the restarted timer stops again on its tick without
    // emitting. The count stays at 1.
    f.env.exec(QStringLiteral("update baseset set httx_alert=0"));
    f.main->Timer3->start();
    f.main->Timer3Timer();
    QCOMPARE(due.size(), 1);
    QVERIFY(!f.main->Timer3->isActive());
}

void TestMainWindow::midnightRenewsDateWeekdayAndLunarDate_data()
{
    QTest::addColumn<QDateTime>("evening");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("lunar");
    // Each row is the last second of a day, followed by what the panels must show one second
    // later. For example, 2024-03-15 23:59:59 becomes Saturday 2024-03-16, lunar 2/7.
    QTest::newRow("a night") << QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59)) << "2024-03-16"
                             << "星期六"
                             << "  农历  2024年 2月 7日";
    QTest::newRow("into the lunar new year")
        << QDateTime(QDate(2024, 2, 9), QTime(23, 59, 59)) << "2024-02-10"
        << "星期六"
        << "  农历  2024年 1月 1日";
    // The calendar year turns while the lunar year does not: 2025-01-01 still falls in lunar 2024,
    // month 12, day 2.
    QTest::newRow("into a new year on a Wednesday")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << "2025-01-01"
        << "星期三"
        << "  农历  2024年 12月 2日";
}

void TestMainWindow::midnightRenewsDateWeekdayAndLunarDate()
{
    QFETCH(QDateTime, evening);
    QFETCH(QString, date);
    QFETCH(QString, weekday);
    QFETCH(QString, lunar);
    MainFixture f;
    // The fixture's pinned day is cleared, so the date panels follow pinnedNow across midnight.
    f.env.script.pinnedToday = QDate();
    f.env.script.pinnedNow = evening;
    f.main->Timer1Timer();
    // Before midnight, panel 2 shows the evening's own date in ISO form.
    QCOMPARE(f.main->StatusPanels[2]->text(), evening.date().toString(Qt::ISODate));
    // One second later it is 00:00:00. On that same tick the date, weekday and lunar panels all
    // move to the new day.
    f.env.script.pinnedNow = evening.addSecs(1);
    f.main->Timer1Timer();
    QCOMPARE(f.main->StatusPanels[4]->text(), QStringLiteral("00:00:00"));
    QCOMPARE(f.main->StatusPanels[2]->text(), date);
    QCOMPARE(f.main->StatusPanels[3]->text(), weekday);
    QCOMPARE(f.main->StatusPanels[5]->text(), lunar);
    // The panels stay on the new day while it lasts.
    f.env.script.pinnedNow = evening.addSecs(3600);
    f.main->Timer1Timer();
    QCOMPARE(f.main->StatusPanels[2]->text(), date);
    QCOMPARE(f.main->StatusPanels[3]->text(), weekday);
}

// Thirty levels of categories indent the deepest far past the tree's edge: it scrolls sideways.
void TestMainWindow::deepCategoriesScrollSideways()
{
    TestEnv env;
    env.openDataModule();
    // The recursive query yields i = 1..30. Row i has parent i-1, so row 1 hangs under the top
    // level. haschild is 1 for levels 1 to 29 and 0 for level 30, making a single chain 30 deep.
    env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<30) "
                            "insert into htfl (id, htfl_name, pid, haschild) "
                            "select i, '第'||i||'级的合同分类', i-1, i<30 from n"));
    openMainWindow();
    // The scope guard closes the window on every exit, including an early return from a failed
    // QVERIFY.
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    QTreeWidget *tree = frmMain->Contracts->TreeView1;
    QTreeWidgetItem *node = tree->topLevelItem(0);
    // Children load only when a node is expanded. The loop therefore expands each node and
    // descends into its first child, stopping when a node has no children and no indicator, or
    // when expanding brings none.
    while (node->childCount() > 0 || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
        node->setExpanded(true);
        if (node->childCount() == 0)
            break;
        node = node->child(0);
    }
    QCOMPARE(node->text(0), QStringLiteral("第30级的合同分类"));
    // Making the deepest node current scrolls it into view. The width must exceed the viewport
    // (scroll maximum above 0), yet the node's top-left and its whole caption must lie inside the
    // viewport.
    tree->setCurrentItem(node);
    QVERIFY(tree->horizontalScrollBar()->maximum() > 0);
    const QRect shown = tree->visualItemRect(node);
    QVERIFY(tree->viewport()->rect().contains(shown.topLeft()));
    QVERIFY(shown.left() + tree->fontMetrics().horizontalAdvance(node->text(0)) <= tree->viewport()->width());
}

void TestMainWindow::treeListsCategoriesLevelByLevel()
{
    TestEnv env;
    env.openDataModule();
    // Category 1 has haschild 1 and one child (3). Category 2 has none. Both hang under parent 0,
    // which appears as the root node.
    env.exec(QStringLiteral("insert into htfl (id, htfl_name, pid, haschild) values (1, '销售合同', 0, 1), "
                            "(2, '采购合同', 0, 0), (3, '国内销售', 1, 0)"));
    openMainWindow();
    QTreeWidget *tree = frmMain->Contracts->TreeView1;
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("合同分类"));
    // At start the root is expanded and current, which lists every contract.
    QVERIFY(root->isExpanded());
    QCOMPARE(tree->currentItem(), root);
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("销售合同"));
    QCOMPARE(root->child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // Only the indicator shows before expansion; the child rows are read when the node opens.
    QCOMPARE(root->child(0)->childCount(), 0); // loaded on expansion

    root->child(0)->setExpanded(true);
    QCOMPARE(root->child(0)->childCount(), 1);
    QCOMPARE(root->child(0)->child(0)->text(0), QStringLiteral("国内销售"));

    // Added meanwhile: seen after collapsing and expanding again, beside the nodes already shown,
    // which stay as they are (the current one among them).
    QTreeWidgetItem *shown = root->child(0)->child(0);
    tree->setCurrentItem(shown);
    env.exec(QStringLiteral("insert into htfl (id, htfl_name, pid, haschild) values (4, '出口销售', 1, 0)"));
    root->child(0)->setExpanded(false);
    root->child(0)->setExpanded(true);
    QCOMPARE(root->child(0)->childCount(), 2);
    QCOMPARE(root->child(0)->child(0), shown);
    QCOMPARE(root->child(0)->child(1)->text(0), QStringLiteral("出口销售"));
    QCOMPARE(tree->currentItem(), shown);
    closeMainWindow();
}

// At the shipped width, category names of three levels show whole on a 1024×768 screen.
void TestMainWindow::treeShowsUsualNamesWhole()
{
    TestEnv env;
    env.openDataModule();
    env.exec(QStringLiteral(
        "insert into htfl (id, htfl_name, pid, haschild) values (1, '工程合同', 0, 1), "
        "(2, '建筑工程', 1, 1), (3, '工程施工合同', 2, 0), (4, '市政道路工程施工合同', 2, 0)"));
    // The window is built directly, so it can be sized to 1024×768 before it shows. Sign-in is
    // then answered and FormShow is run by hand, because openMainWindow is not used here.
    frmMain = new TfrmMain;
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    frmMain->resize(1024, 768);
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    signInWhenAsked(QStringLiteral("946"));
    frmMain->FormShow();
    QTreeWidget *tree = frmMain->Contracts->TreeView1;
    QTreeWidgetItem *root = tree->topLevelItem(0);
    root->child(0)->setExpanded(true);
    root->child(0)->child(0)->setExpanded(true);
    QTreeWidgetItem *parent = root->child(0)->child(0);
    QCOMPARE(parent->childCount(), 2);
    // Expansion changes the layout. Processing events first lets visualItemRect report settled
    // positions.
    QCoreApplication::processEvents();
    for (QTreeWidgetItem *item : {root, root->child(0), parent, parent->child(0), parent->child(1)}) {
        const QModelIndex index = tree->indexFromItem(item);
        // The item's needed width is asked of the tree's own delegate, with the same decoration
        // allowance an item with an icon would get. The 16×16 fallback applies when the tree has
        // no valid icon size.
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(16, 16);
        option.features |= QStyleOptionViewItem::HasDecoration;
        const int needed = tree->itemDelegate()->sizeHint(option, index).width();
        // The item's indent plus its needed width must fit the viewport, so the name shows whole
        // without scrolling.
        QVERIFY2(tree->visualItemRect(item).left() + needed <= tree->viewport()->width(),
                 qPrintable(item->text(0)));
    }
}

void TestMainWindow::treeNodeFiltersItsOwnCategoryOnly()
{
    TestEnv env;
    env.openDataModule();
    env.exec(QStringLiteral("insert into htfl (id, htfl_name, pid, haschild) values (1, '销售合同', 0, 1), "
                            "(3, '国内销售', 1, 0)"));
    // HT-1 and HT-3 are in 销售合同, HT-2 in its child 国内销售, and HT-4 has no category.
    env.exec(
        QStringLiteral("insert into pactinfo (htbh, htfl) values ('HT-1', '销售合同'), ('HT-2', '国内销售'), "
                       "('HT-3', '销售合同'), ('HT-4', null)"));
    openMainWindow();
    QTreeWidgetItem *root = frmMain->Contracts->TreeView1->topLevelItem(0);
    QCOMPARE(DM->FDQuery1->recordCount(), 4);
    frmMain->Contracts->TreeView1->setCurrentItem(root->child(0));
    // Selecting 销售合同 lists only its own two contracts, not HT-2 from the child category. The
    // second row is HT-3.
    QCOMPARE(DM->FDQuery1->recordCount(), 2);
    QCOMPARE(DM->FDQuery1->cellText(1, 0), QStringLiteral("HT-3"));
    frmMain->Contracts->TreeView1->setCurrentItem(root);
    // Back at the root, all four are listed again, including HT-4 with its null category.
    QCOMPARE(DM->FDQuery1->recordCount(), 4);
    closeMainWindow();
}

void TestMainWindow::vanishedCategoryShowsNoChildren()
{
    MainFixture f;
    f.env.exec(QStringLiteral("insert into htfl (id, htfl_name, pid, haschild) values (1, '甲类', 0, 1), "
                              "(2, '乙类', 0, 0), (3, '甲类下级', 1, 0)"));
    f.main->Contracts->LoadHtflTree();
    QTreeWidgetItem *first = f.main->Contracts->TreeView1->topLevelItem(0)->child(0);
    // The row behind the first node is renamed after the tree loaded, so the node still shows 甲类.
    // Expanding it must then find no children and raise no message.
    f.env.exec(QStringLiteral("update htfl set htfl_name='丙类' where id=1"));
    first->setExpanded(true);
    QCOMPARE(first->childCount(), 0);
    QVERIFY(f.env.script.boxes.isEmpty());
}

namespace
{

// Selects the node captioned so in a tree window and saves name in the node dialog that button
// (add or rename) opens.
void saveNode(TreeWindow *window, const QString &caption, QPushButton *button, const QString &name)
{
    // whenModal is armed before the click, because the click blocks in the dialog's modal loop
    // until the callback closes it. The name is captured by value, since the callback runs later,
    // inside click.
    window->TreeView1->setCurrentItem(treeNode(window->TreeView1, caption));
    whenModal([name](QWidget *w) {
        // The guard closes the dialog even when a check below returns early, so the click can
        // return.
        const auto closer = qScopeGuard([w] { w->close(); });
        auto *dialog = qobject_cast<TreeNodeDialog *>(w);
        QVERIFY(dialog);
        dialog->Edtname->setText(name);
        dialog->BtnSave->click();
    });
    button->click();
}

// Opens the category window from opener, runs act in it and closes every window opened.
void inCategoryWindow(TfrmMain *main, const QString &opener, const std::function<void(TreeWindow *)> &act)
{
    // Set only after act has run. A failed check inside the callback returns from the callback
    // alone, so the final QVERIFY is what fails the test when the window never opened or act never
    // finished.
    bool reached = false;
    const auto inTree = [&](QWidget *w) {
        const auto closer = qScopeGuard([w] { w->close(); });
        auto *window = qobject_cast<TreeWindow *>(w);
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("frmhtfl"));
        act(window);
        reached = true;
    };
    // "menu" opens the category window straight from the command. The other two openers reach it
    // from the category box's button inside a contract form. That makes two nested modal windows:
    // the outer callback arms the inner one before clicking the button.
    if (opener == QLatin1String("menu")) {
        whenModal(inTree);
        main->RunCommand(QStringLiteral("Menu_base_htfl"));
    } else {
        const bool batch = opener == QLatin1String("batch change");
        // Batch change refuses when no row is selected (see commandsOnEmptyList), so the first row
        // is selected before the command runs.
        if (batch)
            main->Contracts->DBGridEh1->view()->selectRow(0);
        whenModal([&](QWidget *w) {
            const auto closer = qScopeGuard([w] { w->close(); });
            auto *edit = w->findChild<ButtonEdit *>(QStringLiteral("Edthtfl"));
            QVERIFY(edit);
            whenModal(inTree);
            edit->button()->click();
        });
        main->RunCommand(batch ? QStringLiteral("Menu_htgl_edithtfl") : QStringLiteral("Menu_htgl_add"));
    }
    QVERIFY(reached);
}

} // namespace

void TestMainWindow::treeFollowsTheCategoryWindow_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("menu") << "menu";
    QTest::newRow("contract form") << "contract form";
    QTest::newRow("batch change") << "batch change";
}

// Renamed, added and deleted categories show at once, with the expanded and the current node
// kept and the list left as it is.
void TestMainWindow::treeFollowsTheCategoryWindow()
{
    QFETCH(QString, opener);
    MainFixture f;
    // 甲类 has the child 甲类下级; 乙类 and 丙类 have none. HT-1 lies in the child and HT-2 in 乙类, so the
    // list reveals which node is current.
    f.env.exec(QStringLiteral("insert into htfl (id, htfl_name, pid, haschild) values (1, '甲类', 0, 1), "
                              "(2, '甲类下级', 1, 0), (3, '乙类', 0, 0), (4, '丙类', 0, 0)"));
    f.env.exec(
        QStringLiteral("insert into pactinfo (htbh, htfl) values ('HT-1', '甲类下级'), ('HT-2', '乙类')"));
    ContractList *list = f.main->Contracts;
    list->LoadHtflTree();
    QTreeWidget *tree = list->TreeView1;
    QTreeWidgetItem *root = tree->topLevelItem(0);
    root->child(0)->setExpanded(true);
    tree->setCurrentItem(root->child(0)->child(0));
    QCOMPARE(f.listed(), QStringList{"HT-1"});

    // In order: add 乙类下级 under 乙类, rename 甲类 to 甲类新, add 丁类 at the top, then delete 丙类. Every
    // change is made while the main tree stays expanded with a current node.
    inCategoryWindow(f.main, opener, [](TreeWindow *w) {
        saveNode(w, QStringLiteral("乙类"), w->BtnAddlb, QStringLiteral("乙类下级"));
        saveNode(w, QStringLiteral("甲类"), w->BtnEdtlb, QStringLiteral("甲类新"));
        saveNode(w, QStringLiteral("合同分类"), w->BtnAddlb, QStringLiteral("丁类"));
        w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("丙类")));
        w->BtnDeletelb->click();
    });
    // The deletion asked for confirmation. No answer was queued, and 丙类 is gone below, so the
    // default answer let it through.
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("确实要删除合同分类【丙类】吗？"));

    QCOMPARE(tree->topLevelItemCount(), 1);
    root = tree->topLevelItem(0);
    QVERIFY(root->isExpanded());
    // The order shows the rename kept 甲类's place, the deleted 丙类 left no gap, and 丁类 was appended.
    QCOMPARE(childCaptions(root), (QStringList{"甲类新", "乙类", "丁类"}));
    QTreeWidgetItem *renamed = root->child(0);
    QVERIFY(renamed->isExpanded());
    QCOMPARE(childCaptions(renamed), QStringList{"甲类下级"});
    // The renamed node stays expanded, and the selection stays on its child. The list still shows
    // HT-1, so nothing reloaded it.
    QCOMPARE(tree->currentItem(), renamed->child(0));
    QCOMPARE(f.listed(), QStringList{"HT-1"});
    // The first child of a category makes it expandable.
    QTreeWidgetItem *parent = root->child(1);
    // 乙类 had no children before; its new child gives it an expansion indicator without reloading
    // the tree.
    QCOMPARE(parent->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    parent->setExpanded(true);
    QCOMPARE(childCaptions(parent), QStringList{"乙类下级"});
    tree->setCurrentItem(parent);
    QCOMPARE(f.listed(), QStringList{"HT-2"});
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::gridColumnsFollowFieldSettings()
{
    MainFixture f;
    // Amounts 1234.5 and 0.125 test two-decimal display. htsfgd values 1 and 0 test the check
    // column.
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htje, htsfgd) values ('HT-1', 1234.5, 1), "
                              "('HT-2', 0.125, 0)"));
    f.env.exec(QStringLiteral("update fieldshow set is_show=0 where field_name='htmc'"));
    f.env.exec(QStringLiteral("update fieldshow set f_name='金额', f_width=120 where field_name='htje'"));
    // The field settings changed after start-up, so the column layout is reloaded and then the
    // rows are refreshed.
    f.main->Contracts->LoadGirdView();
    f.main->Contracts->pop_RefreshClick();
    DataGrid *grid = f.main->Contracts->DBGridEh1;
    // 38 columns are checked; htmc is hidden rather than removed, so column 1 still counts.
    QCOMPARE(grid->columnCount(), 38);
    QVERIFY(grid->isColumnHidden(1));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("合同编号"));
    QCOMPARE(grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("金额"));
    // The updated width 120 applies to the amount column; column 0 keeps its stored width of 100.
    QCOMPARE(grid->columnWidth(4), 120);
    QCOMPARE(grid->columnWidth(0), 100);
    QCOMPARE(grid->model()->index(0, 4).data().toString(), QStringLiteral("1234.50"));
    // 0.125 displays as "0.13", and 1234.5 as "1234.50": always two decimals.
    QCOMPARE(grid->model()->index(1, 4).data().toString(), QStringLiteral("0.13"));
    QCOMPARE(grid->model()->index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(grid->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignLeft | Qt::AlignVCenter));
    // Column 25 holds htsfgd as a check state: 1 gives Checked and 0 gives Unchecked.
    QCOMPARE(grid->model()->index(0, 25).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(grid->model()->index(1, 25).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Footer: column 0 carries the label, column 1 the row count of 2, and column 4 the sum 1234.5
    // + 0.125 = 1234.625, shown as "1234.63".
    QCOMPARE(grid->footerText(0), QStringLiteral("合同合计："));
    QCOMPARE(grid->footerText(1), QStringLiteral("2"));
    QCOMPARE(grid->footerText(4), QStringLiteral("1234.63"));

    // A row beyond the grid's columns is reported; the rows before it stay applied.
    f.env.exec(
        QStringLiteral("insert into fieldshow (field_name, f_name, is_show, f_width, index_id, table_name) "
                       "values ('htbh', '多余', 1, 50, 99, 'pactinfo')"));
    f.env.exec(QStringLiteral("update fieldshow set f_name='编号' where field_name='htbh' and index_id=0"));
    QVERIFY_THROWS_EXCEPTION(std::exception, f.main->Contracts->LoadGirdView());
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
}

void TestMainWindow::savingGridLayoutStoresMovedColumn()
{
    MainFixture f;
    DataGrid *grid = f.main->Contracts->DBGridEh1;
    // Moving section 3 to the front changes only its visual position. Its logical index stays 3,
    // which is why the width is set on 3.
    grid->view()->horizontalHeader()->moveSection(3, 0); // 收付类型 to the front
    grid->setColumnWidth(3, 77);
    f.trigger(QStringLiteral("pop_GridViewSave"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("合同表格属性保存成功！"));
    // The save writes each column's visual position as index_id: sfklx becomes 0 and htbh moves to
    // 1.
    QCOMPARE(f.env.scalar(QStringLiteral("select index_id from fieldshow where field_name='sfklx'")),
             QStringLiteral("0"));
    QCOMPARE(f.env.scalar(QStringLiteral("select f_width from fieldshow where field_name='sfklx'")),
             QStringLiteral("77"));
    QCOMPARE(f.env.scalar(QStringLiteral("select index_id from fieldshow where field_name='htbh'")),
             QStringLiteral("1"));
    // Reloading rebuilds the columns in index_id order, so sfklx is now logical column 0 at the
    // front with its saved width.
    f.main->Contracts->LoadGirdView();
    QCOMPARE(grid->visualIndex(0), 0);
    QCOMPARE(grid->model()->columns().value(0).field, QStringLiteral("sfklx"));
    QCOMPARE(grid->model()->columns().value(1).field, QStringLiteral("htbh"));
    QCOMPARE(grid->columnWidth(0), 77);
}

void TestMainWindow::datesAndAmountsFitTheirColumns()
{
    MainFixture f;
    // Seven-digit amounts and full dates are about the widest values these columns hold, for the
    // contract and for one record of it.
    f.env.exec(
        QStringLiteral("insert into pactinfo (htbh, htje, htqdrq, start_date, end_date, htlrrq, htxgrq) "
                       "values ('HT-1', 1234567.89, '2026-12-28', '2026-12-28', '2028-12-28', "
                       "'2026-12-28', '2026-12-28')"));
    f.env.exec(
        QStringLiteral("insert into sfkjl (htbh, sfbh, fpje, sjje, sfrq, lrrq, xgrq) values "
                       "('HT-1', 'SF-1', 1234567.89, 1234567.89, '2026-12-28', '2026-12-28', '2026-12-28')"));
    f.main->Contracts->pop_RefreshClick();
    // The page is set and its change handler is called, so the first record grid loads rows for
    // the current contract.
    f.main->PageControl1->setCurrentIndex(0);
    f.main->PageControl1->PageControl1Change();
    const QStringList datesAndAmounts = {"htje", "htqdrq", "start_date", "end_date", "htlrrq", "htxgrq",
                                         "fpje", "sjje",   "sfrq",       "lrrq",     "xgrq"};
    // Counts the date and amount columns actually checked, so the loop cannot pass by skipping
    // every column as hidden or missing.
    int checked = 0;
    for (DataGrid *grid : {f.main->Contracts->DBGridEh1, f.main->PageControl1->RecordGrids[0]}) {
        QCOMPARE(grid->model()->rowCount(), 1);
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString field = grid->model()->columns().value(c).field;
            if (!datesAndAmounts.contains(field) || grid->isColumnHidden(c))
                continue;
            QVERIFY2(!grid->isCellTextCut(0, c), qPrintable(field));
            ++checked;
        }
    }
    QCOMPARE(checked, 11);
}

void TestMainWindow::statusPanelsShareANarrowBar()
{
    MainFixture f;
    // The window is shown here for the first time, and the flag keeps that show from running the
    // start-up sequence again.
    ResumeFromLock = true; // signed in already: showing runs no second start-up
    f.main->show();
    for (int width : {1200, 640}) {
        f.main->resize(width, 600);
        // Resize events are posted, not sent. Delivering them and then activating the layout makes
        // the panel geometries current at once.
        QCoreApplication::sendPostedEvents();
        f.main->statusBar()->layout()->activate();
        // Each panel must end before the next starts, and the last must end inside the bar. This
        // holds at 1200 pixels and still at 640.
        for (int i = 0; i + 1 < 6; ++i) {
            const QRect left = f.main->StatusPanels[i]->geometry(),
                        right = f.main->StatusPanels[i + 1]->geometry();
            QVERIFY2(left.right() < right.left(),
                     qPrintable(QStringLiteral("%1: panel %2").arg(width).arg(i)));
        }
        QVERIFY(f.main->StatusPanels[5]->geometry().right() < f.main->statusBar()->width());
    }
    // Full width where there is room for it.
    f.main->resize(1200, 600);
    f.main->statusBar()->layout()->activate();
    // At 1200 pixels, panel 1 gets its full 400 pixels.
    QCOMPARE(f.main->StatusPanels[1]->width(), 400);
}

void TestMainWindow::savingTreeWidth()
{
    MainFixture f;
    f.main->show();
    // The splitter may not grant exactly 260, so the stored value is compared with the tree's
    // actual width.
    f.main->Contracts->Splitter1->setSizes({260, 800});
    f.trigger(QStringLiteral("pop_savetreeviewwidth"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("导航栏宽度保存成功！"));
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提醒"));
    QCOMPARE(f.env.scalar(QStringLiteral("select main_treeview_width from baseset")),
             QString::number(f.main->Contracts->TreeView1->width()));
}

void TestMainWindow::searchBar_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // text, "op amount", "from..to" or archive choice
    QTest::addColumn<QStringList>("expected");
    // Names: 设备 matches HT-1 设备采购 and HT-3 办公设备 as a substring. An empty search still leaves out
    // HT-4, whose name is null.
    QTest::newRow("text part") << "合同名称"
                               << "设备" << QStringList{"HT-1", "HT-3"};
    QTest::newRow("empty text leaves out no-value rows")
        << "合同名称"
        << "" << QStringList{"HT-1", "HT-2", "HT-3", "HT-5", "HT-6"};
    // If % were a wildcard, "50%" would also match HT-6 采购500台. If _ were one, it would match
    // every non-empty name. Both are taken as typed characters.
    QTest::newRow("percent as typed") << "合同名称"
                                      << "50%" << QStringList{"HT-5"};
    QTest::newRow("underscore as typed") << "合同名称"
                                         << "_" << QStringList{};
    // bz of HT-2 is 'x ABC y', so "abc" matches it when Latin case is ignored.
    QTest::newRow("latin case ignored") << "备注"
                                        << "abc" << QStringList{"HT-2"};
    // Both ends are inclusive: 03-01 and 03-31 match, while HT-2's 2024-02-29 falls outside.
    QTest::newRow("dates with both ends") << "签订日期"
                                          << "2024-03-01..2024-03-31" << QStringList{"HT-1", "HT-3"};
    // Amounts are HT-1 100, HT-2 5000.5, HT-3 0 and HT-4 -5. HT-5 and HT-6 have null and match no
    // comparison. So "> 0" gives HT-1 and HT-2, and "<= 0" gives HT-3 and HT-4.
    QTest::newRow("positive amounts") << "合同金额"
                                      << "> 0" << QStringList{"HT-1", "HT-2"};
    QTest::newRow("amount at least") << "合同金额"
                                     << ">= 5000.5" << QStringList{"HT-2"};
    QTest::newRow("amount equal") << "合同金额"
                                  << "= 5000.50" << QStringList{"HT-2"};
    QTest::newRow("amount below") << "合同金额"
                                  << "< 0" << QStringList{"HT-4"};
    QTest::newRow("amount at most") << "合同金额"
                                    << "<= 0" << QStringList{"HT-3", "HT-4"};
    QTest::newRow("archived") << "合同是否归档"
                              << "已归档" << QStringList{"HT-1"};
    // htsfgd 1 is 已归档 and 0 is 未归档. The null rows HT-3 to HT-6 fall into neither.
    QTest::newRow("not archived, no value in neither") << "合同是否归档"
                                                       << "未归档" << QStringList{"HT-2"};
}

void TestMainWindow::searchBar()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    MainFixture f;
    f.env.exec(QStringLiteral(
        "insert into pactinfo (htbh, htmc, htqdrq, htje, htsfgd, bz) values "
        "('HT-1', '设备采购', '2024-03-01', 100, 1, null), ('HT-2', '房屋租赁', '2024-02-29', 5000.5, 0, 'x "
        "ABC y'), "
        "('HT-3', '办公设备', '2024-03-31', 0, null, ''), ('HT-4', null, '', -5, null, null), "
        "('HT-5', '降价50%', '', null, null, null), ('HT-6', '采购500台', '', null, null, null)"));
    f.chooseField(field);
    // The panel the field choice shows decides how the value is entered. The number panel splits
    // at the first space: "> 0" puts ">" into the operator combo and "0" into the amount box. The
    // date panel splits at "..".
    if (f.main->Contracts->Pel_Number->isVisibleTo(f.main->Contracts->Panel1)) {
        f.main->Contracts->Cmbtj->setCurrentText(value.section(QLatin1Char(' '), 0, 0));
        f.main->Contracts->Edttj_value->setText(value.section(QLatin1Char(' '), 1));
    } else if (f.main->Contracts->Pel_Date->isVisibleTo(f.main->Contracts->Panel1)) {
        f.main->Contracts->DT_Date1->setDate(
            QDate::fromString(value.section(QStringLiteral(".."), 0, 0), Qt::ISODate));
        f.main->Contracts->DT_Date2->setDate(
            QDate::fromString(value.section(QStringLiteral(".."), 1), Qt::ISODate));
    } else if (f.main->Contracts->Pel_sfgd->isVisibleTo(f.main->Contracts->Panel1)) {
        f.main->Contracts->Cmbsfgd->setCurrentText(value);
    } else {
        f.main->Contracts->Edtsearch->setText(value);
    }
    f.main->Contracts->BtnSearch->click();
    // The search must list exactly the expected rows and show no message.
    QCOMPARE(f.listed(), expected);
    QVERIFY(f.env.script.boxes.isEmpty());
}

void TestMainWindow::amountSearchRefusesNonAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("statement") << "0 or 1=1";
}

void TestMainWindow::amountSearchRefusesNonAmounts()
{
    QFETCH(QString, typed);
    MainFixture f;
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htje) values ('HT-1', 10)"));
    f.main->Contracts->pop_RefreshClick();
    f.chooseField(QStringLiteral("合同金额"));
    // The text is set directly rather than typed, then Return in the amount box runs the search.
    // Each case must be refused with an error, and the list stays as it was.
    f.main->Contracts->Edttj_value->setText(typed);
    QTest::keyClick(f.main->Contracts->Edttj_value, Qt::Key_Return);
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("输入的不是货币型数据！请检查。"));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QCOMPARE(f.listed(), QStringList{"HT-1"}); // the list is left as it was
}

void TestMainWindow::amountBoxSelectsItsZeroOnFocus()
{
    MainFixture f;
    f.chooseField(QStringLiteral("合同金额"));
    QLineEdit *amount = f.main->Contracts->Edttj_value;
    f.main->Contracts->Edtsearch->setFocus();
    amount->setText(QStringLiteral("0"));
    // Focus starts elsewhere. A click near the right end would normally just place the cursor, but
    // entering the box selects its whole "0", so typing "25" replaces it instead of giving "025".
    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, amount->height() / 2));
    QCOMPARE(amount->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(amount, QStringLiteral("25"));
    QCOMPARE(amount->text(), QStringLiteral("25"));
    amount->deselect();
    // Tab focus is sent as a synthetic event, because real focus changes need the window to be
    // active. It must select the whole text again.
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason); // the window is not the active one here
    QApplication::sendEvent(amount, &tabbedIn);
    QCOMPARE(amount->selectedText(), QStringLiteral("25"));
}

void TestMainWindow::searchRefusesQuotes()
{
    MainFixture f;
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htmc) values ('HT-1', 'a')"));
    f.main->Contracts->pop_RefreshClick();
    f.chooseField(QStringLiteral("合同名称"));
    // A quote in the text is refused with a warning, and the earlier list stays.
    f.main->Contracts->Edtsearch->setText(QStringLiteral("x' or '1'='1"));
    f.main->Contracts->BtnSearchClick();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("输入的查询条件中不能带有引号！"));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Warning);
    QCOMPARE(f.listed(), QStringList{"HT-1"});
}

void TestMainWindow::searchWithoutField()
{
    MainFixture f;
    // With no field chosen, the search asks for one instead of running.
    f.main->Contracts->BtnSearchClick();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("请选择搜索字段！"));
}

void TestMainWindow::quickLocateFillsSearchBox()
{
    MainFixture f;
    f.env.exec(QStringLiteral(
        "insert into ywyset (ywy, pyjm) values ('李四', 'LS'), ('张三', 'ZS'), ('赵森', 'ZS')"));
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, ywy) values ('HT-1', '张三'), ('HT-2', '赵森')"));
    f.chooseField(QStringLiteral("业务员"));
    QCOMPARE(f.main->Contracts->Edtsearch->toolTip(), QStringLiteral("输入业务员的姓名首拼快速定位"));
    // Lowercase initials are typed, and EdtsearchExit runs as when the box loses focus. 张三
    // replaces them, and searching then lists only HT-1.
    f.main->Contracts->Edtsearch->setText(QStringLiteral("zs"));
    f.main->Contracts->EdtsearchExit();
    QCOMPARE(f.main->Contracts->Edtsearch->text(), QStringLiteral("张三"));
    f.main->Contracts->BtnSearchClick();
    QCOMPARE(f.listed(), QStringList{"HT-1"});
    // Text that matches no initials is left as typed.
    f.main->Contracts->Edtsearch->setText(QStringLiteral("无此人"));
    f.main->Contracts->EdtsearchExit();
    QCOMPARE(f.main->Contracts->Edtsearch->text(), QStringLiteral("无此人"));
    f.chooseField(QStringLiteral("合同名称"));
    // The initials tooltip belongs to the salesperson field only; choosing another field clears
    // it.
    QVERIFY(f.main->Contracts->Edtsearch->toolTip().isEmpty());
}

void TestMainWindow::fieldChoiceShowsItsPanel()
{
    MainFixture f;
    f.chooseField(QStringLiteral("修改日期"));
    QVERIFY(f.main->Contracts->Pel_Date->isVisibleTo(f.main->Contracts->Panel1));
    QVERIFY(!f.main->Contracts->Pel_Edt->isVisibleTo(f.main->Contracts->Panel1));
    // With today pinned at 2024-03-15, the date range ends today and starts 30 days earlier: 15
    // days back to 02-29, then 15 more to 02-14.
    QCOMPARE(f.main->Contracts->DT_Date1->date(), QDate(2024, 2, 14));
    QCOMPARE(f.main->Contracts->DT_Date2->date(), QDate(2024, 3, 15));
    f.chooseField(QStringLiteral("合同是否归档"));
    QVERIFY(f.main->Contracts->Pel_sfgd->isVisibleTo(f.main->Contracts->Panel1));
    QCOMPARE(f.main->Contracts->Cmbsfgd->currentText(), QStringLiteral("已归档"));
    f.chooseField(QStringLiteral("合同金额"));
    QVERIFY(f.main->Contracts->Pel_Number->isVisibleTo(f.main->Contracts->Panel1));
    // Typing filters keys. The letters are dropped, and the digits and point join the box's
    // existing "0": "0" then "1", ".", "5" gives "01.5".
    QTest::keyClicks(f.main->Contracts->Edttj_value, QStringLiteral("x1y.5z"));
    QCOMPARE(f.main->Contracts->Edttj_value->text(), QStringLiteral("01.5"));
}

void TestMainWindow::refreshShowsEverything()
{
    MainFixture f;
    f.env.exec(QStringLiteral("insert into pactinfo (htbh, htje) values ('HT-1', 1), ('HT-2', 2)"));
    f.chooseField(QStringLiteral("合同金额"));
    f.main->Contracts->Cmbtj->setCurrentText(QStringLiteral(">"));
    f.main->Contracts->Edttj_value->setText(QStringLiteral("1"));
    // "> 1" over amounts 1 and 2 lists HT-2 alone.
    f.main->Contracts->BtnSearchClick();
    QCOMPARE(f.listed(), QStringList{"HT-2"});
    // Refresh lists everything and also resets the search bar to its first field and the text
    // panel.
    f.trigger(QStringLiteral("pop_Refresh"));
    QCOMPARE(f.listed(), (QStringList{"HT-1", "HT-2"}));
    QVERIFY(f.main->Contracts->Pel_Edt->isVisibleTo(f.main->Contracts->Panel1));
    QVERIFY(!f.main->Contracts->Pel_Number->isVisibleTo(f.main->Contracts->Panel1));
    QCOMPARE(f.main->Contracts->Cmbfield->currentIndex(), 0);
    f.main->Contracts->BtnAll->click();
    QCOMPARE(f.listed().size(), 2);
}

void TestMainWindow::commandsOnEmptyList()
{
    MainFixture f;
    // On an empty list, modify and delete each say there is nothing to act on. The batch commands
    // ask for a selection instead.
    f.trigger(QStringLiteral("Menu_htgl_modify"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有要修改的合同数据！"));
    f.trigger(QStringLiteral("Menu_htgl_delete"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有要删除的合同数据！"));
    f.trigger(QStringLiteral("Menu_htgl_edithtfl"));
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("请在表格内用Shift或Ctrl键并配合鼠标左键选择要批量修改的合同！"));
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提醒"));
    f.trigger(QStringLiteral("Menu_htgl_editzrbm"));
    // Batch change of the other field also answers with one box, bringing the total to 4.
    QCOMPARE(f.env.script.boxes.size(), 4);
}

void TestMainWindow::deleteRemovesContractWithItsRecords()
{
    MainFixture f;
    f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-1'), ('HT-2')"));
    // Both contracts have a row in each of the five record tables, so the test can tell what
    // deletion removes from what it keeps.
    for (const char *table : {"sfkjl", "htzxqk", "htbgqk", "htwyqk", "htspqk"})
        f.env.exec(
            QStringLiteral("insert into %1 (htbh) values ('HT-1'), ('HT-2')").arg(QLatin1String(table)));
    f.main->Contracts->pop_RefreshClick();
    QCOMPARE(f.main->Contracts->DBGridEh1->model()->rowCount(), 2);
    // The first row, HT-1, is current after the refresh. The confirmation names it and offers
    // Yes/No, and the unanswered box goes through.
    f.trigger(QStringLiteral("Menu_htgl_delete"));
    QCOMPARE(f.env.script.lastBox().buttons, ui::Buttons::YesNo);
    QVERIFY(f.env.script.lastBox().text.contains(QStringLiteral("HT-1")));
    QCOMPARE(f.listed(), QStringList{"HT-2"});
    QCOMPARE(f.main->Contracts->DBGridEh1->model()->rowCount(), 1);
    // group_concat over the one remaining row gives just "HT-2" in pactinfo and in each record
    // table.
    QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(htbh) from pactinfo")), QStringLiteral("HT-2"));
    for (const char *table : {"sfkjl", "htzxqk", "htbgqk", "htwyqk", "htspqk"})
        QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(htbh) from %1").arg(QLatin1String(table))),
                 QStringLiteral("HT-2"));
    // No transaction may remain open after the delete, whether it commits or rolls back.
    QVERIFY(!DM->FDCon1->inTransaction());
}

void TestMainWindow::deleteCanBeDeclined()
{
    MainFixture f;
    f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-1')"));
    f.env.exec(QStringLiteral("insert into sfkjl (htbh) values ('HT-1')"));
    f.main->Contracts->pop_RefreshClick();
    // The queued No is the answer the confirmation box takes, so the contract and its record stay.
    f.env.script.answers.enqueue(ui::Answer::No);
    f.trigger(QStringLiteral("pop_DeleteHt"));
    QCOMPARE(f.listed(), QStringList{"HT-1"});
    QCOMPARE(f.env.scalar(QStringLiteral("select count(*) from sfkjl")), QStringLiteral("1"));
}

void TestMainWindow::titleClickSortsLoadedRows()
{
    MainFixture f;
    // Amounts 20, 100 and 3 sort differently as numbers (3, 20, 100) and as text (100, 20, 3), so
    // the order shows which comparison is used.
    f.env.exec(
        QStringLiteral("insert into pactinfo (htbh, htje) values ('HT-1', 20), ('HT-2', 100), ('HT-3', 3)"));
    f.main->Contracts->pop_RefreshClick();
    QHeaderView *header = f.main->Contracts->DBGridEh1->view()->horizontalHeader();
    // Emitting the header signal stands in for a click on column 4. The first click sorts the
    // loaded rows ascending and marks the title with ▲; the second reverses them and marks it ▼.
    emit header->sectionClicked(4);
    QCOMPARE(f.listed(), (QStringList{"HT-3", "HT-1", "HT-2"}));
    QVERIFY(f.main->Contracts->DBGridEh1->model()
                ->headerData(4, Qt::Horizontal)
                .toString()
                .endsWith(QStringLiteral("▲")));
    emit header->sectionClicked(4);
    QCOMPARE(f.listed(), (QStringList{"HT-2", "HT-1", "HT-3"}));
    QVERIFY(f.main->Contracts->DBGridEh1->model()
                ->headerData(4, Qt::Horizontal)
                .toString()
                .endsWith(QStringLiteral("▼")));
}

// QTEST_MAIN provides main, creates the application and runs every slot. The moc include is needed
// because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
