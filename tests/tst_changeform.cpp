// The change form, opened from the main window's change tab: each change item written back
// into the contract together with the change record, its refusals, modify and navigation.

#include "testenv.h"

#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/htbg_add.h"
#include "core/columns.h"
#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/dateedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace
{

// Pinned into the script as the current date, so every date-derived expectation below comes from
// it: the proposed number BG-20240315-0001, and the default request, change, entry and modify
// dates of 2024-03-15.
const QDate Today(2024, 3, 15);

// A signed-in main window whose current contract HT-1 has two change records.
struct Fixture {
    // Owns the database and the scripted dialog record that lastBox reads. It is declared before
    // main, so it outlives the window during destruction.
    TestEnv env;
    // Created in the constructor and deleted in the destructor. It is also published through the
    // global frmMain.
    TfrmMain *main = nullptr;

    Fixture()
    {
        env.openDataModule();
        // Without the pin, the proposed change numbers and the stored entry dates would follow the
        // real clock, and the fixed strings in the tests could not match.
        env.script.pinnedToday = Today;
        // HT-1 is filled in every column a change item can reach, each with a value that exists in
        // the lookup lists below. Its htqdrq is left empty, which is why the "signed" row expects
        // 1900-01-01 before the change. HT-2 is a near-empty second contract, used to prove that
        // writes land only on HT-1.
        env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htfl, ssxm, htxs, htzxfs, sfklx, jsfs, "
                                "money_type, htje, zrbm, zrr, "
                                "ywy, htbd, htqdrq, start_date, end_date, htjf, htjf_fzr, htyf, htyf_fzr, "
                                "htzynr, htzt, htsfgd) values "
                                "('HT-1', '一号合同', '工程类', '一期', '书面', '一次', '收款', '转账', "
                                "'人民币', 1000, '工程部', '张三', "
                                "'小李', '设备', '', '2024-02-01', '2024-12-31', '甲公司', '老甲', '乙公司', "
                                "'老乙', '供货', '执行中', 0), "
                                "('HT-2', '二号合同', '', '', '', '', '付款', '', '美元', 5, '', '', '', '', "
                                "'', '', '', '', '', '', '', "
                                "'', '执行中', 0)"));
        // BG-1 has an approver and an approval date but no modifier. BG-2 has no approver, but has
        // a modifier and the modify date 2024-02-06. modifyAndNavigate relies on this split to see
        // which date control is enabled, and "number taken" relies on BG-2 already existing.
        env.exec(QStringLiteral(
            "insert into htbgqk (htbh, bgbh, bgxm, bgq, bgh, sqrq, sqr, bgrq, pzr, pzrq, lrr, lrrq, xgr, "
            "xgrq) values "
            "('HT-1', 'BG-1', '合同名称', '旧名', '中间名', '2024-01-02', '张三', '2024-01-03', '王五', "
            "'2024-01-04', '甲', '2024-01-05', '', ''), "
            "('HT-1', 'BG-2', '结算方式', '现金', '支票', '2024-02-02', '', '2024-02-03', '', '', '甲', "
            "'2024-02-05', '乙', '2024-02-06')"));
        // The lookup tables feed the combo panels. itemWriteBack expects their entries in exactly
        // this insertion order. For example, jsfsset gives the list 转账, 现金, 支票.
        env.exec(QStringLiteral("insert into htxsset (xsmc) values ('书面'), ('口头')"));
        env.exec(QStringLiteral("insert into htzxfsset (htzxfs) values ('一次'), ('分期')"));
        env.exec(QStringLiteral("insert into jsfsset (jsfs) values ('转账'), ('现金'), ('支票')"));
        env.exec(QStringLiteral("insert into moneytypeset (moneytype) values ('人民币'), ('美元')"));
        env.exec(QStringLiteral("insert into departset (departname) values ('工程部'), ('财务部')"));
        env.exec(QStringLiteral("insert into zrrset (zrr, pyjm) values ('张三', 'ZS'), ('王五', 'WW')"));
        env.exec(QStringLiteral("insert into ywyset (ywy) values ('小李'), ('小赵')"));
        // 同名公司 appears twice with different contacts. partnerContact uses this to check which
        // contact is written: a typed name gets 赵, the first row inserted, while a pick of 钱 keeps
        // 钱.
        env.exec(
            QStringLiteral("insert into wldwzl (dwmc, lxr) values ('甲公司', '老甲'), ('乙公司', '老乙'), "
                           "('丙公司', '老丙'), ('同名公司', '赵'), ('同名公司', '钱')"));
        // Left at 0 here. Tests that expect a proposed change number, and that check the setting
        // survives saves, switch it to 1 before opening the form.
        env.exec(QStringLiteral("update baseset set HtbgID_Add=0"));
        // The destructor resets frmMain, so a later test never sees a deleted window through the
        // global.
        frmMain = main = new TfrmMain;
        main->resize(1200, 800);
        // Armed before FormShow, so the answer is waiting when the window asks for a sign-in.
        signInWhenAsked(QStringLiteral("946"));
        main->FormShow();
        // Index 2 is the change tab that the header comment names. Other tests flip to tab 0 and
        // back to 2 to reload the tab after changing rows directly in SQL.
        main->PageControl1->setCurrentIndex(2);
    }
    ~Fixture()
    {
        // The window is deleted before env goes out of scope, because members are destroyed in
        // reverse order of declaration.
        delete main;
        frmMain = nullptr;
    }
    // Clicks the tab's 新增 or 修改 and runs check on the form, closing it afterwards.
    bool withForm(const QString &action, const std::function<void(Tfrmhtbg_add *)> &check)
    {
        // A QVERIFY failing inside check only returns from the lambda, leaving reached false. The
        // caller's QVERIFY on the result then fails, so an early abort or a form that never opened
        // cannot pass silently.
        bool reached = false;
        // The handler is registered before the click and runs while the modal form is up, that is,
        // inside click() at the bottom of this method.
        whenModal([&](QWidget *w) {
            // The guard closes the form on every exit from the lambda, including a failed check.
            // Without it the modal loop would never end and click() would not return.
            const auto closer = qScopeGuard([w] { w->close(); });
            auto *form = qobject_cast<Tfrmhtbg_add *>(w);
            QVERIFY(form);
            QVERIFY(QTest::qWaitForWindowActive(form));
            check(form);
            reached = true;
        });
        // The button name is built from the action. For example, "Add" gives TBtnhtbg_Add and
        // "Edit" gives TBtnhtbg_Edit.
        main->findChild<QPushButton *>(QStringLiteral("TBtnhtbg_") + action)->click();
        return reached;
    }
    QString scalar(const QString &sql) { return env.scalar(sql); }
    // The column is substituted raw, so it may be an expression such as "htjf||'/'||htjf_fzr" or
    // "htmc||htje". A NULL result reads as '<null>', keeping it apart from an empty string.
    QString contract(const QString &column)
    {
        return scalar(
            QStringLiteral("select ifnull(%1,'<null>') from pactinfo where htbh='HT-1'").arg(column));
    }
    // Joins five fields of one change row with '|'. For example, an amount change with no approval
    // date reads "HT-1|合同金额|1500|1400000|<null>".
    QString change(const QString &number)
    {
        return scalar(QStringLiteral("select htbh||'|'||bgxm||'|'||bgq||'|'||bgh||'|'||ifnull(pzrq,'<null>')"
                                     " from htbgqk where bgbh='%1'")
                          .arg(number));
    }
    // Counts every change row in the table. The fixture starts it at 2, so any refused or
    // rolled-back save must leave it at 2.
    int changes() { return scalar(QStringLiteral("select count(*) from htbgqk")).toInt(); }
    ui::BoxRecord lastBox() const { return env.script.lastBox(); }
};

// Selects an item from a combo's list as the operator does.
void choose(QComboBox *combo, const QString &text)
{
    // An index of -1 means the text is not in the list. The text is printed with the failure.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    // Going through the popup and pressing Return fires the combo's activation the way an
    // operator's pick does. Setting the current index directly would not.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view->viewport(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), text);
}

// Types text key by key, as the operator does (keyClicks takes ASCII only).
void type(QWidget *w, const QString &text)
{
    // Each character is sent as a key event carrying its own text. Non-ASCII names such as 王五
    // therefore arrive as typed input and reach the widget's key and edit handlers.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// "name=value" pairs into the form's controls.
void fill(QWidget *form, const QStringList &values)
{
    // section(…, 1) runs to the last field, so a value that itself contains '=' stays whole.
    // Spaces are kept, so "Edtbgbh= " sets a single space, which the form must treat as empty.
    for (const QString &pair : values)
        setControlText(form->findChild<QWidget *>(pair.section(QLatin1Char('='), 0, 0)),
                       pair.section(QLatin1Char('='), 1));
}

// Returns the names of the visible panels joined by commas. A result of exactly "Pel_Edit"
// therefore also proves the other three panels are hidden.
QString visiblePanel(Tfrmhtbg_add *form)
{
    QStringList shown;
    for (QWidget *panel : {form->Pel_Edit, form->Pel_Cmb, form->Pel_BtnEdit, form->Pel_Date})
        if (panel->isVisible())
            shown << panel->objectName();
    return shown.join(QLatin1Char(','));
}

QStringList items(QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

} // namespace

class TestChangeForm : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs init before every test function, so global flags set by one test start from their
    // reset values in the next.
    void init() { resetGlobals(); }
    void addSavesAndWritesBack();
    void itemWriteBack_data();
    void itemWriteBack();
    void saveRefusals_data();
    void saveRefusals();
    void typedItemIsRefused();
    void failedWriteRollsBackBoth_data();
    void failedWriteRollsBackBoth();
    void partnerContact_data();
    void partnerContact();
    void pickerRights_data();
    void pickerRights();
    void modifyAndNavigate();
    void valuesKeepToTheContractsLimits();
    void savesAgainIntoTheRecordShown();
};

void TestChangeForm::addSavesAndWritesBack()
{
    Fixture f;
    // With the setting at 1, the add form proposes a number from the pinned date,
    // BG-20240315-0001, and proposes the next one after each save.
    f.env.exec(QStringLiteral("update baseset set HtbgID_Add=1"));
    QVERIFY(f.withForm(QStringLiteral("Add"), [&](Tfrmhtbg_add *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("合同变更--新增"));
        QCOMPARE(form->Edthtbh->text(), QStringLiteral("HT-1"));
        QCOMPARE(form->Edthtje->text(), QStringLiteral("1000"));
        QCOMPARE(form->Edtbgbh->text(), QStringLiteral("BG-20240315-0001"));
        QCOMPARE(focusedControlName(), QStringLiteral("Cmbbgxm"));
        QCOMPARE(visiblePanel(form), QStringLiteral("Pel_Edit"));
        // The approval date stays disabled until an approver is entered. Typing 王五 below enables
        // it.
        QVERIFY(!form->DTpzrq->isEnabled());
        QVERIFY(!form->Btnfirst->isVisible());
        QCOMPARE(items(form->Cmbsqr), (QStringList{"张三", "王五"}));

        choose(form->Cmbbgxm, QStringLiteral("合同金额"));
        // Choosing the amount item copies the contract's 1000 into both before and after. The
        // operator then overwrites only the after side.
        QCOMPARE(form->Pel_Edit_bgq->text(), QStringLiteral("1000"));
        QCOMPARE(form->Pel_Edit_bgh->text(), QStringLiteral("1000"));
        // The surrounding spaces are trimmed on save. The stored record and the contract both end
        // up with 1500.
        form->Pel_Edit_bgh->setText(QStringLiteral(" 1500 "));
        choose(form->Cmbsqr, QStringLiteral("张三"));
        type(form->Cmbpzr->lineEdit(), QStringLiteral("王五"));
        QVERIFY(form->DTpzrq->isEnabled());
        form->DTpzrq->setDate(QDate(2024, 3, 10));
        form->Edtbz->setText(QStringLiteral(" 加量 "));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息录入成功！"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Information);
        // The save posts the contract, and the tab reloads with three change rows.
        QCOMPARE(DM->Fdqy_htbg->recordCount(), 3);
        // The contract's post reloaded the tab; it stands on the change just added.
        QCOMPARE(DM->Fdqy_htbg->field(QStringLiteral("bgbh")).asString(), QStringLiteral("BG-20240315-0001"));
        QCOMPARE(DM->FDQuery1->field(QStringLiteral("htje")).asCurrency().toShortestString(),
                 QStringLiteral("1500"));

        // Cleared for the next change, the next number proposed at once.
        QCOMPARE(form->Edtbgbh->text(), QStringLiteral("BG-20240315-0002"));
        QCOMPARE(focusedControlName(), QStringLiteral("Cmbbgxm"));
        QCOMPARE(form->Cmbbgxm->currentText(), QString());
        QCOMPARE(visiblePanel(form), QStringLiteral("Pel_Edit"));
        QCOMPARE(form->Pel_Edit_bgh->text(), QString());
        QCOMPARE(form->Cmbpzr->currentText(), QString());
        QVERIFY(!form->DTpzrq->isEnabled());
        QCOMPARE(form->Edtlrr->text(), CurrentOperator);

        // Without an approver no approval date is stored.
        choose(form->Cmbbgxm, QStringLiteral("合同标的"));
        form->Pel_Edit_bgh->setText(QStringLiteral("零件"));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息录入成功！"));

        // The amount changed again: before is the amount the first change wrote.
        QCOMPARE(form->Edthtje->text(), QStringLiteral("1500"));
        choose(form->Cmbbgxm, QStringLiteral("合同金额"));
        QCOMPARE(form->Pel_Edit_bgq->text(), QStringLiteral("1500"));
        form->Pel_Edit_bgh->setText(QStringLiteral("1400000"));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息录入成功！"));
        QCOMPARE(form->Edthtje->text(), QStringLiteral("1400000"));
    }));
    QCOMPARE(f.change(QStringLiteral("BG-20240315-0003")),
             QStringLiteral("HT-1|合同金额|1500|1400000|<null>"));
    // The first change keeps every entry. The trimmed remark 加量 is stored, the request, change and
    // entry dates take the pinned date, and xgr stays NULL for a new record.
    QCOMPARE(f.scalar(QStringLiteral(
                 "select htbh||'|'||bgxm||'|'||bgq||'|'||bgh||'|'||sqr||'|'||pzr||'|'||pzrq||'|'"
                 "||bgrq||'|'||sqrq||'|'||lrr||'|'||lrrq||'|'||bz||'|'||ifnull(xgr,'<null>') "
                 "from htbgqk where bgbh='BG-20240315-0001'")),
             QStringLiteral("HT-1|合同金额|1000|1500|张三|王五|2024-03-10|2024-03-15|2024-03-15|") +
                 CurrentOperator + QStringLiteral("|2024-03-15|加量|<null>"));
    QCOMPARE(f.change(QStringLiteral("BG-20240315-0002")), QStringLiteral("HT-1|合同标的|设备|零件|<null>"));
    QCOMPARE(f.contract(QStringLiteral("htje")), QStringLiteral("1400000"));
    QCOMPARE(f.contract(QStringLiteral("htbd")), QStringLiteral("零件"));
    // HT-2 is untouched. Its htje 5 joined with its empty htbd gives just "5".
    QCOMPARE(f.scalar(QStringLiteral("select htje||htbd from pactinfo where htbh='HT-2'")),
             QStringLiteral("5"));
    // Three saves leave the numbering setting at 1.
    QCOMPARE(f.scalar(QStringLiteral("select HtbgID_Add from baseset")), QStringLiteral("1"));
}

void TestChangeForm::itemWriteBack_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("panel");
    // When before and after differ, the value is given as "bgq|bgh". For example, the empty
    // signing date shows 1900-01-01 before and the pinned date after.
    QTest::addColumn<QString>("before"); // shown in both controls when the item is chosen
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("after");
    // This is what the change record stores. An after value that is left empty gives "设备|", with
    // nothing after the bar.
    QTest::addColumn<QString>("stored"); // bgq|bgh
    // For the party items this is an SQL expression, so the partner name and its contact are
    // checked together.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("written");
    const QString edit = QStringLiteral("Pel_Edit"), cmb = QStringLiteral("Pel_Cmb"),
                  btn = QStringLiteral("Pel_BtnEdit"), date = QStringLiteral("Pel_Date");
    QTest::newRow("name") << "合同名称" << edit << "一号合同" << QStringList() << "新名"
                          << "一号合同|新名"
                          << "htmc"
                          << "新名";
    QTest::newRow("category") << "合同分类" << btn << "工程类" << QStringList() << "服务类"
                              << "工程类|服务类"
                              << "htfl"
                              << "服务类";
    QTest::newRow("project") << "所属项目" << btn << "一期" << QStringList() << "二期"
                             << "一期|二期"
                             << "ssxm"
                             << "二期";
    QTest::newRow("form") << "合同形式" << cmb << "书面" << QStringList{"书面", "口头"} << "口头"
                          << "书面|口头"
                          << "htxs"
                          << "口头";
    QTest::newRow("execution") << "执行方式" << cmb << "一次" << QStringList{"一次", "分期"} << "分期"
                               << "一次|分期"
                               << "htzxfs"
                               << "分期";
    QTest::newRow("direction") << "收付类型" << cmb << "收款" << QStringList{"收款", "付款"} << "付款"
                               << "收款|付款"
                               << "sfklx"
                               << "付款";
    QTest::newRow("settlement") << "结算方式" << cmb << "转账" << QStringList{"转账", "现金", "支票"}
                                << "现金"
                                << "转账|现金"
                                << "jsfs"
                                << "现金";
    QTest::newRow("currency") << "货币类型" << cmb << "人民币" << QStringList{"人民币", "美元"} << "美元"
                              << "人民币|美元"
                              << "money_type"
                              << "美元";
    QTest::newRow("amount") << "合同金额" << edit << "1000" << QStringList() << "1234.5"
                            << "1000|1234.5"
                            << "htje"
                            << "1234.5";
    QTest::newRow("department") << "责任部门" << cmb << "工程部" << QStringList{"工程部", "财务部"}
                                << "财务部"
                                << "工程部|财务部"
                                << "zrbm"
                                << "财务部";
    QTest::newRow("responsible") << "责任人" << cmb << "张三" << QStringList{"张三", "王五"} << "王五"
                                 << "张三|王五"
                                 << "zrr"
                                 << "王五";
    QTest::newRow("salesman") << "业务员" << cmb << "小李" << QStringList{"小李", "小赵"} << "小赵"
                              << "小李|小赵"
                              << "ywy"
                              << "小赵";
    // Clearing the subject is allowed. Both the record's after value and the contract's htbd
    // become empty.
    QTest::newRow("subject") << "合同标的" << edit << "设备" << QStringList() << ""
                             << "设备|"
                             << "htbd"
                             << "";
    // Here "after" is empty, so the date control keeps the pinned date it was given, and that date
    // is what reaches htqdrq.
    QTest::newRow("signed, none before")
        << "签订日期" << date << "1900-01-01|2024-03-15" << QStringList() << ""
        << "1900-01-01|2024-03-15"
        << "htqdrq"
        << "2024-03-15";
    QTest::newRow("start") << "开始日期" << date << "2024-02-01" << QStringList() << "2024-02-10"
                           << "2024-02-01|2024-02-10"
                           << "start_date"
                           << "2024-02-10";
    QTest::newRow("end") << "结束日期" << date << "2024-12-31" << QStringList() << "2025-06-30"
                         << "2024-12-31|2025-06-30"
                         << "end_date"
                         << "2025-06-30";
    // The contact 老丙 is not entered anywhere. It comes from the partner register row for 丙公司 when
    // the contract is written.
    QTest::newRow("first party") << "合同甲方" << btn << "甲公司" << QStringList() << "丙公司"
                                 << "甲公司|丙公司"
                                 << "htjf||'/'||htjf_fzr"
                                 << "丙公司/老丙";
    QTest::newRow("second party") << "合同乙方" << btn << "乙公司" << QStringList() << "丙公司"
                                  << "乙公司|丙公司"
                                  << "htyf||'/'||htyf_fzr"
                                  << "丙公司/老丙";
    QTest::newRow("content") << "合同主要内容" << edit << "供货" << QStringList() << "安装"
                             << "供货|安装"
                             << "htzynr"
                             << "安装";
}

void TestChangeForm::itemWriteBack()
{
    QFETCH(QString, item);
    QFETCH(QString, panel);
    QFETCH(QString, before);
    QFETCH(QStringList, list);
    QFETCH(QString, after);
    QFETCH(QString, stored);
    QFETCH(QString, column);
    QFETCH(QString, written);
    Fixture f;
    QVERIFY(f.withForm(QStringLiteral("Add"), [&](Tfrmhtbg_add *form) {
        // The numbering setting is 0 in the fixture, so a number is entered by hand before saving.
        form->Edtbgbh->setText(QStringLiteral("BG-NEW"));
        choose(form->Cmbbgxm, item);
        QCOMPARE(visiblePanel(form), panel);
        // Every panel names its two controls by appending _bgq and _bgh to the panel name, for
        // example Pel_Cmb_bgq.
        auto *bgq = form->findChild<QWidget *>(panel + QStringLiteral("_bgq"));
        auto *bgh = form->findChild<QWidget *>(panel + QStringLiteral("_bgh"));
        // section(0,0) and section(-1) return the same text when before holds a single value. Only
        // the date row splits into two.
        QCOMPARE(controlText(bgq), before.section(QLatin1Char('|'), 0, 0));
        QCOMPARE(controlText(bgh), before.section(QLatin1Char('|'), -1));
        // For combo panels, both sides must offer the same list, and the new value must be picked
        // from it.
        if (auto *combo = qobject_cast<QComboBox *>(bgh)) {
            QCOMPARE(items(combo), list);
            QCOMPARE(items(form->Pel_Cmb_bgq), list);
            choose(combo, after);
        } else if (!after.isEmpty() || panel != QStringLiteral("Pel_Date")) {
            setControlText(bgh, after);
        }
        // Only the category and project pickers are read-only. The partner edits accept typing,
        // which partnerContact relies on.
        if (auto *button = qobject_cast<ButtonEdit *>(bgh))
            QCOMPARE(button->isReadOnly(),
                     column.startsWith(QLatin1String("ssxm")) || column.startsWith(QLatin1String("htfl")));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息录入成功！"));
        // A second change of the same item starts from the contract as it now stands.
        choose(form->Cmbbgxm, item);
        QCOMPARE(controlText(bgq), written.section(QLatin1Char('/'), 0, 0));
        QCOMPARE(controlText(bgh), written.section(QLatin1Char('/'), 0, 0));
    }));
    QCOMPARE(f.scalar(QStringLiteral("select bgq||'|'||bgh from htbgqk where bgbh='BG-NEW'")), stored);
    QCOMPARE(f.contract(column), written);
    // The first '|' splits "htjf||'/'||htjf_fzr" into the bare column htjf. FDQuery1 must hold the
    // new value in memory as well as in the table.
    QCOMPARE(DM->FDQuery1->field(column.section(QLatin1Char('|'), 0, 0)).asString(),
             written.section(QLatin1Char('/'), 0, 0));
}

void TestChangeForm::saveRefusals_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<ui::Icon>("icon");
    QTest::addColumn<QString>("focus");
    const QString amount = QStringLiteral("合同金额");
    // Each row produces a single refusal: the message, its icon, and the control that must hold
    // focus afterwards.
    QTest::newRow("no number") << "合同名称" << QStringList{"Edtbgbh= ", "Pel_Edit_bgh=新"}
                               << "请填写变更编号！" << ui::Icon::Information << "Edtbgbh";
    QTest::newRow("quoted number") << "合同名称" << QStringList{"Edtbgbh=BG'1", "Pel_Edit_bgh=新"}
                                   << "变更编号中不能出现引号！" << ui::Icon::Information << "Edtbgbh";
    QTest::newRow("number with NUL") << "合同名称"
                                     << QStringList{QStringLiteral("Edtbgbh=BG") + QChar(u'\0'),
                                                    "Pel_Edit_bgh=新"}
                                     << "变更编号中含有不可见的空字符（NUL），请删除后重新输入！"
                                     << ui::Icon::Information << "Edtbgbh";
    QTest::newRow("no item") << "" << QStringList{"Edtbgbh=BG-X"} << "请填写变更项目！"
                             << ui::Icon::Information << "Cmbbgxm";
    // The item is set as text rather than chosen, so the value is not one of the combo's entries.
    QTest::newRow("unlisted item") << "" << QStringList{"Edtbgbh=BG-X", "Cmbbgxm=合同状态"}
                                   << "请在下拉列表里选择变更项目！" << ui::Icon::Warning << "Cmbbgxm";
    QTest::newRow("no amount before") << amount << QStringList{"Edtbgbh=BG-X", "Pel_Edit_bgq= "}
                                      << "请输入变更前的合同金额！" << ui::Icon::Warning << "Pel_Edit_bgq";
    QTest::newRow("bad amount before")
        << amount << QStringList{"Edtbgbh=BG-X", "Pel_Edit_bgq=一千"}
        << "合同金额变更前栏里输入的不是货币型数据！请检查。" << ui::Icon::Error << "Pel_Edit_bgq";
    QTest::newRow("no amount after") << amount << QStringList{"Edtbgbh=BG-X", "Pel_Edit_bgh="}
                                     << "请输入变更后的合同金额！" << ui::Icon::Warning << "Pel_Edit_bgh";
    QTest::newRow("bad amount after")
        << amount << QStringList{"Edtbgbh=BG-X", "Pel_Edit_bgh=12a"}
        << "合同金额变更后栏里输入的不是货币型数据！请检查。" << ui::Icon::Error << "Pel_Edit_bgh";
    // Both amounts lie outside what Currency accepts, so the refusal uses its shared range
    // message.
    QTest::newRow("amount before too large")
        << amount << QStringList{"Edtbgbh=BG-X", "Pel_Edit_bgq=100000000000000"} << Currency::rangeMessage()
        << ui::Icon::Error << "Pel_Edit_bgq";
    QTest::newRow("amount after too large")
        << amount << QStringList{"Edtbgbh=BG-X", "Pel_Edit_bgh=-99999999999999.9999"}
        << Currency::rangeMessage() << ui::Icon::Error << "Pel_Edit_bgh";
    // The after text is trimmed before comparison, so " 一号合同 " counts as the unchanged name.
    QTest::newRow("same text") << "合同名称" << QStringList{"Edtbgbh=BG-X", "Pel_Edit_bgh= 一号合同 "}
                               << "变更前和变更后的内容不能相同！" << ui::Icon::Information << "Pel_Edit_bgh";
    // The code, partner and date rows leave the after side at the value copied from before, so the
    // same-value check is reached without entering anything.
    QTest::newRow("same code") << "结算方式" << QStringList{"Edtbgbh=BG-X"}
                               << "变更前和变更后的内容不能相同！" << ui::Icon::Information << "Pel_Cmb_bgh";
    QTest::newRow("same partner") << "合同甲方" << QStringList{"Edtbgbh=BG-X"}
                                  << "变更前和变更后的内容不能相同！" << ui::Icon::Information
                                  << "Pel_BtnEdit_bgh";
    QTest::newRow("same date") << "开始日期" << QStringList{"Edtbgbh=BG-X"}
                               << "变更前和变更后的日期不能相同！" << ui::Icon::Information << "Pel_Date_bgh";
    // The number is trimmed before the duplicate check, so " BG-2 " collides with the fixture's
    // BG-2.
    QTest::newRow("number taken") << "合同名称" << QStringList{"Edtbgbh= BG-2 ", "Pel_Edit_bgh=新"}
                                  << "合同变更编号重复，请检查！" << ui::Icon::Error << "Edtbgbh";
}

void TestChangeForm::saveRefusals()
{
    QFETCH(QString, item);
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(ui::Icon, icon);
    QFETCH(QString, focus);
    Fixture f;
    QVERIFY(f.withForm(QStringLiteral("Add"), [&](Tfrmhtbg_add *form) {
        if (!item.isEmpty())
            choose(form->Cmbbgxm, item);
        fill(form, entries);
        form->BtnSave->click();
        // Exactly one box: the first failed check stops the save before any later check or write
        // can show another.
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.lastBox().text, message);
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(f.lastBox().icon, icon);
        QCOMPARE(focusedControlName(), focus);
        // A refusal must leave the change dataset browsing its two rows, not in an insert state.
        QCOMPARE(DM->Fdqy_htbg->recordCount(), 2);
        QCOMPARE(DM->Fdqy_htbg->state(), DataSet::State::Browse);
    }));
    QCOMPARE(f.changes(), 2);
    // Neither a name change nor an amount change reached the contract.
    QCOMPARE(f.contract(QStringLiteral("htmc||htje")), QStringLiteral("一号合同1000"));
}

void TestChangeForm::typedItemIsRefused()
{
    Fixture f;
    QVERIFY(f.withForm(QStringLiteral("Add"), [&](Tfrmhtbg_add *form) {
        choose(form->Cmbbgxm, QStringLiteral("结束日期"));
        // Typing a key into the item editor is refused at once. The panel and values of the item
        // chosen before stay as they were, here the end date 2024-12-31.
        QTest::keyClicks(form->Cmbbgxm->lineEdit(), QStringLiteral("x"));
        QCOMPARE(f.lastBox().text, QStringLiteral("请在下拉列表里选择变更项目！"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Warning);
        QCOMPARE(visiblePanel(form), QStringLiteral("Pel_Date"));
        QCOMPARE(form->Pel_Date_bgq->date(), QDate(2024, 12, 31));
        // A combo panel takes no typed key.
        choose(form->Cmbbgxm, QStringLiteral("责任人"));
        // The combo panel ignores typed keys, so the after value remains the copied 张三.
        QTest::keyClicks(form->Pel_Cmb_bgh->lineEdit(), QStringLiteral("abc"));
        QCOMPARE(form->Pel_Cmb_bgh->currentText(), QStringLiteral("张三"));
    }));
}

void TestChangeForm::failedWriteRollsBackBoth_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("trigger");
    // Each row refuses one of the two writes a save makes: the contract update or the change
    // record's insert or update.
    QTest::newRow("add, contract refused") << "Add"
                                           << "before update on pactinfo";
    QTest::newRow("add, record refused") << "Add"
                                         << "before insert on htbgqk";
    QTest::newRow("modify, contract refused") << "Edit"
                                              << "before update on pactinfo";
    QTest::newRow("modify, record refused") << "Edit"
                                            << "before update on htbgqk";
}

void TestChangeForm::failedWriteRollsBackBoth()
{
    QFETCH(QString, action);
    QFETCH(QString, trigger);
    Fixture f;
    // raise(abort, …) makes the matching statement fail with the given text, which the error box
    // must then carry.
    f.env.exec(
        QStringLiteral("create trigger refuse %1 begin select raise(abort, '写入被拒绝'); end").arg(trigger));
    QVERIFY(f.withForm(action, [&](Tfrmhtbg_add *form) {
        // The number and item are changed in both add and modify mode, so a partial write would be
        // visible in the table.
        form->Edtbgbh->setText(QStringLiteral("BG-NEW"));
        choose(form->Cmbbgxm, QStringLiteral("合同名称"));
        form->Pel_Edit_bgh->setText(QStringLiteral("新名"));
        form->BtnSave->click();
        QVERIFY(f.lastBox().text.contains(QStringLiteral("写入被拒绝")));
        // Whichever write was refused, both datasets return to browsing and the contract's name in
        // memory is unchanged.
        QCOMPARE(DM->Fdqy_htbg->state(), DataSet::State::Browse);
        QCOMPARE(DM->FDQuery1->state(), DataSet::State::Browse);
        QCOMPARE(DM->Fdqy_htbg->recordCount(), 2);
        QCOMPARE(DM->FDQuery1->field(QStringLiteral("htmc")).asString(), QStringLiteral("一号合同"));
        // The form stays open after a failed save, so the entries are not lost.
        QVERIFY(form->isVisible());
    }));
    // Both change rows and the contract name match the fixture exactly, so the record and the
    // contract were written together or not at all.
    QCOMPARE(f.scalar(QStringLiteral("select group_concat(bgbh||bgxm||bgh) from htbgqk")),
             QStringLiteral("BG-1合同名称中间名,BG-2结算方式支票"));
    QCOMPARE(f.contract(QStringLiteral("htmc")), QStringLiteral("一号合同"));
}

void TestChangeForm::partnerContact_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("picked"); // contact a partner picker left in the window
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("picked partner") << "合同甲方"
                                    << "老丙"
                                    << "丙公司"
                                    << "丙公司/老丙";
    QTest::newRow("another typed after a pick") << "合同甲方"
                                                << "老丙"
                                                << "乙公司"
                                                << "乙公司/老乙";
    QTest::newRow("typed, none picked") << "合同乙方"
                                        << ""
                                        << "甲公司"
                                        << "甲公司/老甲";
    // A typed name missing from the register gets an empty contact, giving "丁公司/".
    QTest::newRow("not in the register") << "合同乙方"
                                         << "老丙"
                                         << "丁公司"
                                         << "丁公司/";
    QTest::newRow("same name, picked second") << "合同甲方"
                                              << "钱"
                                              << "同名公司"
                                              << "同名公司/钱";
    // With no pick, the typed duplicate name gets 赵. The pick of 钱 in the row above shows that a
    // picked contact is kept instead.
    QTest::newRow("same name, typed") << "合同甲方"
                                      << ""
                                      << "同名公司"
                                      << "同名公司/赵";
}

void TestChangeForm::partnerContact()
{
    QFETCH(QString, item);
    QFETCH(QString, picked);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Fixture f;
    QVERIFY(f.withForm(QStringLiteral("Add"), [&](Tfrmhtbg_add *form) {
        form->Edtbgbh->setText(QStringLiteral("BG-NEW"));
        choose(form->Cmbbgxm, item);
        // The label is set directly to stand for a contact that an earlier picker run left on the
        // form.
        form->Lbljforyf_lxr->setText(picked);
        // Cleared first, so the typed name replaces the text copied from the contract rather than
        // being appended to it.
        form->Pel_BtnEdit_bgh->clear();
        type(form->Pel_BtnEdit_bgh, typed);
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息录入成功！"));
    }));
    const QString column =
        item == QStringLiteral("合同甲方") ? QStringLiteral("htjf") : QStringLiteral("htyf");
    QCOMPARE(f.contract(QStringLiteral("%1||'/'||%1_fzr").arg(column)), written);
}

void TestChangeForm::pickerRights_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("after");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("refusal");
    // Pointers to the global picker flags. raised must be set by an allowed opening. lowered must
    // not be set, and must not be touched by a refusal.
    QTest::addColumn<QList<bool *>>("raised");
    QTest::addColumn<QList<bool *>>("lowered");
    QTest::newRow("category before") << "合同分类" << false << "base_htfl"
                                     << "对不起，您没有选择合同分类这个权限！"
                                     << QList<bool *>{&HtflPickForBgq}
                                     << QList<bool *>{&HtflPickForBgh, &HtflPickForHtgl, &HtflPickForBatch};
    QTest::newRow("category after") << "合同分类" << true << "base_htfl"
                                    << "对不起，您没有选择合同分类这个权限！"
                                    << QList<bool *>{&HtflPickForBgh}
                                    << QList<bool *>{&HtflPickForBgq, &HtflPickForHtgl, &HtflPickForBatch};
    QTest::newRow("project before") << "所属项目" << false << "base_xmgl"
                                    << "对不起，您没有选择所属项目的这个权限！"
                                    << QList<bool *>{&XmglPickForBgq}
                                    << QList<bool *>{&XmglPickForBgh, &XmglPickForHtgl};
    QTest::newRow("project after") << "所属项目" << true << "base_xmgl"
                                   << "对不起，您没有选择所属项目的这个权限！"
                                   << QList<bool *>{&XmglPickForBgh}
                                   << QList<bool *>{&XmglPickForBgq, &XmglPickForHtgl};
    QTest::newRow("partner before") << "合同乙方" << false << "base_wldwzl"
                                    << "对不起，您没有选择合同往来单位的这个权限！"
                                    << QList<bool *>{&WldwzlPickMode, &WldwzlPickForBgq}
                                    << QList<bool *>{&WldwzlPickForHtgl};
    QTest::newRow("partner after") << "合同甲方" << true << "base_wldwzl"
                                   << "对不起，您没有选择合同往来单位的这个权限！"
                                   << QList<bool *>{&WldwzlPickMode}
                                   << QList<bool *>{&WldwzlPickForBgq, &WldwzlPickForHtgl};
}

void TestChangeForm::pickerRights()
{
    QFETCH(QString, item);
    QFETCH(bool, after);
    QFETCH(QString, right);
    QFETCH(QString, refusal);
    QFETCH(QList<bool *>, raised);
    QFETCH(QList<bool *>, lowered);
    Fixture f;
    QVERIFY(f.withForm(QStringLiteral("Add"), [&](Tfrmhtbg_add *form) {
        choose(form->Cmbbgxm, item);
        ButtonEdit *edit = after ? form->Pel_BtnEdit_bgh : form->Pel_BtnEdit_bgq;
        // Sets every listed flag at once, so each phase starts from a known state.
        auto set = [&](bool value) {
            for (bool *flag : raised + lowered)
                *flag = value;
        };
        set(true);
        // The right is withdrawn in the operator table just before the click.
        f.env.exec(QStringLiteral("update operator set %1=0").arg(right));
        edit->button()->click();
        QCOMPARE(f.lastBox().text, refusal);
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Information);
        // All flags were set true before the refused click. Finding the lowered ones still true
        // shows that the refusal left them alone.
        for (bool *flag : lowered)
            QVERIFY(*flag);

        set(false);
        f.env.exec(QStringLiteral("update operator set %1=1").arg(right));
        // The picker opens its window; it is closed without choosing.
        QString opened;
        // Catches the picker window when it opens and closes it, so the click returns without a
        // choice.
        whenModal([&](QWidget *w) {
            opened = w->objectName();
            w->close();
        });
        edit->button()->click();
        QCOMPARE(opened, right == QLatin1String("base_htfl")   ? "frmhtfl"
                         : right == QLatin1String("base_xmgl") ? "frmxmgl"
                                                               : "frmwldwzl");
        // The single box is the earlier refusal. An allowed opening shows no message of its own.
        QCOMPARE(f.env.script.boxes.size(), 1);
        for (bool *flag : raised)
            QVERIFY(*flag);
        for (bool *flag : lowered)
            QVERIFY(!*flag);
    }));
}

// The values hold what the contract's column holds: more for the main content than for the
// name; a record stored before the limits keeps its values whole when they are left alone.
void TestChangeForm::valuesKeepToTheContractsLimits()
{
    Fixture f;
    // Both values are 300 characters longer than the edit allows. They are written straight into
    // BG-1, around the form.
    const QString old(kTextLength + 300, QChar(0x65E7));
    const QString name(kTextLength + 300, QChar(0x65B0));
    f.env.exec(QStringLiteral("update htbgqk set bgq='%1', bgh='%2' where bgbh='BG-1'").arg(old, name));
    // Switching tabs away and back reloads the change tab, so it picks up the long values.
    f.main->PageControl1->setCurrentIndex(0);
    f.main->PageControl1->setCurrentIndex(2);
    DM->Fdqy_htbg->first();
    QVERIFY(f.withForm(QStringLiteral("Edit"), [&](Tfrmhtbg_add *form) {
        QCOMPARE(form->Pel_Edit_bgh->maxLength(), kTextLength);
        // The edit shows only its first kTextLength characters.
        QCOMPARE(form->Pel_Edit_bgh->text(), name.left(kTextLength));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息修改成功！"));
    }));
    // Saving without touching the values stores both values whole, not cut to the edit's length.
    // The full name also reaches htmc.
    QCOMPARE(f.change(QStringLiteral("BG-1")),
             QStringLiteral("HT-1|合同名称|%1|%2|2024-01-04").arg(old, name));
    QCOMPARE(f.contract(QStringLiteral("htmc")), name);

    // Five times the normal limit. The main content item widens the edit to kLongTextLength, and
    // the whole string must reach htzynr.
    const QString content(kTextLength * 5, QLatin1Char('6'));
    QVERIFY(f.withForm(QStringLiteral("Add"), [&](Tfrmhtbg_add *form) {
        form->Edtbgbh->setText(QStringLiteral("BG-NEW"));
        choose(form->Cmbbgxm, QStringLiteral("合同主要内容"));
        QCOMPARE(form->Pel_Edit_bgh->maxLength(), kLongTextLength);
        form->Pel_Edit_bgh->setText(content);
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息录入成功！"));
    }));
    QCOMPARE(f.contract(QStringLiteral("htzynr")), content);
}

void TestChangeForm::modifyAndNavigate()
{
    Fixture f;
    f.env.exec(QStringLiteral("update baseset set HtbgID_Add=1"));
    f.main->PageControl1->setCurrentIndex(0);
    f.main->PageControl1->setCurrentIndex(2);
    // Stands the change tab on BG-1, so modify opens that record.
    DM->Fdqy_htbg->first();
    QVERIFY(f.withForm(QStringLiteral("Edit"), [&](Tfrmhtbg_add *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("合同变更--修改"));
        // Automatic numbering stays unchecked in modify mode even with the setting at 1. The
        // navigation buttons, hidden in add mode, are shown.
        QVERIFY(!form->Chkautoid->isChecked());
        QVERIFY(form->Btnfirst->isVisible());
        QCOMPARE(form->Edtbgbh->text(), QStringLiteral("BG-1"));
        QCOMPARE(form->Edthtmc->text(), QStringLiteral("一号合同"));
        QCOMPARE(visiblePanel(form), QStringLiteral("Pel_Edit"));
        QCOMPARE(form->Pel_Edit_bgq->text() + form->Pel_Edit_bgh->text(), QStringLiteral("旧名中间名"));
        // BG-1 has an approver, so its approval date is enabled. Its modifier is empty, so the
        // modify date is disabled.
        QVERIFY(form->DTpzrq->isEnabled());
        QVERIFY(!form->DTxgrq->isEnabled());

        // Saving an older record sets the contract back to its after-value; the approver
        // emptied keeps the stored approval date.
        form->Cmbpzr->lineEdit()->selectAll();
        QTest::keyClick(form->Cmbpzr->lineEdit(), Qt::Key_Delete);
        QVERIFY(!form->DTpzrq->isEnabled());
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息修改成功！"));
        QCOMPARE(form->Edtxgr->text(), CurrentOperator);
        // The contract takes BG-1's after value, 中间名, even though BG-2 changed a different item
        // later.
        QCOMPARE(DM->FDQuery1->field(QStringLiteral("htmc")).asString(), QStringLiteral("中间名"));

        form->Btnnext->click();
        QCOMPARE(form->Edtbgbh->text(), QStringLiteral("BG-2"));
        // BG-2 is a settlement change, so the combo panel shows the jsfsset list with 现金 before
        // and 支票 after.
        QCOMPARE(visiblePanel(form), QStringLiteral("Pel_Cmb"));
        QCOMPARE(items(form->Pel_Cmb_bgh), (QStringList{"转账", "现金", "支票"}));
        QCOMPARE(form->Pel_Cmb_bgq->currentText() + form->Pel_Cmb_bgh->currentText(),
                 QStringLiteral("现金支票"));
        QVERIFY(!form->DTpzrq->isEnabled());
        // BG-2 has a modifier, so the modify date is enabled and shows the stored 2024-02-06.
        QVERIFY(form->DTxgrq->isEnabled());
        QCOMPARE(form->DTxgrq->date(), QDate(2024, 2, 6));
        form->Btnnext->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("已经到最后一条数据记录！"));

        form->Edtbgbh->setText(QStringLiteral("BG-1"));
        form->BtnSave->click();
        // In modify mode a taken number is refused with a different message than in add mode.
        QCOMPARE(f.lastBox().text, QStringLiteral("变更编号重复，请检查！"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Error);
        form->Edtbgbh->setText(QStringLiteral("BG-2B"));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息修改成功！"));

        form->Btnfirst->click();
        QCOMPARE(visiblePanel(form), QStringLiteral("Pel_Edit"));
        QVERIFY(form->DTpzrq->isEnabled());
        QCOMPARE(form->DTpzrq->date(), QDate(2024, 1, 4));
        // The navigation buttons report the ends of the list with a box instead of moving.
        form->Btnpre->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("已经到第一条数据记录！"));
    }));
    // BG-1 keeps its approval date with the approver cleared, and takes the current operator and
    // the pinned date as modifier and modify date.
    QCOMPARE(
        f.scalar(QStringLiteral("select pzr||'|'||pzrq||'|'||xgr||'|'||xgrq from htbgqk where bgbh='BG-1'")),
        QStringLiteral("|2024-01-04|") + CurrentOperator + QStringLiteral("|2024-03-15"));
    // The renamed BG-2 keeps the modify date that its enabled date control showed.
    QCOMPARE(f.scalar(QStringLiteral("select bgq||bgh||xgrq from htbgqk where bgbh='BG-2B'")),
             QStringLiteral("现金支票2024-02-06"));
    QCOMPARE(f.contract(QStringLiteral("htmc||jsfs")), QStringLiteral("中间名支票"));
    QCOMPARE(f.scalar(QStringLiteral("select HtbgID_Add from baseset")), QStringLiteral("1"));
}

void TestChangeForm::savesAgainIntoTheRecordShown()
{
    // Each save writes into the contract, whose post reloads the change tab under the form.
    Fixture f;
    // Moves the tab to its last change, BG-2, so the edit form opens on it.
    DM->Fdqy_htbg->last();
    // A snapshot of the other record, to prove that none of the saves below touch it.
    const QString first = f.scalar(QStringLiteral("select group_concat(bgbh||bgq||bgh||ifnull(bz,'')||"
                                                  "ifnull(xgr,'')) from htbgqk where id=1"));
    QVERIFY(f.withForm(QStringLiteral("Edit"), [&](Tfrmhtbg_add *form) {
        QCOMPARE(form->Edtbgbh->text(), QStringLiteral("BG-2"));
        for (const QString &remark : {QStringLiteral("一改"), QStringLiteral("二改")}) {
            form->Edtbz->setText(remark);
            form->BtnSave->click();
            QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息修改成功！"));
            // Each save reloads the tab. The tab must still stand on BG-2, so the next save
            // updates the same record again instead of another row.
            QCOMPARE(DM->Fdqy_htbg->field(QStringLiteral("bgbh")).asString(), QStringLiteral("BG-2"));
        }
        form->Edtbgbh->setText(QStringLiteral("BG-2B"));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息修改成功！"));
        // Moving to the previous record shows no new box. The last message is still the success
        // from the save before.
        form->Btnpre->click();
        QCOMPARE(form->Edtbgbh->text(), QStringLiteral("BG-1"));
        QCOMPARE(f.lastBox().text, QStringLiteral("该合同变更信息修改成功！"));
    }));
    // The row with id 2 carries the final number and the last remark, so all three saves updated
    // that one record.
    QCOMPARE(f.scalar(QStringLiteral("select bgbh||bgq||bgh||bz from htbgqk where id=2")),
             QStringLiteral("BG-2B现金支票二改"));
    QCOMPARE(f.scalar(QStringLiteral("select group_concat(bgbh||bgq||bgh||ifnull(bz,'')||ifnull(xgr,'')) "
                                     "from htbgqk where id=1")),
             first);
    QCOMPARE(f.contract(QStringLiteral("jsfs")), QStringLiteral("支票"));
}

QTEST_MAIN(TestChangeForm)
#include "tst_changeform.moc"
