// Saving while another program reads the file: the commit is refused ("database is locked").
// For every write path the error reaches the window, the file and the grids still agree
// with each other and with what was there before, and saving again once the reader has gone
// does the whole job.

#include "testenv.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "app/recordtabs.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

namespace
{

// The day pinned into the script environment; every date the fixture seeds lies before it.
const QDate Today(2024, 3, 15);

// Each table as "htbh:number:value" per row, in the order of entry; amounts as numbers. The
// record tables follow the order of the main window's record tabs.
const QList<QPair<QString, QStringList>> Shapes = {
    {"pactinfo", {"htbh", "htmc"}},       {"sfkjl", {"htbh", "sfbh", "sjje"}},
    {"htzxqk", {"htbh", "htzxqksm"}},     {"htbgqk", {"htbh", "bgbh", "bgh"}},
    {"htwyqk", {"htbh", "wybh", "wyje"}}, {"htspqk", {"htbh", "spbh", "spje"}}};

// Columns that file() passes through printf('%g', …), so an amount stored as 30.0 reads as 30 and
// matches expected lines such as "HT-1:SF-1:30".
const QStringList Amounts = {"sjje", "wyje", "spje"};

// Linear search of Shapes by table name; a table not in Shapes gives an empty list.
QStringList columnsOf(const QString &table)
{
    for (const auto &[name, columns] : Shapes)
        if (name == table)
            return columns;
    return {};
}

// Owns the test environment and the main window. The tables are seeded first, and only then is the
// window created, signed in and shown, so its first load already holds the two contracts and
// HT-1's five records. The destructor deletes the window and clears the global frmMain that the
// constructor set.
struct Fixture {
    TestEnv env;
    TfrmMain *main = nullptr;

    Fixture()
    {
        // Opened before the inserts below, all of which run through env.
        env.openDataModule();
        env.script.pinnedToday = Today;
        env.exec("insert into pactinfo (htbh, htmc, sfklx, htjf, htyf, htzt, htje, money_type, zrr, htsfgd) "
                 "values "
                 "('HT-1', '一号合同', '收款', '本公司', '乙公司', '执行中', 100, '人民币', '张三', 0), "
                 "('HT-2', '二号合同', '付款', '本公司', '丙公司', '执行中', 50, '人民币', '张三', 0)");
        env.exec("insert into sfkjl (htbh, sfbh, fpje, sjje, jsfs, sfrq, lrr, lrrq) values "
                 "('HT-1', 'SF-1', 30, 30, '转账', '2024-01-02', '甲', '2024-01-02')");
        env.exec("insert into htzxqk (htbh, rq, htzxqksm, zxjd, zrr, lrr, lrrq) values "
                 "('HT-1', '2024-01-05', '开工', '10%', '张三', '甲', '2024-01-05')");
        env.exec(
            "insert into htbgqk (htbh, bgbh, bgxm, bgq, bgh, sqrq, bgrq, lrr, lrrq) values "
            "('HT-1', 'BG-1', '合同名称', '旧名', '中间名', '2024-01-02', '2024-01-03', '甲', '2024-01-05')");
        env.exec("insert into htwyqk (htbh, wybh, wyyy, wyje, wyksrq, wyjsrq, lrr, lrrq) values "
                 "('HT-1', 'WY-1', '延期', 5, '2024-01-01', '2024-01-31', '甲', '2024-02-01')");
        env.exec("insert into htspqk (htbh, spbh, sprq, spyy, spje, lrr, lrrq) values "
                 "('HT-1', 'SP-1', '2024-02-10', '损失', 8, '甲', '2024-02-10')");
        env.exec("insert into htztset (htzt) values ('执行中')");
        env.exec("insert into jsfsset (jsfs) values ('转账')");
        env.exec("insert into zrrset (zrr, pyjm) values ('张三', 'ZS')");
        // Zeroing the five *_Add flags lets the saved rows carry the numbers the cases type, such
        // as HT-3, SF-9 and BG-9, which the expected lines name.
        env.exec("update baseset set HTID_Add=0, SFKID_Add=0, HtwyID_Add=0, HtspID_Add=0, HtbgID_Add=0");
        // The window is also stored in the global, so code that reaches it through frmMain finds
        // this one; the destructor resets the global to null.
        frmMain = main = new TfrmMain;
        main->resize(1200, 800);
        // Registered before FormShow so the answer is already in place for a sign-in asked for
        // while the window shows.
        signInWhenAsked("946");
        main->FormShow();
    }
    ~Fixture()
    {
        delete main;
        frmMain = nullptr;
    }

    // "table=rows" for every table, as the file holds them.
    QStringList file()
    {
        // One "table=row,row" entry per table, in Shapes order, so index 0 is pactinfo and index
        // tab+1 is the record table of that tab.
        QStringList tables;
        for (const auto &[table, columns] : Shapes) {
            QStringList parts;
            for (const QString &c : columns)
                parts << (Amounts.contains(c) ? QString("printf('%g', %1)").arg(c) : c);
            tables << table + "=" +
                          env.scalar(QString("select ifnull(group_concat(%1, ','), '') from "
                                             "(select * from %2 order by id)")
                                         .arg(parts.join("||':'||"), table));
        }
        return tables;
    }
    // The same line for the rows a dataset shows.
    static QString shown(const QString &table, DataSet *ds)
    {
        QStringList rows;
        // Walks the dataset in its own row order, so it matches file() only if the dataset lists
        // rows in order of entry.
        for (int r = 0; r < ds->recordCount(); ++r) {
            QStringList cells;
            for (const QString &c : columnsOf(table))
                cells << ds->cellText(r, ds->fieldIndex(c));
            rows << cells.join(':');
        }
        // An empty dataset yields "table=", the same as file() gives for an empty table.
        return table + "=" + rows.join(',');
    }
    // The contract list, and the record tab that the path writes, show the file's rows.
    void screenMatchesFile(int tab)
    {
        const QStringList inFile = file();
        // The contract list's dataset must show every contract in order of entry, and its grid
        // must show exactly as many rows as that dataset holds.
        QCOMPARE(shown("pactinfo", DM->FDQuery1), inFile.first());
        QCOMPARE(main->Contracts->DBGridEh1->model()->rowCount(), DM->FDQuery1->recordCount());
        // -1 marks paths that only touch contracts, so no record tab is compared.
        if (tab < 0)
            return;
        const QString table = Shapes[tab + 1].first;
        // Listed in record-tab order, so records[tab] pairs with Shapes[tab + 1].
        Query *const records[] = {DM->Fdqy_sfkjl, DM->Fdqy_zxqk, DM->Fdqy_htbg, DM->Fdqy_htwy, DM->Fdqy_htsp};
        const QString current = DM->FDQuery1->field("htbh").asString();
        QStringList mine;
        // Keeps only the file's rows of the current contract; SkipEmptyParts makes an empty table
        // give no rows. Example: after a payment add, "sfkjl=HT-1:SF-1:30,HT-1:SF-9:20" with HT-1
        // current keeps both rows.
        for (const QString &row : inFile[tab + 1].section('=', 1).split(',', Qt::SkipEmptyParts))
            if (row.section(':', 0, 0) == current)
                mine << row;
        QCOMPARE(shown(table, records[tab]), table + "=" + mine.join(','));
    }
    // Clicks a button or triggers a command of the main window.
    void run(const QString &name)
    {
        // Actions are searched before buttons, and a name matching neither fails the test. QFAIL
        // returns from run only, but the failure is still recorded.
        if (auto *action = main->findChild<QAction *>(name))
            action->trigger();
        else if (auto *button = main->findChild<QPushButton *>(name))
            button->click();
        else
            QFAIL(qPrintable("no command " + name));
    }
};

// "name=value" into the form's controls; a list-only combo is chosen from as the operator does.
void fill(QWidget *form, const QStringList &values)
{
    for (const QString &pair : values) {
        // section('=', 1) keeps everything after the first '=', so a value may itself contain '='.
        const QString name = pair.section('=', 0, 0), value = pair.section('=', 1);
        QWidget *control = form->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        auto *combo = qobject_cast<QComboBox *>(control);
        // Editable combos and all other controls take the text directly; only a list-only combo
        // has to be picked from.
        if (!combo || combo->isEditable()) {
            setControlText(control, value);
            continue;
        }
        const int index = combo->findText(value);
        QVERIFY2(index >= 0, qPrintable(value));
        // Opening the popup, setting the current index and pressing Return picks the item as a
        // keyboard user would. The final compare shows that the pick took hold.
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->view()->model()->index(index, 0));
        QTest::keyClick(combo->view()->viewport(), Qt::Key_Return);
        QCOMPARE(combo->currentText(), value);
    }
}

} // namespace

class TestFailedCommit : public QObject
{
    Q_OBJECT
private slots:
    void savingWhileAnotherProgramReads_data();
    void savingWhileAnotherProgramReads();
};

void TestFailedCommit::savingWhileAnotherProgramReads_data()
{
    QTest::addColumn<int>("tab");         // the record tab shown, -1 for none
    QTest::addColumn<QString>("command"); // opens the form, or is the write itself
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("after"); // the tables that change, as they end

    // Changing the contract number carries over to every record table: all five tables end with
    // their rows under HT-9, and HT-2 is untouched.
    QTest::newRow("contract modify, number changed")
        << -1 << "Menu_htgl_modify" << QStringList{"Edthtbh=HT-9", "Edthtmc=改名合同"}
        << QStringList{"pactinfo=HT-9:改名合同,HT-2:二号合同",
                       "sfkjl=HT-9:SF-1:30",
                       "htzxqk=HT-9:开工",
                       "htbgqk=HT-9:BG-1:中间名",
                       "htwyqk=HT-9:WY-1:5",
                       "htspqk=HT-9:SP-1:8"};
    QTest::newRow("contract add") << -1 << "Menu_htgl_add"
                                  << QStringList{"Edthtbh=HT-3",   "Edthtmc=三号合同", "Cmbsflx=收款",
                                                 "Edthtjf=本公司", "Edthtyf=丁公司",   "Cmbhtzt=执行中"}
                                  << QStringList{"pactinfo=HT-1:一号合同,HT-2:二号合同,HT-3:三号合同"};
    // With no input, the command performs the write itself. The expected lines show HT-1 gone
    // together with all its records, and HT-2 left.
    QTest::newRow("contract delete")
        << -1 << "Menu_htgl_delete" << QStringList{}
        << QStringList{"pactinfo=HT-2:二号合同", "sfkjl=", "htzxqk=", "htbgqk=", "htwyqk=", "htspqk="};
    QTest::newRow("payment add, the refused row taken back")
        << 0 << "TBtnsfkjl_Add"
        << QStringList{"Edtsfbh=SF-9", "Edtfpje=20", "Edtsjje=20", "Cmbjsfs=转账", "DTsfrq=2024-03-01"}
        << QStringList{"sfkjl=HT-1:SF-1:30,HT-1:SF-9:20"};
    QTest::newRow("payment modify, in a transaction")
        << 0 << "TBtnsfkjl_Edit" << QStringList{"Edtsfbh=SF-9", "Edtsjje=20"}
        << QStringList{"sfkjl=HT-1:SF-9:20"};
    QTest::newRow("breach modify, written at once")
        << 3 << "TBtnhtwy_Edit" << QStringList{"Edtwybh=WY-9", "Edtwyje=2"}
        << QStringList{"htwyqk=HT-1:WY-9:2"};
    // When the changed item is the contract name, the value after the change (bgh) is also written
    // into HT-1's htmc, as the pactinfo line shows.
    QTest::newRow("change add, written back to the contract")
        << 2 << "TBtnhtbg_Add" << QStringList{"Edtbgbh=BG-9", "Cmbbgxm=合同名称", "Pel_Edit_bgh=新名"}
        << QStringList{"pactinfo=HT-1:新名,HT-2:二号合同", "htbgqk=HT-1:BG-1:中间名,HT-1:BG-9:新名"};
    QTest::newRow("change modify, written back to the contract")
        << 2 << "TBtnhtbg_Edit" << QStringList{"Cmbbgxm=合同名称", "Pel_Edit_bgh=新名"}
        << QStringList{"pactinfo=HT-1:新名,HT-2:二号合同", "htbgqk=HT-1:BG-1:新名"};
}

void TestFailedCommit::savingWhileAnotherProgramReads()
{
    QFETCH(int, tab);
    QFETCH(QString, command);
    QFETCH(QStringList, input);
    QFETCH(QStringList, after);
    // A fresh fixture for each row, so every case starts from the same seeded file.
    Fixture f;
    if (tab >= 0)
        f.main->PageControl1->setCurrentIndex(tab);
    const QStringList before = f.file();
    // expected is before with only the tables named in after replaced. For example, after =
    // {"sfkjl=HT-1:SF-9:20"} changes only the sfkjl entry.
    QStringList expected = before;
    for (const QString &line : after)
        for (QString &e : expected)
            if (e.section('=', 0, 0) == line.section('=', 0, 0))
                e = line;

    SecondConnection reader;
    // Runs the same save twice. While the reader holds its lock, the save must end in an error box
    // naming the lock, with no transaction left open, the file unchanged, the window agreeing with
    // the file and the hourglass depth back at zero. Once the lock is released, the same save must
    // raise a new box that is not an error and leave the file as expected.
    auto attempt = [&](const std::function<void()> &save) {
        reader.holdReadLock();
        save();
        QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
        QVERIFY2(f.env.script.lastBox().text.contains("database is locked"),
                 qPrintable(f.env.script.lastBox().text));
        QVERIFY(!DM->FDCon1->inTransaction());
        QCOMPARE(f.file(), before);
        f.screenMatchesFile(tab);
        QCOMPARE(ui::hourGlassDepth(), 0);

        reader.release();
        // Counted before the second save so that the save must add a box; otherwise lastBox would
        // still be the error from the first try.
        const int boxes = f.env.script.boxes.size();
        save();
        QVERIFY(f.env.script.boxes.size() > boxes);
        QVERIFY(f.env.script.lastBox().icon != ui::Icon::Error);
        QVERIFY(!DM->FDCon1->inTransaction());
        QCOMPARE(f.file(), expected);
        f.screenMatchesFile(tab);
    };

    // With no input the command is itself the write, so it is simply run twice through attempt.
    if (input.isEmpty()) {
        attempt([&] { f.run(command); });
        return;
    }
    bool reached = false;
    // Registered before run because the form is modal: run returns only after the form closes, so
    // filling the form and both saves happen inside this callback.
    whenModal([&](QWidget *form) {
        // Closes the form on every way out of the callback, including a failed check, so the modal
        // loop ends and run returns.
        const auto closer = qScopeGuard([form] { form->close(); });
        QVERIFY(QTest::qWaitForWindowActive(form));
        fill(form, input);
        auto *save = form->findChild<QPushButton *>("BtnSave");
        QVERIFY(save);
        // Both saves click the same button, so the form has to stay open after a refused save.
        attempt([save] { save->click(); });
        reached = true;
    });
    f.run(command);
    // Fails if the command opened no modal form and the callback never ran.
    QVERIFY(reached);
}

QTEST_MAIN(TestFailedCommit)
#include "tst_failedcommit.moc"
