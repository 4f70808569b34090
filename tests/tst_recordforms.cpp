// The entry forms of a contract's records, opened from the main window's record tabs:
// payments, execution records, breaches and claims, in add and modify mode.

#include "testenv.h"
#include "typein.h"

#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/htsp_add.h"
#include "contracts/htwy_add.h"
#include "contracts/htzxqk_add.h"
#include "contracts/sfkjl_add.h"
#include "core/columns.h"
#include "core/lzdata.h"
#include "frames/recordform.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/dateedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{

// Fixed date the fixture pins as "today": add-mode date pickers start at 2024-03-15, entry and
// modify dates default to it, and automatic numbers carry 20240315, as in the prefix
// "SF-20240315-".
const QDate Today(2024, 3, 15);
// Indexed by the index of PageControl1. withForm builds button names from it, so tab 3 with "Add"
// clicks "TBtnhtwy_Add". TableOf and tabData must keep the same order.
const QStringList TabNames = {"sfkjl", "zxqk", "htbg", "htwy", "htsp"};

// A signed-in main window over two contracts; HT-1 (amount 100) has two payments, one
// execution record, one breach and one claim.
struct Fixture {
    // Opened first in the constructor, because every insert below runs through it.
    TestEnv env;
    // Owned here and deleted in the destructor. It is also published through the global frmMain
    // for as long as the fixture lives.
    TfrmMain *main = nullptr;

    // Order matters: the data module is opened and "today" pinned before any SQL runs, and all
    // rows exist before TfrmMain is built and shown.
    Fixture()
    {
        env.openDataModule();
        env.script.pinnedToday = Today;
        env.exec(
            QStringLiteral("insert into pactinfo (htbh, htmc, htje, money_type, htzt, zrr, htsfgd) values "
                           "('HT-1', '一号合同', 100, '人民币', '执行中', '张三', 0), "
                           "('HT-2', '二号合同', 250.5, '美元', '已完成', '李四', 0)"));
        env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh, fpje, sjje, jsfs, sfrq, lrr, lrrq) values "
                                "('HT-1', 'SF-1', 30, 30, '转账', '2024-01-02', '甲', '2024-01-02'), "
                                "('HT-1', 'SF-2', 50, 50, '现金', '2024-02-03', '甲', '2024-02-03')"));
        env.exec(QStringLiteral("insert into htzxqk (htbh, rq, htzxqksm, zxjd, zrr, lrr, lrrq) values "
                                "('HT-1', '2024-01-05', '开工', '10%', '张三', '甲', '2024-01-05')"));
        env.exec(
            QStringLiteral("insert into htwyqk (htbh, wybh, wyyy, wyje, wyksrq, wyjsrq, lrr, lrrq) values "
                           "('HT-1', 'WY-1', '延期', 5, '2024-01-01', '2024-01-31', '甲', '2024-02-01'), "
                           "('HT-2', 'WY-2', '质量', 1, '', '', '甲', '2024-02-01')"));
        env.exec(QStringLiteral("insert into htspqk (htbh, spbh, sprq, spyy, spje, lrr, lrrq) values "
                                "('HT-1', 'SP-1', '2024-02-10', '损失', 8, '甲', '2024-02-10'), "
                                "('HT-2', 'SP-2', '2024-02-11', '损失', 2, '甲', '2024-02-11')"));
        env.exec(QStringLiteral("insert into jsfsset (jsfs) values ('转账'), ('现金')"));
        env.exec(QStringLiteral("insert into zrrset (zrr, pyjm) values ('张三', 'ZS'), ('王五', 'WW')"));
        // Automatic numbering starts switched off for payments, breaches and claims.
        // automaticNumbers switches one setting on per case and checks what the form writes back.
        env.exec(QStringLiteral("update baseset set SFKID_Add=0, HtwyID_Add=0, HtspID_Add=0"));
        frmMain = main = new TfrmMain;
        main->resize(1200, 800);
        // Registers the sign-in answer before FormShow, so it is ready if showing the window asks
        // for it.
        signInWhenAsked(QStringLiteral("946"));
        main->FormShow();
    }
    // Clears frmMain after the delete, so the global never points at a destroyed window once the
    // test ends.
    ~Fixture()
    {
        delete main;
        frmMain = nullptr;
    }
    // Clicks a tab's button and runs check on the form it opens, closing it afterwards.
    bool withForm(int tab, const QString &action, const std::function<void(RecordForm *)> &check)
    {
        main->PageControl1->setCurrentIndex(tab);
        // Stays false unless the modal widget appeared, was a RecordForm and became active.
        // Failures inside check are recorded by QTest itself, and the caller's QVERIFY catches a
        // form that never opened.
        bool reached = false;
        whenModal([&](QWidget *w) {
            // The guard closes the form however the handler leaves, including the early return of
            // a failed QVERIFY. An open modal form would otherwise block the rest of the test.
            const auto closer = qScopeGuard([w] { w->close(); });
            auto *form = qobject_cast<RecordForm *>(w);
            QVERIFY(form);
            // The form must be the active window before focus and key checks, or key clicks land
            // elsewhere.
            QVERIFY(QTest::qWaitForWindowActive(form));
            check(form);
            reached = true;
        });
        // The handler is registered before the click, so it is in place when the click opens the
        // modal form. reached is read only after the click returns.
        main->findChild<QPushButton *>(QStringLiteral("TBtn%1_%2").arg(TabNames[tab], action))->click();
        return reached;
    }
    QString scalar(const QString &sql) { return env.scalar(sql); }
    ui::BoxRecord lastBox() const { return env.script.lastBox(); }
};

// Returns null and logs a warning for an unknown name. fill then skips that pair, because every
// qobject_cast of null fails, so a misspelled name in test data only shows up as a warning.
QWidget *control(RecordForm *form, const QString &name)
{
    auto *found = form->findChild<QWidget *>(name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// "name=value" pairs into the form's controls.
void fill(RecordForm *form, const QStringList &values)
{
    for (const QString &pair : values) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        QWidget *w = control(form, name);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(value);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->setEditText(value);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            m->setPlainText(value);
    }
}

// Each check compares the whole "name=text" string, so a failure message names the control as well
// as the two texts.
void compareShown(RecordForm *form, const QStringList &expected)
{
    for (const QString &pair : expected)
        QCOMPARE(pair.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') +
                     controlText(control(form, pair.section(QLatin1Char('='), 0, 0))),
                 pair);
}

// The named control with the focus, for controls whose focus sits in an inner editor.
// What a new record needs to pass every check, per tab.
QStringList validEntry(int tab)
{
    switch (tab) {
    case 0:
        return {"Edtsfbh=SF-NEW", "Edtfpje=12.5",      "Edtsjje=10",
                "Cmbjsfs= 转账 ", "DTsfrq=2024-03-01", "Edtbz= 首付 "};
    case 1:
        return {"DTrq=2024-03-02", "Cmbzrr=王五", "Meohtzxqksm= 进场 ", "Edtzxjd=20%"};
    case 3:
        return {"Edtwybh=WY-NEW", "Edtdfdsr=乙方", "Cmbhtjd=中期",       "Edtwyje=7.25", "Edtwyyy=延期交货",
                "Edtclcx=协商",   "Edtcljg=赔偿",  "DTStart=2024-03-01", "DTEnd=",       "Edtbz=无"};
    default:
        return {"Edtspbh=SP-NEW", "DTsprq=2024-03-03", "Edtspyj=合同条款", "Edtspfs=书面",
                "Edtspje=300",    "Edtspyy=停工损失",  "Edtbz=无"};
    }
}

// Table behind each tab, in TabNames order. The names differ from TabNames from tab 1 onward.
const char *const TableOf[] = {"sfkjl", "htzxqk", "htbgqk", "htwyqk", "htspqk"};

// Gives HT-1 a second record on every tab (and two changes); each is the last of its tab.
void addSecondRecords(Fixture &f)
{
    // After these inserts HT-1 has exactly two records on every tab: payments already had SF-1 and
    // SF-2. Each inserted record has the highest id of HT-1's rows in its table, which tests
    // select with max(id).
    f.env.exec(QStringLiteral("insert into htzxqk (htbh, rq, htzxqksm, zxjd, zrr, lrr, lrrq) values "
                              "('HT-1', '2024-01-06', '中期', '50%', '张三', '甲', '2024-01-06')"));
    f.env.exec(QStringLiteral("insert into htbgqk (htbh, bgbh, bgxm, bgq, bgh, sqrq, bgrq, lrr, lrrq) values "
                              "('HT-1', 'BG-1', '合同名称', '旧名', '一号合同', '2024-01-02', '2024-01-03', "
                              "'甲', '2024-01-05'), "
                              "('HT-1', 'BG-2', '合同名称', '一号合同', '新名', '2024-02-02', '2024-02-03', "
                              "'甲', '2024-02-05')"));
    // This breach row leaves its date columns unset.
    f.env.exec(QStringLiteral("insert into htwyqk (htbh, wybh, wyyy, wyje, lrr, lrrq) values "
                              "('HT-1', 'WY-3', '返工', 1, '甲', '2024-02-02')"));
    f.env.exec(QStringLiteral("insert into htspqk (htbh, spbh, sprq, spyy, spje, lrr, lrrq) values "
                              "('HT-1', 'SP-3', '2024-02-12', '延误', 3, '甲', '2024-02-12')"));
}

// Dataset behind each tab's grid, in the same order as TabNames and TableOf.
Query *tabData(int tab)
{
    Query *const sets[] = {DM->Fdqy_sfkjl, DM->Fdqy_zxqk, DM->Fdqy_htbg, DM->Fdqy_htwy, DM->Fdqy_htsp};
    return sets[tab];
}

// The control named by the first pair of a tab's entry: its number edit.
QString numberEdit(int tab)
{
    return validEntry(tab).first().section(QLatin1Char('='), 0, 0);
}

// A record's columns joined by "|".
QString rowOf(Fixture &f, int tab, const QString &columns, const QString &where)
{
    // Split on bare commas, so column lists must not contain spaces. "htbh,xgr" becomes
    // "ifnull(htbh,'<null>')||'|'||ifnull(xgr,'<null>')", so a null shows as "<null>" and an empty
    // text as nothing between the bars.
    QStringList parts = columns.split(QLatin1Char(','));
    for (QString &p : parts)
        p = QStringLiteral("ifnull(%1,'<null>')").arg(p);
    return f.scalar(QStringLiteral("select %1 from %2 where %3")
                        .arg(parts.join(QStringLiteral("||'|'||")), QLatin1String(TableOf[tab]), where));
}

} // namespace

// Qt Test runs each slot once per row of its _data slot. Every test builds its own Fixture, so no
// test sees rows written by another.
class TestRecordForms : public QObject
{
    Q_OBJECT
private slots:
    void wrongDatesAreRefused_data();
    void wrongDatesAreRefused();
    void tabsOpenTheirForms_data();
    void tabsOpenTheirForms();
    void addSavesThroughTheTab_data();
    void addSavesThroughTheTab();
    void automaticNumbers_data();
    void automaticNumbers();
    void automaticNumberFailsVisibly_data();
    void automaticNumberFailsVisibly();
    void saveRefusals_data();
    void saveRefusals();
    void modifySavesTheCurrentRow_data();
    void modifySavesTheCurrentRow();
    void textsStoredPastTheLimitsAreNotCut_data();
    void textsStoredPastTheLimitsAreNotCut();
    void overlongNumbersAreRefusedWhole_data();
    void overlongNumbersAreRefusedWhole();
    void lineEndsKeptWhileLeftAlone_data();
    void lineEndsKeptWhileLeftAlone();
    void numberChangedToAnothersIsRolledBack_data();
    void numberChangedToAnothersIsRolledBack();
    void paymentLimit_data();
    void paymentLimit();
    void paymentLimitPastOneAmount_data();
    void paymentLimitPastOneAmount();
    void navigation();
    void amountEdits_data();
    void amountEdits();
    void modifyStartsOnTheFirstEditableField_data();
    void modifyStartsOnTheFirstEditableField();
    void enterChain_data();
    void enterChain();
    void formKeepsItsRecordUnderAReload_data();
    void formKeepsItsRecordUnderAReload();
    void unreadableStoredDate_data();
    void unreadableStoredDate();
};

void TestRecordForms::tabsOpenTheirForms_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("shown");
    // Contract header fields shown read-only on every form. The status and responsible-person
    // fields appear only on the breach and claim forms.
    const QStringList header = {"Edthtbh=HT-1", "Edthtmc=一号合同", "Edthtje=100", "Edtmoneytype=人民币"};
    const QStringList state = {"Edthtzt=执行中", "Edtzrr=张三"};
    // Add mode shows the pinned today in the record's date. Modify mode opens on HT-1's first
    // record of the tab (SF-1, the 开工 execution record, WY-1, SP-1).
    QTest::newRow("payment add") << 0 << "Add"
                                 << "新增收付款记录" << header + QStringList{"DTsfrq=2024-03-15"};
    QTest::newRow("payment modify") << 0 << "Edit"
                                    << "修改收付款记录"
                                    << header + QStringList{"Edtsfbh=SF-1", "Edtfpje=30",
                                                            "Cmbjsfs=转账", "DTsfrq=2024-01-02",
                                                            "Edtlrr=甲",    "DTlrrq=2024-01-02"};
    QTest::newRow("execution add") << 1 << "Add"
                                   << "新增合同执行情况" << header + QStringList{"DTrq=2024-03-15"};
    QTest::newRow("execution modify")
        << 1 << "Edit"
        << "修改合同执行情况"
        << header + QStringList{"DTrq=2024-01-05", "Meohtzxqksm=开工", "Edtzxjd=10%", "Cmbzrr=张三"};
    QTest::newRow("breach add") << 3 << "Add"
                                << "合同违约--新增" << header + state + QStringList{"Edtwyje=0"};
    QTest::newRow("breach modify") << 3 << "Edit"
                                   << "合同违约--修改"
                                   << header + state +
                                          QStringList{"Edtwybh=WY-1", "Edtwyje=5", "DTStart=2024-01-01"};
    QTest::newRow("claim add") << 4 << "Add"
                               << "合同索赔--新增"
                               << header + state + QStringList{"Edtspje=0", "DTsprq=2024-03-15"};
    QTest::newRow("claim modify") << 4 << "Edit"
                                  << "合同索赔--修改"
                                  << header + state +
                                         QStringList{"Edtspbh=SP-1", "Edtspje=8", "DTsprq=2024-02-10"};
}

void TestRecordForms::tabsOpenTheirForms()
{
    QFETCH(int, tab);
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QStringList, shown);
    Fixture f;
    const bool add = action == QLatin1String("Add");
    QVERIFY(f.withForm(tab, action, [&](RecordForm *form) {
        QCOMPARE(form->windowTitle(), caption);
        compareShown(form, shown);
        // The first-record button is shown only in modify mode.
        QCOMPARE(form->Btnfirst->isVisible(), !add);
        // The modify-date picker stays disabled here in both modes, because none of these records
        // has been modified before. modifySavesTheCurrentRow shows it enabled once xgr is set.
        QCOMPARE(form->DTxgrq->isEnabled(), false);
        if (add) {
            QCOMPARE(form->Edtlrr->text(), CurrentOperator);
            QCOMPARE(controlText(form->DTlrrq), QStringLiteral("2024-03-15"));
        }
    }));
    // After the form has closed, the global mode flag of the opened form must match the action
    // clicked.
    const bool *flags[] = {&SfkjlAddMode, &ZxqkAddMode, &HtbgAddMode, &HtwyAddMode, &HtspAddMode};
    QCOMPARE(*flags[tab], add);
    QVERIFY(f.env.script.boxes.isEmpty());
    // Opening and closing a form must leave no message box behind and must leave DM->FDQuery9
    // inactive.
    QVERIFY(!DM->FDQuery9->active());
}

void TestRecordForms::addSavesThroughTheTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("afterwards");
    QTest::addColumn<QString>("focus");
    // stored lists the columns in the same order as columns. Padding is trimmed (" 转账 " is stored
    // as 转账), lrrq is today, and xgr stays null for a new record.
    QTest::newRow("payment") << 0 << "htbh,sfbh,fpje,sjje,jsfs,sfrq,lrrq,bz,xgr"
                             << "HT-1|SF-NEW|12.5|10|转账|2024-03-01|2024-03-15|首付|<null>"
                             << "收付款〖SF-NEW〗记录录入成功！"
                             << QStringList{"Edtsfbh=",       "Edtfpje=",          "Edtsjje=",    "Edtbz=",
                                            "Cmbjsfs= 转账 ", "DTsfrq=2024-03-15", "Edthtbh=HT-1"}
                             << "Edtsfbh";
    QTest::newRow("execution") << 1 << "htbh,rq,zrr,htzxqksm,zxjd,lrrq"
                               << "HT-1|2024-03-02|王五|进场|20%|2024-03-15"
                               << "该合同执行情况信息录入成功！"
                               << QStringList{"DTrq=2024-03-15", "Cmbzrr=", "Meohtzxqksm=", "Edtzxjd="}
                               << "DTrq";
    QTest::newRow("breach") << 3 << "htbh,wybh,dfdsr,htjd,wyje,wyyy,clcx,cljg,wyksrq,wyjsrq,bz"
                            << "HT-1|WY-NEW|乙方|中期|7.25|延期交货|协商|赔偿|2024-03-01|<null>|无"
                            << "该合同违约信息录入成功！"
                            << QStringList{"Edtwybh=", "Edtdfdsr=", "Cmbhtjd=", "Edtwyje=0",     "Edtwyyy=",
                                           "Edtcljg=", "DTStart=",  "Edtbz=",   "Edthtzt=执行中"}
                            << "Edtwybh";
    QTest::newRow("claim") << 4 << "htbh,spbh,sprq,spyj,spfs,spje,spyy,bz"
                           << "HT-1|SP-NEW|2024-03-03|合同条款|书面|300|停工损失|无"
                           << "该合同索赔信息录入成功！"
                           << QStringList{"Edtspbh=", "Edtspje=0",
                                          "Edtspyy=", "Edtspyj=", "DTsprq=2024-03-15"}
                           << "Edtspbh";
}

void TestRecordForms::addSavesThroughTheTab()
{
    QFETCH(int, tab);
    QFETCH(QString, columns);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QFETCH(QStringList, afterwards);
    QFETCH(QString, focus);
    Fixture f;
    QVERIFY(f.withForm(tab, QStringLiteral("Add"), [&](RecordForm *form) {
        // Counted inside the form, because the add must grow the tab's own dataset and not only
        // the table.
        const int before = tabData(tab)->recordCount();
        fill(form, validEntry(tab));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, message);
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Information);
        QCOMPARE(tabData(tab)->recordCount(), before + 1);
        compareShown(form, afterwards);
        QCOMPARE(focusedControlName(), focus);
        QCOMPARE(form->Edtlrr->text(), CurrentOperator);
    }));
    // The newest row by id is the one just added. The entry operator is checked against
    // CurrentOperator.
    QCOMPARE(rowOf(f, tab, columns + QStringLiteral(",lrr"),
                   QStringLiteral("id=(select max(id) from %1)").arg(TableOf[tab])),
             stored + QLatin1Char('|') + CurrentOperator);
    // One box only, the success notice: no warning appeared before the save.
    QCOMPARE(f.env.script.boxes.size(), 1);
    // The tab stands on the record just added.
    QCOMPARE(tabData(tab)->field(columns.section(QLatin1Char(','), 1, 1)).asString(),
             stored.section(QLatin1Char('|'), 1, 1));
}

void TestRecordForms::automaticNumbers_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("firstField");
    // setting is the baseset column that keeps the checkbox state, and firstField is where focus
    // goes once the number is proposed.
    QTest::newRow("payment") << 0 << "SF-20240315-"
                             << "SFKID_Add"
                             << "Edtfpje";
    QTest::newRow("breach") << 3 << "WY-20240315-"
                            << "HtwyID_Add"
                            << "Edtdfdsr";
    QTest::newRow("claim") << 4 << "SP-20240315-"
                           << "HtspID_Add"
                           << "DTsprq";
}

void TestRecordForms::automaticNumbers()
{
    QFETCH(int, tab);
    QFETCH(QString, prefix);
    QFETCH(QString, setting);
    QFETCH(QString, firstField);
    Fixture f;
    // Switched on only for this case's tab, after the fixture had switched all three off.
    f.env.exec(QStringLiteral("update baseset set %1=1").arg(setting));
    QStringList numbers;
    QVERIFY(f.withForm(tab, QStringLiteral("Add"), [&](RecordForm *form) {
        auto *number = static_cast<QLineEdit *>(control(form, numberEdit(tab)));
        auto *box = form->findChild<QCheckBox *>(QStringLiteral("Chkautoid"));
        QVERIFY(box->isChecked());
        // No number of that day exists yet, so the first proposal ends in 0001.
        QCOMPARE(number->text(), prefix + "0001");
        QCOMPARE(focusedControlName(), firstField);
        for (int i = 0; i < 2; ++i) {
            // mid(1) drops the number pair, so each save keeps the proposed number. Two saves
            // store 0001 and 0002, and the form proposes 0003.
            fill(form, validEntry(tab).mid(1));
            form->BtnSave->click();
        }
        QCOMPARE(number->text(), prefix + "0003");
        QCOMPARE(focusedControlName(), firstField);
        // Unticking clears the number and moves focus to its edit for typing by hand.
        box->click();
        QVERIFY(number->text().isEmpty());
        QCOMPARE(focusedControlName(), number->objectName());
    }));
    // The final '%' after the %3 marker is a literal SQL wildcard, so this matches "SF-20240315-%"
    // and expects exactly the two saved numbers in id order.
    QCOMPARE(f.scalar(QStringLiteral("select group_concat(%1) from %2 where htbh='HT-1' and %1 like '%3%'")
                          .arg(numberEdit(tab).mid(3).toLower(), TableOf[tab], prefix)),
             prefix + "0001," + prefix + "0002");
    // Closing the add form with the box unticked writes 0 back to the setting.
    QCOMPARE(f.scalar(QStringLiteral("select %1 from baseset").arg(setting)), QStringLiteral("0"));

    // Modify: the box starts unticked, ticking proposes nothing, and closing stores nothing.
    f.env.exec(QStringLiteral("update baseset set %1=1").arg(setting));
    // In modify mode the box starts unticked although the setting is 1. Ticking leaves the shown
    // number as it is, and the setting is still 1 afterwards, so modify mode does not write it.
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        auto *box = form->findChild<QCheckBox *>(QStringLiteral("Chkautoid"));
        auto *number = static_cast<QLineEdit *>(control(form, numberEdit(tab)));
        QVERIFY(!box->isChecked());
        const QString shown = number->text();
        box->click();
        QCOMPARE(number->text(), shown);
        box->click();
    }));
    QCOMPARE(f.scalar(QStringLiteral("select %1 from baseset").arg(setting)), QStringLiteral("1"));
}

void TestRecordForms::automaticNumberFailsVisibly_data()
{
    automaticNumbers_data();
}

void TestRecordForms::automaticNumberFailsVisibly()
{
    // The day's last number was typed by hand with a short tail: its last four characters are no integer.
    QFETCH(int, tab);
    // With prefix "SF-20240315-" the inserted number is "SF-20240315-12", whose last four
    // characters are "5-12", the text the error box quotes.
    QFETCH(QString, prefix);
    Fixture f;
    // Only the contract and the number column are set. Every other column takes its default.
    f.env.exec(QStringLiteral("insert into %1 (htbh, %2) values ('HT-1', '%3')")
                   .arg(TableOf[tab], numberEdit(tab).mid(3).toLower(), prefix + QStringLiteral("12")));
    QVERIFY(f.withForm(tab, QStringLiteral("Add"), [&](RecordForm *form) {
        auto *number = static_cast<QLineEdit *>(control(form, numberEdit(tab)));
        number->setText(QStringLiteral("typed"));
        form->findChild<QCheckBox *>(QStringLiteral("Chkautoid"))->click();
        // The failed proposal leaves the hand-typed number in place and reports the error in
        // exactly one box.
        QCOMPARE(number->text(), QStringLiteral("typed"));
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.lastBox().text, QStringLiteral("'5-12' is not a valid integer value"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Error);
    }));
}

void TestRecordForms::saveRefusals_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("message");
    // true expects an Error icon (duplicates, bad or out-of-range amounts); false expects an
    // Information icon (missing field, quote, NUL).
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("focus");
    const QString add = QStringLiteral("Add");
    QTest::newRow("payment number empty")
        << 0 << add << QStringList{"Edtsfbh= "} << "请填写收付编号！" << false << "Edtsfbh";
    QTest::newRow("payment number quoted")
        << 0 << add << QStringList{"Edtsfbh=S'1"} << "收付编号中不能出现引号！" << false << "Edtsfbh";
    QTest::newRow("payment number with NUL")
        << 0 << add << QStringList{QStringLiteral("Edtsfbh=S") + QChar(u'\0') + QStringLiteral("1")}
        << "收付编号中含有不可见的空字符（NUL），请删除后重新输入！" << false << "Edtsfbh";
    QTest::newRow("invoice amount empty")
        << 0 << add << QStringList{"Edtfpje="} << "请填写发票金额！" << false << "Edtfpje";
    QTest::newRow("actual amount empty")
        << 0 << add << QStringList{"Edtsjje="} << "请填写实际金额！" << false << "Edtsjje";
    // " SF-2 " is refused as a duplicate, so the number is trimmed before the check.
    QTest::newRow("payment duplicate")
        << 0 << add << QStringList{"Edtsfbh= SF-2 "} << "收付编号重复，请检查！" << true << "Edtsfbh";
    QTest::newRow("breach number empty")
        << 3 << add << QStringList{"Edtwybh="} << "请填写违约编号！" << false << "Edtwybh";
    QTest::newRow("breach number quoted")
        << 3 << add << QStringList{"Edtwybh='"} << "违约编号中不能出现引号！" << false << "Edtwybh";
    QTest::newRow("breach number with NUL")
        << 3 << add << QStringList{QStringLiteral("Edtwybh=W") + QChar(u'\0')}
        << "违约编号中含有不可见的空字符（NUL），请删除后重新输入！" << false << "Edtwybh";
    // Both the reason and the amount are wrong, and the reason is reported: breaches check the
    // reason before the amount.
    QTest::newRow("breach reason before amount")
        << 3 << add << QStringList{"Edtwyyy= ", "Edtwyje=1.2.3"} << "请填写违约原因！" << false << "Edtwyyy";
    QTest::newRow("breach amount") << 3 << add << QStringList{"Edtwyje=1.2.3"}
                                   << "违约金额栏里输入的不是货币型数据！请检查。" << true << "Edtwyje";
    // Amounts past the Currency range get Currency::rangeMessage() instead of the format message.
    QTest::newRow("breach amount too large") << 3 << add << QStringList{"Edtwyje=99999999999999.9999"}
                                             << Currency::rangeMessage() << true << "Edtwyje";
    QTest::newRow("claim amount too large") << 4 << add << QStringList{"Edtspje=100000000000000"}
                                            << Currency::rangeMessage() << true << "Edtspje";
    // WY-2 belongs to HT-2, so breach numbers must be unique across the whole table, not per
    // contract. The same holds for SP-2 below.
    QTest::newRow("breach duplicate")
        << 3 << add << QStringList{"Edtwybh=WY-2"} << "合同违约编号重复，请检查！" << true << "Edtwybh";
    QTest::newRow("claim number empty")
        << 4 << add << QStringList{"Edtspbh="} << "请填写索赔编号！" << false << "Edtspbh";
    QTest::newRow("claim number quoted")
        << 4 << add << QStringList{"Edtspbh=a'b"} << "索赔编号中不能出现引号！" << false << "Edtspbh";
    QTest::newRow("claim number with NUL")
        << 4 << add << QStringList{QStringLiteral("Edtspbh=") + QChar(u'\0') + QStringLiteral("SP")}
        << "索赔编号中含有不可见的空字符（NUL），请删除后重新输入！" << false << "Edtspbh";
    // Here the amount wins over the empty reason: claims check the amount first, the opposite
    // order to breaches.
    QTest::newRow("claim amount before reason")
        << 4 << add << QStringList{"Edtspyy=", "Edtspje=x"} << "索赔金额栏里输入的不是货币型数据！请检查。"
        << true << "Edtspje";
    QTest::newRow("claim reason") << 4 << add << QStringList{"Edtspyy= "} << "请填写索赔原因！" << false
                                  << "Edtspyy";
    QTest::newRow("claim duplicate") << 4 << add << QStringList{"Edtspbh=SP-2"}
                                     << "合同索赔编号重复，请检查！" << true << "Edtspbh";
    // Modify mode starts from the stored record, so only the reason is cleared.
    QTest::newRow("breach modify reason")
        << 3 << "Edit" << QStringList{"Edtwyyy="} << "请填写违约原因！" << false << "Edtwyyy";
}

void TestRecordForms::saveRefusals()
{
    QFETCH(int, tab);
    QFETCH(QString, action);
    QFETCH(QStringList, values);
    QFETCH(QString, message);
    QFETCH(bool, error);
    QFETCH(QString, focus);
    Fixture f;
    // Snapshot of every row's id, key text and xgr. tab 0 uses sfbh, tab 3 wyyy and any other tab
    // spyy. An identical snapshot afterwards proves the refused save wrote nothing and did not
    // stamp a modifier.
    const QString all =
        f.scalar(QStringLiteral("select group_concat(id||ifnull(%2,'')||ifnull(xgr,'')) from %1")
                     .arg(TableOf[tab], tab == 0   ? "sfbh"
                                        : tab == 3 ? "wyyy"
                                                   : "spyy"));
    QVERIFY(f.withForm(tab, action, [&](RecordForm *form) {
        // In add mode the valid entry goes in first, so the one bad value in values is the only
        // reason for the refusal.
        if (action == QLatin1String("Add"))
            fill(form, validEntry(tab));
        fill(form, values);
        form->BtnSave->click();
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.lastBox().text, message);
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(f.lastBox().icon, error ? ui::Icon::Error : ui::Icon::Information);
        QCOMPARE(focusedControlName(), focus);
        // The form keeps exactly what was typed, NUL and quotes included, so the user can correct
        // it in place.
        compareShown(form, values);
    }));
    QCOMPARE(f.scalar(QStringLiteral("select group_concat(id||ifnull(%2,'')||ifnull(xgr,'')) from %1")
                          .arg(TableOf[tab], tab == 0   ? "sfbh"
                                             : tab == 3 ? "wyyy"
                                                        : "spyy")),
             all);
}

void TestRecordForms::modifySavesTheCurrentRow_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    // Modify opens on the record with id 1. " 改 " is stored trimmed, and the columns not in values
    // keep their stored text.
    QTest::newRow("payment, number kept")
        << 0 << QStringList{"Edtfpje=31", "Edtsjje=29.5", "Edtbz= 改 "} << "htbh,sfbh,fpje,sjje,jsfs,sfrq,bz"
        << "HT-1|SF-1|31|29.5|转账|2024-01-02|改"
        << "收付款〖SF-1〗记录修改成功！";
    // The entry date can be changed in modify mode and is stored as given.
    QTest::newRow("payment, new number")
        << 0 << QStringList{"Edtsfbh=SF-9", "DTlrrq=2024-01-09"} << "htbh,sfbh,lrrq"
        << "HT-1|SF-9|2024-01-09"
        << "收付款〖SF-9〗记录修改成功！";
    QTest::newRow("execution") << 1 << QStringList{"DTrq=2024-01-06", "Meohtzxqksm=完工", "Edtzxjd=100%"}
                               << "htbh,rq,htzxqksm,zxjd,zrr"
                               << "HT-1|2024-01-06|完工|100%|张三"
                               << "该合同执行情况信息修改成功！";
    // Clearing the start date leaves the stored 2024-01-01, while the end date is written.
    QTest::newRow("breach, start date cleared keeps it")
        << 3 << QStringList{"DTStart=", "DTEnd=2024-02-29", "Edtwyje=6"} << "htbh,wybh,wyje,wyksrq,wyjsrq"
        << "HT-1|WY-1|6|2024-01-01|2024-02-29"
        << "该合同违约信息修改成功！";
    QTest::newRow("claim") << 4 << QStringList{"Edtspbh=SP-7", "Edtspje=9.5", "Edtspyy=更正"}
                           << "htbh,spbh,spje,spyy,sprq"
                           << "HT-1|SP-7|9.5|更正|2024-02-10"
                           << "该合同索赔信息修改成功！";
}

void TestRecordForms::modifySavesTheCurrentRow()
{
    QFETCH(int, tab);
    QFETCH(QStringList, values);
    QFETCH(QString, columns);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        fill(form, values);
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, message);
        QCOMPARE(form->Edtxgr->text(), CurrentOperator);
        QCOMPARE(tabData(tab)->field(QStringLiteral("xgr")).asString(), CurrentOperator);
    }));
    // The entry operator stays 甲, the modifier becomes CurrentOperator and the modify date becomes
    // the pinned today.
    QCOMPARE(rowOf(f, tab, columns + QStringLiteral(",lrr,xgr,xgrq"), QStringLiteral("id=1")),
             stored + QStringLiteral("|甲|") + CurrentOperator + QStringLiteral("|2024-03-15"));
    // A modify save must not leave a transaction open on the connection.
    QVERIFY(!DM->FDCon1->inTransaction());

    // Modified before: the picker's date is written.
    f.env.exec(QStringLiteral("update %1 set xgr='乙', xgrq='2024-02-20' where id=1").arg(TableOf[tab]));
    // Leaving the tab makes it read its rows again when withForm returns to it, so the form sees
    // the xgr and xgrq just written.
    f.main->PageControl1->setCurrentIndex(0 == tab ? 1 : 0);
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        // With a stored modify date the picker is enabled and shows that date. The save writes the
        // picker's date, 2024-02-20, not today.
        QVERIFY(form->DTxgrq->isEnabled());
        QCOMPARE(controlText(form->DTxgrq), QStringLiteral("2024-02-20"));
        form->BtnSave->click();
    }));
    QCOMPARE(f.scalar(QStringLiteral("select xgr||xgrq from %1 where id=1").arg(TableOf[tab])),
             CurrentOperator + QStringLiteral("2024-02-20"));
}

void TestRecordForms::textsStoredPastTheLimitsAreNotCut_data()
{
    QTest::addColumn<int>("tab");
    // The value's form is "control=column", for example "Edtbz=bz".
    QTest::addColumn<QString>("line"); // a single-line field, its control and column
    QTest::addColumn<QString>("memo"); // a memo field, or none
    // Set to 1 before saving, so the save changes a field other than the long texts. Empty for the
    // execution case.
    QTest::addColumn<QString>("amount");
    QTest::newRow("payment") << 0 << "Edtbz=bz" << QString() << "Edtsjje";
    QTest::newRow("execution") << 1 << "Edtzxjd=zxjd"
                               << "Meohtzxqksm=htzxqksm" << QString();
    QTest::newRow("breach") << 3 << "Edtwyyy=wyyy"
                            << "Edtcljg=cljg"
                            << "Edtwyje";
    QTest::newRow("claim") << 4 << "Edtspyj=spyj"
                           << "Edtspyy=spyy"
                           << "Edtspje";
}

// A database from before the limits: a save that leaves such fields alone keeps them whole,
// and typing stops at the limits.
void TestRecordForms::textsStoredPastTheLimitsAreNotCut()
{
    QFETCH(int, tab);
    QFETCH(QString, line);
    QFETCH(QString, memo);
    QFETCH(QString, amount);
    Fixture f;
    const QString lineColumn = line.section(QLatin1Char('='), 1);
    const QString memoColumn = memo.section(QLatin1Char('='), 1);
    // kTextLength + 500 copies of one CJK character, and kLongTextLength + 500 digits: both are
    // longer than the form's limits.
    const QString shortText(kTextLength + 500, QChar(0x5B57));
    const QString longText(kLongTextLength + 500, QLatin1Char('5'));
    // Applied to every HT-1 row of the table, so the record the form opens on is among them.
    f.env.exec(
        QStringLiteral("update %1 set %2='%3' where htbh='HT-1'").arg(TableOf[tab], lineColumn, shortText));
    if (!memo.isEmpty())
        f.env.exec(QStringLiteral("update %1 set %2='%3' where htbh='HT-1'")
                       .arg(TableOf[tab], memoColumn, longText));
    f.main->PageControl1->setCurrentIndex(0 == tab ? 1 : 0); // the tab reads the rows anew
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        auto *edit = qobject_cast<QLineEdit *>(control(form, line.section(QLatin1Char('='), 0, 0)));
        // The edit shows the stored text cut to its maxLength. The final check proves the cut text
        // is never written back.
        QCOMPARE(edit->maxLength(), kTextLength);
        QCOMPARE(edit->text(), shortText.left(kTextLength));
        if (!memo.isEmpty())
            QCOMPARE(controlText(control(form, memo.section(QLatin1Char('='), 0, 0))),
                     longText.left(kLongTextLength));
        if (!amount.isEmpty())
            fill(form, {amount + QStringLiteral("=1")});
        form->BtnSave->click();
        QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    }));
    // min(column = text) is 1 only if every HT-1 row still holds the full text. sqlQuoted inlines
    // the text as an SQL literal.
    QCOMPARE(f.scalar(QStringLiteral("select min(%1=%2) from %3 where htbh='HT-1'")
                          .arg(lineColumn, sqlQuoted(shortText), TableOf[tab])),
             QStringLiteral("1"));
    if (!memo.isEmpty())
        QCOMPARE(f.scalar(QStringLiteral("select min(%1=%2) from %3 where htbh='HT-1'")
                              .arg(memoColumn, sqlQuoted(longText), TableOf[tab])),
                 QStringLiteral("1"));
}

void TestRecordForms::overlongNumbersAreRefusedWhole_data()
{
    QTest::addColumn<int>("tab");
    // The value's form is "control=column=caption", for example "Edtsfbh=sfbh=收付编号". The caption
    // is used in the message and in the row name.
    QTest::addColumn<QString>("number"); // its control, column and caption
    QTest::addColumn<QString>("way");
    const QList<QPair<int, QString>> numbers = {{0, "Edtsfbh=sfbh=收付编号"},
                                                {2, "Edtbgbh=bgbh=变更编号"},
                                                {3, "Edtwybh=wybh=违约编号"},
                                                {4, "Edtspbh=spbh=索赔编号"}};
    // One row per number field and input way, so each way of entering text (from InputWays) is
    // tried on each field, the change form's number included.
    for (const auto &[tab, number] : numbers)
        for (const QString &way : InputWays)
            QTest::addRow("%s, %s", qPrintable(number.section(QLatin1Char('='), 2)), qPrintable(way))
                << tab << number << way;
}

// A number longer than its column put into a record's form: refused with a word, the form keeps
// the number it showed, and a save stores that number, not a part of the long one.
void TestRecordForms::overlongNumbersAreRefusedWhole()
{
    QFETCH(int, tab);
    QFETCH(QString, number);
    QFETCH(QString, way);
    const QString column = number.section(QLatin1Char('='), 1, 1);
    // The column's limit comes from TextLimit. The test types limit + 1000 characters so the text
    // is far past it.
    const int limit = TextLimit(QLatin1String(TableOf[tab]), column);
    Fixture f;
    addSecondRecords(f);
    // Every number of the table in id order, compared before and after to prove nothing changed
    // anywhere.
    const QString rows = QStringLiteral("select group_concat(%1, ',') from (select %1 from %2 order by id)")
                             .arg(column, QLatin1String(TableOf[tab]));
    const QString before = f.scalar(rows);
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        auto *edit = qobject_cast<QLineEdit *>(control(form, number.section(QLatin1Char('='), 0, 0)));
        QVERIFY(edit);
        const QString shown = edit->text();
        QVERIFY(!shown.isEmpty());
        // The typeIn helper enters the whole text in the way under test. It must be refused in one
        // go with one box, and not cut to the limit.
        typeIn(edit, QString(limit + 1000, QChar(u'号')), way);
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.lastBox().text,
                 TooLongMessage(number.section(QLatin1Char('='), 2), limit) + QStringLiteral("，不能输入！"));
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Information);
        // The edit goes back to the number it showed before, not to the first limit characters of
        // the typed text.
        QCOMPARE(edit->text(), shown);
        // Saving afterwards succeeds (the second box is an Information notice) and writes the
        // shown number back unchanged.
        form->BtnSave->click();
        QCOMPARE(f.env.script.boxes.size(), 2);
        QVERIFY2(f.lastBox().icon == ui::Icon::Information, qPrintable(f.lastBox().text));
    }));
    QCOMPARE(f.scalar(rows), before);
}

void TestRecordForms::lineEndsKeptWhileLeftAlone_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("lines"); // the field that holds lines, its control and column
    QTest::addColumn<QString>("other"); // another field the save changes, its control and column
    QTest::addColumn<QString>("value"); // typed into the other field
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed"); // at the start of the lines; none leaves them alone
    QTest::addColumn<QString>("saved");
    // For each form: the row-name prefix, the tab, the "control=column" of the field holding
    // lines, the other field changed by the save, and the value typed into it.
    const struct {
        const char *form;
        int tab;
        const char *lines, *other, *value;
    } forms[] = {{"payment", 0, "Edtbz=bz", "Edtsjje=sjje", "1"},
                 {"execution", 1, "Meohtzxqksm=htzxqksm", "Edtzxjd=zxjd", "90%"},
                 {"change", 2, "Edtbgsm=bgsm", "Edtbz=bz", "改"},
                 {"breach", 3, "Edtcljg=cljg", "Edtwyje=wyje", "6"},
                 {"claim", 4, "Edtspyy=spyy", "Edtspje=spje", "9.5"}};
    for (const auto &form : forms) {
        // For each foreign line-end text, nothing is typed, so the stored bytes must come back as
        // they were.
        for (const auto &[name, text] : foreignLineEnds())
            QTest::addRow("%s, %s", form.form, name)
                << form.tab << form.lines << form.other << form.value << text << QString() << text;
        // The payment's remark is a line edit, which keeps line ends as they are.
        if (form.tab != 0)
            QTest::addRow("%s, memo edited", form.form)
                << form.tab << form.lines << form.other << form.value << "甲\r\n乙\r丙"
                << "ok"
                << "ok甲\n乙\n丙";
    }
}

// Line ends typed in other programs, which a memo shows as its own: a save of another field
// writes the stored text back byte for byte; an edit of the memo saves what it holds.
void TestRecordForms::lineEndsKeptWhileLeftAlone()
{
    QFETCH(int, tab);
    QFETCH(QString, lines);
    QFETCH(QString, other);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    Fixture f;
    addSecondRecords(f);
    const QString column = lines.section(QLatin1Char('='), 1);
    // Bound as the parameter :text, so the line ends reach the column exactly as given. Every HT-1
    // row gets the text.
    f.env.exec(QStringLiteral("update %1 set %2=:text where htbh='HT-1'").arg(TableOf[tab], column), stored);
    f.main->PageControl1->setCurrentIndex(0 == tab ? 1 : 0); // the tab reads the rows anew
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        // Typing goes to the start of the memo through real key clicks, so the memo counts as
        // edited.
        if (!typed.isEmpty()) {
            auto *memo = qobject_cast<QPlainTextEdit *>(control(form, lines.section(QLatin1Char('='), 0, 0)));
            memo->setFocus();
            memo->moveCursor(QTextCursor::Start);
            QTest::keyClicks(memo, typed);
        }
        fill(form, {other.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + value});
        form->BtnSave->click();
        QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    }));
    // Only the saved row has a modifier, so xgr is not null selects it. The column's bytes are
    // compared in hex, which shows every CR and LF.
    QCOMPARE(f.scalar(QStringLiteral("select hex(%1)||'|'||%2 from %3 where xgr is not null")
                          .arg(column, other.section(QLatin1Char('='), 1), TableOf[tab])),
             hexOf(saved) + QLatin1Char('|') + value);
}

void TestRecordForms::numberChangedToAnothersIsRolledBack_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("message");
    // Each other number already exists: SF-2 on the same contract, WY-2 and SP-2 on HT-2. The
    // messages differ from the add-mode duplicate messages for breaches and claims.
    QTest::newRow("payment") << 0 << "Edtsfbh"
                             << "SF-2"
                             << "收付编号重复，请检查！";
    QTest::newRow("breach") << 3 << "Edtwybh"
                            << "WY-2"
                            << "违约编号重复，请检查！";
    QTest::newRow("claim") << 4 << "Edtspbh"
                           << "SP-2"
                           << "索赔编号重复，请检查！";
}

void TestRecordForms::numberChangedToAnothersIsRolledBack()
{
    QFETCH(int, tab);
    QFETCH(QString, number);
    QFETCH(QString, other);
    QFETCH(QString, message);
    Fixture f;
    const QString column = number.mid(3).toLower();
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        fill(form, {number + QLatin1Char('=') + other});
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, message);
        QCOMPARE(f.lastBox().icon, ui::Icon::Error);
        QCOMPARE(focusedControlName(), number);
        // After the refused save, no transaction remains open and the tab's dataset is back in
        // Browse state.
        QVERIFY(!DM->FDCon1->inTransaction());
        QCOMPARE(tabData(tab)->state(), DataSet::State::Browse);
    }));
    // For "SF-2", other.left(3) + '1' is "SF-1": row 1 keeps its number, and the empty
    // ifnull(xgr,'') shows that no modifier was stamped.
    QCOMPARE(
        f.scalar(QStringLiteral("select %1||ifnull(xgr,'') from %2 where id=1").arg(column, TableOf[tab])),
        other.left(3) + QLatin1Char('1'));
}

void TestRecordForms::paymentLimit_data()
{
    // Contract 100; payments 30 (modified) and 50: open for this row 100 - 80 + 30 = 50.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("unchanged") << "30" << true;
    QTest::newRow("exactly the open amount") << "50" << true;
    QTest::newRow("one cent over") << "50.01" << false;
    QTest::newRow("far over") << "1000" << false;
}

void TestRecordForms::paymentLimit()
{
    QFETCH(QString, actual);
    QFETCH(bool, accepted);
    Fixture f;
    QVERIFY(f.withForm(0, QStringLiteral("Edit"), [&](RecordForm *form) {
        // The invoice amount changes as well, so a refused save shows that the form proposes new
        // values for both amounts.
        fill(form, {"Edtfpje=45", "Edtsjje=" + actual});
        form->BtnSave->click();
        QVERIFY(!DM->FDCon1->inTransaction());
        if (accepted) {
            QCOMPARE(f.lastBox().text, QStringLiteral("收付款〖SF-1〗记录修改成功！"));
            return;
        }
        // The message quotes the open amount 50, worked out as 100 - (30 + 50) + 30, where the
        // row's own 30 counts as open.
        QCOMPARE(f.lastBox().text, QStringLiteral("实际金额不能超过未收(未付)金额，未收(未付)金额为：50"));
        QCOMPARE(f.lastBox().caption, QStringLiteral("提醒"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Information);
        // Both amounts are replaced by the open amount, so saving the proposal is accepted at
        // once.
        compareShown(form, {"Edtfpje=50", "Edtsjje=50"});
        // The proposal passes.
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("收付款〖SF-1〗记录修改成功！"));
    }));
    // An accepted save stores the typed amounts, for example "45/30". A refused one ends as the
    // proposal saved, "50/50".
    QCOMPARE(f.scalar(QStringLiteral("select fpje||'/'||sjje from sfkjl where id=1")),
             accepted ? QStringLiteral("45/") + actual : QStringLiteral("50/50"));

    // Adding is not limited.
    QVERIFY(f.withForm(0, QStringLiteral("Add"), [&](RecordForm *form) {
        // SF-BIG's 1000 is ten times the contract amount and is still stored: only a modify save
        // is checked against the open amount.
        fill(form, {"Edtsfbh=SF-BIG", "Edtfpje=1000", "Edtsjje=1000"});
        form->BtnSave->click();
    }));
    QCOMPARE(f.scalar(QStringLiteral("select sjje from sfkjl where sfbh='SF-BIG'")), QStringLiteral("1000"));
}

void TestRecordForms::paymentLimitPastOneAmount_data()
{
    // Refunds of the largest amount leave more open than one amount holds, so any payment is
    // within it; ten of them total past 64 bits of ten-thousandths themselves.
    QTest::addColumn<int>("refunds");
    QTest::newRow("open past one amount") << 9;
    QTest::newRow("refunds total past one amount") << 10;
}

void TestRecordForms::paymentLimitPastOneAmount()
{
    QFETCH(int, refunds);
    Fixture f;
    // The contract amount is set to the largest amount used here.
    f.env.exec(QStringLiteral("update pactinfo set htje=99999999999999 where htbh='HT-1'"));
    // Each refund is the most negative amount. Ten of them total -999,999,999,999,990, about
    // -9.99e18 ten-thousandths, beyond the signed 64-bit range of about 9.22e18.
    for (int i = 0; i < refunds; ++i)
        f.env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh, fpje, sjje) values ('HT-1', 'R-%1', 0, "
                                  "-99999999999999)")
                       .arg(i));
    QVERIFY(f.withForm(0, QStringLiteral("Edit"), [&](RecordForm *form) {
        // Setting the largest amount on SF-1 must be accepted in both cases, however large the
        // open sum grows.
        fill(form, {"Edtfpje=99999999999999", "Edtsjje=99999999999999"});
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("收付款〖SF-1〗记录修改成功！"));
    }));
    QCOMPARE(f.scalar(QStringLiteral("select sjje from sfkjl where id=1")), QStringLiteral("99999999999999"));
}

void TestRecordForms::navigation()
{
    Fixture f;
    QVERIFY(f.withForm(0, QStringLiteral("Edit"), [&](RecordForm *form) {
        Query *payments = DM->Fdqy_sfkjl;
        auto *number = static_cast<Tfrmsfkjl_add *>(form)->Edtsfbh;
        // On the first record, stepping back only reports that it is the first and leaves SF-1
        // shown.
        form->Btnpre->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("已经到第一条数据记录！"));
        QCOMPARE(number->text(), QStringLiteral("SF-1"));
        form->Btnnext->click();
        QCOMPARE(number->text(), QStringLiteral("SF-2"));
        // Stepping moves every control to the new record, including the payment-method combo, and
        // moves the tab's dataset too: recNo 1 is the second row here.
        QCOMPARE(controlText(form->findChild<QWidget *>(QStringLiteral("Cmbjsfs"))), QStringLiteral("现金"));
        QCOMPARE(payments->recNo(), 1);
        const int boxes = f.env.script.boxes.size();
        form->Btnnext->click();
        // Stepping past the last record adds exactly one box, the last-record notice.
        QCOMPARE(f.env.script.boxes.size(), boxes + 1);
        QCOMPARE(f.lastBox().text, QStringLiteral("已经到最后一条数据记录！"));
        form->Btnfirst->click();
        QCOMPARE(number->text(), QStringLiteral("SF-1"));
        form->Btnlast->click();
        QCOMPARE(number->text(), QStringLiteral("SF-2"));
    }));
    // Closing the form leaves the tab on the record the form showed last.
    QCOMPARE(DM->Fdqy_sfkjl->recNo(), 1); // the tab stays on the last record shown
}

void TestRecordForms::amountEdits_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    // kept is the text after typing and afterLeave is the text once focus has moved away.
    QTest::addColumn<QString>("kept");       // after typing
    QTest::addColumn<QString>("afterLeave"); // after leaving with the typed text
    // The payment edit drops '-' and 'a' as they are typed, so "-1a2.5" becomes "12.5".
    QTest::newRow("payment drops other keys") << 0 << "Edtfpje"
                                              << "-1a2.5"
                                              << "12.5"
                                              << "12.5";
    QTest::newRow("payment stays empty") << 0 << "Edtsjje"
                                         << ""
                                         << ""
                                         << "";
    // The breach amount turns empty into 0 when left. The payment amount stays empty.
    QTest::newRow("breach empty gives 0") << 3 << "Edtwyje"
                                          << ""
                                          << ""
                                          << "0";
    QTest::newRow("claim drops the sign") << 4 << "Edtspje"
                                          << "-7"
                                          << "7"
                                          << "7";
}

void TestRecordForms::amountEdits()
{
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, afterLeave);
    Fixture f;
    QVERIFY(f.withForm(tab, QStringLiteral("Add"), [&](RecordForm *form) {
        auto *amount = static_cast<QLineEdit *>(control(form, edit));
        // TabFocusReason reaches the edit the way Tab key navigation would.
        amount->setFocus(Qt::TabFocusReason);
        amount->clear();
        QTest::keyClicks(amount, typed);
        QCOMPARE(amount->text(), kept);
        form->Edtlrr->setFocus(Qt::TabFocusReason);
        QCOMPARE(amount->text(), afterLeave);
        QVERIFY(f.env.script.boxes.isEmpty());

        // Something that is no amount is refused on leaving and gets the focus back.
        amount->setText(QStringLiteral("1.2.3"));
        amount->setFocus(Qt::TabFocusReason);
        form->Edtlrr->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.lastBox().text, QStringLiteral("输入的不是货币型数据！请检查。"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Error);
        // The refused amount gets the focus back, so the user cannot leave it while it holds no
        // amount.
        QCOMPARE(focusedControlName(), edit);

        // A click selects the whole text.
        QTest::mouseClick(amount, Qt::LeftButton);
        QCOMPARE(amount->selectedText(), QStringLiteral("1.2.3"));
    }));
}

void TestRecordForms::modifyStartsOnTheFirstEditableField_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("first");
    QTest::newRow("payment") << 0 << "Edtsfbh";
    QTest::newRow("execution") << 1 << "DTrq";
    QTest::newRow("breach") << 3 << "Edtwybh";
    QTest::newRow("claim") << 4 << "Edtspbh";
}

void TestRecordForms::modifyStartsOnTheFirstEditableField()
{
    QFETCH(int, tab);
    QFETCH(QString, first);
    Fixture f;
    // Leaving the tab first makes it read its rows again when withForm returns to it.
    f.main->PageControl1->setCurrentIndex(tab == 0 ? 1 : 0);
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        // The focus widget is read from the form itself, so focus held by the main window does not
        // count.
        QCOMPARE(form->focusWidget() ? form->focusWidget()->objectName() : QString(), first);
        // Escape also closes the form. The guard in withForm covers the case where it does not.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
}

void TestRecordForms::enterChain_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("order");
    // In the order the fields are laid out, over read-only and disabled ones.
    QTest::newRow("payment, add") << 0 << "Add" << QStringList{"Edtsfbh", "Edtfpje", "Edtsjje", "Cmbjsfs",
                                                               "DTsfrq",  "Edtbz",   "DTlrrq",  "BtnSave"};
    // In modify mode the modify-date picker joins the chain, because enterChain stamps every row
    // with a modify date first.
    QTest::newRow("payment, modify") << 0 << "Edit" << QStringList{"Edtbz", "DTlrrq", "DTxgrq", "BtnSave"};
    QTest::newRow("execution") << 1 << "Add" << QStringList{"DTrq", "Cmbzrr", "Meohtzxqksm"};
    QTest::newRow("breach fields") << 3 << "Add" << QStringList{"Edtwybh", "Edtdfdsr", "Cmbhtjd", "Edtwyje",
                                                                "Edtwyyy", "Edtclcx",  "Edtcljg"};
    // The footer before the remark: 录 入 人 → 修 改 人 → 录入日期 → 修改日期 (or 备注) → 备注 → 保存.
    QTest::newRow("breach footer") << 3 << "Add"
                                   << QStringList{"DTStart", "DTEnd", "DTlrrq", "Edtbz", "BtnSave"};
    // Once the record was modified before, DTxgrq sits between the entry date and the remark.
    QTest::newRow("breach footer, modified before")
        << 3 << "Edit" << QStringList{"DTEnd", "DTlrrq", "DTxgrq", "Edtbz", "BtnSave"};
    QTest::newRow("claim") << 4 << "Add"
                           << QStringList{"Edtspbh", "DTsprq", "Edtspyj", "Edtspfs", "Edtspje", "Edtspyy"};
    // The claim footer chain starts at the entry operator's edit and goes on through both dates.
    QTest::newRow("claim footer") << 4 << "Add" << QStringList{"Edtlrr", "DTlrrq", "Edtbz", "BtnSave"};
    QTest::newRow("claim footer, modified before")
        << 4 << "Edit" << QStringList{"Edtlrr", "DTlrrq", "DTxgrq", "Edtbz", "BtnSave"};
}

void TestRecordForms::enterChain()
{
    QFETCH(int, tab);
    QFETCH(QString, action);
    QFETCH(QStringList, order);
    Fixture f;
    // Every row of the table gets a modifier and modify date, so the modify-date picker is enabled
    // in modify mode.
    f.env.exec(QStringLiteral("update %1 set xgr='乙', xgrq='2024-02-20'").arg(TableOf[tab]));
    f.main->PageControl1->setCurrentIndex(tab == 0 ? 1 : 0);
    QVERIFY(f.withForm(tab, action, [&](RecordForm *form) {
        // In add mode the valid entry is filled first, so the Enter on the save button at the end
        // succeeds.
        if (action == QLatin1String("Add"))
            fill(form, validEntry(tab));
        control(form, order.first())->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < order.size(); ++i) {
            // Enter is sent to whatever has focus, so each step follows the form's own Enter
            // handling.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(focusedControlName(), order[i]);
        }
        // Moving with Enter must not raise any box, even over a picker or combo.
        QVERIFY(f.env.script.boxes.isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (order.last() == QLatin1String("BtnSave"))
            QVERIFY(!f.env.script.boxes.isEmpty()); // Enter on the button saves
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!form->isVisible());
    }));
}

void TestRecordForms::wrongDatesAreRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // Formatted as "start/entry date" after the save. A null value means the save must be refused.
    QTest::addColumn<QString>("stored"); // start and entry date after the save; null when refused
    QTest::addColumn<QString>("field");
    const QString start = QStringLiteral("DTStart"), entered = QStringLiteral("DTlrrq");
    // DTStart is the breach start date, which may be left empty. DTlrrq is the entry date, which
    // may not.
    QTest::newRow("no such day") << start << "2024-02-30" << QString() << "违约开始";
    QTest::newRow("no such month") << start << "2024-13-01" << QString() << "违约开始";
    QTest::newRow("letters") << start << "abc" << QString() << "违约开始";
    QTest::newRow("leap day") << start << "2024-02-29"
                              << "2024-02-29/2024-02-01" << QString();
    // Emptying the start date keeps the stored 2024-01-01, as in modify mode generally.
    QTest::newRow("empty keeps the stored date") << start << ""
                                                 << "2024-01-01/2024-02-01" << QString();
    QTest::newRow("picker: no such day") << entered << "2024-02-30" << QString() << "录入日期";
    QTest::newRow("picker: no such month") << entered << "2024-13-01" << QString() << "录入日期";
    QTest::newRow("picker: empty") << entered << "" << QString() << "录入日期";
    QTest::newRow("picker: date") << entered << "2024-02-29"
                                  << "2024-01-01/2024-02-29" << QString();
}

void TestRecordForms::wrongDatesAreRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, field);
    Fixture f;
    // WY-1 is HT-1's first breach, the record the modify form opens on.
    const QString sql = QStringLiteral("select wyksrq||'/'||lrrq from htwyqk where wybh='WY-1'");
    QVERIFY(f.withForm(3, QStringLiteral("Edit"), [&](RecordForm *form) {
        auto *edit = qobject_cast<DateEdit *>(control(form, box));
        QVERIFY(edit);
        QVERIFY(edit->isEnabled());
        edit->setFocus(Qt::TabFocusReason);
        // Select-all and Delete clear the box through the keyboard before typing, so the test
        // needs no setter that checks the text.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        // Counted after typing, so every box after this comes from leaving the field or from the
        // save.
        const int before = f.env.script.boxes.size();
        control(form, QStringLiteral("Edtbz"))->setFocus(Qt::TabFocusReason);
        // Leaving the box keeps the typed text, even when it is no date.
        QCOMPARE(edit->text(), typed);
        form->BtnSave->click();
        if (stored.isNull()) {
            // A refused date gives two boxes: wrongDateMessage() first, then one that starts with
            // the field's label. The focus is back on the box and the row is unchanged.
            QCOMPARE(f.env.script.boxes.size(), before + 2);
            QCOMPARE(f.env.script.boxes[before].text, wrongDateMessage());
            QVERIFY(f.lastBox().text.startsWith(field + QStringLiteral("：“")));
            QCOMPARE(focusedControlName(), box);
            QCOMPARE(f.scalar(sql), QStringLiteral("2024-01-01/2024-02-01"));
        } else {
            // An accepted date gives one box and writes the date.
            QCOMPARE(f.env.script.boxes.size(), before + 1);
            QVERIFY(f.lastBox().text != wrongDateMessage());
            QCOMPARE(f.scalar(sql), stored);
        }
    }));
}

void TestRecordForms::formKeepsItsRecordUnderAReload_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("column");
    // For the payment, "/二改" means the first record's bz is empty or null (ifnull turns null into
    // '') and the second's is 二改.
    QTest::addColumn<QString>("stored");  // the column of HT-1's records afterwards, by id
    QTest::addColumn<QString>("number");  // the number column, renumbered after the two saves
    // The last record gets a number ending in -9. Empty for the execution tab, which has no
    // number.
    QTest::addColumn<QString>("numbers"); // HT-1's numbers afterwards, by id
    QTest::newRow("payment") << 0 << "Edtbz"
                             << "bz"
                             << "/二改"
                             << "sfbh"
                             << "SF-1/SF-9";
    QTest::newRow("execution") << 1 << "Edtzxjd"
                               << "zxjd"
                               << "10%/二改"
                               << ""
                               << "";
    QTest::newRow("change") << 2 << "Edtbz"
                            << "bz"
                            << "/二改"
                            << "bgbh"
                            << "BG-1/BG-9";
    QTest::newRow("breach") << 3 << "Edtbz"
                            << "bz"
                            << "/二改"
                            << "wybh"
                            << "WY-1/WY-9";
    QTest::newRow("claim") << 4 << "Edtbz"
                           << "bz"
                           << "/二改"
                           << "spbh"
                           << "SP-1/SP-9";
}

void TestRecordForms::formKeepsItsRecordUnderAReload()
{
    // Whatever reloads the tab's rows under the form (here: read again from the start), the form
    // saves, numbers and steps from the record it shows.
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, number);
    QFETCH(QString, numbers);
    Fixture f;
    addSecondRecords(f);
    // Every other row of the tab's table, every column quoted as stored.
    const auto others = [&f, tab] {
        QStringList columns;
        for (const ColumnRule &rule : ColumnRulesOf(QLatin1String(TableOf[tab])))
            columns << QStringLiteral("quote(%1)").arg(rule.column);
        return f.scalar(QStringLiteral("select group_concat(%1, char(10)) from (select * from %2 where id <> "
                                       "(select max(id) from %2 where htbh='HT-1') order by id)")
                            .arg(columns.join(QStringLiteral("||'|'||")), QLatin1String(TableOf[tab])));
    };
    const QString before = others();
    f.main->PageControl1->setCurrentIndex(tab);
    Query *rows = tabData(tab);
    // The tab stands on HT-1's last record, so the modify form opens on it.
    rows->last();
    // Closing and reopening the dataset reads its rows again from the start, away from the record
    // the form shows.
    auto reload = [rows] {
        rows->close();
        rows->open();
    };
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        // The form took its mode when it opened.
        bool *const flags[] = {&SfkjlAddMode, &ZxqkAddMode, &HtbgAddMode, &HtwyAddMode, &HtspAddMode};
        *flags[tab] = true;
        for (const QString &value : {QStringLiteral("一改"), QStringLiteral("二改")}) {
            // Each save follows a reload, so the form cannot rely on where the dataset stands.
            reload();
            fill(form, {edit + QLatin1Char('=') + value});
            form->BtnSave->click();
            QVERIFY2(f.lastBox().text.endsWith(QStringLiteral("修改成功！")), qPrintable(f.lastBox().text));
            // After each save the dataset is moved back onto the saved record, the last row.
            QCOMPARE(rows->recNo(), rows->recordCount() - 1);
        }
        if (!number.isEmpty()) {
            reload();
            fill(form,
                 {QStringLiteral("Edt") + number + QLatin1Char('=') + numbers.section(QLatin1Char('/'), 1)});
            form->BtnSave->click();
            QVERIFY2(f.lastBox().text.endsWith(QStringLiteral("修改成功！")), qPrintable(f.lastBox().text));
        }
        reload();
        // After one more reload, stepping back must start from the shown record. The last box is
        // still a success message, so no first-record notice appeared.
        form->Btnpre->click();
        QVERIFY(f.lastBox().text.endsWith(QStringLiteral("修改成功！")));
        QVERIFY(controlText(control(form, edit)) != QStringLiteral("二改"));
        // The form shows the record before the edited one, and the dataset stands one row before
        // the last.
        QCOMPARE(rows->recNo(), rows->recordCount() - 2);
    }));
    QCOMPARE(f.scalar(QStringLiteral("select group_concat(ifnull(%1,''),'/') from (select %1 from %2 "
                                     "where htbh='HT-1' order by id)")
                          .arg(column, QLatin1String(TableOf[tab]))),
             stored);
    if (!number.isEmpty())
        QCOMPARE(f.scalar(QStringLiteral("select group_concat(%1,'/') from (select %1 from %2 "
                                         "where htbh='HT-1' order by id)")
                              .arg(number, QLatin1String(TableOf[tab]))),
                 numbers);
    // HT-1's first record was never written by a save: its modifier is still null.
    QCOMPARE(rowOf(f, tab, QStringLiteral("xgr"), QStringLiteral("id=1")), QStringLiteral("<null>"));
    // Still two HT-1 records: no save added a row.
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from %1 where htbh='HT-1'").arg(TableOf[tab])),
             QStringLiteral("2"));
    // Every other row of the table is unchanged, column by column.
    QCOMPARE(others(), before);
}

void TestRecordForms::unreadableStoredDate_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("column"); // emptied in HT-1's last record
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("edit"); // a field of that record, set to "留着"
    QTest::addColumn<QString>("remark");
    // Most cases store an empty text. The breach start and end take a non-date text, which the
    // form shows as stored.
    QTest::addColumn<QString>("stored"); // the date column's text; none where the box may stay empty
    QTest::newRow("payment, 收付日期") << 0 << "sfrq"
                                       << "DTsfrq"
                                       << "收付日期"
                                       << "Edtbz"
                                       << "bz"
                                       << "";
    QTest::newRow("execution, 执行日期") << 1 << "rq"
                                         << "DTrq"
                                         << "执行日期"
                                         << "Edtzxjd"
                                         << "zxjd"
                                         << "";
    QTest::newRow("change, 变更日期") << 2 << "bgrq"
                                      << "DTbgrq"
                                      << "变更日期"
                                      << "Edtbz"
                                      << "bz"
                                      << "";
    QTest::newRow("breach, 录入日期") << 3 << "lrrq"
                                      << "DTlrrq"
                                      << "录入日期"
                                      << "Edtbz"
                                      << "bz"
                                      << "";
    // Dates a breach may lack: a text that is no date is shown as stored.
    QTest::newRow("breach, 违约开始") << 3 << "wyksrq"
                                      << "DTStart"
                                      << "违约开始"
                                      << "Edtbz"
                                      << "bz"
                                      << "二月底";
    QTest::newRow("breach, 违约结束") << 3 << "wyjsrq"
                                      << "DTEnd"
                                      << "违约结束"
                                      << "Edtbz"
                                      << "bz"
                                      << "2024-02-30";
    QTest::newRow("claim, 索赔日期") << 4 << "sprq"
                                     << "DTsprq"
                                     << "索赔日期"
                                     << "Edtbz"
                                     << "bz"
                                     << "";
    QTest::newRow("claim, 修改日期 of a modified record") << 4 << "xgrq"
                                                          << "DTxgrq"
                                                          << "修改日期"
                                                          << "Edtbz"
                                                          << "bz"
                                                          << "";
}

void TestRecordForms::unreadableStoredDate()
{
    // Shown whole with the date as stored, reached from a good record; refused until a date is
    // entered; nothing of the record is lost.
    QFETCH(int, tab);
    QFETCH(QString, column);
    QFETCH(QString, picker);
    QFETCH(QString, label);
    QFETCH(QString, edit);
    QFETCH(QString, remark);
    QFETCH(QString, stored);
    Fixture f;
    addSecondRecords(f);
    const QString last = QStringLiteral("id=(select max(id) from %1 where htbh='HT-1')").arg(TableOf[tab]);
    // Stamps HT-1's last record as modified, puts stored into the date column and marks the remark
    // 留着, so the record's fields can be checked for loss.
    f.env.exec(QStringLiteral("update %1 set xgr='乙', xgrq='2024-02-20', %2='%3', %4='留着' where %5")
                   .arg(TableOf[tab], column, stored, remark, last));
    // The first record's remark becomes 首条, to prove the saves never reach it.
    f.env.exec(QStringLiteral("update %1 set %2='首条' where id=1").arg(TableOf[tab], remark));
    const QString columns = QStringLiteral("%1,%2,lrrq,xgr").arg(column, remark);
    const QString before = rowOf(f, tab, columns, last);
    // Leaving the tab and coming back makes it read the changed rows again.
    f.main->PageControl1->setCurrentIndex(tab == 0 ? 1 : 0);
    f.main->PageControl1->setCurrentIndex(tab);
    // The form opens on the second-to-last record, a good one, and reaches the unreadable one by
    // stepping.
    tabData(tab)->setRecNo(tabData(tab)->recordCount() - 2);
    QVERIFY(f.withForm(tab, QStringLiteral("Edit"), [&](RecordForm *form) {
        // Stepping onto the record must raise no box. The date shows exactly as stored, beside the
        // other fields and the modifier 乙.
        form->Btnnext->click();
        QVERIFY2(f.env.script.boxes.isEmpty(), qPrintable(f.lastBox().text));
        QCOMPARE(controlText(control(form, picker)), stored);
        QCOMPARE(controlText(control(form, edit)), QStringLiteral("留着"));
        QCOMPARE(form->Edtxgr->text(), QStringLiteral("乙"));

        form->BtnSave->click();
        // The message names the field and quotes the stored text. An empty column gives “” between
        // the marks.
        QCOMPARE(f.lastBox().text,
                 label + QStringLiteral("：“%1”不是有效的日期，请按“yyyy-mm-dd”输入！").arg(stored));
        QCOMPARE(f.lastBox().icon, ui::Icon::Warning);
        QCOMPARE(focusedControlName(), picker);
        // The refused save changed nothing in the date, the remark, the entry date or the
        // modifier.
        QCOMPARE(rowOf(f, tab, columns, last), before);

        // Once a real date is entered, the same record saves. The date is written and the remark
        // 留着 is kept.
        setControlText(control(form, picker), QStringLiteral("2024-03-09"));
        form->BtnSave->click();
        QVERIFY2(f.lastBox().text.endsWith(QStringLiteral("修改成功！")), qPrintable(f.lastBox().text));
    }));
    QCOMPARE(f.scalar(QStringLiteral("select %1||'|'||%2 from %3 where %4")
                          .arg(column, remark, QLatin1String(TableOf[tab]), last)),
             QStringLiteral("2024-03-09|留着"));
    // The first record's remark is still 首条, so the save wrote to the record the form showed.
    QCOMPARE(
        f.scalar(QStringLiteral("select %1 from %2 where id=1").arg(remark, QLatin1String(TableOf[tab]))),
        QStringLiteral("首条"));
}

// Creates the application object and runs every slot in declaration order, each _data slot before
// its test.
QTEST_MAIN(TestRecordForms)
#include "tst_recordforms.moc"
