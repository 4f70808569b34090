// The notices register: the entry form's refusals, automatic numbers and modifier rules,
// navigation, the search by one criterion, delete and the template print.

#include "testenv.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/report/preview.h"
#include "platform/widgets/dateedit.h"
#include "queries/tzsjtx.h"
#include "queries/tzsjtx_add.h"
#include "queries/tzsjtx_search.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace
{

// A fixed date for the script's today; the automatic numbers and default dates checked below are
// built from it.
const QDate Today(2024, 3, 15);

// Opens the data module, seeds three notices and opens the list window over them. Tests then drive
// the forms and read the list's query.
struct Fixture {
    TestEnv env;
    // Held by pointer so a test can close the list window and replace it.
    std::unique_ptr<Tfrmtzsjtx> list;

    explicit Fixture(bool autoNumbers = false)
    {
        // This must come first, because the exec calls and DM below need the open data module.
        env.openDataModule();
        env.script.pinnedToday = Today;
        // The operator recorded as entrant or modifier when a form saves.
        CurrentOperator = QStringLiteral("甲");
        // TZID_Add turns automatic notice numbers on for the form; tests read it back after a form
        // closes.
        env.exec(QStringLiteral("update baseset set TZID_Add=%1").arg(autoNumbers ? 1 : 0));
        // Three notices are seeded. TZ-A is plain. TZ-B has a doubled quote (stored as one), a
        // percent sign and an underscore for the search. The third has an empty number and an
        // importance outside the usual choices. Their entry dates, 02-28, 03-01 and 03-03, give
        // the list its order.
        env.exec(QStringLiteral("insert into tongzhi (tzbh, tzmc, tznr, tzry, zycd, tznb, kstx_date, "
                                "jstx_date, bz, lrrq, lrr, xgrq, xgr) values "
                                "('TZ-A', '季度会议', '三楼会议室', '各部门', '重要', '会议通知', "
                                "'2024-03-01', '2024-03-05', '', "
                                "'2024-02-28', '乙', '', ''), "
                                "('TZ-B', 'O''Brien来访', '接待 100% 到位', '办公室', '非常重要', "
                                "'其它通知', '2024-04-01', '2024-04-02', "
                                "'a_b', '2024-03-01', '乙', '2024-03-02', '丙'), "
                                "('', '无编号通知', '', '', '重要程度高', '会议通知', '2024-03-10', "
                                "'2024-03-20', '', '2024-03-03', '乙', '', '')"));
        // The list is opened after the inserts, so its query shows all three notices.
        list = std::make_unique<Tfrmtzsjtx>();
        list->show();
    }
    QStringList numbers() const
    {
        // Reads the list's query, FDQuery8, row by row in its current order.
        QStringList out;
        Query *q = DM->FDQuery8;
        for (int row = 0; row < q->recordCount(); ++row)
            out << q->cellText(row, q->fieldIndex(QStringLiteral("tzbh")));
        return out;
    }
    // Moves the list onto the notice with this number.
    void select(const QString &tzbh)
    {
        // Leaves the cursor on the matching row, which is the record the modify form and the
        // delete command work on. A missing number fails the test and returns from the helper.
        Query *q = DM->FDQuery8;
        for (q->first(); !q->eof(); q->next())
            if (q->field(QStringLiteral("tzbh")).asString() == tzbh)
                return;
        QFAIL("no such notice");
    }
    QString stored(const QString &column, const QString &tzbh)
    {
        // column may be any SQL expression, such as columns joined with ||. tzbh is put into the
        // SQL text unescaped, so it is only used with numbers that hold no quote.
        return env.scalar(QStringLiteral("select %1 from tongzhi where tzbh='%2'").arg(column, tzbh));
    }
};

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function, since the tests set globals such as TzAddMode and
    // CurrentOperator.
    void init() { resetGlobals(); }

    void registerListsNewestFirst()
    {
        Fixture f;
        // Newest entry first: the unnumbered notice of 03-03, then TZ-B of 03-01, then TZ-A of
        // 02-28.
        QCOMPARE(f.numbers(), (QStringList{"", "TZ-B", "TZ-A"}));
        QCOMPARE(f.list->windowTitle(), QStringLiteral("通知管理"));
        f.list->close();
        // Closing the window also closes the query behind it.
        QVERIFY(!DM->FDQuery8->active());
    }

    // Each row fills the form with one bad value and expects exactly that refusal, with its icon
    // and the control that gets focus.
    void formRefusals_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("reminding"); // 开始提醒|结束提醒; empty: as the form shows them
        const int info = int(ui::Icon::Information), error = int(ui::Icon::Error);
        // A number made only of blanks counts as no number.
        QTest::newRow("no number") << true << "  "
                                   << "会议"
                                   << "请填写通知编号！"
                                   << "Edttzbh" << info << "";
        QTest::newRow("quoted number") << true << "TZ'1"
                                       << "会议"
                                       << "通知编号中不能出现引号！"
                                       << "Edttzbh" << info << "";
        QTest::newRow("no title") << true << "TZ-9"
                                  << " "
                                  << "请填写通知名称！"
                                  << "Edttzmc" << info << "";
        // Blanks around the number are trimmed, so it collides with TZ-A. Duplicates use the error
        // icon; the other refusals use the information icon.
        QTest::newRow("duplicate on add") << true << " TZ-A "
                                          << "会议"
                                          << "通知编号重复，请检查！"
                                          << "Edttzbh" << error << "";
        // In modify mode on TZ-B, taking another notice's number is refused too.
        QTest::newRow("changed to another's number") << false << "TZ-A"
                                                     << "会议"
                                                     << "通知编号重复，请检查！"
                                                     << "Edttzbh" << error << "";
        QTest::newRow("modify without a title") << false << "TZ-B"
                                                << ""
                                                << "请填写通知名称！"
                                                << "Edttzmc" << info << "";
        // Stored, such a notice would never remind.
        QTest::newRow("reminding ends before it starts") << true << "TZ-9"
                                                         << "会议"
                                                         << "结束提醒日期不能小于开始提醒日期！"
                                                         << "DTjstx" << info << "2024-03-20|2024-03-19";
        QTest::newRow("modify: reminding ends before it starts")
            << false << "TZ-B"
            << "会议"
            << "结束提醒日期不能小于开始提醒日期！"
            << "DTjstx" << info << "2024-04-02|2024-04-01";
    }
    void formRefusals()
    {
        QFETCH(bool, adding);
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, icon);
        QFETCH(QString, reminding);
        Fixture f;
        // The cursor on TZ-B marks the record edited in modify mode.
        f.select(QStringLiteral("TZ-B"));
        // A snapshot of every number and title, used to prove the refusal wrote nothing.
        const QString before = f.env.scalar(QStringLiteral("select group_concat(tzbh||tzmc) from tongzhi"));
        // The form reads this to choose add or modify mode, so it is set before the form is built.
        TzAddMode = adding;
        Tfrmtzsjtx_add form;
        form.show();
        // The focus checks need the form to be the active window.
        QApplication::setActiveWindow(&form);
        form.Edttzbh->setText(number);
        form.Edttzmc->setText(title);
        // An empty value keeps the form's own dates; otherwise both dates are typed in as text.
        if (!reminding.isEmpty()) {
            form.DTkstx->setText(reminding.section(QLatin1Char('|'), 0, 0));
            form.DTjstx->setText(reminding.section(QLatin1Char('|'), 1));
        }
        form.Btnok->click();
        // Exactly one box appears, because the first failing check stops the save.
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.env.script.lastBox().text, message);
        QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(int(f.env.script.lastBox().icon), icon);
        // The control at fault receives the focus.
        QCOMPARE(focusedControlName(), focus);
        QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(tzbh||tzmc) from tongzhi")), before);
    }

    void addingWithAutomaticNumbers()
    {
        Fixture f(true);
        TzAddMode = true;
        Tfrmtzsjtx_add form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("新增通知记录"));
        QVERIFY(form.Chkautoid->isChecked());
        // The number is TZ-, the pinned date as 20240315, and a four-digit sequence. With no
        // notice numbered for that day yet, it starts at 0001.
        QCOMPARE(form.Edttzbh->text(), QStringLiteral("TZ-20240315-0001"));
        // By default, reminding runs from today to seven days later: 2024-03-15 to 2024-03-22.
        QCOMPARE(form.DTkstx->date(), Today);
        QCOMPARE(form.DTjstx->date(), Today.addDays(7));
        QCOMPARE(form.Edtlrr->text(), QStringLiteral("甲"));
        // In add mode there is no modification date to edit and no record to move to.
        QVERIFY(!form.DTxgrq->isEnabled() && form.Btnnext->isHidden());
        // The blanks around the title are trimmed when it is stored.
        form.Edttzmc->setText(QStringLiteral("  消防培训 "));
        form.Edttznr->setPlainText(QStringLiteral("全体员工\n下午两点"));
        form.Cmbzycd->setEditText(QStringLiteral("特别重要")); // any text is stored
        // Category index 2 is stored as its text, 培训通知, as the check below shows.
        form.Cmbtznb->setCurrentIndex(2);
        form.DTkstx->setDate(QDate(2024, 3, 20));
        form.DTjstx->setDate(QDate(2024, 3, 22));
        form.Btnok->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("通知〖TZ-20240315-0001〗记录录入成功！"));
        // The four columns are joined with | so one query checks them all; the memo keeps its line
        // break.
        QCOMPARE(f.stored("tzmc||'|'||tznr||'|'||zycd||'|'||tznb", "TZ-20240315-0001"),
                 QStringLiteral("消防培训|全体员工\n下午两点|特别重要|培训通知"));
        // Start date, end date, entry date and entrant run together: 2024-03-20, 2024-03-22, the
        // pinned today and 甲.
        QCOMPARE(f.stored("kstx_date||jstx_date||lrrq||lrr", "TZ-20240315-0001"),
                 QStringLiteral("2024-03-202024-03-222024-03-15甲"));
        // A new notice has no modifier and no modification date; SQLite returns 1 for a true
        // comparison.
        QCOMPARE(f.stored("xgr is null and xgrq is null", "TZ-20240315-0001"), QStringLiteral("1"));
        QCOMPARE(DM->FDQuery8->recordCount(), 4); // the list shows it at once
        // Ready for the next one: defaults again and the next number.
        QCOMPARE(form.Edttzbh->text(), QStringLiteral("TZ-20240315-0002"));
        QVERIFY(form.Edttzmc->text().isEmpty() && form.Edttznr->toPlainText().isEmpty());
        QVERIFY(form.Cmbzycd->currentText().isEmpty());
        QCOMPARE(form.DTkstx->date(), Today);
        QCOMPARE(form.DTjstx->date(), Today.addDays(7));
        // Turning automatic numbers off clears the number so it can be typed by hand.
        form.Chkautoid->setChecked(false);
        QVERIFY(form.Edttzbh->text().isEmpty());
        form.close();
        // Closing the form writes the check box state back into baseset, so the unchecked box
        // leaves 0.
        QCOMPARE(f.env.scalar("select TZID_Add from baseset"), QStringLiteral("0"));
    }

    void modifyingRecordsTheFirstModifierOnly()
    {
        // Automatic numbers are on in baseset, yet modify mode neither shows nor changes that
        // setting.
        Fixture f(true);
        f.select(QStringLiteral("TZ-A"));
        TzAddMode = false;
        {
            Tfrmtzsjtx_add form;
            form.show();
            QCOMPARE(form.windowTitle(), QStringLiteral("修改通知记录"));
            QVERIFY(!form.Chkautoid->isChecked());
            QCOMPARE(form.Edttzbh->text(), QStringLiteral("TZ-A"));
            QCOMPARE(form.Cmbzycd->currentText(), QStringLiteral("重要"));
            QVERIFY(!form.DTxgrq->isEnabled());
            form.Edttzmc->setText(QStringLiteral("季度总结会议"));
            form.Btnok->click(); // the number is its own: no duplicate
            QCOMPARE(f.env.script.lastBox().text, QStringLiteral("通知〖TZ-A〗记录修改成功！"));
            // The current operator 甲 and the pinned date become the modifier and modification
            // date, while the entrant 乙 stays.
            QCOMPARE(f.stored("tzmc||xgr||xgrq||lrr", "TZ-A"), QStringLiteral("季度总结会议甲2024-03-15乙"));
            QCOMPARE(form.Edtxgr->text(), QStringLiteral("甲"));
            // Once a modifier exists, its date becomes editable.
            QVERIFY(form.DTxgrq->isEnabled());
            form.close();
        }
        QCOMPARE(f.env.scalar("select TZID_Add from baseset"),
                 QStringLiteral("1")); // not written in modify mode
        // A later modification by another operator keeps the first modifier, with the date shown.
        CurrentOperator = QStringLiteral("丁");
        f.select(QStringLiteral("TZ-B"));
        Tfrmtzsjtx_add form;
        form.show();
        // TZ-B already names 丙 as its modifier, so 丁's save does not replace him. The date shown
        // is TZ-B's stored 2024-03-02.
        QCOMPARE(form.Edtxgr->text(), QStringLiteral("丙"));
        QCOMPARE(form.DTxgrq->date(), QDate(2024, 3, 2));
        // The edited date is what gets saved, here 2024-03-10, with 丙 kept.
        form.DTxgrq->setDate(QDate(2024, 3, 10));
        form.Btnok->click();
        QCOMPARE(f.stored("xgr||xgrq", "TZ-B"), QStringLiteral("丙2024-03-10"));
    }

    // The rows of stored, typed and saved text come from memoLineEndRows.
    void memoLineEndsKeptWhileLeftAlone_data() { memoLineEndRows(); }

    // Line ends typed in other programs, which the memo shows as its own: a save of another
    // field writes the stored content back byte for byte; an edit of the memo saves what it holds.
    void memoLineEndsKeptWhileLeftAlone()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        Fixture f;
        // The stored text goes in as a bound value, so its line ends reach the table unchanged.
        f.env.exec(QStringLiteral("update tongzhi set tznr=:text where tzbh='TZ-A'"), stored);
        // The list's query is refreshed so the form loads the new content.
        DM->FDQuery8->refresh();
        f.select(QStringLiteral("TZ-A"));
        TzAddMode = false;
        Tfrmtzsjtx_add form;
        form.show();
        // An empty typed value leaves the memo untouched.
        if (!typed.isEmpty()) {
            form.Edttznr->setFocus();
            form.Edttznr->moveCursor(QTextCursor::Start);
            QTest::keyClicks(form.Edttznr, typed);
        }
        // Changing another field gives the save something to write in every row.
        form.Edtbz->setText(QStringLiteral("新备注"));
        form.Btnok->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("通知〖TZ-A〗记录修改成功！"));
        // hex compares the stored bytes, so a carriage return and a line feed count as different.
        QCOMPARE(f.stored(QStringLiteral("hex(tznr)||'|'||bz"), QStringLiteral("TZ-A")),
                 hexOf(saved) + QStringLiteral("|新备注"));
    }

    void navigationStopsAtBothEnds()
    {
        Fixture f;
        // The list order is the unnumbered notice, TZ-B, then TZ-A. Starting on TZ-B, next reaches
        // TZ-A, the last record.
        f.select(QStringLiteral("TZ-B"));
        TzAddMode = false;
        Tfrmtzsjtx_add form;
        form.show();
        form.Btnnext->click();
        QCOMPARE(form.Edttzbh->text(), QStringLiteral("TZ-A"));
        form.Btnnext->click();
        // At the last record, next is refused and the form stays where it was.
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("已经到最后一条数据记录！"));
        QCOMPARE(form.Edttzbh->text(), QStringLiteral("TZ-A"));
        form.Btnfirst->click();
        // First reaches the unnumbered notice. Its importance, though outside the combo's choices,
        // still shows as text.
        QCOMPARE(form.Edttzmc->text(), QStringLiteral("无编号通知"));
        QCOMPARE(form.Cmbzycd->currentText(), QStringLiteral("重要程度高"));
        form.Btnpre->click();
        // At the first record, previous is refused.
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("已经到第一条数据记录！"));
        form.Btnlast->click();
        QCOMPARE(form.Edttzbh->text(), QStringLiteral("TZ-A"));
    }

    void unreadableDateIsShownAndRefused()
    {
        // Reached from a good notice, one with an empty start date is shown whole and is not
        // saved until a date is entered.
        Fixture f;
        // TZ-A's start date becomes empty text in the table.
        f.env.exec(QStringLiteral("update tongzhi set kstx_date='' where tzbh='TZ-A'"));
        // The list is reopened so its query reads the changed row.
        f.list->close();
        f.list = std::make_unique<Tfrmtzsjtx>();
        f.list->show();
        f.select(QStringLiteral("TZ-B"));
        TzAddMode = false;
        Tfrmtzsjtx_add form;
        form.show();
        QApplication::setActiveWindow(&form);
        form.Btnnext->click();
        // Loading the notice raises no box, even though its start date cannot be read.
        QVERIFY(f.env.script.boxes.isEmpty());
        QCOMPARE(form.Edttzbh->text(), QStringLiteral("TZ-A"));
        QCOMPARE(form.DTkstx->text(), QString());
        // The end date still shows, and the empty start date shows as empty text.
        QCOMPARE(form.DTjstx->text(), QStringLiteral("2024-03-05"));
        // TZ-B's remark a_b and modifier 丙 are not carried over into TZ-A's fields.
        QCOMPARE(form.Edtbz->text(), QString());
        QCOMPARE(form.Edtxgr->text(), QString());
        // Saving is refused, and the message quotes the empty text.
        form.Btnok->click();
        QCOMPARE(f.env.script.lastBox().text,
                 QStringLiteral("开始提醒：“”不是有效的日期，请按“yyyy-mm-dd”输入！"));
        // Nothing was written: the start date and remark are empty, the entry date is the
        // original, and the missing modifier reads as empty text through ifnull.
        QCOMPARE(f.stored("kstx_date||'|'||bz||'|'||lrrq||'|'||ifnull(xgr,'')", "TZ-A"),
                 QStringLiteral("||2024-02-28|"));
        // With a date entered, the same save goes through and writes the other fields as they were
        // loaded.
        form.DTkstx->setDate(QDate(2024, 3, 2));
        form.Btnok->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("通知〖TZ-A〗记录修改成功！"));
        QCOMPARE(f.stored("kstx_date||'|'||jstx_date||'|'||tzmc||'|'||bz", "TZ-A"),
                 QStringLiteral("2024-03-02|2024-03-05|季度会议|"));
        // The other notice is untouched.
        QCOMPARE(f.stored("bz", "TZ-B"), QStringLiteral("a_b"));
    }

    // Each row picks a criterion by its label, fuzzy or exact matching, a value, and the numbers
    // expected in list order.
    void search_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        // Fuzzy matching ignores case here: tz- finds TZ-A and TZ-B, but not the unnumbered
        // notice.
        QTest::newRow("number, fuzzy") << "通知编号" << false << "tz-" << QStringList{"TZ-B", "TZ-A"};
        // An empty fuzzy value finds every notice, while an empty exact value finds only the
        // notice whose number is empty.
        QTest::newRow("number, fuzzy, empty") << "通知编号" << false << "" << QStringList{"", "TZ-B", "TZ-A"};
        QTest::newRow("number, exact, empty") << "通知编号" << true << "" << QStringList{""};
        // A quote in the value is matched as part of the title, with fuzzy or exact matching.
        QTest::newRow("title with a quote") << "通知名称" << false << "O'Brien" << QStringList{"TZ-B"};
        QTest::newRow("title with a quote, exact")
            << "通知名称" << true << "O'Brien来访" << QStringList{"TZ-B"};
        // Percent and underscore are searched for as characters in the content and the remark.
        QTest::newRow("percent is a character") << "通知内容" << false << "0%" << QStringList{"TZ-B"};
        QTest::newRow("underscore is a character") << "备注" << false << "_" << QStringList{"TZ-B"};
        QTest::newRow("modifier") << "修改人" << true << "丙" << QStringList{"TZ-B"};
        // A fuzzy search on category finds both meeting notices.
        QTest::newRow("category, fuzzy") << "通知类别" << false << "会议通知" << QStringList{"", "TZ-A"};
        // Importance compares whole values even with fuzzy chosen: 重要 finds TZ-A, but not 非常重要 or
        // 重要程度高.
        QTest::newRow("importance is always exact") << "重要程度" << false << "重要" << QStringList{"TZ-A"};
    }
    void search()
    {
        QFETCH(QString, criterion);
        QFETCH(bool, exact);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        Fixture f;
        Tfrmtzsjtx_search form;
        form.show();
        // Fuzzy matching is the default.
        QVERIFY(form.Opt1->isChecked());
        form.TiaoJianCmb->setCurrentText(criterion);
        // Called directly, so the form swaps in the value control that fits the criterion.
        form.TiaoJianCmbChange();
        (exact ? form.Opt2 : form.Opt1)->setChecked(true);
        // Criteria offered as a list take their value from the combo box, and the others from the
        // text box; isVisibleTo tells which one is in use.
        if (form.Cmbdjlx->isVisibleTo(&form))
            form.Cmbdjlx->setCurrentText(value);
        else
            form.SearchStrEdt->setText(value);
        form.SearchBtn->click();
        QVERIFY(f.env.script.boxes.isEmpty());
        QCOMPARE(f.numbers(), found);
        // A successful search hides the form.
        QVERIFY(!form.isVisible());
        // Showing all notices brings back all three.
        f.list->TBtnAlltx->trigger();
        QCOMPARE(f.numbers().size(), 3);
    }

    void searchByDates_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::addColumn<QStringList>("found");
        // Both dates bound the range inclusively. 03-01 to 03-10 keeps TZ-A, which starts on
        // 03-01, and the unnumbered notice, which starts on 03-10.
        QTest::newRow("start") << "开始提醒时间" << QDate(2024, 3, 1) << QDate(2024, 3, 10)
                               << QStringList{"", "TZ-A"};
        // A one-day range finds TZ-A, whose reminding ends on 03-05.
        QTest::newRow("end") << "结束提醒时间" << QDate(2024, 3, 5) << QDate(2024, 3, 5)
                             << QStringList{"TZ-A"};
        // Entry dates 03-01 and 03-03 fall in March; TZ-A, entered on 02-28, does not.
        QTest::newRow("entry") << "录入日期" << QDate(2024, 3, 1) << QDate(2024, 3, 31)
                               << QStringList{"", "TZ-B"};
        // Only TZ-B has a modification date.
        QTest::newRow("modification")
            << "修改日期" << QDate(2024, 3, 2) << QDate(2024, 3, 2) << QStringList{"TZ-B"};
        // A range whose start comes after its end is taken as given and finds nothing.
        QTest::newRow("reversed range")
            << "开始提醒时间" << QDate(2024, 3, 10) << QDate(2024, 3, 1) << QStringList{};
    }
    void searchByDates()
    {
        QFETCH(QString, criterion);
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        QFETCH(QStringList, found);
        Fixture f;
        Tfrmtzsjtx_search form;
        form.show();
        form.TiaoJianCmb->setCurrentText(criterion);
        form.TiaoJianCmbChange();
        // A date criterion shows the date pickers instead of the text box.
        QVERIFY(form.DTP1->isVisibleTo(&form) && !form.SearchStrEdt->isVisibleTo(&form));
        form.DTP1->setDate(first);
        form.DTP2->setDate(second);
        form.SearchBtn->click();
        QCOMPARE(f.numbers(), found);
    }

    void searchNeedsACriterion()
    {
        Fixture f;
        Tfrmtzsjtx_search form;
        form.show();
        // No criterion is chosen when the form opens, and neither the combo box nor the date
        // pickers show.
        QCOMPARE(form.TiaoJianCmb->currentIndex(), -1);
        QVERIFY(!form.Cmbdjlx->isVisibleTo(&form) && !form.DTP1->isVisibleTo(&form));
        form.SearchBtn->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("请选择查询依据！"));
        // The refusal leaves the form open and the list as it was.
        QVERIFY(form.isVisible());
        QCOMPARE(f.numbers().size(), 3);
    }

    void deleteAsksFirst()
    {
        Fixture f;
        f.select(QStringLiteral("TZ-B"));
        // The first question is answered no, so nothing is deleted.
        f.env.script.answers << ui::Answer::No;
        f.list->TBtnDelete_tx->trigger();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("确实要删除当前选中的通知记录吗？"));
        QCOMPARE(f.env.scalar("select count(*) from tongzhi"), QStringLiteral("3"));
        // No answer is queued for the second question, and the checks below expect it to delete
        // TZ-B.
        f.list->TBtnDelete_tx->trigger();
        QCOMPARE(f.env.scalar("select count(*) from tongzhi where tzbh='TZ-B'"), QStringLiteral("0"));
        QCOMPARE(f.numbers(), (QStringList{"", "TZ-A"}));
    }

    void emptyListCommands()
    {
        Fixture f;
        // Deleting in the table alone leaves the list showing the old rows until show-all reads it
        // again.
        f.env.exec(QStringLiteral("delete from tongzhi"));
        // Show-all on an empty table raises no box; each of the four commands after it raises one.
        f.list->TBtnAlltx->trigger();
        f.list->TBtnEdit_tx->trigger();
        f.list->TBtnDelete_tx->trigger();
        f.list->TBtnExport->trigger();
        f.list->TBtnPrint->trigger();
        QStringList texts;
        for (const ui::BoxRecord &box : f.env.script.boxes)
            texts << box.text;
        QCOMPARE(texts, (QStringList{"表格内没有要修改的通知数据！", "表格内没有要删除的通知数据！",
                                     "表格内没有要导出的通知数据！", "表格内没有要打印的通知数据！"}));
    }

    void printCountsTheRows()
    {
        Fixture f;
        // The report folder exists but holds no template, so printing names the missing file in a
        // box of its own.
        QDir().mkpath(f.env.dir() + QStringLiteral("/report"));
        f.list->TBtnPrint->trigger();
        QCOMPARE(f.env.script.lastBox().text,
                 QStringLiteral("找不到报表文件“tongzhi.rmf”，重新安装软件可能会解决问题。"));
        QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("报表文件丢失"));
        // Once the template is copied from the source tree, printing goes to a PDF whose text is
        // then read back.
        QVERIFY(QFile::copy(QStringLiteral(TESTS_SOURCE_DIR "/../dist/report/tongzhi.rmf"),
                            f.env.dir() + QStringLiteral("/report/tongzhi.rmf")));
        const QString pdf =
            printToPdf(f.env, f.env.dir() + QStringLiteral("/tz.pdf"), [&] { f.list->TBtnPrint->trigger(); });
        const QString text = pdfText(pdf);
        // The template prints the row count, here the three seeded notices.
        QVERIFY2(text.contains(QStringLiteral("本次打印记录数：3条")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("季度会议")));
    }
};

// QTEST_MAIN creates the application and runs the slots, calling init before each one.
QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
