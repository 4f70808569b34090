// The contract form: automatic numbers and the "自动" box, the show sequence of each mode,
// saving (checks, add, modify with its transaction), navigation, look-ups, the amount box,
// the Enter chain, pickers and file buttons, and the main window's contract commands.

#include "testenv.h"
#include "typein.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/htgl_add.h"
#include "core/columns.h"
#include "core/lzdata.h"
#include "frames/autonumber.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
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

// Every fixture pins the script's today to this date, so the dates the form fills in and saves are
// fixed. DayHT is the contract number prefix expected for that day: for 2024-03-15 it is "HT-"
// plus "20240315" plus a dash, the same shape DayPrefix is checked against in
// sixKindsShareTheRule.
const QDate Today(2024, 3, 15);
const QString DayHT = QStringLiteral("HT-20240315-");
// FormFixture installs this name as CurrentOperator. Add mode is expected to show it in Edtlrr,
// and every save writes it to lrr or xgr, as the stored rows in addSavesAndClearsForNext and
// modifyDate show.
const QString Operator = QStringLiteral("系统管理员");

// The list query that loadList gives DM->FDQuery1, in four pieces. "order by id" keeps the list in
// order of entry, so setRecNo(row) lands on the row-th contract inserted. Example: with HT-A then
// HT-B inserted, row 1 is HT-B.
const QStringList ListSql = {
    QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
    QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
    QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,"),
    QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo order by id")};

// A contract with every column filled; the entry and modification columns vary by test.
QString contractRow(const QString &number, const QString &entryDate = QStringLiteral("2024-01-06"),
                    const QString &modifier = {}, const QString &modified = {})
{
    // Each pair ties a pactinfo column to its literal value. htje "1500.5" and htsfgd "1" are what
    // ShownRow and the Chkhtgd tick are later checked against. The last four parameters let a test
    // vary the entry and modification columns.
    const QList<QPair<const char *, QString>> values = {{"htbh", number},
                                                        {"htmc", "供货合同"},
                                                        {"htfl", "采购"},
                                                        {"sfklx", "付款"},
                                                        {"htje", "1500.5"},
                                                        {"money_type", "人民币"},
                                                        {"jsfs", "转账"},
                                                        {"htqdrq", "2024-01-05"},
                                                        {"htzt", "执行中"},
                                                        {"ssxm", "一号楼"},
                                                        {"htxs", "书面"},
                                                        {"htzxfs", "分期"},
                                                        {"zrbm", "市场部"},
                                                        {"zrr", "张三"},
                                                        {"htbd", "钢材"},
                                                        {"start_date", "2024-01-10"},
                                                        {"end_date", "2024-12-31"},
                                                        {"htjf", "本公司"},
                                                        {"htjf_fzr", "赵六"},
                                                        {"htyf", "华为技术有限公司"},
                                                        {"htyf_fzr", "王五"},
                                                        {"htzynr", "主要内容"},
                                                        {"htycqk", "异常情况"},
                                                        {"dzhtlj", "/docs/a.pdf"},
                                                        {"swhtwz", "柜1"},
                                                        {"htsfgd", "1"},
                                                        {"ywy", "李四"},
                                                        {"htlrrq", entryDate},
                                                        {"lrr", "录入员"},
                                                        {"xgr", modifier},
                                                        {"htxgrq", modified},
                                                        {"bz", "备注"},
                                                        {"zdy1", "z1"},
                                                        {"zdy2", "z2"},
                                                        {"zdy3", "z3"},
                                                        {"zdy4", "z4"},
                                                        {"zdy5", "z5"},
                                                        {"zdy6", "z6"}};
    // Columns and literals are appended in the same loop, so position n of one list always belongs
    // to position n of the other. Each value is made into a literal by sqlQuoted rather than
    // pasted in raw.
    QStringList columns, literals;
    for (const auto &[column, value] : values) {
        columns << QLatin1String(column);
        literals << sqlQuoted(value);
    }
    // The result reads "insert into pactinfo (htbh,htmc,...) values (...)", with 38 columns and 38
    // literals joined by commas.
    return QStringLiteral("insert into pactinfo (%1) values (%2)")
        .arg(columns.join(QLatin1Char(',')), literals.join(QLatin1Char(',')));
}

// What the form shows for contractRow, by control.
const QList<QPair<const char *, QString>> ShownRow = {
    {"Edthtmc", "供货合同"},     {"Edthtfl", "采购"},
    {"Edtssxm", "一号楼"},       {"Cmbhtxs", "书面"},
    {"Cmbzxfs", "分期"},         {"Cmbsflx", "付款"},
    {"Edthtje", "1500.5"},       {"Cmbjsfs", "转账"},
    {"Cmbmoneytype", "人民币"},  {"Cmbzrbm", "市场部"},
    {"Cmbzrr", "张三"},          {"Edthtbd", "钢材"},
    {"DTqdrq", "2024-01-05"},    {"DTStartDate", "2024-01-10"},
    {"DTEndDate", "2024-12-31"}, {"MeoZynr", "主要内容"},
    {"MeoYcqk", "异常情况"},     {"Edtzdy1", "z1"},
    {"Edtzdy6", "z6"},           {"Edthtjf", "本公司"},
    {"Edthtjffzr", "赵六"},      {"Edthtyf", "华为技术有限公司"},
    {"Edthtyffzr", "王五"},      {"Cmbhtzt", "执行中"},
    {"Edtdzht", "/docs/a.pdf"},  {"Edtswht", "柜1"},
    {"Cmbywy", "李四"},          {"Edtbz", "备注"},
    {"Edtlrr", "录入员"}};

// An expression over every row of a table, in the order of entry, joined by commas.
QString rows(const QString &expression, const QString &table = QStringLiteral("pactinfo"))
{
    // rows() runs on DM->FDCon1 itself, so it sees whatever the form has written or rolled back.
    // The inner "order by id" fixes the concatenation order. Example: after a rename, the contract
    // table gives "HT-C,HT-B".
    Query q(DM->FDCon1);
    q.addSql(QStringLiteral("select group_concat(%1, ',') from (select * from %2 order by id)")
                 .arg(expression, table));
    // group_concat yields one value, so the single field 0 holds the whole comma-joined list.
    q.open();
    return q.field(0).asString();
}

// Sets the three mode globals before a form is built. open() passes add=true for both "add" and
// "copy", so copy-add is an add with the copy flag raised. "modify" leaves all three false, and
// "view" sets only the view flag.
void setModes(bool add, bool copy, bool view)
{
    HtglAddMode = add;
    HtglCopyMode = copy;
    HtglViewMode = view;
}

// The picker flags a contract form may set, by name.
const QList<QPair<const char *, bool *>> PickerFlags = {
    {"HtflPickForHtgl", &HtflPickForHtgl}, {"HtflPickForBatch", &HtflPickForBatch},
    {"HtflPickForBgh", &HtflPickForBgh},   {"HtflPickForBgq", &HtflPickForBgq},
    {"XmglPickForHtgl", &XmglPickForHtgl}, {"XmglPickForBgq", &XmglPickForBgq},
    {"XmglPickForBgh", &XmglPickForBgh},   {"WldwzlPickMode", &WldwzlPickMode},
    {"WldwzlPickJf", &WldwzlPickJf},       {"WldwzlPickForHtgl", &WldwzlPickForHtgl},
    {"HtxsPickMode", &HtxsPickMode},       {"ZxfsPickMode", &ZxfsPickMode},
    {"JsfsPickMode", &JsfsPickMode},       {"MoneytypePickMode", &MoneytypePickMode},
    {"DepartPickMode", &DepartPickMode},   {"ZrrPickMode", &ZrrPickMode},
    {"YwyPickMode", &YwyPickMode}};

// Flags that other openers may have left raised: a picker of this form lowers only its own.
void seedPickerFlags()
{
    // All seventeen flags are lowered first. Six are then raised, as another opener could have
    // left them. pickersCheckTheirRight compares against this seed, so a picker must touch only
    // its own flags.
    for (const auto &[name, flag] : PickerFlags)
        *flag = false;
    HtflPickForBatch = HtflPickForBgh = HtflPickForBgq = XmglPickForBgq = XmglPickForBgh = WldwzlPickJf =
        true;
}

// A fresh database with the code values the form offers, the list loaded as the main
// window loads it, and the form opened in the chosen mode.
struct FormFixture {
    // Owns the temporary database and the script that records message boxes, opened paths and the
    // pinned day. Everything the fixture queries goes through it.
    TestEnv env;
    // Created by open() and deleted by the destructor. It stays null until open() runs, and
    // deleting null does nothing.
    Tfrmhtgl_add *form = nullptr;

    // autoNumber is written to baseset.HTID_Add as 1 or 0. autoBoxInAddMode shows this value
    // decides whether Chkautoid starts ticked and a number is filled when an add form shows.
    explicit FormFixture(bool autoNumber = false)
    {
        env.openDataModule();
        // Pinned before any form opens, so defaults such as the signing and entry dates come out
        // as 2024-03-15.
        env.script.pinnedToday = Today;
        CurrentOperator = Operator;
        env.exec(QStringLiteral("update baseset set HTID_Add=%1").arg(autoNumber ? 1 : 0));
        // Two state values. "执行中" is the default the add form is expected to pick, and
        // addSavesAndClearsForNext expects the combo to keep both items after it clears.
        env.exec(QStringLiteral("insert into htztset (htzt) values ('执行中'), ('已完成')"));
        env.exec(QStringLiteral("insert into htxsset (xsmc) values ('书面'), ('口头')"));
        // Each department and person row carries a pyjm value, so the quick look-up can be tested
        // both by initials and by part of the name.
        env.exec(QStringLiteral(
            "insert into departset (departname, pyjm) values ('市场部', 'SCB'), ('财务部', 'CWB')"));
        env.exec(QStringLiteral("insert into zrrset (zrr, pyjm) values ('张三', 'ZS')"));
        env.exec(QStringLiteral("insert into ywyset (ywy, pyjm) values ('李四', 'LS')"));
        // The lxr column gives each partner a contact. A look-up on Edthtjf or Edthtyf is expected
        // to copy it into the matching contact box: "hw" finds the first row and fills "王五".
        env.exec(QStringLiteral(
            "insert into wldwzl (dwmc, pyjm, lxr) values ('华为技术有限公司', 'HWJSYXGS', '王五'), "
            "('本公司', 'BGS', '赵六')"));
    }
    // Deleting the form here closes it even when a test returned early from a failed check.
    ~FormFixture() { delete form; }

    // Loads the list the way the main window would. row is zero-based and passed to setRecNo,
    // which picks the contract a modify, view or copy form starts on.
    void loadList(int row = 0)
    {
        Query *list = DM->FDQuery1;
        list->setSql(ListSql);
        list->open();
        list->setRecNo(row);
    }
    // The order matters: modes and list come first because the form reads them when it is built
    // and shown. Copy fills from the current row before show(), and only when the list has a row.
    // On an empty list nothing is filled, matching commandsOnEmptyList.
    Tfrmhtgl_add *open(const QString &mode, int row = 0)
    {
        setModes(mode == QLatin1String("add") || mode == QLatin1String("copy"), mode == QLatin1String("copy"),
                 mode == QLatin1String("view"));
        loadList(row);
        form = new Tfrmhtgl_add;
        if (mode == QLatin1String("copy") && !DM->FDQuery1->isEmpty())
            form->FillFromCurrentContract();
        form->show();
        // Focus checks such as focused() only mean something once the window is active. A window
        // that never activates only logs a warning, so the later comparisons report the failure.
        if (!QTest::qWaitForWindowActive(form))
            qWarning("the form did not become active");
        return form;
    }
    // Looks a control up by object name anywhere under the form. Missing names log a warning and
    // return null, which makes the calling check fail at once.
    QWidget *w(const QString &name) const
    {
        QWidget *found = form->findChild<QWidget *>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    // Returns an empty string when the application has no focus widget, so comparisons against a
    // name fail cleanly instead of dereferencing null.
    QString focused() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // Leaves the control the way the operator does, for its exit check.
    void leave(QWidget *control)
    {
        // The focus moves in and out with Qt::TabFocusReason, so the control's exit check runs as
        // it would when the operator leaves it. Edtbz is the neutral destination: a test that
        // finds focus on Edtbz knows the check let the focus go.
        control->setFocus(Qt::TabFocusReason);
        form->Edtbz->setFocus(Qt::TabFocusReason);
    }
    // A new contract that passes every check.
    void fillValid(const QString &number = QStringLiteral("HT-NEW-1"))
    {
        form->Edthtbh->setText(number);
        form->Edthtmc->setText(QStringLiteral("新合同"));
        form->Cmbsflx->setEditText(QStringLiteral("收款"));
        form->Edthtjf->setText(QStringLiteral("本公司"));
        form->Edthtyf->setText(QStringLiteral("华为技术有限公司"));
        form->Cmbhtzt->setEditText(QStringLiteral("执行中"));
    }
    // Counts every message box the script has recorded since the fixture started. Tests compare
    // counts before and after an action to prove a box did or did not appear.
    int boxes() const { return env.script.boxes.size(); }
    ui::BoxRecord lastBox() const { return env.script.lastBox(); }
    QString scalar(const QString &sql) { return env.scalar(sql); }
};

// A signed-in main window over a fresh database, as the program starts it.
struct MainFixture {
    // The same kind of environment as FormFixture, but without the code tables and operator setup
    // it adds. Only the state values are seeded before the main window opens.
    TestEnv env;
    TfrmMain *main = nullptr;

    MainFixture()
    {
        env.openDataModule();
        env.script.pinnedToday = Today;
        env.exec(QStringLiteral("insert into htztset (htzt) values ('执行中'), ('已完成')"));
        main = openMainWindow();
    }
    // Closes the main window when the fixture goes out of scope, even after a failed check.
    ~MainFixture() { closeMainWindow(); }
    // Runs a command that opens the contract form; check runs on the open form, which
    // is closed afterwards whatever check found.
    bool openForm(const QString &command, const std::function<void(Tfrmhtgl_add *)> &check)
    {
        // Set only on the last line of the handler. A QVERIFY that fails inside the lambda returns
        // from the lambda alone, so reached stays false and openForm reports the failure to the
        // caller.
        bool reached = false;
        // Installed before the command runs, so the handler is in place when the form appears. The
        // scope guard closes the form whichever way the handler ends.
        whenModal([&](QWidget *w) {
            const auto closer = qScopeGuard([w] { w->close(); });
            auto *form = qobject_cast<Tfrmhtgl_add *>(w);
            QVERIFY(form);
            // The frmhtgl_add global must point at the open form while it is shown. The return
            // value below checks that it is cleared again after closing.
            QCOMPARE(frmhtgl_add, form);
            QVERIFY(QTest::qWaitForWindowActive(form));
            check(form);
            reached = true;
        });
        // Runs the command through its QAction, the same way a menu or toolbar click would.
        main->findChild<QAction *>(command)->trigger();
        // Succeeds only if the check ran to its end and the form's global is null after the form
        // was closed.
        return reached && !frmhtgl_add;
    }
};

} // namespace

// Slots run in declaration order, each building its own fixture, so a test's database and flags
// never carry over to the next. Pairs ending in _data feed QFETCH rows to the slot of the same
// name.
class TestContractForm : public QObject
{
    Q_OBJECT
private slots:
    void nextNumberFollowsLastStored_data();
    void nextNumberFollowsLastStored();
    void sixKindsShareTheRule_data();
    void sixKindsShareTheRule();
    void autoBoxInAddMode();
    void autoBoxStateWrittenBackOnlyWhenAdding_data();
    void autoBoxStateWrittenBackOnlyWhenAdding();
    void autoBoxServesOtherForms();

    void showSequencePerMode_data();
    void showSequencePerMode();
    void customFieldCaptions();
    void copyAddFillsFromCurrentRow();
    void copyAddWithoutEntryDate();
    void unreadableDatesStillReadWholeRow();

    void saveRefusals_data();
    void saveRefusals();
    void addSavesAndClearsForNext();
    void failedAddLeavesNoRowBehind();
    void typingAndPastingStopAtTheLimits();
    void memoTakesAPasteWholeOrNotAtAll_data();
    void memoTakesAPasteWholeOrNotAtAll();
    void textsStoredPastTheLimitsAreNotCut_data();
    void textsStoredPastTheLimitsAreNotCut();
    void memoLineEndsKeptWhileLeftAlone_data();
    void memoLineEndsKeptWhileLeftAlone();
    void modifyRenumbersRecordsInOneTransaction();
    void numberStoredPastTheLimitKeepsItsRecords();
    void duplicateOrFailureRollsEverythingBack();
    void modifyDate_data();
    void modifyDate();
    void viewModeCannotSave();
    void navigation();

    void quickLookUp_data();
    void quickLookUp();
    void quickLookUpRefusesQuotes_data();
    void quickLookUpRefusesQuotes();
    void amountBox_data();
    void amountBox();
    void exitChecksDoNotFightOverTheFocus();
    void modifyStartsOnTheNumber();
    void enterMovesThroughTheFields_data();
    void enterMovesThroughTheFields();
    void escapeCloses();
    void pickersCheckTheirRight_data();
    void pickersCheckTheirRight();
    void fileButtons();
    void viewFileOpensOnlyALocalDocument_data();
    void viewFileOpensOnlyALocalDocument();
    void dateEditMayStayEmpty_data();
    void dateEditMayStayEmpty();
    void dateEditCalendar();
    void calendarReadsChinese();
    void wrongDatesAreRefused_data();
    void wrongDatesAreRefused();

    void commandsOpenTheForm_data();
    void commandsOpenTheForm();
    void addFromMainWindowShowsRowAtOnce();
    void copyAddFromMainWindow();
    void commandsOnEmptyList();
};

// ---------------------------------------------------------------- numbers

void TestContractForm::nextNumberFollowsLastStored_data()
{
    // Numbers are inserted in list order. NextNumber is expected to follow the last one stored,
    // not the largest.
    QTest::addColumn<QStringList>("stored"); // in the order of entry
    QTest::addColumn<QString>("expected");   // empty: no proposal
    QTest::addColumn<QString>("failure");    // the conversion's message, when it fails
    const QString p = DayHT;
    // With no number for the day, the first proposal is the prefix plus "0001".
    QTest::newRow("first of the day") << QStringList{} << p + "0001" << QString();
    QTest::newRow("next") << QStringList{p + "0001"} << p + "0002" << QString();
    // The tail is padded back to four digits: 0099 plus one is 100, shown as "0100".
    QTest::newRow("carry into the next digit") << QStringList{p + "0099"} << p + "0100" << QString();
    // A different day and a different kind letter are both ignored, so the proposal starts again
    // at 0001.
    QTest::newRow("other days do not count")
        << QStringList{"HT-20240314-0007", "BG-20240315-0003"} << p + "0001" << QString();
    QTest::newRow("hand-typed higher number")
        << QStringList{p + "0007", p + "0050"} << p + "0051" << QString();
    // 0007, 0050 and then 0003 are stored. The last one stored decides, so the proposal is 0004
    // rather than 0051.
    QTest::newRow("last stored decides, not the highest")
        << QStringList{p + "0007", p + "0050", p + "0003"} << p + "0004" << QString();
    // A stored 9999 leaves no four-digit successor, so NextNumber is expected to return no value
    // and no exception.
    QTest::newRow("after 9999 none") << QStringList{p + "9999"} << QString() << QString();
    // Blanks in the tail still parse: "  12" is read as 12, and 13 is padded to "0013".
    QTest::newRow("tail with blanks") << QStringList{p + "  12"} << p + "0013" << QString();
    // A signed tail counts as an integer: -123 plus one gives -122, which is expected without
    // padding.
    QTest::newRow("tail with a sign is an integer") << QStringList{p + "-123"} << p + "-122" << QString();
    // The tail is taken as the last four characters of the last number. For "HT-20240315-12" that
    // is "5-12", which fails, and the exception text quotes it.
    QTest::newRow("tail is no number") << QStringList{p + "0001", p + "12"} << QString()
                                       << QStringLiteral("'5-12' is not a valid integer value");
    QTest::newRow("tail with letters")
        << QStringList{p + "00ab"} << QString() << QStringLiteral("'00ab' is not a valid integer value");
    QTest::newRow("tail with a point")
        << QStringList{p + "01.5"} << QString() << QStringLiteral("'01.5' is not a valid integer value");
}

// Each row runs in two ways: NextNumber called directly, then the "自动" box ticked on an add form
// over the same stored numbers.
void TestContractForm::nextNumberFollowsLastStored()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);
    QFETCH(QString, failure);
    FormFixture f;
    for (const QString &number : stored)
        f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('%1')").arg(number));
    QString thrown;
    // A failing conversion escapes NextNumber as std::invalid_argument. Its text is caught here
    // and compared with the row's failure column, which is empty whenever no exception is
    // expected.
    try {
        QCOMPARE(NextNumber(ContractNumbers).value_or(QString()), expected);
    } catch (const std::invalid_argument &e) {
        thrown = QString::fromUtf8(e.what());
    }
    QCOMPARE(thrown, failure);
    // The direct call must show no message box. Only the form turns the failure into one.
    QVERIFY(f.env.script.boxes.isEmpty());

    // Ticking "自动" leaves the box alone when there is no number, and says why when it failed.
    f.open(QStringLiteral("add"));
    // A hand-typed placeholder shows whether ticking replaced the box's text.
    f.form->Edthtbh->setText(QStringLiteral("typed"));
    f.form->Chkautoid->click();
    // Without a proposal the typed text stays. With one, it is replaced by the generated number.
    QCOMPARE(f.form->Edthtbh->text(), expected.isEmpty() ? QStringLiteral("typed") : expected);
    if (failure.isEmpty()) {
        QCOMPARE(f.boxes(), 0);
    } else {
        // A failed conversion is expected to produce exactly one box, with the exception's own
        // text and an error icon.
        QCOMPARE(f.boxes(), 1);
        QCOMPARE(f.lastBox().text, failure);
        QCOMPARE(f.lastBox().icon, ui::Icon::Error);
    }
}

void TestContractForm::sixKindsShareTheRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    const struct {
        const NumberKind *kind;
        const char *prefix, *table, *column;
    } kinds[] = {{&ContractNumbers, "HT", "pactinfo", "htbh"}, {&ChangeNumbers, "BG", "htbgqk", "bgbh"},
                 {&ReceiptNumbers, "SF", "sfkjl", "sfbh"},     {&BreachNumbers, "WY", "htwyqk", "wybh"},
                 {&ClaimNumbers, "SP", "htspqk", "spbh"},      {&NoticeNumbers, "TZ", "tongzhi", "tzbh"}};
    // Rows carry an index rather than the kind itself. The kinds array in the test must list the
    // six kinds in the same order as this table, or a row would check the wrong kind.
    for (int i = 0; i < 6; ++i)
        QTest::newRow(kinds[i].prefix) << i << kinds[i].prefix << kinds[i].table << kinds[i].column;
}

void TestContractForm::sixKindsShareTheRule()
{
    QFETCH(int, kind);
    QFETCH(QString, prefix);
    QFETCH(QString, table);
    QFETCH(QString, column);
    const NumberKind *kinds[] = {&ContractNumbers, &ChangeNumbers, &ReceiptNumbers,
                                 &BreachNumbers,   &ClaimNumbers,  &NoticeNumbers};
    FormFixture f;
    // For the change kind this is "BG-20240315-". DayPrefix is expected to build it from the
    // kind's prefix and the pinned day.
    const QString day = prefix + QStringLiteral("-20240315-");
    QCOMPARE(DayPrefix(*kinds[kind]), day);
    QCOMPARE(NextNumber(*kinds[kind]).value_or(QString()), day + "0001");
    // 0041 is inserted and then 0017. The last stored is 0017, so the proposal is 0018 for every
    // kind.
    f.env.exec(QStringLiteral("insert into %1 (%2) values ('%3'), ('%4')")
                   .arg(table, column, day + "0041", day + "0017"));
    QCOMPARE(NextNumber(*kinds[kind]).value_or(QString()), day + "0018");
    // Once 9999 is the last stored, no number is proposed.
    f.env.exec(QStringLiteral("insert into %1 (%2) values ('%3')").arg(table, column, day + "9999"));
    QVERIFY(!NextNumber(*kinds[kind]));
    // The tail of "…-20240315-12" is "5-12", so NextNumber must throw for every kind alone.
    f.env.exec(QStringLiteral("insert into %1 (%2) values ('%3')").arg(table, column, day + "12"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NextNumber(*kinds[kind]));
}

void TestContractForm::autoBoxInAddMode()
{
    {
        FormFixture f;
        // 0004 is already stored for the day, so ticking is expected to propose 0005.
        f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('") + DayHT +
                   QStringLiteral("0004')"));
        f.open(QStringLiteral("add"));
        // HTID_Add is 0 in this fixture, so the add form starts unticked with an empty number.
        QVERIFY(!f.form->Chkautoid->isChecked());
        QVERIFY(f.form->Edthtbh->text().isEmpty());
        f.form->Chkautoid->click();
        QCOMPARE(f.form->Edthtbh->text(), DayHT + "0005");
        // After a number is generated, focus moves on to the name. Unticking clears the number and
        // sends focus back to the number box.
        QCOMPARE(f.focused(), QStringLiteral("Edthtmc"));
        f.form->Chkautoid->click();
        QVERIFY(f.form->Edthtbh->text().isEmpty());
        QCOMPARE(f.focused(), QStringLiteral("Edthtbh"));
    }
    {
        // Switched on: the number is there when the form shows, the focus on the name.
        FormFixture f(true);
        // With HTID_Add 1 the number is filled as the form shows. No contract is stored yet, so it
        // is 0001.
        f.open(QStringLiteral("add"));
        QVERIFY(f.form->Chkautoid->isChecked());
        QCOMPARE(f.form->Edthtbh->text(), DayHT + "0001");
        QCOMPARE(f.focused(), QStringLiteral("Edthtmc"));
    }
    // Modify: unticked at show, and ticking generates nothing.
    FormFixture f(true);
    f.env.exec(contractRow(QStringLiteral("HT-OLD")));
    // In modify mode the stored switch is ignored: the box shows unticked, and ticking leaves the
    // contract's own number and shows no box.
    f.open(QStringLiteral("modify"));
    QVERIFY(!f.form->Chkautoid->isChecked());
    QCOMPARE(f.form->Edthtbh->text(), QStringLiteral("HT-OLD"));
    f.form->Chkautoid->click();
    QCOMPARE(f.form->Edthtbh->text(), QStringLiteral("HT-OLD"));
    QVERIFY(f.env.script.boxes.isEmpty());
}

void TestContractForm::autoBoxStateWrittenBackOnlyWhenAdding_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");
    // The stored column is HTID_Add after closing. Add and copy write the unticked state back as
    // "0". Modify and view leave the stored "1" alone.
    QTest::newRow("add") << "add"
                         << "0";
    QTest::newRow("copy") << "copy"
                          << "0";
    QTest::newRow("modify") << "modify"
                            << "1";
    QTest::newRow("view") << "view"
                          << "1";
}

void TestContractForm::autoBoxStateWrittenBackOnlyWhenAdding()
{
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    FormFixture f(true);
    f.env.exec(contractRow(QStringLiteral("HT-OLD")));
    f.open(mode);
    // Unticked in every mode, so only a mode that writes the box back changes the stored value.
    f.form->Chkautoid->setChecked(false);
    // Escape is expected to close the form from the name box. Closing is when the switch is saved.
    QTest::keyClick(f.form->Edthtmc, Qt::Key_Escape);
    QVERIFY(!f.form->isVisible());
    QCOMPARE(f.scalar(QStringLiteral("select HTID_Add from baseset")), stored);
    // After closing, DM->FDTable1 and DM->FDQuery9 are expected to be closed too.
    QVERIFY(!DM->FDTable1->active());
    QVERIFY(!DM->FDQuery9->active());
}

void TestContractForm::autoBoxServesOtherForms()
{
    FormFixture f;
    // Only the change kind's switch is on. HTID_Add stays 0, so the later check proves the box
    // writes its own kind's column.
    f.env.exec(QStringLiteral("update baseset set HtbgID_Add=1"));
    f.env.exec(QStringLiteral("insert into htbgqk (bgbh) values ('BG-20240315-0002')"));
    QWidget window;
    auto *box = new QCheckBox(&window);
    auto *number = new QLineEdit(&window);
    auto *first = new QLineEdit(&window);
    // Held by the test and flipped later. The box is expected to see the new value, so autoNumber
    // must not outlive it.
    bool adding = true;
    AutoNumberBox autoNumber(box, ChangeNumbers, adding, number, first);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // loadSwitch reads HtbgID_Add=1, ticks the box and proposes the number after 0002. Focus then
    // goes to first, the control passed last to the constructor.
    autoNumber.loadSwitch();
    QCOMPARE(number->text(), QStringLiteral("BG-20240315-0003"));
    QCOMPARE(QApplication::focusWidget(), first);
    box->setChecked(false);
    // Unticked and saved: HtbgID_Add becomes 0, while HTID_Add is left at the 0 the fixture
    // stored.
    autoNumber.saveSwitch();
    QCOMPARE(f.scalar(QStringLiteral("select HtbgID_Add from baseset")), QStringLiteral("0"));
    QCOMPARE(f.scalar(QStringLiteral("select HTID_Add from baseset")), QStringLiteral("0"));

    // Not adding: neither ticking nor closing does anything.
    adding = false;
    number->setText(QStringLiteral("BG-X"));
    box->setChecked(true);
    QCOMPARE(number->text(), QStringLiteral("BG-X"));
    autoNumber.saveSwitch();
    QCOMPARE(f.scalar(QStringLiteral("select HtbgID_Add from baseset")), QStringLiteral("0"));
}

// ---------------------------------------------------------------- showing

void TestContractForm::showSequencePerMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("navigation");
    QTest::addColumn<bool>("canSave");
    QTest::addColumn<bool>("modifierFields");
    // Columns: the window caption, whether the four navigation buttons show, whether BtnSave is
    // enabled, and whether the modifier fields are enabled. Only modify and view show navigation
    // and modifier fields, and only view cannot save.
    QTest::newRow("add") << "add"
                         << "新增合同信息" << false << true << false;
    QTest::newRow("copy") << "copy"
                          << "复制--新增合同信息" << false << true << false;
    QTest::newRow("modify") << "modify"
                            << "修改合同信息" << true << true << true;
    QTest::newRow("view") << "view"
                          << "查看合同信息" << true << false << true;
}

void TestContractForm::showSequencePerMode()
{
    QFETCH(QString, mode);
    QFETCH(QString, caption);
    QFETCH(bool, navigation);
    QFETCH(bool, canSave);
    QFETCH(bool, modifierFields);
    FormFixture f;
    // The row carries a modifier and a modification date, so the modifier fields have values to
    // check in modify and view.
    f.env.exec(contractRow(QStringLiteral("HT-OLD"), QStringLiteral("2024-01-06"), QStringLiteral("张三"),
                           QStringLiteral("2024-02-01")));
    f.open(mode);
    // The form names itself and sets the frmhtgl_add global while it is open, and it always starts
    // on the first page.
    QCOMPARE(f.form->objectName(), QStringLiteral("frmhtgl_add"));
    QCOMPARE(frmhtgl_add, f.form);
    QCOMPARE(f.form->windowTitle(), caption);
    QCOMPARE(f.form->PageControl1->currentIndex(), 0);
    for (QToolButton *b : {f.form->Btnfirst, f.form->Btnpre, f.form->Btnnext, f.form->Btnlast})
        QCOMPARE(b->isVisible(), navigation);
    QCOMPARE(f.form->BtnSave->isEnabled(), canSave);
    QCOMPARE(f.form->Edtxgr->isEnabled(), modifierFields);
    QCOMPARE(f.form->DTxgrq->isEnabled(), modifierFields);
    QVERIFY(f.env.script.boxes.isEmpty());
    // Code values offered, in table order, without one being chosen.
    QCOMPARE(f.form->Cmbhtxs->count(), 2);
    QCOMPARE(f.form->Cmbhtxs->itemText(1), QStringLiteral("口头"));
    QCOMPARE(f.form->Cmbsflx->count(), 2);
    QCOMPARE(f.form->Cmbzrbm->itemText(0), QStringLiteral("市场部"));
    QCOMPARE(f.form->Cmbzrbm->toolTip(), QStringLiteral("输入责任部门的首拼快速定位"));
    // The category and project boxes are read-only, since they are filled by their pickers. The
    // first-party box stays editable for the quick look-up.
    QVERIFY(f.form->Edthtfl->isReadOnly());
    QVERIFY(f.form->Edtssxm->isReadOnly());
    QVERIFY(!f.form->Edthtjf->isReadOnly());

    // An add form shows fixed defaults: operator, entry date and signing date from the pinned day,
    // amount 0, state 执行中, and the other combos without a choice.
    if (mode == QLatin1String("add")) {
        QCOMPARE(f.form->Edtlrr->text(), Operator);
        QCOMPARE(f.form->DTlrrq->date(), Today);
        QCOMPARE(f.form->DTqdrq->text(), QStringLiteral("2024-03-15"));
        QCOMPARE(f.form->Edthtje->text(), QStringLiteral("0"));
        QCOMPARE(f.form->Cmbhtzt->currentText(), QStringLiteral("执行中"));
        QVERIFY(f.form->Cmbhtxs->currentText().isEmpty());
        QVERIFY(f.form->Cmbsflx->currentText().isEmpty());
    } else {
        // Copy and the other modes show the row.
        for (const auto &[name, value] : ShownRow)
            QCOMPARE(controlText(f.w(QLatin1String(name))), value);
        // Names read in show from their start.
        for (QLineEdit *edit : QList<QLineEdit *>{f.form->Edthtmc, f.form->Edthtjf, f.form->Edthtyf})
            QCOMPARE(edit->cursorPosition(), 0);
        QVERIFY(f.form->Chkhtgd->isChecked());
        QCOMPARE(f.form->DTlrrq->date(), QDate(2024, 1, 6));
    }
    // The number and modifier fields are checked only where the modifier fields are enabled. In
    // copy mode the number may be replaced by the automatic one.
    if (modifierFields) {
        QCOMPARE(f.form->Edthtbh->text(), QStringLiteral("HT-OLD"));
        QCOMPARE(f.form->Edtxgr->text(), QStringLiteral("张三"));
        QCOMPARE(f.form->DTxgrq->date(), QDate(2024, 2, 1));
    }
}

void TestContractForm::customFieldCaptions()
{
    FormFixture f;
    // zdy3 gets a new caption, zdy6 loses its zdsz row, and an unrelated row is added. The
    // captions must follow zd, not row order.
    f.env.exec(QStringLiteral("update zdsz set new_name='项目经理' where zd='zdy3'"));
    f.env.exec(QStringLiteral("delete from zdsz where zd='zdy6'"));
    f.env.exec(QStringLiteral("insert into zdsz (zd, new_name) values ('other', '无关')"));
    f.open(QStringLiteral("add"));
    // zdy1 keeps its stored caption, zdy3 shows the new name, and zdy6, with no row, falls back to
    // a caption that ends in a full-width colon.
    QCOMPARE(f.form->lblzdy[0]->text(), QStringLiteral("自定义1"));
    QCOMPARE(f.form->lblzdy[2]->text(), QStringLiteral("项目经理"));
    QCOMPARE(f.form->lblzdy[5]->text(), QStringLiteral("自定义6："));
    // Renamed while open: the open form keeps its captions.
    f.env.exec(QStringLiteral("update zdsz set new_name='新名' where zd='zdy1'"));
    // Closes the window BtnEditzdy opens as soon as it becomes modal, so the click returns.
    whenModal([](QWidget *w) { w->close(); });
    f.form->BtnEditzdy->click();
    QCOMPARE(f.form->lblzdy[0]->text(), QStringLiteral("自定义1"));
}

void TestContractForm::copyAddFillsFromCurrentRow()
{
    {
        // Unticked: the source's number stays and is a duplicate until changed.
        FormFixture f;
        f.env.exec(contractRow(QStringLiteral("HT-A")));
        f.env.exec(contractRow(QStringLiteral("HT-B")));
        // Row 1 is HT-B. With the box unticked, its number is copied unchanged.
        f.open(QStringLiteral("copy"), 1);
        QCOMPARE(f.form->Edthtbh->text(), QStringLiteral("HT-B"));
        QCOMPARE(f.form->Edtlrr->text(), QStringLiteral("录入员")); // the source's, not the operator
        // The copied number already exists, so the first save is refused as a duplicate. After
        // renaming it to HT-C the second save succeeds.
        f.form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("合同编号重复，请检查！"));
        f.form->Edthtbh->setText(QStringLiteral("HT-C"));
        f.form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("合同〖供货合同〗信息录入成功！"));
        // The copy keeps the source's amount, entry date, entry operator and archive tick, which
        // are stored as "供货合同/1500.5/2024-01-06/录入员/1".
        QCOMPARE(f.scalar(QStringLiteral(
                     "select htmc||'/'||htje||'/'||htlrrq||'/'||lrr||'/'||htsfgd from pactinfo "
                     "where htbh='HT-C'")),
                 QStringLiteral("供货合同/1500.5/2024-01-06/录入员/1"));
    }
    // Ticked: a fresh number at show time.
    FormFixture f(true);
    f.env.exec(contractRow(QStringLiteral("HT-A")));
    f.open(QStringLiteral("copy"));
    QCOMPARE(f.form->Edthtbh->text(), DayHT + "0001");
    QCOMPARE(f.form->Edthtmc->text(), QStringLiteral("供货合同"));
}

void TestContractForm::copyAddWithoutEntryDate()
{
    // An empty string and a null entry date are both expected to fall back to today, with no box,
    // while the other fields are still copied.
    for (const char *empty : {"''", "null"}) {
        FormFixture f;
        f.env.exec(contractRow(QStringLiteral("HT-A")));
        f.env.exec(QStringLiteral("update pactinfo set htlrrq=%1").arg(QLatin1String(empty)));
        f.open(QStringLiteral("copy"));
        QVERIFY(f.env.script.boxes.isEmpty());
        QCOMPARE(f.form->DTlrrq->date(), Today);
        QCOMPARE(f.form->Edtbz->text(), QStringLiteral("备注"));
        f.form->Edthtbh->setText(QStringLiteral("HT-C"));
        f.form->BtnSave->click();
        // The fallback date is what gets stored: 2024-03-15.
        QCOMPARE(f.scalar(QStringLiteral("select htlrrq from pactinfo where htbh='HT-C'")),
                 QStringLiteral("2024-03-15"));
    }
}

void TestContractForm::unreadableDatesStillReadWholeRow()
{
    {
        FormFixture f;
        // The entry date "2024/3/5", the modification date "昨天" and the amount "很多" are all values
        // the form cannot convert.
        f.env.exec(contractRow(QStringLiteral("HT-A"), QStringLiteral("2024/3/5"), QStringLiteral("张三"),
                               QStringLiteral("昨天")));
        f.env.exec(QStringLiteral("update pactinfo set htje='很多'"));
        // Copy-add: reported to the opener, every control filled all the same.
        f.loadList();
        // The form is built directly rather than through open(), because FillFromCurrentContract
        // is expected to throw and open() does not catch it.
        setModes(true, true, false);
        Tfrmhtgl_add copy;
        // After the throw, every control is still expected to hold the row: the amount text as
        // stored, and fields read after it such as Cmbywy and Edtlrr.
        QVERIFY_THROWS_EXCEPTION(std::exception, copy.FillFromCurrentContract());
        QCOMPARE(copy.Edthtje->text(), QStringLiteral("很多"));
        QCOMPARE(copy.Cmbywy->currentText(), QStringLiteral("李四"));
        QCOMPARE(copy.Edtlrr->text(), QStringLiteral("录入员"));

        // Modify: the first value that does not convert is reported once; the row is shown in full.
        f.open(QStringLiteral("modify"));
        // In modify the form reports only the first value that fails. htje comes before the dates
        // in the list query, so the box names the amount, and only once.
        QCOMPARE(f.boxes(), 1);
        QCOMPARE(f.lastBox().text, QStringLiteral("“很多”不是有效的数值"));
        for (const auto &[name, value] : ShownRow)
            if (QByteArray(name) != "Edthtje")
                QCOMPARE(controlText(f.w(QLatin1String(name))), value);
        QCOMPARE(f.form->Edtxgr->text(), QStringLiteral("张三"));
        // Save stays enabled in modify, but the unconverted amount blocks it until it is replaced.
        // Then the row saves.
        QVERIFY(f.form->BtnSave->isEnabled());
        // The amount has to be corrected before the row can be saved.
        f.form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("“很多”不是有效的货币数值"));
        f.form->Edthtje->setText(QStringLiteral("12"));
        f.form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("合同〖供货合同〗信息修改成功！"));
        // The unreadable entry and modification dates are replaced by today, so the saved row
        // reads "12 2024-03-15 2024-03-15".
        QCOMPARE(f.scalar(QStringLiteral("select htje||' '||htlrrq||' '||htxgrq from pactinfo")),
                 QStringLiteral("12 2024-03-15 2024-03-15"));
    }
    // View: still unable to save when the row cannot be read in full.
    FormFixture v;
    v.env.exec(contractRow(QStringLiteral("HT-A"), QStringLiteral("2024/3/5")));
    // View mode reports the bad entry date the same way, and BtnSave stays disabled.
    v.open(QStringLiteral("view"));
    QCOMPARE(v.lastBox().text, QStringLiteral("“2024/3/5”不是有效的日期"));
    QVERIFY(!v.form->BtnSave->isEnabled());
    QCOMPARE(v.form->windowTitle(), QStringLiteral("查看合同信息"));
}

// ---------------------------------------------------------------- saving

void TestContractForm::saveRefusals_data()
{
    // Each change reads "control=value", applied after fillValid, so only the field under test is
    // wrong.
    QTest::addColumn<QStringList>("changes"); // control=value, applied to a valid contract
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    // The focus column names the control a refusal moves to. An empty value means the focus stays
    // on Edtbz, where the test put it.
    QTest::addColumn<QString>("focus"); // empty: where it was
    const int info = int(ui::Icon::Information);
    // A number of only blanks counts as empty. The name is emptied too, to prove the number is
    // checked first.
    QTest::newRow("no number") << QStringList{"Edthtbh=  ", "Edthtmc="} << "请填写合同编号！" << info
                               << "Edthtbh";
    // A quote or a NUL in the number is reported before the empty name, for the same reason.
    QTest::newRow("quote in number before the other checks")
        << QStringList{"Edthtbh=HT'1", "Edthtmc="} << "合同编号中不能出现引号！" << info << "Edthtbh";
    QTest::newRow("NUL in number before the other checks")
        << QStringList{QStringLiteral("Edthtbh=HT") + QChar(u'\0') + QStringLiteral("1"), "Edthtmc="}
        << "合同编号中含有不可见的空字符（NUL），请删除后重新输入！" << info << "Edthtbh";
    QTest::newRow("no name") << QStringList{"Edthtmc= "} << "请填写合同名称！" << info << "Edthtmc";
    // A name made only of a zero-width space and a byte order mark is treated as empty.
    QTest::newRow("name of invisible characters only")
        << QStringList{QStringLiteral("Edthtmc=\u200B\uFEFF")} << "请填写合同名称！" << info << "Edthtmc";
    QTest::newRow("no payment kind") << QStringList{"Cmbsflx="} << "请填写收付类型！" << info << "Cmbsflx";
    QTest::newRow("no first party") << QStringList{"Edthtjf="} << "请填写合同甲方！" << info << "Edthtjf";
    QTest::newRow("no second party") << QStringList{"Edthtyf="} << "请填写合同乙方！" << info << "Edthtyf";
    QTest::newRow("no state") << QStringList{"Cmbhtzt="} << "请填写合同状态！" << info << "Cmbhtzt";
    // With only the end date filled, the message asks for both dates, and the focus is not moved.
    QTest::newRow("end date alone") << QStringList{"DTEndDate=2024-05-01"}
                                    << "合同的开始日期和结束日期不能只填其中的一个！" << info << "";
    // An unfinished start date is refused with a warning icon naming the field and the text typed.
    QTest::newRow("unfinished start date") << QStringList{"DTStartDate=2024-05", "DTEndDate=2024-05-01"}
                                           << "开始日期：“2024-05”不是有效的日期，请按“yyyy-mm-dd”输入！"
                                           << int(ui::Icon::Warning) << "DTStartDate";
    // Equal dates pass, as addSavesAndClearsForNext shows. One day earlier is refused and focus
    // goes to the end date.
    QTest::newRow("end before start") << QStringList{"DTStartDate=2024-05-02", "DTEndDate=2024-05-01"}
                                      << "结束日期不能小于开始日期！" << info << "DTEndDate";
    // Blanks around the number are trimmed before the duplicate check, so " HT-OLD " collides with
    // HT-OLD. This refusal uses the error icon.
    QTest::newRow("number taken") << QStringList{"Edthtbh= HT-OLD "} << "合同编号重复，请检查！"
                                  << int(ui::Icon::Error) << "Edthtbh";
}

void TestContractForm::saveRefusals()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    FormFixture f;
    // Present only so the duplicate row has something to collide with. The final count of 1 proves
    // no refused save inserted anything.
    f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-OLD')"));
    f.open(QStringLiteral("add"));
    f.fillValid();
    for (const QString &change : changes)
        setControlText(f.w(change.section(QLatin1Char('='), 0, 0)), change.section(QLatin1Char('='), 1));
    // Focus is put on Edtbz before saving, so the focus column can tell whether the refusal moved
    // it.
    f.form->Edtbz->setFocus();
    f.form->BtnSave->click();
    QCOMPARE(f.boxes(), 1);
    QCOMPARE(f.lastBox().text, message);
    QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(int(f.lastBox().icon), icon);
    QCOMPARE(f.focused(), focus.isEmpty() ? QStringLiteral("Edtbz") : focus);
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from pactinfo")), QStringLiteral("1"));
    // A refusal must leave the list in Browse with its one row and the hourglass fully released,
    // so no half-started insert is left behind.
    QCOMPARE(DM->FDQuery1->state(), DataSet::State::Browse);
    QCOMPARE(DM->FDQuery1->recordCount(), 1);
    QCOMPARE(ui::hourGlassDepth(), 0);
}

void TestContractForm::addSavesAndClearsForNext()
{
    FormFixture f(true);
    f.open(QStringLiteral("add"));
    // The name's surrounding blanks are trimmed on save. The stored name is "新合同", and the success
    // box quotes it the same way.
    f.form->Edthtmc->setText(QStringLiteral("  新合同 "));
    f.form->Cmbsflx->setCurrentIndex(0);
    f.form->Cmbhtxs->setCurrentIndex(1);
    f.form->Edthtje->setText(QStringLiteral("12.5"));
    f.form->Edthtjf->setText(QStringLiteral("本公司"));
    f.form->Edthtyf->setText(QStringLiteral("华为技术有限公司"));
    f.form->Edthtyffzr->setText(QStringLiteral("王五"));
    f.form->DTStartDate->setText(QStringLiteral("2024-04-01"));
    f.form->DTEndDate->setText(QStringLiteral("2024-04-01")); // equal dates pass
    f.form->MeoZynr->setPlainText(QStringLiteral("第一行\n第二行\n"));
    f.form->Edtzdy[4]->setText(QStringLiteral("z5"));
    f.form->Chkhtgd->setChecked(true);
    // A single box is expected for the whole save: the success message.
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("合同〖新合同〗信息录入成功！"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    QCOMPARE(f.boxes(), 1);
    // Stored values traced: Cmbsflx index 0 is "收款", Cmbhtxs index 1 is "口头", the signing date
    // defaults to today, and the memo's trailing line break is trimmed. xgr and htxgrq are null,
    // shown as "-", and htfl is empty at the end.
    QCOMPARE(
        f.scalar(QStringLiteral(
            "select htbh||'|'||htmc||'|'||sfklx||'|'||htxs||'|'||htje||'|'||htqdrq||'|'||start_date||'|'||"
            "end_date||'|'||htzynr||'|'||zdy5||'|'||htsfgd||'|'||htzt||'|'||htyf_fzr||'|'||lrr||'|'||htlrrq||"
            "'|'||"
            "ifnull(xgr,'-')||'|'||ifnull(htxgrq,'-')||'|'||htfl from pactinfo")),
        DayHT +
            QStringLiteral("0001|新合同|收款|口头|12.5|2024-03-15|2024-04-01|2024-04-01|第一行\n第二行|z5|1|"
                           "执行中|王五|系统管理员|2024-03-15|-|-|"));
    // The list holds the row at once, as the current one.
    QCOMPARE(DM->FDQuery1->recordCount(), 1);
    QCOMPARE(DM->FDQuery1->field(QStringLiteral("htmc")).asString(), QStringLiteral("新合同"));

    // Cleared for the next contract, with the next number.
    QCOMPARE(f.form->Edthtbh->text(), DayHT + "0002");
    QCOMPARE(f.focused(), QStringLiteral("Edthtmc"));
    // The input fields are cleared. The combos keep their items, since Cmbhtzt still has two
    // below, and only the text is emptied.
    for (const char *name : {"Edthtmc", "Cmbsflx", "Cmbhtxs", "Cmbhtzt", "DTqdrq", "DTStartDate", "MeoZynr",
                             "Edtzdy5", "Edthtyf", "Edthtyffzr"})
        QVERIFY2(controlText(f.w(QLatin1String(name))).isEmpty(), name);
    // Add-mode defaults come back: amount 0, operator, today's entry date, and the archive box
    // unticked.
    QCOMPARE(f.form->Edthtje->text(), QStringLiteral("0"));
    QVERIFY(!f.form->Chkhtgd->isChecked());
    QCOMPARE(f.form->Edtlrr->text(), Operator);
    QCOMPARE(f.form->DTlrrq->date(), Today);
    QCOMPARE(f.form->Cmbhtzt->count(), 2);
    QVERIFY(f.form->Chkautoid->isChecked());

    // Without 自动 the number box is empty and takes the focus.
    f.form->Chkautoid->setChecked(false);
    f.fillValid(QStringLiteral("HT-HAND"));
    f.form->BtnSave->click();
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from pactinfo")), QStringLiteral("2"));
    QVERIFY(f.form->Edthtbh->text().isEmpty());
    QCOMPARE(f.focused(), QStringLiteral("Edthtbh"));
    QVERIFY(!DM->FDCon1->inTransaction());
}

void TestContractForm::failedAddLeavesNoRowBehind()
{
    FormFixture f;
    f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-OLD')"));
    f.open(QStringLiteral("add"));
    f.fillValid();
    // setText skips the exit check that would catch "1.2.", so the save itself must refuse it,
    // with the money-value message and an error icon.
    f.form->Edthtje->setText(QStringLiteral("1.2.")); // saved with the shortcut before leaving the box
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("“1.2.”不是有效的货币数值"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Error);
    // The list is back in Browse with only HT-OLD, and the typed fields are kept for the operator
    // to correct.
    QCOMPARE(DM->FDQuery1->state(), DataSet::State::Browse);
    QCOMPARE(DM->FDQuery1->recordCount(), 1);
    QCOMPARE(ui::hourGlassDepth(), 0);
    QCOMPARE(f.form->Edthtmc->text(), QStringLiteral("新合同")); // the input stays
    // Moving the list would have stored a half-filled row; nothing is there to store.
    DM->FDQuery1->first();
    f.form->Edthtje->setText(QString()); // an empty amount is 0
    f.form->BtnSave->click();
    // HT-OLD was inserted without an amount, so it shows "-". The new contract's empty amount is
    // stored as 0.
    QCOMPARE(rows(QStringLiteral("htbh||':'||ifnull(htje,'-')")), QStringLiteral("HT-OLD:-,HT-NEW-1:0"));
}

void TestContractForm::typingAndPastingStopAtTheLimits()
{
    FormFixture f;
    f.open(QStringLiteral("add"));
    // Each single-line box, including a picker box and a combo's line edit, is limited to
    // kTextLength characters.
    for (QLineEdit *edit :
         {f.form->Edthtbh, f.form->Edthtmc, f.form->Edthtbd, f.form->Edtbz, f.form->Edtzdy[5],
          static_cast<QLineEdit *>(f.form->Edthtjf), f.form->Cmbhtzt->lineEdit()})
        QCOMPARE(edit->maxLength(), kTextLength);
    // One slot is left, so of the two typed characters only "b" is kept.
    f.form->Edthtmc->setText(QString(kTextLength - 1, QLatin1Char('a')));
    f.form->Edthtmc->setFocus();
    f.form->Edthtmc->end(false);
    QTest::keyClicks(f.form->Edthtmc, QStringLiteral("bc"));
    QCOMPARE(f.form->Edthtmc->text(), QString(kTextLength - 1, QLatin1Char('a')) + QLatin1Char('b'));

    // A memo refuses a paste that does not fit whole, takes one that does, and nothing more once full.
    auto *memo = f.form->MeoZynr;
    // Three slots are left. The five-character paste does not fit and is dropped whole. The
    // three-character paste fits exactly and fills the memo.
    memo->setPlainText(QString(kLongTextLength - 3, QLatin1Char('7')));
    memo->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("甲乙丙丁戊"));
    memo->paste();
    QCOMPARE(memo->toPlainText(), QString(kLongTextLength - 3, QLatin1Char('7')));
    QApplication::clipboard()->setText(QStringLiteral("甲乙丙"));
    memo->paste();
    QCOMPARE(memo->toPlainText(), QString(kLongTextLength - 3, QLatin1Char('7')) + QStringLiteral("甲乙丙"));
    memo->setFocus();
    // A full memo takes no more typing, so the length stays kLongTextLength.
    QTest::keyClicks(memo, QStringLiteral("x"));
    QCOMPARE(memo->toPlainText().size(), kLongTextLength);
    // Text that code sets is kept whole.
    memo->setPlainText(QString(kLongTextLength + 5, QLatin1Char('7')));
    QCOMPARE(memo->toPlainText().size(), kLongTextLength + 5);
}

void TestContractForm::memoTakesAPasteWholeOrNotAtAll_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("extra"); // characters past the limit
    // Each input way from InputWays is tried at the limit and one character past it.
    for (const QString &way : InputWays) {
        QTest::addRow("%s, at the limit", qPrintable(way)) << way << 0;
        QTest::addRow("%s, one past it", qPrintable(way)) << way << 1;
    }
}

// A contract text in clauses put into 合同主要内容: at the limit it is saved whole; one character
// more and it is refused with a word, the memo and the saved contract keeping what was there.
void TestContractForm::memoTakesAPasteWholeOrNotAtAll()
{
    QFETCH(QString, way);
    QFETCH(int, extra);
    FormFixture f;
    f.open(QStringLiteral("add"));
    f.fillValid();
    // A drop goes in beside what is there: only an empty memo takes a whole text dropped.
    const QString held = extra ? QStringLiteral("原有的内容") : QString();
    f.form->MeoZynr->setPlainText(held);
    QString text;
    // Whole clauses are appended until the text reaches the limit plus extra, then cut to exactly
    // that length. Example: extra 1 gives kLongTextLength+1 characters.
    for (int clause = 1; text.size() < kLongTextLength + extra; ++clause)
        text += QStringLiteral("第%1条 甲乙双方按本条约定履行，不得擅自变更。\n").arg(clause);
    text.truncate(kLongTextLength + extra);
    // Each clause ends in a line break, which a save would trim. Ending on a full stop keeps the
    // stored length equal to the typed length.
    text.back() = QChar(u'。'); // a save trims white space at the ends
    typeIn(f.form->MeoZynr, text, way);
    const QString kept = extra ? held : text;
    QCOMPARE(f.form->MeoZynr->toPlainText().size(), kept.size());
    QCOMPARE(f.form->MeoZynr->toPlainText(), kept);
    // One box is expected only for the refused input, naming the memo and the limit.
    QCOMPARE(f.boxes(), extra);
    if (extra) {
        QCOMPARE(f.lastBox().text,
                 QStringLiteral("合同主要内容超过了%1个字符，不能输入！").arg(kLongTextLength));
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    }
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("合同〖新合同〗信息录入成功！"));
    // The saved memo is compared in SQL against the kept text quoted by sqlQuoted, so the check is
    // on the full text, not a prefix.
    QCOMPARE(
        f.scalar(QStringLiteral("select htzynr=%1 from pactinfo where htbh='HT-NEW-1'").arg(sqlQuoted(kept))),
        QStringLiteral("1"));
}

void TestContractForm::textsStoredPastTheLimitsAreNotCut_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("modify") << "modify";
    QTest::newRow("copy-add") << "copy";
}

// A database from before the limits: the form shows what it can, and a save that leaves those
// fields alone keeps them whole.
void TestContractForm::textsStoredPastTheLimitsAreNotCut()
{
    QFETCH(QString, mode);
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A")));
    // Texts far past both limits: 40000 characters for the single-line columns and 200000 for the
    // memo.
    const QString name(40000, QChar(0x540D));
    const QString content(200000, QLatin1Char('9'));
    f.env.exec(
        QStringLiteral("update pactinfo set htmc='%1', htbd='%1', bz='%1', htzynr='%2'").arg(name, content));
    f.open(mode);
    // The boxes show only the first kTextLength or kLongTextLength characters.
    QCOMPARE(f.form->Edthtmc->text(), name.left(kTextLength));
    QCOMPARE(f.form->MeoZynr->toPlainText(), content.left(kLongTextLength));
    f.form->Edthtje->setText(QStringLiteral("99"));
    if (mode == QLatin1String("copy"))
        f.form->Edthtbh->setText(QStringLiteral("HT-B"));
    // A field the operator changes holds what was typed.
    f.form->Edthtbd->setText(QStringLiteral("新标的"));
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    const QString number = mode == QLatin1String("copy") ? QStringLiteral("HT-B") : QStringLiteral("HT-A");
    QCOMPARE(f.scalar(QStringLiteral(
                          "select htje||'|'||length(htmc)||'|'||length(bz)||'|'||length(htzynr)||'|'||htbd "
                          "from pactinfo where htbh='%1'")
                          .arg(number)),
             QStringLiteral("99|40000|40000|200000|新标的"));
    // htmc and bz were written with the same text, so their equality and the memo's match prove
    // both survived the save whole.
    QVERIFY(f.scalar(QStringLiteral("select htmc=bz and htzynr=%1 from pactinfo where htbh='%2'")
                         .arg(sqlQuoted(content), number)) == QLatin1String("1"));
}

void TestContractForm::memoLineEndsKeptWhileLeftAlone_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed"); // at the memo's start; none leaves it alone
    QTest::addColumn<QString>("saved");
    // Left-alone rows store exactly what was stored, whatever its line ends. The one edited row
    // expects the memo's own line ends, "\n": typing "ok" at the start of "甲\r\n乙\r丙" saves
    // "ok甲\n乙\n丙".
    for (const char *mode : {"modify", "copy"})
        for (const auto &[name, text] : foreignLineEnds())
            QTest::addRow("%s, %s", mode, name) << mode << text << QString() << text;
    QTest::newRow("modify, memo edited") << "modify"
                                         << "甲\r\n乙\r丙"
                                         << "ok"
                                         << "ok甲\n乙\n丙";
}

// Line ends typed in other programs, which the memo shows as its own: a save of another field
// writes the stored text back byte for byte; an edit of the memo saves what it holds.
void TestContractForm::memoLineEndsKeptWhileLeftAlone()
{
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A")));
    // The text is bound as a parameter, so the carriage returns reach the column unchanged.
    f.env.exec(QStringLiteral("update pactinfo set htzynr=:text"), stored);
    f.open(mode);
    if (!typed.isEmpty()) {
        f.form->MeoZynr->setFocus();
        f.form->MeoZynr->moveCursor(QTextCursor::Start);
        QTest::keyClicks(f.form->MeoZynr, typed);
    }
    const bool copy = mode == QLatin1String("copy");
    if (copy)
        f.form->Edthtbh->setText(QStringLiteral("HT-B"));
    f.form->Edtbz->setText(QStringLiteral("新备注"));
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    // Comparing hex lets a difference in line-end bytes show, which a text comparison could hide.
    QCOMPARE(f.scalar(QStringLiteral("select hex(htzynr)||'|'||bz from pactinfo where htbh='%1'")
                          .arg(copy ? QStringLiteral("HT-B") : QStringLiteral("HT-A"))),
             hexOf(saved) + QStringLiteral("|新备注"));
}

void TestContractForm::modifyRenumbersRecordsInOneTransaction()
{
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A")));
    f.env.exec(contractRow(QStringLiteral("HT-B")));
    // Each related table holds two HT-A rows around one HT-B row, so the check also shows that
    // only the renamed contract's records move.
    for (const char *table : {"htbgqk", "htspqk", "htwyqk", "htzxqk", "sfkjl"})
        f.env.exec(QStringLiteral("insert into %1 (htbh) values ('HT-A'), ('HT-B'), ('HT-A')")
                       .arg(QLatin1String(table)));
    f.open(QStringLiteral("modify"));
    // The blanks around " HT-C " are trimmed before storing. Every HT-A record in all five tables
    // becomes HT-C in the same save.
    f.form->Edthtbh->setText(QStringLiteral(" HT-C "));
    f.form->Edthtmc->setText(QStringLiteral("改名合同"));
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("合同〖改名合同〗信息修改成功！"));
    for (const char *table : {"htbgqk", "htspqk", "htwyqk", "htzxqk", "sfkjl"})
        QCOMPARE(rows(QStringLiteral("htbh"), QLatin1String(table)), QStringLiteral("HT-C,HT-B,HT-C"));
    // Only the saved contract gets the operator as xgr. HT-B is untouched.
    QCOMPARE(rows(QStringLiteral("htbh||':'||htmc||':'||xgr")),
             QStringLiteral("HT-C:改名合同:系统管理员,HT-B:供货合同:"));
    QCOMPARE(DM->FDQuery1->cellText(0, 0), QStringLiteral("HT-C"));
    // The renumbering and the row update are committed together, and no transaction is left open.
    QVERIFY(!DM->FDCon1->inTransaction());
    // The form stays open on the contract just saved, with the box still holding the blanks as
    // typed.
    QCOMPARE(f.form->Edthtbh->text(), QStringLiteral(" HT-C ")); // stays open on the saved contract

    // Unchanged number: no duplicate check and no record touched, even beside a namesake.
    f.env.exec(QStringLiteral("insert into pactinfo (htbh) values ('HT-C')"));
    f.env.exec(QStringLiteral("insert into sfkjl (htbh) values ('HT-X')"));
    f.form->Edthtmc->setText(QStringLiteral("再改"));
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("合同〖再改〗信息修改成功！"));
    // No record is renumbered when the number is unchanged: sfkjl still holds just the two HT-C
    // rows.
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from sfkjl where htbh='HT-C'")), QStringLiteral("2"));
}

// A number the box shows only in part is the contract's own while left alone: its records stay
// with it.
void TestContractForm::numberStoredPastTheLimitKeepsItsRecords()
{
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A")));
    // "HT-" plus the column's limit in characters makes a stored number longer than the box can
    // show.
    const QString number =
        QStringLiteral("HT-") + QString(TextLimit(QStringLiteral("pactinfo"), QStringLiteral("htbh")), u'长');
    f.env.exec(QStringLiteral("update pactinfo set htbh=:text"), number);
    f.env.exec(QStringLiteral("insert into sfkjl (htbh) select htbh from pactinfo"));
    f.open(QStringLiteral("modify"));
    // The box shows only part of the number. Left alone, the save must still use the full stored
    // number.
    QVERIFY(f.form->Edthtbh->text().size() < number.size());
    f.form->Edtbz->setText(QStringLiteral("新备注"));
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    // The full number is stored unchanged, with its one sfkjl record still joined to it, and the
    // new bz saved.
    QCOMPARE(f.scalar(QStringLiteral("select hex(p.htbh)||'|'||count(s.htbh)||'|'||p.bz from pactinfo p "
                                     "join sfkjl s on s.htbh=p.htbh")),
             hexOf(number) + QStringLiteral("|1|新备注"));
}

void TestContractForm::duplicateOrFailureRollsEverythingBack()
{
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A")));
    f.env.exec(contractRow(QStringLiteral("HT-B")));
    for (const char *table : {"htbgqk", "htspqk", "htwyqk", "htzxqk", "sfkjl"})
        f.env.exec(QStringLiteral("insert into %1 (htbh) values ('HT-A')").arg(QLatin1String(table)));
    f.open(QStringLiteral("modify"));
    // A snapshot of every contract. The unchanged check compares against it after each failed
    // save.
    const QString before = rows(QStringLiteral("htbh||htmc||htje"));
    // The unchanged check covers the related records, the contracts, the list's state and current
    // row, the transaction and the hourglass, all back where they were before the save.
    auto unchanged = [&] {
        for (const char *table : {"htbgqk", "htspqk", "htwyqk", "htzxqk", "sfkjl"})
            QCOMPARE(rows(QStringLiteral("htbh"), QLatin1String(table)), QStringLiteral("HT-A"));
        QCOMPARE(rows(QStringLiteral("htbh||htmc||htje")), before);
        QCOMPARE(DM->FDQuery1->state(), DataSet::State::Browse);
        QCOMPARE(DM->FDQuery1->field(QStringLiteral("htbh")).asString(), QStringLiteral("HT-A"));
        QCOMPARE(DM->FDQuery1->field(QStringLiteral("htmc")).asString(), QStringLiteral("供货合同"));
        QVERIFY(!DM->FDCon1->inTransaction());
        QCOMPARE(ui::hourGlassDepth(), 0);
    };

    // HT-B belongs to the other contract, so the renumber is refused as a duplicate and focus
    // moves to the number box.
    f.form->Edthtbh->setText(QStringLiteral("HT-B"));
    f.form->Edthtmc->setText(QStringLiteral("改名"));
    f.form->Edtbz->setFocus();
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("合同编号重复，请检查！"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Error);
    QCOMPARE(f.focused(), QStringLiteral("Edthtbh"));
    unchanged();

    // A failure after the records were renumbered takes them back as well.
    f.form->Edthtbh->setText(QStringLiteral("HT-C"));
    // With a free number, the records could already be renumbered when the bad amount fails. The
    // rollback must take them back too.
    f.form->Edthtje->setText(QStringLiteral("1.2."));
    f.form->BtnSave->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("“1.2.”不是有效的货币数值"));
    unchanged();
    // Moving on stores nothing that was left behind.
    DM->FDQuery1->next();
    QCOMPARE(rows(QStringLiteral("htbh||htmc||htje")), before);
}

void TestContractForm::modifyDate_data()
{
    QTest::addColumn<QString>("modifier");
    QTest::addColumn<QString>("stored");
    // An invalid typed date means the date is left as shown. A valid one is entered before saving.
    QTest::addColumn<QDate>("typed"); // invalid: left as shown
    QTest::addColumn<QString>("saved");
    // Never modified: the stored date becomes today. A stored date is kept unless changed. A
    // modifier without a date also gets today.
    QTest::newRow("never modified") << ""
                                    << "" << QDate() << "2024-03-15";
    QTest::newRow("modified before") << "张三"
                                     << "2024-01-02" << QDate() << "2024-01-02";
    QTest::newRow("date changed") << "张三"
                                  << "2024-01-02" << QDate(2024, 2, 2) << "2024-02-02";
    QTest::newRow("modified, no date stored") << "张三"
                                              << "" << QDate() << "2024-03-15";
}

void TestContractForm::modifyDate()
{
    QFETCH(QString, modifier);
    QFETCH(QString, stored);
    QFETCH(QDate, typed);
    QFETCH(QString, saved);
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A"), QStringLiteral("2024-01-06"), modifier, stored));
    f.open(QStringLiteral("modify"));
    QVERIFY(f.env.script.boxes.isEmpty());
    // DTxgrq is enabled only when a modifier is stored. A contract never modified shows 1900-01-01
    // in it.
    QCOMPARE(f.form->DTxgrq->isEnabled(), !modifier.isEmpty());
    QCOMPARE(f.form->Edtxgr->text(), modifier);
    if (modifier.isEmpty())
        QCOMPARE(f.form->DTxgrq->date(), QDate(1900, 1, 1));
    if (typed.isValid())
        f.form->DTxgrq->setDate(typed);
    f.form->BtnSave->click();
    // Every save sets xgr to the operator. The entry operator and date are never touched.
    QCOMPARE(f.scalar(QStringLiteral("select xgr||' '||htxgrq||' '||lrr||' '||htlrrq from pactinfo")),
             QStringLiteral("系统管理员 %1 录入员 2024-01-06").arg(saved));
}

void TestContractForm::viewModeCannotSave()
{
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A")));
    f.open(QStringLiteral("view"));
    // The edit may change the box, but none of the three save routes may store it or show a box.
    f.form->Edthtmc->setText(QStringLiteral("改名"));
    QVERIFY(!f.form->BtnSave->isEnabled());
    f.form->BtnSave->click();
    QTest::keyClick(f.form, Qt::Key_S, Qt::AltModifier);
    // Called directly as well, because a disabled button and a shortcut could both be blocked by
    // the widget alone. The slot itself must refuse in view mode.
    f.form->BtnSaveClick();
    QVERIFY(f.env.script.boxes.isEmpty());
    QCOMPARE(rows(QStringLiteral("htmc||'/'||xgr||'/'||htxgrq")), QStringLiteral("供货合同//"));
}

void TestContractForm::navigation()
{
    FormFixture f;
    for (const char *number : {"HT-1", "HT-2", "HT-3"})
        f.env.exec(contractRow(QLatin1String(number)));
    // Setting htmc equal to htbh lets shown() prove the name follows the number from row to row.
    f.env.exec(QStringLiteral("update pactinfo set htmc=htbh"));
    f.open(QStringLiteral("modify"), 1);
    auto shown = [&] { return f.form->Edthtbh->text() + QLatin1Char('/') + f.form->Edthtmc->text(); };
    QCOMPARE(shown(), QStringLiteral("HT-2/HT-2"));
    // An unsaved edit must be dropped, not stored, when the form moves to another row.
    f.form->Edthtmc->setText(QStringLiteral("未保存"));
    f.form->Btnpre->click();
    QCOMPARE(shown(), QStringLiteral("HT-1/HT-1"));
    QVERIFY(f.env.script.boxes.isEmpty());
    // On the first row, the previous button shows the first-record message and stays on the row.
    f.form->Btnpre->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("已经到第一条数据记录！"));
    QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(shown(), QStringLiteral("HT-1/HT-1"));
    f.form->Btnlast->click();
    QCOMPARE(shown(), QStringLiteral("HT-3/HT-3"));
    // recNo is zero-based, so the last of three rows is 2.
    QCOMPARE(DM->FDQuery1->recNo(), 2);
    f.form->Btnnext->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("已经到最后一条数据记录！"));
    f.form->Btnfirst->click();
    QCOMPARE(shown(), QStringLiteral("HT-1/HT-1"));
    f.form->Btnnext->click();
    QCOMPARE(shown(), QStringLiteral("HT-2/HT-2"));
    QCOMPARE(DM->FDQuery1->recNo(), 1);
    // Only the two boundary messages were shown, and the unsaved name never reached the table.
    QCOMPARE(f.boxes(), 2);
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from pactinfo where htmc='未保存'")),
             QStringLiteral("0"));
}

// ---------------------------------------------------------------- controls

void TestContractForm::quickLookUp_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("contactBox");
    QTest::addColumn<QString>("contact");
    // Columns: the box typed into, the text typed, what the box shows after leaving, and a contact
    // box with its expected value. An empty contact box means none is checked.
    QTest::newRow("department by initials") << "Cmbzrbm"
                                            << "scb"
                                            << "市场部"
                                            << ""
                                            << "";
    QTest::newRow("department by part of name") << "Cmbzrbm"
                                                << "财务"
                                                << "财务部"
                                                << ""
                                                << "";
    // Blanks around " zs " are trimmed before the look-up.
    QTest::newRow("person") << "Cmbzrr"
                            << " zs "
                            << "张三"
                            << ""
                            << "";
    QTest::newRow("salesman") << "Cmbywy"
                              << "LS"
                              << "李四"
                              << ""
                              << "";
    // A party found by initials also fills its contact from lxr, replacing the "old" placeholder.
    QTest::newRow("first party with contact") << "Edthtjf"
                                              << "hw"
                                              << "华为技术有限公司"
                                              << "Edthtjffzr"
                                              << "王五";
    QTest::newRow("second party with contact") << "Edthtyf"
                                               << "本公"
                                               << "本公司"
                                               << "Edthtyffzr"
                                               << "赵六";
    // With no match the typed text stays, and the contact box keeps "old".
    QTest::newRow("no match stays as typed") << "Edthtyf"
                                             << "xyz"
                                             << "xyz"
                                             << "Edthtyffzr"
                                             << "old";
    QTest::newRow("empty stays") << "Cmbzrr"
                                 << ""
                                 << ""
                                 << ""
                                 << "";
}

void TestContractForm::quickLookUp()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(QString, contactBox);
    QFETCH(QString, contact);
    FormFixture f;
    f.open(QStringLiteral("add"));
    // The placeholder shows whether the look-up wrote the contact box.
    if (!contactBox.isEmpty())
        setControlText(f.w(contactBox), QStringLiteral("old"));
    QWidget *box = f.w(control);
    setControlText(box, typed);
    f.leave(box);
    QCOMPARE(controlText(box), found);
    if (!contactBox.isEmpty())
        QCOMPARE(controlText(f.w(contactBox)), contact);
    QVERIFY(f.env.script.boxes.isEmpty());
    // A look-up shows no box and lets the focus reach Edtbz.
    QCOMPARE(f.focused(), QStringLiteral("Edtbz"));
}

void TestContractForm::quickLookUpRefusesQuotes_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("message");
    QTest::newRow("department") << "Cmbzrbm"
                                << "输入的责任部门名称中不能带有引号！";
    QTest::newRow("person") << "Cmbzrr"
                            << "输入的责任人名称中不能带有引号！";
    QTest::newRow("salesman") << "Cmbywy"
                              << "输入的业务员名称中不能带有引号！";
    QTest::newRow("first party") << "Edthtjf"
                                 << "输入的单位名称中不能带有引号！";
    QTest::newRow("second party") << "Edthtyf"
                                  << "输入的单位名称中不能带有引号！";
}

void TestContractForm::quickLookUpRefusesQuotes()
{
    QFETCH(QString, control);
    QFETCH(QString, message);
    FormFixture f;
    f.open(QStringLiteral("add"));
    QWidget *box = f.w(control);
    // A marker query. If a look-up had been prepared on DM->FDQuery9, this SQL would have changed.
    DM->FDQuery9->setSql({QStringLiteral("select 1")});
    // Input holding quotes is refused before any look-up: a warning box names the field, focus
    // returns to the box, and the text is kept.
    setControlText(box, QStringLiteral("s' or '1'='1"));
    f.leave(box);
    QCOMPARE(f.boxes(), 1);
    QCOMPARE(f.lastBox().text, message);
    QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Warning);
    QCOMPARE(f.focused(), control);
    QCOMPARE(controlText(box), QStringLiteral("s' or '1'='1"));
    QCOMPARE(DM->FDQuery9->sql(), QStringList{QStringLiteral("select 1")}); // no look-up ran
}

void TestContractForm::amountBox_data()
{
    // Columns: typed keys, the text the box keeps, the box message on leaving (empty means none),
    // and where focus ends.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("digits and point") << "12.5"
                                      << "12.5"
                                      << ""
                                      << "Edtbz";
    // Only digits and the point can be typed, so "1a2 b.5x" becomes "12.5".
    QTest::newRow("letters and blanks cannot be typed") << "1a2 b.5x"
                                                        << "12.5"
                                                        << ""
                                                        << "Edtbz";
    QTest::newRow("left empty becomes 0") << ""
                                          << "0"
                                          << ""
                                          << "Edtbz";
    // Two points, or five decimals, can be typed but are refused on leaving, and the focus stays
    // in the amount box.
    QTest::newRow("two points refused on leaving") << "1.2."
                                                   << "1.2."
                                                   << "输入的不是货币型数据！请检查。"
                                                   << "Edthtje";
    QTest::newRow("more than four decimals refused") << "1.23456"
                                                     << "1.23456"
                                                     << "输入的不是货币型数据！请检查。"
                                                     << "Edthtje";
    // Fifteen whole digits are past the fourteen allowed. 12345678901234.56 has sixteen digits in
    // all. Both get the range message.
    QTest::newRow("beyond fourteen whole digits refused")
        << "100000000000000"
        << "100000000000000" << Currency::rangeMessage() << "Edthtje";
    QTest::newRow("more digits than are kept refused")
        << "12345678901234.56"
        << "12345678901234.56" << Currency::rangeMessage() << "Edthtje";
    // Thirteen whole digits and two decimals, fifteen digits in all, are kept.
    QTest::newRow("fifteen digits kept") << "9999999999999.99"
                                         << "9999999999999.99"
                                         << ""
                                         << "Edtbz";
}

void TestContractForm::amountBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    FormFixture f;
    f.open(QStringLiteral("add"));
    f.form->Edthtje->setFocus(Qt::TabFocusReason);
    f.form->Edthtje->clear();
    QTest::keyClicks(f.form->Edthtje, typed);
    f.form->Edtbz->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.form->Edthtje->text(), shown);
    // With an empty message the last box must have no text, so no box was shown.
    QCOMPARE(f.lastBox().text, message);
    if (!message.isEmpty())
        QCOMPARE(f.lastBox().icon, ui::Icon::Error);
    QCOMPARE(f.focused(), focus);
}

void TestContractForm::exitChecksDoNotFightOverTheFocus()
{
    // A department read from the row may hold a quote; clicking it from a wrong amount
    // must not set the two checks taking the focus from each other.
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A")));
    // The doubled quote stores 市场'部, so the department box, once read from the row, holds a quote.
    f.env.exec(QStringLiteral("update pactinfo set zrbm='市场''部'"));
    f.open(QStringLiteral("modify"));
    f.form->Edthtje->setFocus(Qt::TabFocusReason);
    f.form->Edthtje->setText(QStringLiteral("1.2."));
    // Clicking the department from a wrong amount is expected to show only the amount's box, with
    // focus kept on the amount. The department's own check must not start a second round.
    f.form->Cmbzrbm->setFocus(Qt::MouseFocusReason);
    QCOMPARE(f.boxes(), 1);
    QCOMPARE(f.lastBox().text, QStringLiteral("输入的不是货币型数据！请检查。"));
    QCOMPARE(f.focused(), QStringLiteral("Edthtje"));
    // With a valid amount the click reaches the department, and still only the one box exists.
    f.form->Edthtje->setText(QStringLiteral("3"));
    f.form->Cmbzrbm->setFocus(Qt::MouseFocusReason);
    QCOMPARE(f.focused(), QStringLiteral("Cmbzrbm"));
    QCOMPARE(f.boxes(), 1);
}

void TestContractForm::modifyStartsOnTheNumber()
{
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A")));
    f.open(QStringLiteral("modify"));
    // Modify mode is expected to put the focus on the number box at show.
    QCOMPARE(f.form->focusWidget(), f.form->Edthtbh);
}

void TestContractForm::enterMovesThroughTheFields_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("visited");
    // Read-only fields (the pickers' boxes, the operator names) and disabled ones are passed over.
    const QStringList first = {"Edthtmc", "Cmbhtxs",      "Cmbzxfs",   "Cmbsflx", "Edthtje",
                               "Cmbjsfs", "Cmbmoneytype", "Cmbzrbm",   "Cmbzrr",  "Edthtbd",
                               "DTqdrq",  "DTStartDate",  "DTEndDate", "MeoZynr", "MeoZynr"};
    // The second page's walk, starting after Edtzdy1. Add ends on BtnSave. Modify goes through
    // DTxgrq first. View starts at DTlrrq, reaches DTxgrq and stays there.
    const QStringList second = {"Edtzdy2",    "Edtzdy3", "Edtzdy4",    "Edtzdy5", "Edtzdy6", "Edthtjf",
                                "Edthtjffzr", "Edthtyf", "Edthtyffzr", "Cmbhtzt", "Edtdzht", "Chkhtgd",
                                "Edtswht",    "Cmbywy",  "Edtbz",      "DTlrrq"};
    QTest::newRow("add: number to the main content") << "add"
                                                     << "Edthtbh" << first;
    QTest::newRow("add: custom fields to saving") << "add"
                                                  << "Edtzdy1" << second + QStringList{"BtnSave"};
    QTest::newRow("modify: through the modification fields")
        << "modify"
        << "Edtzdy1" << second + QStringList{"DTxgrq", "BtnSave"};
    QTest::newRow("view: stays on the last field") << "view"
                                                   << "DTlrrq" << QStringList{"DTxgrq", "DTxgrq"};
}

void TestContractForm::enterMovesThroughTheFields()
{
    QFETCH(QString, mode);
    QFETCH(QString, from);
    QFETCH(QStringList, visited);
    FormFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-A"), QStringLiteral("2024-01-06"), QStringLiteral("张三"),
                           QStringLiteral("2024-02-01")));
    f.open(mode);
    // Custom fields are on page 2 and the other starting controls on page 1. The start must be on
    // the shown page to take the focus.
    f.form->PageControl1->setCurrentIndex(from.startsWith(QLatin1String("Edtzdy")) ? 2 : 1);
    f.w(from)->setFocus(Qt::TabFocusReason);
    QStringList path;
    for (int i = 0; i < visited.size(); ++i) {
        // Each Enter goes to whatever has the focus now, so the path records where each key press
        // led.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        path << f.focused();
    }
    QCOMPARE(path, visited);
    // A walk ending in the memo must switch back to page 0, and the memo holds the one line break.
    if (visited.last() == QLatin1String("MeoZynr")) {
        QCOMPARE(f.form->PageControl1->currentIndex(), 0);
        QCOMPARE(f.form->MeoZynr->toPlainText(), QStringLiteral("\n")); // a line break
    }
    QVERIFY(f.env.script.boxes.isEmpty());
    // Reaching BtnSave by Enter does not save: only the fixture's contract is stored.
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from pactinfo")), QStringLiteral("1"));
}

void TestContractForm::escapeCloses()
{
    // Escape closes the form from a combo, the memo, a date box and a button, without asking.
    for (const char *from : {"Cmbzrbm", "MeoZynr", "DTlrrq", "BtnSave"}) {
        FormFixture f;
        f.open(QStringLiteral("add"));
        f.w(QLatin1String(from))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(!f.form->isVisible(), from);
        QVERIFY(f.env.script.boxes.isEmpty());
    }
    FormFixture f;
    f.open(QStringLiteral("add"));
    f.form->BtnExit->click();
    QVERIFY(!f.form->isVisible());
}

void TestContractForm::pickersCheckTheirRight_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("right");
    // raised lists flags set after an allowed click. lowered lists seeded flags that click must
    // clear. Every other flag must keep its seeded value.
    QTest::addColumn<QStringList>("raised"); // flags true afterwards; every other flag as seeded
    QTest::addColumn<QStringList>("lowered");
    QTest::newRow("category") << "Edthtfl"
                              << "base_htfl" << QStringList{"HtflPickForHtgl"}
                              << QStringList{"HtflPickForBatch", "HtflPickForBgh", "HtflPickForBgq"};
    QTest::newRow("project") << "Edtssxm"
                             << "base_xmgl" << QStringList{"XmglPickForHtgl"}
                             << QStringList{"XmglPickForBgq", "XmglPickForBgh"};
    // The first-party picker also raises WldwzlPickJf, which the seed had already set. The
    // second-party picker must clear it.
    QTest::newRow("first party") << "Edthtjf"
                                 << "base_wldwzl"
                                 << QStringList{"WldwzlPickMode", "WldwzlPickJf", "WldwzlPickForHtgl"}
                                 << QStringList{};
    QTest::newRow("second party") << "Edthtyf"
                                  << "base_wldwzl" << QStringList{"WldwzlPickMode", "WldwzlPickForHtgl"}
                                  << QStringList{"WldwzlPickJf"};
    QTest::newRow("form") << "Btnhtxs_set"
                          << "base_htxs_set" << QStringList{"HtxsPickMode"} << QStringList{};
    QTest::newRow("execution") << "Btnzxfs_set"
                               << "base_zxfs_set" << QStringList{"ZxfsPickMode"} << QStringList{};
    QTest::newRow("settlement") << "Btnjsfs_set"
                                << "base_jsfs_set" << QStringList{"JsfsPickMode"} << QStringList{};
    QTest::newRow("currency") << "Btnmoneytype_set"
                              << "base_moneytype_set" << QStringList{"MoneytypePickMode"} << QStringList{};
    QTest::newRow("department") << "Btnzrbm_set"
                                << "base_zrbm_set" << QStringList{"DepartPickMode"} << QStringList{};
    QTest::newRow("person") << "Btnfzr_set"
                            << "base_zrr_set" << QStringList{"ZrrPickMode"} << QStringList{};
    QTest::newRow("salesman") << "Btnywy_set"
                              << "base_ywy_set" << QStringList{"YwyPickMode"} << QStringList{};
    // The custom-field button checks its right but raises no flag.
    QTest::newRow("custom fields") << "BtnEditzdy"
                                   << "base_zdy_set" << QStringList{} << QStringList{};
}

void TestContractForm::pickersCheckTheirRight()
{
    QFETCH(QString, button);
    QFETCH(QString, right);
    QFETCH(QStringList, raised);
    QFETCH(QStringList, lowered);
    FormFixture f;
    // View mode shows that the pickers work even where saving is disabled.
    f.open(QStringLiteral("view")); // pickers work in every mode
    QWidget *control = f.w(button);
    // A picker box is clicked through its ButtonEdit button. Every other control is a plain
    // button.
    auto click = [&] {
        if (auto *edit = qobject_cast<ButtonEdit *>(control))
            edit->button()->click();
        else
            static_cast<QAbstractButton *>(control)->click();
    };
    auto flags = [] {
        QStringList on;
        for (const auto &[name, flag] : PickerFlags)
            if (*flag)
                on << QLatin1String(name);
        return on;
    };
    seedPickerFlags();
    const QStringList seeded = flags();
    // Without the right, the one box is the refusal message, and the flags stay as seeded.
    f.env.exec(QStringLiteral("update operator set %1=0").arg(right));
    click();
    QCOMPARE(f.boxes(), 1);
    QCOMPARE(f.lastBox().text, QStringLiteral("对不起，您没有这个权限！"));
    QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(flags(), seeded);

    f.env.exec(QStringLiteral("update operator set %1=1").arg(right));
    // A picker that opens its window now: note which and close it as soon as it shows.
    const QString window = QHash<QString, QString>{{QStringLiteral("Edthtfl"), QStringLiteral("frmhtfl")},
                                                   {QStringLiteral("Edtssxm"), QStringLiteral("frmxmgl")},
                                                   {QStringLiteral("BtnEditzdy"), QStringLiteral("frmzdsz")}}
                               .value(button);
    QString opened;
    {
        // Every 10 ms the timer records and closes any modal window, so click() can return. It
        // stops when the block ends.
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, [&opened] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = w->objectName();
                w->close();
            }
        });
        closer.start();
        click();
    }
    if (!window.isEmpty())
        QCOMPARE(opened, window);
    // An allowed click adds no box: the count is still the refusal's one.
    QCOMPARE(f.boxes(), 1);
    QStringList expected;
    for (const auto &[name, flag] : PickerFlags) {
        const QString n = QLatin1String(name);
        if (raised.contains(n) || (seeded.contains(n) && !lowered.contains(n)))
            expected << n;
    }
    QCOMPARE(flags(), expected);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestContractForm::fileButtons()
{
    FormFixture f;
    f.open(QStringLiteral("add"));
    // The queued path stands in for the file chosen in the dialog. With the queue empty, the
    // second click acts as a cancel and keeps the path.
    f.env.script.paths.enqueue(QStringLiteral("/data/合同/甲.pdf"));
    f.form->Btnaddfile->click();
    QCOMPARE(f.form->Edtdzht->text(), QStringLiteral("/data/合同/甲.pdf"));
    f.form->Btnaddfile->click(); // cancelled: kept
    QCOMPARE(f.form->Edtdzht->text(), QStringLiteral("/data/合同/甲.pdf"));
    QCOMPARE(f.form->Btnaddfile->toolTip(), QStringLiteral("添加文件"));
    QVERIFY(f.env.script.boxes.isEmpty());
    // A path longer than the field holds is refused, not stored in part.
    QString deep = QStringLiteral("/data");
    // "/合同文件夹" is appended until the path is longer than kTextLength characters.
    while (deep.size() <= kTextLength)
        deep += QStringLiteral("/合同文件夹");
    f.env.script.paths.enqueue(deep + QStringLiteral("/乙.pdf"));
    f.form->Btnaddfile->click();
    // A path that does not fit is refused with a box and not stored in part. The previous path
    // stays.
    QCOMPARE(f.lastBox().text, QStringLiteral("电子合同文件超过了%1个字符，不能输入！").arg(kTextLength));
    QCOMPARE(f.form->Edtdzht->text(), QStringLiteral("/data/合同/甲.pdf"));
}

void TestContractForm::viewFileOpensOnlyALocalDocument_data()
{
    // <dir> stands for a folder holding 合同 甲.pdf, setup.exe, a.LNK, a.desktop, run (executable)
    // and 图纸.dwg, which the desktop fails to open.
    QTest::addColumn<QString>("field");
    // Rows whose message starts with "无法打开" are the only failures where the path was still handed
    // to the desktop.
    QTest::addColumn<QString>("message"); // %1: the trimmed field; empty: opened without a word
    const QString notLocal = QStringLiteral("电子合同文件栏内是“%1”，不是本机上文件的完整路径，不能打开。");
    const QString program = QStringLiteral("电子合同文件“%1”是可以运行的程序，为安全起见不能打开。");
    QTest::newRow("document") << "<dir>/合同 甲.pdf"
                              << "";
    QTest::newRow("document, blanks around") << "  <dir>/合同 甲.pdf "
                                             << "";
    QTest::newRow("empty") << "  "
                           << "没有填写电子合同文件！";
    // A web address, any other scheme, a file address, network paths and a relative path are all
    // refused as not a full local path, and are never handed on.
    QTest::newRow("web address") << "https://example.com/合同.pdf" << notLocal;
    QTest::newRow("other scheme") << "mailto:a@example.com" << notLocal;
    QTest::newRow("file address") << "file:///etc/hostname" << notLocal;
    QTest::newRow("network path") << "\\\\server\\share\\合同.pdf" << notLocal;
    QTest::newRow("network path, slashes") << "//server/share/合同.pdf" << notLocal;
    QTest::newRow("relative path") << "合同 甲.pdf" << notLocal;
    QTest::newRow("missing") << "<dir>/无此合同.pdf"
                             << "找不到电子合同文件“%1”！";
    QTest::newRow("folder") << "<dir>"
                            << "电子合同文件“%1”是文件夹，不是文件，不能打开。";
    QTest::newRow("program") << "<dir>/setup.exe" << program;
    QTest::newRow("shortcut, any case") << "<dir>/a.LNK" << program;
    QTest::newRow("desktop entry") << "<dir>/a.desktop" << program;
    QTest::newRow("executable") << "<dir>/run" << program;
    QTest::newRow("desktop cannot open it")
        << "<dir>/图纸.dwg"
        << "无法打开电子合同文件“%1”，请检查本机是否装有打开这类文件的程序。";
}

void TestContractForm::viewFileOpensOnlyALocalDocument()
{
    QFETCH(QString, field);
    QFETCH(QString, message);
    FormFixture f;
    // The folder lives under the environment's directory, so every test gets fresh files.
    const QString dir = f.env.dir() + QStringLiteral("/电子合同");
    QVERIFY(QDir().mkpath(dir));
    for (const char *name : {"合同 甲.pdf", "setup.exe", "a.LNK", "a.desktop", "run", "图纸.dwg"}) {
        QFile file(dir + QLatin1Char('/') + QString::fromUtf8(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Only "run" gets the owner-execute permission, so it is refused for being runnable, not for
    // its name.
    QVERIFY(QFile::setPermissions(dir + QStringLiteral("/run"), QFile::ReadOwner | QFile::ExeOwner));
    // The script is told the desktop cannot open this file, which should produce the "cannot open"
    // message after the hand-off.
    f.env.script.unopenable << dir + QStringLiteral("/图纸.dwg");
    f.open(QStringLiteral("add"));
    field.replace(QStringLiteral("<dir>"), dir);
    // Messages and the opened list use the trimmed field, so blanks around a path do not matter.
    const QString path = field.trimmed();
    f.form->Edtdzht->setText(field);
    f.form->Btnviewfile->click();
    // Every path through the view button must release the hourglass.
    QCOMPARE(ui::hourGlassDepth(), 0);
    const bool handed = message.isEmpty() || message.startsWith(QStringLiteral("无法打开"));
    QCOMPARE(f.env.script.opened, handed ? QStringList{path} : QStringList{});
    if (message.isEmpty()) {
        QVERIFY(f.env.script.boxes.isEmpty());
        return;
    }
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text,
             message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    // Only the empty field gets an information icon. Every other refusal is a warning.
    QCOMPARE(f.env.script.lastBox().icon, path.isEmpty() ? ui::Icon::Information : ui::Icon::Warning);
}

void TestContractForm::dateEditMayStayEmpty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // holdsDate is true only for a full yyyy-MM-dd date that exists. Blanks around are accepted.
    // Empty, unfinished, 2024-02-30 and another format hold no date.
    QTest::newRow("date") << "2024-03-15" << QDate(2024, 3, 15);
    QTest::newRow("blanks around") << " 2024-03-15 " << QDate(2024, 3, 15);
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("unfinished") << "2024-03" << QDate();
    QTest::newRow("no such day") << "2024-02-30" << QDate();
    QTest::newRow("other format") << "2024/3/15" << QDate();
}

void TestContractForm::dateEditMayStayEmpty()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    DateEdit edit;
    edit.setText(text);
    QCOMPARE(edit.holdsDate(), date.isValid());
    QCOMPARE(edit.date(), date);
    // setDate writes yyyy-MM-dd, and an invalid date empties the box.
    edit.setDate(QDate(2020, 1, 2));
    QCOMPARE(edit.text(), QStringLiteral("2020-01-02"));
    edit.setDate(QDate());
    QVERIFY(edit.text().isEmpty());
}

void TestContractForm::dateEditCalendar()
{
    TestEnv env;
    env.script.pinnedToday = Today;
    QWidget window;
    auto *edit = new DateEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Text that is not a date is kept as typed, to be refused on leaving.
    QTest::keyClicks(edit, QStringLiteral("2024/a-"));
    QCOMPARE(edit->text(), QStringLiteral("2024/a-")); // kept as typed, refused on leaving
    edit->button()->click();
    QVERIFY(edit->calendar()->isVisible());
    // With no date held, the calendar opens on today.
    QCOMPARE(edit->calendar()->selectedDate(), Today); // nothing held: today
    // A click on a day writes it into the box and hides the calendar. Opening again selects the
    // day held.
    emit edit->calendar()->clicked(QDate(2024, 5, 6));
    QVERIFY(!edit->calendar()->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("2024-05-06"));
    edit->button()->click();
    QCOMPARE(edit->calendar()->selectedDate(), QDate(2024, 5, 6));
    edit->calendar()->hide();
}

void TestContractForm::calendarReadsChinese()
{
    TestEnv env;
    DateEdit edit;
    edit.setDate(QDate(2024, 3, 15));
    // The month button and short day names must come out in Chinese: March as "三月", Monday as
    // "周一".
    edit.showCalendar();
    auto *month = edit.calendar()->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("三月"));
    QCOMPARE(edit.calendar()->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    edit.calendar()->hide();
}

void TestContractForm::wrongDatesAreRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // A null QString means refused. An empty but non-null "" means the save succeeds and stores
    // empty. isNull below relies on that difference.
    QTest::addColumn<QString>("stored"); // what the save stores; null when the save is refused
    QTest::addColumn<QString>("field");
    const QString signedOn = QStringLiteral("DTqdrq"), entered = QStringLiteral("DTlrrq");
    // The signing date may stay empty, but the entry date (DTlrrq) may not: the empty entry date
    // is refused.
    QTest::newRow("no such day") << signedOn << "2024-02-30" << QString() << "签订日期";
    QTest::newRow("no such month") << signedOn << "2024-13-01" << QString() << "签订日期";
    QTest::newRow("letters") << signedOn << "abc" << QString() << "签订日期";
    QTest::newRow("other format") << signedOn << "2024/3/15" << QString() << "签订日期";
    QTest::newRow("unfinished") << signedOn << "2024-03" << QString() << "签订日期";
    QTest::newRow("leap day") << signedOn << "2024-02-29"
                              << "2024-02-29" << QString();
    QTest::newRow("empty") << signedOn << ""
                           << "" << QString();
    QTest::newRow("picker: no such day") << entered << "2024-02-30" << QString() << "录入日期";
    // 2023 has no 29 February, while 2024-02-29 is accepted for the signing date.
    QTest::newRow("picker: not a leap year") << entered << "2023-02-29" << QString() << "录入日期";
    QTest::newRow("picker: letters") << entered << "2024-1x-01" << QString() << "录入日期";
    QTest::newRow("picker: empty") << entered << "" << QString() << "录入日期";
    QTest::newRow("picker: date") << entered << "2024-12-31"
                                  << "2024-12-31" << QString();
}

void TestContractForm::wrongDatesAreRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, field);
    FormFixture f;
    f.open(QStringLiteral("add"));
    f.fillValid();
    auto *edit = qobject_cast<DateEdit *>(f.w(box));
    QVERIFY(edit);
    edit->setFocus(Qt::TabFocusReason);
    // The box is cleared with select-all and Delete, then typed into key by key, as the operator
    // would.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    const int before = f.boxes();
    f.form->Edtbz->setFocus(Qt::TabFocusReason);
    // Leaving shows the wrong-date box but never changes or clears the typed text.
    QCOMPARE(edit->text(), typed); // never changed or dropped behind the operator's back
    f.form->BtnSaveClick();
    const QString column =
        box == QLatin1String("DTqdrq") ? QStringLiteral("htqdrq") : QStringLiteral("htlrrq");
    if (stored.isNull()) {
        // A refused date gives two boxes: wrongDateMessage on leaving, then the save's own
        // message, starting with the field name and quoting the text. The box is flagged
        // "refused", focus returns to it, and nothing is stored.
        QCOMPARE(f.boxes(), before + 2);
        QCOMPARE(f.env.script.boxes[before].text, wrongDateMessage());
        QVERIFY(edit->property("refused").toBool());
        QVERIFY(f.lastBox().text.startsWith(field + QStringLiteral("：“")));
        QVERIFY(f.lastBox().text.contains(typed));
        QCOMPARE(f.focused(), box);
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from pactinfo")), QStringLiteral("0"));
    } else {
        // An accepted date is not flagged and is stored as typed, including the empty signing
        // date.
        QVERIFY(!edit->property("refused").toBool());
        QCOMPARE(f.lastBox().text, QStringLiteral("合同〖新合同〗信息录入成功！"));
        QCOMPARE(f.scalar(QStringLiteral("select %1 from pactinfo where htbh='HT-NEW-1'").arg(column)),
                 stored);
    }
}

// ---------------------------------------------------------------- main window

void TestContractForm::commandsOpenTheForm_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("canSave");
    // The two add commands expect DayHT+"0001", so this database is expected to start with the
    // number box ticked. Modify and view show HT-2, the current row.
    QTest::newRow("add") << "Menu_htgl_add"
                         << "新增合同信息" << DayHT + "0001" << true;
    QTest::newRow("copy") << "Menu_htgl_copy"
                          << "复制--新增合同信息" << DayHT + "0001" << true;
    QTest::newRow("modify") << "Menu_htgl_modify"
                            << "修改合同信息"
                            << "HT-2" << true;
    QTest::newRow("view") << "Menu_htgl_view"
                          << "查看合同信息"
                          << "HT-2" << false;
    // The tool button and the pop-up command are expected to open the same form as the add and
    // modify menu items.
    QTest::newRow("tool button") << "TBtn_addht"
                                 << "新增合同信息" << DayHT + "0001" << true;
    QTest::newRow("pop-up") << "pop_EditHt"
                            << "修改合同信息"
                            << "HT-2" << true;
}

void TestContractForm::commandsOpenTheForm()
{
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QString, number);
    QFETCH(bool, canSave);
    MainFixture f;
    f.env.exec(contractRow(QStringLiteral("HT-1")));
    f.env.exec(contractRow(QStringLiteral("HT-2")));
    // Reloads the main window's list so both inserted contracts appear. setRecNo(1) makes HT-2
    // current.
    f.main->Contracts->pop_RefreshClick();
    DM->FDQuery1->setRecNo(1);
    QVERIFY(f.openForm(command, [&](Tfrmhtgl_add *form) {
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(form->Edthtbh->text(), number);
        QCOMPARE(form->BtnSave->isEnabled(), canSave);
        // Only the add captions start empty. Copy, modify and view all show the row's name.
        QCOMPARE(form->Edthtmc->text(), caption.startsWith(QStringLiteral("新增")) ? QString() : "供货合同");
    }));
    QVERIFY(f.env.script.boxes.isEmpty());
}

void TestContractForm::addFromMainWindowShowsRowAtOnce()
{
    MainFixture f;
    f.env.exec(QStringLiteral(
        "insert into wldwzl (dwmc, pyjm, lxr) values ('华为技术有限公司', 'HWJSYXGS', '王五')"));
    f.env.exec(contractRow(QStringLiteral("HT-1")));
    f.main->Contracts->pop_RefreshClick();
    QVERIFY(f.openForm(QStringLiteral("Menu_htgl_add"), [&](Tfrmhtgl_add *form) {
        form->Edthtmc->setText(QStringLiteral("新合同"));
        // Index 1 of Cmbsflx is stored as "付款", as the row checked after closing shows.
        form->Cmbsflx->setCurrentIndex(1);
        form->Edthtjf->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form->Edthtjf, QStringLiteral("hw"));
        // Leaving the first-party box runs the look-up: "hw" becomes the full partner name, and
        // its contact fills Edthtjffzr.
        form->Edthtyf->setFocus(Qt::TabFocusReason); // leaving looks the partner up
        QCOMPARE(form->Edthtjffzr->text(), QStringLiteral("王五"));
        form->Edthtyf->setText(QStringLiteral("本公司"));
        form->BtnSave->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("合同〖新合同〗信息录入成功！"));
        // The grid shows the new row at once as row 1, and the form has moved on to 0002.
        QCOMPARE(f.main->Contracts->DBGridEh1->model()->rowCount(), 2);
        QCOMPARE(DM->FDQuery1->cellText(1, 0), DayHT + "0001");
        QCOMPARE(form->Edthtbh->text(), DayHT + "0002");
        QTest::keyClick(form->Edthtmc, Qt::Key_Escape);
    }));
    QCOMPARE(f.env.scalar(
                 QStringLiteral("select htbh||' '||htjf||' '||htjf_fzr||' '||lrr||' '||htlrrq||' '||sfklx "
                                "from pactinfo where htmc='新合同'")),
             DayHT + QStringLiteral("0001 华为技术有限公司 王五 系统管理员 2024-03-15 付款"));
    // The form closed with 自动 still ticked, so HTID_Add is written back as 1.
    QCOMPARE(f.env.scalar(QStringLiteral("select HTID_Add from baseset")), QStringLiteral("1"));
    QCOMPARE(f.main->Contracts->DBGridEh1->model()->rowCount(), 2);
}

void TestContractForm::copyAddFromMainWindow()
{
    MainFixture f;
    // The switch is off, so the copy keeps the source's number. The source's entry date is empty.
    f.env.exec(QStringLiteral("update baseset set HTID_Add=0"));
    f.env.exec(contractRow(QStringLiteral("HT-1"), QString()));
    f.main->Contracts->pop_RefreshClick();
    QVERIFY(f.openForm(QStringLiteral("Menu_htgl_copy"), [&](Tfrmhtgl_add *form) {
        QCOMPARE(form->Edthtbh->text(), QStringLiteral("HT-1"));
        // The empty stored entry date falls back to today, while the entry operator is still the
        // source's.
        QCOMPARE(form->DTlrrq->date(), Today); // no entry date stored
        QCOMPARE(form->Edtlrr->text(), QStringLiteral("录入员"));
        form->Edthtbh->setText(QStringLiteral("HT-1-副本"));
        form->BtnSave->click();
    }));
    QCOMPARE(f.env.script.boxes.size(), 1);
    // The copy is stored after the original, and the single box is its success message.
    QCOMPARE(rows(QStringLiteral("htbh")), QStringLiteral("HT-1,HT-1-副本"));
    QCOMPARE(f.main->Contracts->DBGridEh1->model()->rowCount(), 2);
}

void TestContractForm::commandsOnEmptyList()
{
    MainFixture f;
    // Copy-add: nothing filled and no add-mode default set.
    QVERIFY(f.openForm(QStringLiteral("Menu_htgl_copy"), [&](Tfrmhtgl_add *form) {
        QVERIFY(form->Edtlrr->text().isEmpty());
        QVERIFY(form->DTqdrq->text().isEmpty());
        QVERIFY(form->Cmbhtzt->currentText().isEmpty());
        QVERIFY(form->Edthtje->text().isEmpty());
        QCOMPARE(form->DTlrrq->date(), Today);
    }));
    // View: an empty form that cannot save.
    QVERIFY(f.openForm(QStringLiteral("Menu_htgl_view"), [&](Tfrmhtgl_add *form) {
        QVERIFY(!form->BtnSave->isEnabled());
        QVERIFY(form->Edthtbh->text().isEmpty());
        // With no rows, the previous button shows the first-record message, which is the only box
        // in this test.
        form->Btnpre->click();
    }));
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("已经到第一条数据记录！"));
    // Modify: refused before any form opens.
    f.main->findChild<QAction *>(QStringLiteral("Menu_htgl_modify"))->trigger();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有要修改的合同数据！"));
    QVERIFY(!frmhtgl_add);
}

// QTEST_MAIN builds the application object before the slots run, which the widgets, the clipboard
// and the focus checks need.
QTEST_MAIN(TestContractForm)
#include "tst_contractform.moc"
