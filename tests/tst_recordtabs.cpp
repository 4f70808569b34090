// The record tabs of the current contract and the grid export to workbooks.

#include "testenv.h"

#include "gridcells.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/htgl_add.h"
#include "core/lzdata.h"
#include "frames/reportprint.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/workbook/workbook.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

namespace {

// Sets up one test's world: it opens the data module, inserts two contracts, three payment records
// (two for HT-1, one for HT-2) and one execution record for HT-2, and only then opens the main
// window, so the window starts out seeing those rows. Each test builds its own fixture on the
// stack. The destructor closes the window when the test returns, even when a check fails early.
struct TabsFixture {
    TestEnv env;
    TfrmMain *main = nullptr;

    TabsFixture()
    {
        env.openDataModule();
        env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje, htsfgd) values "
                                "('HT-1', '一号合同', 100, 1), ('HT-2', '二号合同', 250.5, 0)"));
        // For HT-1, fpje sums to 10 + 20 = 30 and sjje sums to 9.5 + 20 = 29.5. HT-2 has a single
        // payment SF-3.
        env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh, fpje, sjje) values ('HT-1', 'SF-1', 10, 9.5), "
                                "('HT-1', 'SF-2', 20, 20), ('HT-2', 'SF-3', 1, 1)"));
        env.exec(QStringLiteral("insert into htzxqk (htbh, rq, htzxqksm) values ('HT-2', '2024-01-02', '开始执行')"));
        main = openMainWindow();
    }
    ~TabsFixture() { closeMainWindow(); }
    // Finds a push button by object name anywhere under the main window and clicks it. An unknown
    // name fails the check, with that name as the message.
    void click(const QString &name)
    {
        auto *button = main->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
    // Places a file name inside the environment's directory. The name may include subfolders that
    // do not exist, which the export-failure test relies on.
    QString exportPath(const QString &name) { return QDir(env.dir()).filePath(name); }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// with the same name minus that suffix.
class TestRecordTabs : public QObject {
    Q_OBJECT
private slots:
    void visibleTabFollowsCurrentContract();
    void emptyListClosesTabsAndRefusesAdd();
    void tabCommandsCheckTheirRights_data();
    void tabCommandsCheckTheirRights();
    void deletePaymentAsksWithItsNumber();
    void reloadForTheSameContractKeepsTheRecord();
    void exportOnlyFromActiveTab();
    void exportWritesVisibleColumnsInSortedOrder();
    void exportNobodyCanOpenIsSaid();
    void exportCancelledOrEmpty();
    void contractExportUsesStoredCaptionsInSelectOrder();
    void exportFailureKeepsGridOnItsRow();
    void recordsComeInTheOrderEntered_data();
    void recordsComeInTheOrderEntered();
    void receiptFootersInAnyOrder();
    void gridsDrawEachCellWholeOrMarked_data();
    void gridsDrawEachCellWholeOrMarked();
};

// At the start HT-1 is current and the payment tab (index 0) is shown. Only the shown tab's query
// follows the contract. Moving to HT-2 reloads payments to its one record, while the hidden
// execution query stays closed. Showing tab 1 loads HT-2's single execution record. Going back to
// HT-1 then reloads execution (0 records), and payments keep HT-2's one record.
void TestRecordTabs::visibleTabFollowsCurrentContract()
{
    TabsFixture f;
    Query *payments = DM->Fdqy_sfkjl;
    QCOMPARE(f.main->PageControl1->currentIndex(), 0);
    QVERIFY(payments->active());
    QCOMPARE(payments->recordCount(), 2);
    // The footer of grid column 3 holds 30.00, which is 10 + 20 from HT-1's fpje values. Column
    // 0's footer holds the caption.
    QCOMPARE(f.main->PageControl1->RecordGrids[0]->footerText(3), QStringLiteral("30.00"));
    QCOMPARE(f.main->PageControl1->RecordGrids[0]->footerText(0), QStringLiteral("合计："));
    QVERIFY(!DM->Fdqy_zxqk->active()); // hidden tabs are left alone
    DM->FDQuery1->next();
    QCOMPARE(payments->recordCount(), 1);
    QVERIFY(!DM->Fdqy_zxqk->active());
    f.main->PageControl1->setCurrentIndex(1);
    QCOMPARE(DM->Fdqy_zxqk->recordCount(), 1);
    QCOMPARE(DM->Fdqy_zxqk->field(QStringLiteral("htzxqksm")).asString(), QStringLiteral("开始执行"));
    DM->FDQuery1->first();
    QCOMPARE(DM->Fdqy_zxqk->recordCount(), 0);
    QCOMPARE(payments->recordCount(), 1); // keeps what it held while hidden
}

// Deleting every contract and refreshing closes the payment query. Then, on each of the five tabs
// in turn, Add and Delete must each refuse with a message box. names[tab] builds the button name,
// and refusals[tab] is the expected Add text for the same tab.
void TestRecordTabs::emptyListClosesTabsAndRefusesAdd()
{
    TabsFixture f;
    f.env.exec(QStringLiteral("delete from pactinfo"));
    f.main->Contracts->pop_RefreshClick();
    QVERIFY(!DM->Fdqy_sfkjl->active());
    const QStringList refusals = {"表格内没有要添加收付款记录的合同！", "表格内没有要添加执行情况的合同！",
                                  "表格内没有要准备变更的合同！", "表格内没有要准备违约登记的合同！",
                                  "表格内没有要准备索赔登记的合同！"};
    const QStringList names = {"sfkjl", "zxqk", "htbg", "htwy", "htsp"};
    for (int tab = 0; tab < 5; ++tab) {
        f.main->PageControl1->setCurrentIndex(tab);
        f.click(QStringLiteral("TBtn%1_Add").arg(names[tab]));
        QCOMPARE(f.env.script.lastBox().text, refusals[tab]);
        f.click(QStringLiteral("TBtn%1_Delete").arg(names[tab]));
        // Each tab's delete refusal differs after a shared prefix, so only that prefix is
        // compared.
        QVERIFY(f.env.script.lastBox().text.startsWith(QStringLiteral("表格内没有要删除的")));
    }
}

// Produces 15 rows: 5 tabs times add, edit and delete. For example, tab "zxqk" with action "edit"
// gives button TBtnzxqk_Edit and right column htgl_zxqk_edit in the operator table.
void TestRecordTabs::tabCommandsCheckTheirRights_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("right");
    for (const char *tab : {"sfkjl", "zxqk", "htbg", "htwy", "htsp"})
        for (const char *action : {"add", "edit", "delete"}) {
            // The nested conditional maps the lower-case action to the capitalised suffix used in
            // button names.
            const QString button = QStringLiteral("TBtn%1_%2")
                                       .arg(QLatin1String(tab), QLatin1String(action) == QLatin1String("add") ? "Add"
                                                                : QLatin1String(action) == QLatin1String("edit")
                                                                    ? "Edit"
                                                                    : "Delete");
            QTest::newRow(qPrintable(button)) << button << QStringLiteral("htgl_%1_%2").arg(tab, action);
        }
}

// Clears one right for every operator, then clicks the matching button. The refusal must be the
// only message box. The payment query still holding HT-1's two rows shows the command did nothing
// to it.
void TestRecordTabs::tabCommandsCheckTheirRights()
{
    QFETCH(QString, button);
    QFETCH(QString, right);
    TabsFixture f;
    f.env.exec(QStringLiteral("update operator set %1=0").arg(right));
    f.click(button);
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("对不起，您没有这个权限！"));
    QCOMPARE(DM->Fdqy_sfkjl->recordCount(), 2);
}

// The first click is answered No. Its prompt names SF-1, HT-1's first record, and all three rows
// remain. The second click, with no answer queued, goes ahead and removes SF-1, leaving one row in
// the grid.
void TestRecordTabs::deletePaymentAsksWithItsNumber()
{
    TabsFixture f;
    f.env.script.answers.enqueue(ui::Answer::No);
    f.click(QStringLiteral("TBtnsfkjl_Delete"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("确实要删除该收付款记录(收付编号：SF-1)吗？"));
    QCOMPARE(f.env.scalar(QStringLiteral("select count(*) from sfkjl")), QStringLiteral("3"));
    f.click(QStringLiteral("TBtnsfkjl_Delete"));
    QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(sfbh) from sfkjl")), QStringLiteral("SF-2,SF-3"));
    QCOMPARE(f.main->PageControl1->RecordGrids[0]->model()->rowCount(), 1);
}

// While the current contract stays the same, a refresh, a new sort order or saving the contract
// under a new number all keep the payment tab on its record. Moving to another contract starts at
// that contract's first record.
void TestRecordTabs::reloadForTheSameContractKeepsTheRecord()
{
    TabsFixture f;
    // Gives every contract values in these columns before the contract form is opened and saved
    // below.
    f.env.exec(QStringLiteral("update pactinfo set sfklx='收款', htjf='甲方', htyf='乙方', htzt='执行中'"));
    Query *payments = DM->Fdqy_sfkjl;
    DataGrid *grid = f.main->PageControl1->RecordGrids[0];
    // Checks that the query's record and the grid's current row agree, not just the field value.
    auto standsOn = [&](const QString &number) {
        QCOMPARE(payments->field(QStringLiteral("sfbh")).asString(), number);
        QCOMPARE(grid->view()->currentIndex().row(), payments->recNo());
    };
    // Under the default order this is SF-2, HT-1's second record.
    payments->last();
    f.main->Contracts->pop_RefreshClick();
    standsOn(QStringLiteral("SF-2"));
    // Sorting by htje descending puts HT-2 (250.5) ahead of HT-1 (100), and HT-1 stays current.
    DM->FDQuery1->setIndexFieldNames(QStringLiteral("htje:D"));
    QCOMPARE(DM->FDQuery1->field(QStringLiteral("htbh")).asString(), QStringLiteral("HT-1"));
    standsOn(QStringLiteral("SF-2"));

    // Saved in the contract form under a new number: the records follow it, the tab keeps its row.
    bool saved = false;
    whenModal([&](QWidget *w) {
        // The guard closes the form even when QVERIFY returns from the callback early, so the
        // modal loop does not hang.
        const auto closer = qScopeGuard([w] { w->close(); });
        auto *form = qobject_cast<Tfrmhtgl_add *>(w);
        QVERIFY(form);
        form->Edthtbh->setText(QStringLiteral("HT-9"));
        form->BtnSave->click();
        // saved is set only when the last message after saving ends with the success text.
        saved = f.env.script.lastBox().text.endsWith(QStringLiteral("信息修改成功！"));
    });
    f.main->Command(QStringLiteral("Menu_htgl_modify"))->trigger();
    QVERIFY(saved);
    QCOMPARE(DM->FDQuery1->field(QStringLiteral("htbh")).asString(), QStringLiteral("HT-9"));
    standsOn(QStringLiteral("SF-2"));
    f.env.script.answers.enqueue(ui::Answer::No);
    f.click(QStringLiteral("TBtnsfkjl_Delete"));
    // The delete prompt still names SF-2, so the tab kept its record after HT-1 became HT-9.
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("确实要删除该收付款记录(收付编号：SF-2)吗？"));

    // Another contract starts at its first record, and so does the way back.
    DM->FDQuery1->first();
    // Under the htje descending order, first() is HT-2, and its only payment is SF-3.
    QCOMPARE(DM->FDQuery1->field(QStringLiteral("htbh")).asString(), QStringLiteral("HT-2"));
    standsOn(QStringLiteral("SF-3"));
    // next() moves to HT-9 (formerly HT-1), which starts at SF-1 rather than the SF-2 it stood on
    // before.
    DM->FDQuery1->next();
    standsOn(QStringLiteral("SF-1"));
}

// With tab 0 shown, the execution tab's export button does nothing, and no box appears. With tab 1
// shown, HT-1 has no execution records, so the export refuses.
void TestRecordTabs::exportOnlyFromActiveTab()
{
    TabsFixture f;
    f.main->PageControl1->setCurrentIndex(0);
    f.click(QStringLiteral("TBtnzxqk_Export"));
    QVERIFY(f.env.script.boxes.isEmpty());
    f.main->PageControl1->setCurrentIndex(1);
    f.click(QStringLiteral("TBtnzxqk_Export"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("表格内没有要导出的合同执行情况记录！"));
}

void TestRecordTabs::exportWritesVisibleColumnsInSortedOrder()
{
    TabsFixture f;
    DataGrid *grid = f.main->PageControl1->RecordGrids[0];
    grid->setColumnHidden(2, true); // 结算方式
    grid->view()->horizontalHeader()->moveSection(4, 0);
    // Sorted by sjje descending, the rows are SF-2 (20) and then SF-1 (9.5). last() stands on
    // SF-1, which is recNo 1.
    DM->Fdqy_sfkjl->setIndexFieldNames(QStringLiteral("sjje:D"));
    DM->Fdqy_sfkjl->last();
    const QString path = f.exportPath(QStringLiteral("收付款.xlsx"));
    f.env.script.paths.enqueue(path);
    // The first Yes confirms the export and the second agrees to open the finished file.
    f.env.script.answers << ui::Answer::Yes << ui::Answer::Yes;
    f.click(QStringLiteral("TBtnsfkjl_Export"));
    QCOMPARE(f.env.script.boxes[0].text, QStringLiteral("确实要导出收付款数据到EXCEL文件吗？"));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据导出成功！现在要打开查看吗？"));
    QCOMPARE(f.env.script.opened, QStringList{path});
    QCOMPARE(f.env.script.filters, QStringList{QStringLiteral("Excel 文件 (*.xlsx)")});
    QCOMPARE(DM->Fdqy_sfkjl->recNo(), 1); // the row it stood on

    const wb::Sheet sheet = wb::Sheet::read(path);
    // Indices are zero-based: 10 columns, and a caption row plus HT-1's two records.
    QCOMPARE(sheet.lastColumn(), 9);
    QCOMPARE(sheet.lastRow(), 2);
    QCOMPARE(sheet.text(0, 0), QStringLiteral("合同编号"));
    QCOMPARE(sheet.text(0, 2), QStringLiteral("发票金额")); // select-list order, not display order
    QCOMPARE(sheet.text(0, 3), QStringLiteral("实际金额"));
    QCOMPARE(sheet.text(1, 1), QStringLiteral("SF-2")); // sorted by 实际金额 descending
    QCOMPARE(sheet.text(1, 3), QStringLiteral("20"));
    QCOMPARE(sheet.text(2, 3), QStringLiteral("9.5"));
    QCOMPARE(sheet.text(2, 9), QString());

    // The same workbook as Debian's openpyxl reads it: bold captions, thin borders on every
    // cell of the table, numbers as numbers, widths of the grid columns plus 20 pixels.
    const auto python = readWithOpenpyxl(path);
    // Only the openpyxl half is skipped. The checks read through wb::Sheet above have already run.
    if (!python)
        QSKIP("/usr/bin/python3 has no openpyxl");
    int bordered = 0;
    for (const QJsonValue &value : (*python)["cells"].toArray()) {
        const QJsonObject cell = value.toObject();
        const int row = cell["row"].toInt(), column = cell["column"].toInt();
        QCOMPARE(cell["bold"].toBool(), row == 0);
        // A comparison of true adds 1, so this counts the cells carrying four thin borders.
        bordered += cell["borders"].toArray() ==
                    QJsonArray{QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin")};
        if (row == 0 && column == 2)
            QCOMPARE(cell["value"].toString(), QStringLiteral("发票金额"));
        if (row == 2 && column == 3)
            QCOMPARE(cell["value"].toDouble(), 9.5);
    }
    // 3 rows times 10 columns, so every cell of the table must be counted.
    QCOMPARE(bordered, 3 * 10);
    // 发票金额 is 76 pixels wide in the grid; 96 pixels are about 13 of Excel's character widths.
    const double width = (*python)["widths"].toObject()["2"].toDouble();
    QVERIFY2(width > 12 && width < 15, qPrintable(QString::number(width)));
}

// When the shell cannot open the file, the attempt is still recorded. A third box, after the
// confirmation and the open question, is a warning that names the path with native separators, and
// the file stays on disk.
void TestRecordTabs::exportNobodyCanOpenIsSaid()
{
    TabsFixture f;
    f.env.script.shellOpens = false;
    const QString path = f.exportPath(QStringLiteral("收付款.xlsx"));
    f.env.script.paths.enqueue(path);
    f.env.script.answers << ui::Answer::Yes << ui::Answer::Yes;
    f.click(QStringLiteral("TBtnsfkjl_Export"));
    QCOMPARE(f.env.script.opened, QStringList{path});
    QCOMPARE(f.env.script.boxes.size(), 3);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有找到可以打开该文件的程序，文件已保存在：\n") +
                                              QDir::toNativeSeparators(path));
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Warning);
    QVERIFY(QFileInfo::exists(path));
}

// With no path queued, the save dialog counts as cancelled. The confirmation is then the only box,
// and nothing is written under the Excel folder. The second click is answered No and adds just its
// own confirmation.
void TestRecordTabs::exportCancelledOrEmpty()
{
    TabsFixture f;
    f.click(QStringLiteral("TBtnsfkjl_Export")); // no path: the dialog was cancelled
    QCOMPARE(f.env.script.boxes.size(), 1);
    QVERIFY(QDir(f.env.dir() + QStringLiteral("/Excel")).entryList(QDir::Files).isEmpty());
    f.env.script.answers.enqueue(ui::Answer::No);
    f.click(QStringLiteral("TBtnsfkjl_Export"));
    QCOMPARE(f.env.script.boxes.size(), 2);
}

// The contract list export uses captions from fieldshow (htbh renamed), only the shown fields, and
// select order even after a column is dragged to the front. Without htprint_export, the menu
// command is refused.
void TestRecordTabs::contractExportUsesStoredCaptionsInSelectOrder()
{
    TabsFixture f;
    f.env.exec(QStringLiteral("update fieldshow set f_name='编号' where field_name='htbh'"));
    f.env.exec(QStringLiteral("update fieldshow set is_show=0 where field_name<>'htbh' and field_name<>'htje' "
                              "and field_name<>'htmc'"));
    f.main->Contracts->LoadGirdView();
    f.main->Contracts->DBGridEh1->view()->horizontalHeader()->moveSection(4, 0);
    f.env.exec(QStringLiteral("update operator set htprint_export=0"));
    f.main->Command(QStringLiteral("Menu_Print_HtInfoExport"))->trigger();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("对不起，您没有这个权限！"));
    f.env.exec(QStringLiteral("update operator set htprint_export=1"));

    // A path given without an extension is saved with .xlsx appended.
    const QString path = f.exportPath(QStringLiteral("合同"));
    f.env.script.paths.enqueue(path);
    // Yes confirms the export and No declines to open the file, so nothing is opened.
    f.env.script.answers << ui::Answer::Yes << ui::Answer::No;
    f.main->findChild<QAction *>(QStringLiteral("pop_ExportToExcel"))->trigger();
    QCOMPARE(f.env.script.boxes.last().text, QStringLiteral("数据导出成功！现在要打开查看吗？"));
    QVERIFY(f.env.script.opened.isEmpty());
    const wb::Sheet sheet = wb::Sheet::read(path + QStringLiteral(".xlsx"));
    QCOMPARE(sheet.lastColumn(), 2);
    QCOMPARE(sheet.text(0, 0), QStringLiteral("编号"));
    QCOMPARE(sheet.text(0, 1), QStringLiteral("合同名称"));
    QCOMPARE(sheet.text(0, 2), QStringLiteral("合同金额"));
    QCOMPARE(sheet.text(2, 2), QStringLiteral("250.5"));
}

void TestRecordTabs::exportFailureKeepsGridOnItsRow()
{
    TabsFixture f;
    DM->Fdqy_sfkjl->last();
    f.env.script.paths.enqueue(f.exportPath(QStringLiteral("no/such/folder/x.xlsx")));
    f.click(QStringLiteral("TBtnsfkjl_Export"));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QCOMPARE(DM->Fdqy_sfkjl->recNo(), 1);
    QCOMPARE(f.main->PageControl1->RecordGrids[0]->view()->currentIndex().row(), 1);
}

// Three records of HT-1 entered as 甲, 乙, 丙, with an index that walks them the other way
// (their numbers, or for receipts their amounts 3, 2, 1): the tab, the contract's own print and
// 当前合同详单 list them as they were entered.
void TestRecordTabs::recordsComeInTheOrderEntered_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("mark");    // the column that names a record
    QTest::addColumn<QString>("indexed"); // the column the index walks after htbh
    QTest::addColumn<QString>("prefix");
    // clang-format off
    QTest::newRow("receipts") << 0 << "sfkjl" << "sfbh" << "sjje" << "收";
    QTest::newRow("execution") << 1 << "htzxqk" << "htzxqksm" << "htzxqksm" << "执";
    QTest::newRow("changes") << 2 << "htbgqk" << "bgbh" << "bgbh" << "变";
    QTest::newRow("breaches") << 3 << "htwyqk" << "wybh" << "wybh" << "违";
    QTest::newRow("claims") << 4 << "htspqk" << "spbh" << "spbh" << "索";
    // clang-format on
}

void TestRecordTabs::recordsComeInTheOrderEntered()
{
    QFETCH(int, tab);
    QFETCH(QString, table);
    QFETCH(QString, mark);
    QFETCH(QString, indexed);
    QFETCH(QString, prefix);
    TabsFixture f;
    // Copies the shipped .rmf reports into the environment's report folder before anything is
    // printed.
    QDir().mkpath(f.env.dir() + QStringLiteral("/report"));
    const QDir shipped(QStringLiteral(TESTS_SOURCE_DIR "/../dist/report"));
    for (const QString &file : shipped.entryList({QStringLiteral("*.rmf")}))
        QFile::copy(shipped.filePath(file), f.env.dir() + QStringLiteral("/report/") + file);
    // The index of the contract number alone would keep the engine walking in entry order.
    f.env.exec(QStringLiteral("drop index if exists %1_htbh").arg(table));
    f.env.exec(QStringLiteral("create index if not exists walk_%1 on %1 (htbh, %2)").arg(table, indexed));
    const QStringList names = {prefix + QStringLiteral("甲号"), prefix + QStringLiteral("乙号"),
                               prefix + QStringLiteral("丙号")};
    // When the indexed column is the mark itself, only the name is inserted. Otherwise the amount
    // is 3 - i, giving 3, 2, 1 for 甲, 乙, 丙.
    for (int i = 0; i < names.size(); ++i)
        f.env.exec(
            indexed == mark
                ? QStringLiteral("insert into %1 (htbh, %2) values ('HT-1', '%3')").arg(table, mark, names[i])
                : QStringLiteral("insert into %1 (htbh, %2, %3) values ('HT-1', '%4', %5)")
                      .arg(table, mark, indexed, names[i])
                      .arg(3 - i));
    // The refresh makes the new rows visible, with HT-1 current.
    f.main->Contracts->pop_RefreshClick();
    QCOMPARE(DM->FDQuery1->field(QStringLiteral("htbh")).asString(), QStringLiteral("HT-1"));
    f.main->PageControl1->setCurrentIndex(tab);
    DataSet *rows = f.main->PageControl1->RecordGrids[tab]->dataSet();
    QStringList listed;
    // Only the three new names are collected, so rows from the fixture, such as SF-1 and SF-2 on
    // the receipt tab, do not disturb the comparison.
    for (int row = 0; row < rows->recordCount(); ++row)
        if (const QString name = rows->cellText(row, rows->fieldIndex(mark)); names.contains(name))
            listed << name;
    QCOMPARE(listed, names);

    // The contract's print of these records, then 当前合同详单.
    for (int item : {tab + 1, 0}) {
        const QString pdf = printToPdf(f.env, f.env.dir() + QStringLiteral("/records.pdf"),
                                       [&] { f.main->Prints->print(item); });
        // Whitespace is removed so a name split across lines in the PDF still matches. Each name
        // must be found, and in ascending positions.
        const QString text = pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s+")));
        QList<qsizetype> at;
        for (const QString &name : names)
            at << text.indexOf(name);
        QVERIFY2(at[0] >= 0 && at[0] < at[1] && at[1] < at[2], qPrintable(QString::number(item) + text));
    }
}

// Ten receipts of HT-1 at the largest amount the program takes, nine at its negative and one
// of 0.10: a running sum passes 2^63 ten-thousandths in one order only. The footers give the
// exact total in every order.
void TestRecordTabs::receiptFootersInAnyOrder()
{
    TabsFixture f;
    f.env.exec(QStringLiteral("delete from sfkjl"));
    // Rows 0 to 9 get 99999999999999.9, rows 10 to 18 get its negative, and row 19 gets 0.1. The
    // total is 99999999999999.9 + 0.1 = 100000000000000.0.
    for (int i = 0; i < 20; ++i)
        f.env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh, fpje, sjje) values ('HT-1', 'SF-%1', %2, %2)")
                       .arg(i)
                       .arg(i < 10 ? "99999999999999.9" : i < 19 ? "-99999999999999.9" : "0.1"));
    f.main->Contracts->pop_RefreshClick();
    DataGrid *grid = f.main->PageControl1->RecordGrids[0];
    // The footers are checked with no index, ascending and descending. fpje and sjje hold equal
    // values, so columns 3 and 4 must both show the same total.
    for (const QString &order : {QString(), QStringLiteral("sjje"), QStringLiteral("sjje:D")}) {
        DM->Fdqy_sfkjl->setIndexFieldNames(order);
        QCOMPARE(grid->footerText(3), QStringLiteral("100000000000000.00"));
        QCOMPARE(grid->footerText(4), QStringLiteral("100000000000000.00"));
    }
}

// Each row names a tab, one record inserted for contract 2024-0001 with long numbers, negative
// amounts or figure-like texts, and the grid columns to narrow afterwards.
void TestRecordTabs::gridsDrawEachCellWholeOrMarked_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("record");     // inserted for the first contract
    QTest::addColumn<QList<int>>("columns"); // narrowed from their fitted widths
    QTest::newRow("收付款记录")
        << 0
        << "insert into sfkjl (htbh, sfbh, fpje, sjje, sfrq) values "
           "('2024-0001', '2024-0001-01', -99999999966.5, 99999999999999.9, '2024-02-29')"
        << QList<int>{0, 1, 3, 4, 5};
    QTest::newRow("执行情况")
        << 1 << "insert into htzxqk (htbh, rq, zxjd) values ('2024-0001', '2024-02-29', '2024-0001')"
        << QList<int>{0, 2};
    QTest::newRow("合同变更")
        << 2
        << "insert into htbgqk (htbh, bgbh, bgq, bgh, sqrq) values "
           "('2024-0001', '20240001', '6222021234567890123', '010-12345678', '2024-02-29')"
        << QList<int>{1, 3, 4, 5};
    QTest::newRow("合同违约") << 3
                              << "insert into htwyqk (htbh, wybh, wyje, wyksrq) values "
                                 "('2024-0001', '2024-0001-9', -9999999996.25, '2024-02-29')"
                              << QList<int>{1, 4, 8};
    QTest::newRow("合同索赔") << 4
                              << "insert into htspqk (htbh, spbh, spje, sprq) values "
                                 "('2024-0001', '2024-0001-9', 99999999999999.9, '2024-02-29')"
                              << QList<int>{1, 2, 6};
}

// The contract list and each record tab draw every cell whole, a figure as "###" with its tool
// tip, a text shortened with its tool tip: record numbers, accounts and telephone numbers that
// look like figures among them, at the grid's own widths and as a column narrows pixel by pixel.
void TestRecordTabs::gridsDrawEachCellWholeOrMarked()
{
    QFETCH(int, tab);
    QFETCH(QString, record);
    QFETCH(QList<int>, columns);
    TabsFixture f;
    // The contract list also gets a figure-like number, a large negative amount and a date, so its
    // cells are tested alongside the tab's.
    f.env.exec(QStringLiteral("update pactinfo set htbh='2024-0001', htje=-99999999966.5, "
                              "htqdrq='2024-02-29' where htbh='HT-1'"));
    f.env.exec(record);
    f.main->Contracts->pop_RefreshClick();
    f.main->PageControl1->setCurrentIndex(tab);
    // Each grid must have at least one row, so the painting check has cells to inspect. Any faults
    // are joined into the failure message.
    for (DataGrid *grid : {f.main->Contracts->DBGridEh1, f.main->PageControl1->RecordGrids[tab]}) {
        QVERIFY(grid->model()->rowCount() > 0);
        QStringList faults = paintedCellFaults(grid);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
    // Only the listed columns of the tab's grid are narrowed.
    const QStringList faults = narrowedCellFaults(f.main->PageControl1->RecordGrids[tab], columns);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestRecordTabs)
#include "tst_recordtabs.moc"
