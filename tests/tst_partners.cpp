// The partner register: the partner form's saves and refusals, numbering, the search window,
// the category tree's filter, rights read at the click, print, and the pickers of the contract
// and change forms.

#include "testenv.h"

#include "gridcells.h"

#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/htbg_add.h"
#include "contracts/htgl_add.h"
#include "core/columns.h"
#include "core/lzdata.h"
#include "frames/treewindow.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/report/preview.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/datagrid.h"
#include "refdata/wldwzl.h"
#include "refdata/wldwzl_add.h"
#include "refdata/wldwzl_search.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace
{

// Operator name each Fixture places in CurrentOperator before any window opens, so every window of
// the register runs as this signed-in operator.
const QString Admin = QStringLiteral("系统管理员");

// A signed-in administrator over a fresh database with three categories and four partners:
// 工程单位 > 土建单位, and 供应商; the partners 0001..0004 in that order.
struct Fixture {
    // Owns the database of the run and the scripted dialog record: script.boxes collects every
    // message box shown, script.answers and script.paths are consumed in order by questions and
    // file dialogs.
    TestEnv env;
    // Holds the register made by open(); a second open() replaces it, and the previous window is
    // destroyed with its unique_ptr.
    std::unique_ptr<Tfrmwldwzl> window;

    // With withRows false only the data module is opened, for tests that build their own
    // categories or partners, or need an empty table.
    Fixture(bool withRows = true)
    {
        // Opened first, because the globals below and every exec() that follows work on the
        // database this opens.
        env.openDataModule();
        CurrentOperator = Admin;
        // Pick mode off opens the register for maintenance, which is why
        // categoryNodeFiltersTheList finds TBtnChoice disabled.
        WldwzlPickMode = false;
        if (!withRows)
            return;
        // Ids 1 and 3 sit at the top (pid 0) and id 2 hangs under 1; haschild 1 marks 工程单位 as the
        // only category with a child.
        env.exec(
            QStringLiteral("insert into dwfl (id,fl_name,pyjm,pid,haschild) values "
                           "(1,'工程单位','GCDW',0,1),(2,'土建单位','TJDW',1,0),(3,'供应商','GYS',0,0)"));
        // Partners 0001 to 0003 carry lbid 1, 2 and 3, one per category; 0004 has lbid 0 and an
        // empty flmc, so no category node lists it, and its doubled quote stores the name O'Brien
        // 贸易 that the quote tests look for.
        env.exec(QStringLiteral(
            "insert into wldwzl (dwbh,dwmc,pyjm,flmc,lbid,lxr,lxdh,mobile,lxdz,khyh,yhzh) values "
            "('0001','岚舟建设','LZJS','工程单位',1,'张三','0571-1','13900000001','杭州路1号','工商银行','"
            "6222-1'),"
            "('0002','土木公司','TMGS','土建单位',2,'李四','0571-2','13900000002','杭州路2号','农业银行','"
            "6222-2'),"
            "('0003','钢材供应','GCGY','供应商',3,'王五','0571-3','13900000003','宁波路3号','工商银行','6222-"
            "3'),"
            "('0004','O''Brien "
            "贸易','OBRIENMY','',0,'赵六','0571-4','13900000004','温州路4号','建设银行','6222-4')"));
    }

    // Every test reads the list right after this returns, so the register's tree and list must be
    // filled once show() is done.
    Tfrmwldwzl *open()
    {
        window = std::make_unique<Tfrmwldwzl>();
        window->show();
        return window.get();
    }

    // dwbh of the listed rows, comma separated.
    static QString listed()
    {
        // Reads the register's own list query in its current order, so the result follows whatever
        // filter the tree or a search left and any rows appended to it without a new read.
        Query *list = DM->FDQuery8;
        QStringList out;
        // Row indexes run from 0 to recordCount()-1; an empty list gives an empty string, which
        // the search rows use for "nothing found".
        for (int row = 0; row < list->recordCount(); ++row)
            out << list->cellText(row, list->fieldIndex(QStringLiteral("dwbh")));
        return out.join(QLatin1Char(','));
    }

    // Ordered by id, that is by insertion, so two calls compare equal only if no row was added,
    // removed or renamed in between.
    QString rows()
    {
        return env.scalar(QStringLiteral(
            "select group_concat(dwbh||'/'||dwmc, ',') from (select * from wldwzl order by id)"));
    }
    // The most recent box in the scripted record; tests that need to know no other box appeared
    // also check boxes.size().
    ui::BoxRecord lastBox() const { return env.script.lastBox(); }

    // Opens partner 0003 in its form, lets edit work on it, changes 联系人 to 王五五 and saves.
    void modifyThird(const std::function<void(Tfrmwldwzl_add *)> &edit)
    {
        // Row index 2 is zero-based, so with the four fixture partners it selects 0003;
        // deleteAsksFirst uses index 3 the same way for 0004.
        Tfrmwldwzl *w = open();
        DM->FDQuery8->setRecNo(2);
        bool seen = false;
        // The handler must be registered before the click at the end, because the click runs the
        // form's modal loop and returns only after the handler has closed it.
        whenModal([&](QWidget *widget) {
            auto *form = qobject_cast<Tfrmwldwzl_add *>(widget);
            QVERIFY(form);
            // The guard closes the form even when a QVERIFY or QCOMPARE below leaves the lambda
            // early, so the modal loop always ends and the click returns.
            const auto closer = qScopeGuard([form] { form->close(); });
            seen = true;
            // edit runs before 联系人 is changed, so it sees the fields exactly as the form loaded
            // them, and the save that follows writes a field it never touched.
            edit(form);
            form->Edtlxr->setText(QStringLiteral("王五五"));
            form->BtnSave->click();
            QCOMPARE(lastBox().text, QStringLiteral("往来单位资料修改成功！"));
        });
        w->TBtnModify->click();
        // A failed check inside the handler only leaves the lambda; seen proves the handler was
        // reached at all.
        QVERIFY(seen);
    }
};

// Runs act on the modal window the next click opens, then closes it.
template <class W> bool onModal(const std::function<void(W *)> &act)
{
    // The handler runs later, during the caller's next click, so act and the flag are captured by
    // copy and the flag lives on in a shared_ptr after this function has returned.
    auto reached = std::make_shared<bool>(false);
    whenModal([act, reached](QWidget *w) {
        // The guard is made before the cast is checked, so the window closes even if it is of
        // another type and the QVERIFY leaves the lambda.
        const auto closer = qScopeGuard([w] { w->close(); });
        auto *window = qobject_cast<W *>(w);
        QVERIFY(window);
        *reached = true;
        act(window);
    });
    return *reached;
}

// Sets only number and name, the two fields the refusal rows vary; every other field keeps
// whatever the form put in it.
void fillForm(Tfrmwldwzl_add *form, const QString &number, const QString &name)
{
    form->Edtdwbh->setText(number);
    form->Edtdwmc->setText(name);
}

} // namespace

// Qt Test calls init() before each test function and again before each data row, so resetGlobals()
// starts every case from the same global flags.
class TestPartners : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetGlobals(); }

    void saveRefusals_data();
    void saveRefusals();
    void addWritesTrimmedRowAndStaysOpen();
    void deepCategoriesScrollSideways();
    void modifyWritesTheShownRowAndCloses();
    void modifyKeepsTextsStoredPastTheLimits();
    void memoLineEndsKeptWhileLeftAlone_data();
    void memoLineEndsKeptWhileLeftAlone();
    void categoryStoredPastTheLimitKeepsItsId();
    void recordButtonsWalkTheList();
    void deleteAsksFirst();
    void emptyListMessages();
    void rightsAreReadAtTheClick_data();
    void rightsAreReadAtTheClick();
    void numbering_data();
    void numbering();
    void search_data();
    void search();
    void searchCategoryTakesTheTypedInitials();
    void categoryNodeFiltersTheList();
    void treeFollowsThePartnerFormsCategoryPicker();
    void noCategoriesShowsEveryPartner();
    void quickFindRefusesQuotesAndFilters();
    void printShowsTheRowCount();
    void exportWritesTheGrid();
    void numbersShowAsText_data();
    void numbersShowAsText();
    void menuOpensForMaintenance();
    void contractFormPicksPartyAndContact_data();
    void contractFormPicksPartyAndContact();
    void changeFormPicksPartnerAndContact_data();
    void changeFormPicksPartnerAndContact();
};

// Each row gives the mode, the two field texts, the expected refusal text and caption, and the
// object name of the control that must hold focus afterwards.
void TestPartners::saveRefusals_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focus");
    const QString tip = QStringLiteral("提示");
    const QString dup = QStringLiteral("该往来单位编号已存在！请重新输入。");
    // Two spaces count as empty: the number is checked after trimming.
    QTest::newRow("add, empty number") << true << "  "
                                       << "新单位"
                                       << "往来单位编号不能为空！" << tip << "Edtdwbh";
    QTest::newRow("add, quote in number") << true << "00'5"
                                          << "新单位"
                                          << "往来单位编号中不能出现引号！" << tip << "Edtdwbh";
    QTest::newRow("add, empty name") << true << "0005"
                                     << " "
                                     << "往来单位名称不能为空！" << tip << "Edtdwmc";
    // A lone zero-width space shows nothing, and the name is refused as empty just as an all-blank
    // one would be.
    QTest::newRow("add, name of invisible characters only")
        << true << "0005" << QStringLiteral("\u200B") << "往来单位名称不能为空！" << tip << "Edtdwmc";
    QTest::newRow("add, NUL in number")
        << true << QStringLiteral("00") + QChar(0) + QStringLiteral("5") << "新单位"
        << "往来单位编号中含有不可见的空字符（NUL），请删除后重新输入！" << tip << "Edtdwbh";
    // With both a quote and a NUL in the number, the quote is reported, so the quote check comes
    // before the NUL check.
    QTest::newRow("add, quote and NUL in number: the quote is named")
        << true << QStringLiteral("0'") + QChar(0) << "新单位"
        << "往来单位编号中不能出现引号！" << tip << "Edtdwbh";
    QTest::newRow("add, NUL in name")
        << true << "0005" << QStringLiteral("甲") + QChar(0)
        << "往来单位名称中含有不可见的空字符（NUL），请删除后重新输入！" << tip << "Edtdwmc";
    // " 0003 " is trimmed before the duplicate check and then matches the fixture's 0003.
    QTest::newRow("add, number taken") << true << " 0003 "
                                       << "新单位" << dup << "单位编号重复"
                                       << "Edtdwbh";
    // In modify mode the form holds partner 0001, loaded by Read_Dwzl, and taking 0002's number
    // collides with another row, not with its own.
    QTest::newRow("modify, another's number") << false << "0002"
                                              << "改名" << dup << "单位编号重复"
                                              << "Edtdwbh";
}

void TestPartners::saveRefusals()
{
    QFETCH(bool, add);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, focus);
    Fixture f;
    f.open();
    const QString before = f.rows();
    // The mode is set before the form is built, as in every test here that builds Tfrmwldwzl_add
    // itself.
    WldwzlAddMode = add;
    Tfrmwldwzl_add form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Read_Dwzl fills the form from the register's current row, which after open() is 0001, so the
    // modify row edits an existing partner.
    if (!add)
        form.Read_Dwzl();
    fillForm(&form, number, name);
    form.BtnSave->click();
    // Exactly one box: a refusal stops the save without any further message.
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.lastBox().text, text);
    QCOMPARE(f.lastBox().caption, caption);
    QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    QCOMPARE(focusedControlName(), focus);
    QVERIFY(form.isVisible());
    // Nothing was written, no transaction was left open, and the register's list still holds its
    // four rows.
    QCOMPARE(f.rows(), before);
    QVERIFY(!DM->FDCon1->inTransaction());
    QCOMPARE(DM->FDQuery8->recordCount(), 4);
}

// Thirty levels of categories indent the deepest far past the tree's edge: it scrolls sideways.
void TestPartners::deepCategoriesScrollSideways()
{
    Fixture f(false);
    // The recursive query makes a chain: level i has id i and pid i-1, so level 1 sits at the top,
    // and haschild is 1 for levels 1 to 29 and 0 for level 30.
    f.env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<30) "
                              "insert into dwfl (id, fl_name, pyjm, pid, haschild) "
                              "select i, '第'||i||'级的单位分类', 'FL'||i, i-1, i<30 from n"));
    Tfrmwldwzl *w = f.open();
    QTreeWidget *tree = w->TreeView1;
    QTreeWidgetItem *deepest = nullptr;
    // Each level is expanded before the next one is looked up, so the last node found is shown
    // thirty levels deep.
    for (int level = 1; level <= 30; ++level) {
        deepest = treeNode(tree, QStringLiteral("第%1级的单位分类").arg(level));
        QVERIFY(deepest);
        deepest->setExpanded(true);
    }
    tree->setCurrentItem(deepest);
    // A horizontal range above zero shows the tree can scroll sideways; the next checks require
    // that making the deepest node current scrolls it so its start and its whole caption lie
    // inside the viewport.
    QVERIFY(tree->horizontalScrollBar()->maximum() > 0);
    const QRect shown = tree->visualItemRect(deepest);
    QVERIFY(tree->viewport()->rect().contains(shown.topLeft()));
    QVERIFY(shown.left() + tree->fontMetrics().horizontalAdvance(deepest->text(0)) <=
            tree->viewport()->width());
}

void TestPartners::addWritesTrimmedRowAndStaysOpen()
{
    Fixture f;
    Tfrmwldwzl *w = f.open();
    // 工程单位 is expanded so its child 土建单位 can be found and made current; selecting it narrows the
    // list to the single partner filed there, 0002.
    treeNode(w->TreeView1, QStringLiteral("工程单位"))->setExpanded(true);
    w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("土建单位")));
    QCOMPARE(Fixture::listed(), QStringLiteral("0002"));
    bool seen = false;
    whenModal([&](QWidget *widget) {
        const auto closer = qScopeGuard([widget] { widget->close(); });
        auto *form = qobject_cast<Tfrmwldwzl_add *>(widget);
        QVERIFY(form);
        seen = true;
        QCOMPARE(form->windowTitle(), QStringLiteral("新增往来单位资料"));
        // Add mode shows BitBtn1, the button that proposes the next number in the numbering test,
        // and hides Btnnext, which steps through rows in modify mode.
        QVERIFY(form->BitBtn1->isVisible());
        QVERIFY(!form->Btnnext->isVisible());
        // The new partner's category comes from the tree's current node.
        QCOMPARE(form->Edtdwfl->text(), QStringLiteral("土建单位"));
        // The spaces around each text are trimmed on save; the quote in the name is accepted,
        // since only the number refuses quotes.
        fillForm(form, QStringLiteral(" 0005 "), QStringLiteral(" 张's 公司 "));
        form->Edtlxr->setText(QStringLiteral(" 孙七 "));
        form->Edtbz->setPlainText(QStringLiteral(" 备注 "));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("往来单位资料添加成功！"));
        QVERIFY(form->isVisible());
        // After a successful add the form stays open, clears its fields and puts focus back on the
        // number, ready for the next partner.
        QVERIFY(form->Edtdwbh->text().isEmpty() && form->Edtdwfl->text().isEmpty() &&
                form->Edtbz->toPlainText().isEmpty());
        QCOMPARE(focusedControlName(), QStringLiteral("Edtdwbh"));
        // A category that is no longer in the table is kept by name with lbid 0; two equal names are fine.
        form->Edtdwfl->setText(QStringLiteral("已删分类"));
        // The name repeats 0001's 岚舟建设; names may repeat, only numbers may not.
        fillForm(form, QStringLiteral("0006"), QStringLiteral("岚舟建设"));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("往来单位资料添加成功！"));
    });
    w->TBtnAdd->click();
    QVERIFY(seen);
    // The initials come from the trimmed name: 张's 公司 gives Z'S GS, and lbid 2 is the id of 土建单位.
    QCOMPARE(f.env.scalar(
                 QStringLiteral("select dwbh||'|'||dwmc||'|'||pyjm||'|'||flmc||'|'||lbid||'|'||lxr||'|'||bz"
                                " from wldwzl where dwbh='0005'")),
             QStringLiteral("0005|张's 公司|Z'S GS|土建单位|2|孙七|备注"));
    QCOMPARE(f.env.scalar(QStringLiteral("select flmc||'|'||lbid from wldwzl where dwbh='0006'")),
             QStringLiteral("已删分类|0"));
    // The list shows the new rows without reading again.
    QCOMPARE(Fixture::listed(), QStringLiteral("0002,0005,0006"));
}

void TestPartners::modifyWritesTheShownRowAndCloses()
{
    Fixture f;
    Tfrmwldwzl *w = f.open();
    DM->FDQuery8->setRecNo(2);
    bool seen = false;
    whenModal([&](QWidget *widget) {
        auto *form = qobject_cast<Tfrmwldwzl_add *>(widget);
        QVERIFY(form);
        seen = true;
        QCOMPARE(form->windowTitle(), QStringLiteral("修改往来单位资料"));
        // Modify mode hides BitBtn1: a stored number is not renumbered.
        QVERIFY(!form->BitBtn1->isVisible());
        QCOMPARE(form->Edtdwbh->text(), QStringLiteral("0003"));
        // The stored initials stand, not the proposal from the name.
        QCOMPARE(form->Edtpyjm->text(), QStringLiteral("GCGY"));
        QCOMPARE(form->Edtdwfl->text(), QStringLiteral("供应商"));
        form->Edtdwmc->setText(QStringLiteral("钢材供应二厂"));
        // Moving the partner to 工程单位 must save lbid 1, the id of that category.
        form->Edtdwfl->setText(QStringLiteral("工程单位"));
        form->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("往来单位资料修改成功！"));
        // Closed here if the save left it open, so the modal loop ends and the click below returns
        // either way.
        if (form->isVisible())
            form->close();
        QVERIFY(!form->isVisible());
    });
    w->TBtnModify->click();
    QVERIFY(seen);
    // The name was edited, so the initials saved are proposed again from the new name: 钢材供应二厂
    // gives GCGYEC, not the stored GCGY.
    QCOMPARE(f.env.scalar(QStringLiteral(
                 "select dwmc||'|'||pyjm||'|'||flmc||'|'||lbid from wldwzl where dwbh='0003'")),
             QStringLiteral("钢材供应二厂|GCGYEC|工程单位|1"));
}

// From a database before the limits: the fields show what they can, and a save that leaves
// them alone keeps the stored texts whole.
void TestPartners::modifyKeepsTextsStoredPastTheLimits()
{
    Fixture f;
    // 3000 copies of one character and 40000 digits, both longer than the form's fields take.
    const QString address(3000, QChar(0x8DEF));
    const QString remarks(40000, QLatin1Char('8'));
    f.env.exec(
        QStringLiteral("update wldwzl set lxdz='%1', bz='%2' where dwbh='0003'").arg(address, remarks));
    f.modifyThird([&](Tfrmwldwzl_add *form) {
        // The address field allows kTextLength characters and shows only the first kTextLength of
        // the stored 3000; the memo shows the first kLongTextLength of the remarks.
        QCOMPARE(form->Edtlxdz->maxLength(), kTextLength);
        QCOMPARE(form->Edtlxdz->text(), address.left(kTextLength));
        QCOMPARE(form->Edtbz->toPlainText(), remarks.left(kLongTextLength));
    });
    // The texts are compared inside the database, where = yields 1 or 0, so a kept text reads 1
    // without fetching 40000 characters back.
    QCOMPARE(
        f.env.scalar(QStringLiteral("select lxr||'|'||(lxdz=%1)||'|'||(bz=%2) from wldwzl where dwbh='0003'")
                         .arg(sqlQuoted(address), sqlQuoted(remarks))),
        QStringLiteral("王五五|1|1"));
}

void TestPartners::memoLineEndsKeptWhileLeftAlone_data()
{
    // The rows come from memoLineEndRows(): stored is what the database holds, typed is what is
    // keyed into the memo (empty leaves it alone), and saved is the value expected afterwards.
    memoLineEndRows();
}

// Line ends typed in other programs, which the memo shows as its own: a save of another field
// writes the stored remarks back byte for byte; an edit of the memo saves what it holds.
void TestPartners::memoLineEndsKeptWhileLeftAlone()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    Fixture f;
    // Bound through :text so the line ends are stored as given, with no SQL quoting in between.
    f.env.exec(QStringLiteral("update wldwzl set bz=:text where dwbh='0003'"), stored);
    f.modifyThird([&](Tfrmwldwzl_add *form) {
        // With nothing typed, the memo is not touched and only 联系人 changes.
        if (!typed.isEmpty()) {
            form->Edtbz->setFocus();
            // Typing starts at the very beginning of the memo, so the expected text depends only
            // on stored and typed.
            form->Edtbz->moveCursor(QTextCursor::Start);
            QTest::keyClicks(form->Edtbz, typed);
        }
    });
    // hex() compares the saved remarks byte for byte, so any change to a line end fails here even
    // when the text looks the same.
    QCOMPARE(f.env.scalar(QStringLiteral("select hex(bz)||'|'||lxr from wldwzl where dwbh='0003'")),
             hexOf(saved) + QStringLiteral("|王五五"));
}

// A category name the box shows only in part is the partner's own while left alone: the partner
// stays in that category.
void TestPartners::categoryStoredPastTheLimitKeepsItsId()
{
    Fixture f;
    // A name 20 characters longer than the flmc limit, so the category box can show only part of
    // it.
    const QString category(TextLimit(QStringLiteral("wldwzl"), QStringLiteral("flmc")) + 20, u'类');
    // Id 4 gives the long category a row of its own, which the partner's lbid points to.
    f.env.exec(QStringLiteral("insert into dwfl (id,fl_name,pyjm,pid,haschild) values (4,:text,'L',0,0)"),
               category);
    f.env.exec(QStringLiteral("update wldwzl set flmc=:text, lbid=4 where dwbh='0003'"), category);
    // The box holds fewer characters than the stored name, yet the check after the save finds flmc
    // intact and lbid still 4: a category left alone is not looked up again by the shortened text.
    f.modifyThird([&](Tfrmwldwzl_add *form) { QVERIFY(form->Edtdwfl->text().size() < category.size()); });
    QCOMPARE(
        f.env.scalar(QStringLiteral("select hex(flmc)||'|'||lbid||'|'||lxr from wldwzl where dwbh='0003'")),
        hexOf(category) + QStringLiteral("|4|王五五"));
}

void TestPartners::recordButtonsWalkTheList()
{
    Fixture f;
    f.open();
    WldwzlAddMode = false;
    Tfrmwldwzl_add form;
    form.show();
    // Read_Dwzl loads the register's current row, 0001 right after open().
    form.Read_Dwzl();
    QCOMPARE(form.Edtdwbh->text(), QStringLiteral("0001"));
    // Stepping back from the first row shows a message and stays on 0001.
    form.Btnpre->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("已经到第一条数据记录！"));
    form.Btnlast->click();
    QCOMPARE(form.Edtdwbh->text(), QStringLiteral("0004"));
    QCOMPARE(form.Edtdwmc->text(), QStringLiteral("O'Brien 贸易"));
    // An unsaved edit; stepping forward from the last row must neither save it nor discard it.
    form.Edtdwmc->setText(QStringLiteral("未保存"));
    form.Btnnext->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("已经到最后一条数据记录！"));
    // Exactly two boxes, the two end-of-list messages, so no save prompt appears while stepping.
    QCOMPARE(f.env.script.boxes.size(), 2);
    QCOMPARE(form.Edtdwmc->text(), QStringLiteral("未保存"));
    form.Btnpre->click();
    QCOMPARE(form.Edtdwbh->text(), QStringLiteral("0003"));
    form.Btnfirst->click();
    QCOMPARE(form.Edtdwbh->text(), QStringLiteral("0001"));
    // The save applies to the row shown, keeping its own number.
    form.Btnnext->click();
    form.Edtlxr->setText(QStringLiteral("新联系人"));
    form.BtnSave->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("往来单位资料修改成功！"));
    QCOMPARE(f.env.scalar(QStringLiteral("select lxr from wldwzl where dwbh='0002'")),
             QStringLiteral("新联系人"));
}

void TestPartners::deleteAsksFirst()
{
    Fixture f;
    Tfrmwldwzl *w = f.open();
    // Zero-based row 3 is the fourth partner, 0004, whose number and name appear in the question.
    DM->FDQuery8->setRecNo(3);
    // No answers the first question and nothing is deleted; the second click finds the queue
    // empty, and the delete goes ahead.
    f.env.script.answers.enqueue(ui::Answer::No);
    w->TBtnDelete->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("确实要删除往来单位〖0004〗，《O'Brien 贸易》吗？"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Question);
    QCOMPARE(f.lastBox().buttons, ui::Buttons::YesNo);
    QCOMPARE(Fixture::listed(), QStringLiteral("0001,0002,0003,0004"));
    w->TBtnDelete->click();
    QCOMPARE(Fixture::listed(), QStringLiteral("0001,0002,0003"));
    QCOMPARE(f.env.scalar(QStringLiteral("select count(*) from wldwzl")), QStringLiteral("3"));
}

void TestPartners::emptyListMessages()
{
    // No categories and no partners, so each button below meets an empty list.
    Fixture f(false);
    Tfrmwldwzl *w = f.open();
    // Pick mode is switched on after the window has opened and Refresh applies it; click() does
    // nothing on a disabled button, so the box from TBtnChoice shows it became enabled.
    WldwzlPickMode = true;
    w->TBtnRefresh->click();
    const QList<QPair<QToolButton *, QString>> cases = {
        {w->TBtnModify, QStringLiteral("没有要修改的往来单位资料！")},
        {w->TBtnDelete, QStringLiteral("没有要删除的往来单位资料！")},
        {w->TBtnChoice, QStringLiteral("表格内没有要选择的往来单位！")},
        {w->TBtnPrint, QStringLiteral("表格内没有要打印的往来单位数据！")},
        {w->TBtnExcel, QStringLiteral("表格内没有要导出到EXCEL的往来单位数据！")}};
    // Each button adds exactly one box, with its own text and the same caption.
    for (const auto &[button, text] : cases) {
        const int before = f.env.script.boxes.size();
        button->click();
        QCOMPARE(f.env.script.boxes.size(), before + 1);
        QCOMPARE(f.lastBox().text, text);
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    }
    QVERIFY(w->isVisible());
}

void TestPartners::rightsAreReadAtTheClick_data()
{
    // right is a column of the operator table and button the object name of the control that needs
    // it; Edtdwfl lives on the partner form, not on the register.
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("button");
    QTest::newRow("add") << "base_wldwzl_add"
                         << "TBtnAdd";
    QTest::newRow("modify") << "base_wldwzl_edit"
                            << "TBtnModify";
    QTest::newRow("delete") << "base_wldwzl_delete"
                            << "TBtnDelete";
    QTest::newRow("import") << "base_wldwzl_inexcel"
                            << "TBtnInExcel";
    QTest::newRow("category picker") << "base_wldwfl"
                                     << "Edtdwfl";
}

void TestPartners::rightsAreReadAtTheClick()
{
    QFETCH(QString, right);
    QFETCH(QString, button);
    Fixture f;
    Tfrmwldwzl *w = f.open();
    // The right is cleared for every operator row after the register has opened, so the refusal
    // proves the right is read at the click, not when the window opened.
    f.env.exec(QStringLiteral("update operator set %1=0").arg(right));
    WldwzlAddMode = true;
    // The form is built but not shown: its category picker button works without the window being
    // on screen.
    Tfrmwldwzl_add form;
    if (button == QLatin1String("Edtdwfl"))
        form.Edtdwfl->button()->click();
    else
        w->findChild<QToolButton *>(button)->click();
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.lastBox().text, QStringLiteral("对不起，您没有这个权限！"));
    QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    // Still four partners: a refused action writes nothing.
    QCOMPARE(f.env.scalar(QStringLiteral("select count(*) from wldwzl")), QStringLiteral("4"));
    if (button == QLatin1String("Edtdwfl")) {
        // Granted: the partner-category window picks by double-click.
        f.env.exec(QStringLiteral("update operator set %1=1").arg(right));
        // With the right granted, a double-click on a node of the category window chooses it and
        // closes the window.
        whenModal([](QWidget *tree) {
            auto *t = tree->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
            t->setCurrentItem(treeNode(t, QStringLiteral("供应商")));
            emit t->itemDoubleClicked(t->currentItem(), 0);
        });
        form.Edtdwfl->button()->click();
        QCOMPARE(form.Edtdwfl->text(), QStringLiteral("供应商"));
        QVERIFY(DwflPickForDwzl);
        // By keyboard: F4 in the field opens the window, Enter on a node chooses it.
        whenModal([](QWidget *tree) {
            auto *t = tree->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
            t->setCurrentItem(treeNode(t, QStringLiteral("工程单位")));
            t->setFocus();
            // Enter on the current node chooses it just as the double-click does.
            QTest::keyClick(t, Qt::Key_Return);
        });
        QTest::keyClick(form.Edtdwfl, Qt::Key_F4);
        QCOMPARE(form.Edtdwfl->text(), QStringLiteral("工程单位"));
        // No modal window is left over once the choice is made.
        QVERIFY(!QApplication::activeModalWidget());
    }
    if (button == QLatin1String("TBtnInExcel")) {
        // Granted: the partner import opens over the register.
        f.env.exec(QStringLiteral("update operator set %1=1").arg(right));
        QString opened;
        // The import window is recognised by its object name, since its type is not used here.
        whenModal([&](QWidget *window) {
            opened = window->objectName();
            window->close();
        });
        w->TBtnInExcel->click();
        QCOMPARE(opened, QStringLiteral("frmwldw_in_excel"));
    }
}

void TestPartners::numbering_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("numbers"); // in the order entered
    // Each row gives the width setting, the numbers stored in entry order and the text the number
    // field should hold after BitBtn1.
    QTest::addColumn<QString>("proposed");    // "keep": the field keeps its text
    QTest::newRow("empty, width 4") << 4 << QStringList{} << "0001";
    QTest::newRow("empty, width 10") << 10 << QStringList{} << "0000000001";
    QTest::newRow("empty, width 1") << 1 << QStringList{} << "1";
    // A width no setting may hold reads as the nearest one that it may.
    QTest::newRow("empty, width 0") << 0 << QStringList{} << "1";
    QTest::newRow("empty, width 11") << 11 << QStringList{} << "0000000001";
    // The last number 0041 plus one is 42, padded to width 4: 0042.
    QTest::newRow("next") << 4 << QStringList{"0040", "0041"} << "0042";
    QTest::newRow("after a gap") << 4 << QStringList{"0001", "0007"} << "0008";
    // 9999 plus one needs five digits, and 10000 is proposed whole rather than cut to four.
    QTest::newRow("grows past the width") << 4 << QStringList{"9999"} << "10000";
    // The number entered last, 0100, is the base, not the largest one: 0101.
    QTest::newRow("entered last, not largest") << 4 << QStringList{"0200", "0100"} << "0101";
    // When the last number is not all digits, no proposal is made and the typed text stays.
    QTest::newRow("not a number") << 4 << QStringList{"0001", "DW-2"} << "keep";
    // With width 6, 0041 gives 42 padded to six digits: 000042.
    QTest::newRow("stored width stays") << 6 << QStringList{"0041"} << "000042";
    // 2147483648 is one past the largest signed 32-bit value, 2147483647, so no proposal is made.
    QTest::newRow("past 32 bits") << 4 << QStringList{"2147483648"} << "keep";
}

void TestPartners::numbering()
{
    QFETCH(int, width);
    QFETCH(QStringList, numbers);
    QFETCH(QString, proposed);
    Fixture f(false);
    f.env.exec(QStringLiteral("update baseset set wldwid_length=%1").arg(width));
    for (const QString &n : numbers)
        DM->FDCon1->exec(QStringLiteral("insert into wldwzl (dwbh,dwmc) values (?,'x')"), {n});
    f.open();
    WldwzlAddMode = true;
    Tfrmwldwzl_add form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // A placeholder whose survival shows the "keep" rows made no proposal.
    form.Edtdwbh->setText(QStringLiteral("typed"));
    form.BitBtn1->click();
    QCOMPARE(form.Edtdwbh->text(), proposed == QLatin1String("keep") ? QStringLiteral("typed") : proposed);
    // Focus moves on to the name whether or not a number was proposed.
    QCOMPARE(focusedControlName(), QStringLiteral("Edtdwmc"));
}

void TestPartners::search_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("found");
    // 00 appears in every number, so the fuzzy search finds all four partners.
    QTest::newRow("number, fuzzy") << "Edtdwbh" << false << "00"
                                   << "0001,0002,0003,0004";
    // The spaces around 0002 are trimmed before the exact match.
    QTest::newRow("number, exact") << "Edtdwbh" << true << " 0002 "
                                   << "0002";
    QTest::newRow("name, fuzzy") << "Edtdwmc" << false << "公司"
                                 << "0002";
    // Exact means the whole field: a part of the name finds nothing.
    QTest::newRow("name, exact, part") << "Edtdwmc" << true << "土木"
                                       << "";
    QTest::newRow("name, exact, whole") << "Edtdwmc" << true << "土木公司"
                                        << "0002";
    QTest::newRow("initials") << "Edtpyjm" << false << "GC"
                              << "0003";
    QTest::newRow("telephone") << "Edtlxdh" << false << "-3"
                               << "0003";
    QTest::newRow("bank") << "Edtkhyh" << true << "工商银行"
                          << "0001,0003";
    QTest::newRow("category") << "Edtdwfl" << true << "供应商"
                              << "0003";
    QTest::newRow("contact") << "Edtlxr" << false << "六"
                             << "0004";
    QTest::newRow("address") << "Edtlxdz" << false << "杭州"
                             << "0001,0002";
    QTest::newRow("mobile") << "Edtmobile" << true << "13900000004"
                            << "0004";
    QTest::newRow("account") << "Edtyhzh" << false << "6222-"
                             << "0001,0002,0003,0004";
    // A quote in the text is searched for as typed, both fuzzy and exact.
    QTest::newRow("quote, fuzzy") << "Edtdwmc" << false << "O'B"
                                  << "0004";
    QTest::newRow("quote, exact") << "Edtdwmc" << true << "O'Brien 贸易"
                                  << "0004";
    // % is a plain character here, and no name contains it.
    QTest::newRow("wildcard is a character") << "Edtdwmc" << false << "%"
                                             << "";
    // Blank text sets no condition and lists every partner.
    QTest::newRow("nothing typed") << "Edtdwmc" << false << "  "
                                   << "0001,0002,0003,0004";
}

void TestPartners::search()
{
    QFETCH(QString, field);
    QFETCH(bool, exact);
    QFETCH(QString, value);
    QFETCH(QString, found);
    Fixture f;
    Tfrmwldwzl *w = f.open();
    // 供应商 is selected first; the search results ignore it (fuzzy 00 still finds all four), and the
    // tree keeps this node.
    w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("供应商")));
    bool seen = false;
    whenModal([&](QWidget *widget) {
        auto *s = qobject_cast<Tfrmwldwzl_search *>(widget);
        QVERIFY(s);
        seen = true;
        QCOMPARE(s->windowTitle(), QStringLiteral("往来单位资料查询"));
        // Fuzzy matching, Opt1, is the default; Opt2 switches to exact.
        QVERIFY(s->Opt1->isChecked());
        // The category box lists the three fixture categories.
        QCOMPARE(s->Edtdwfl->count(), 3);
        setControlText(s->findChild<QWidget *>(field), value);
        if (exact)
            s->Opt2->setChecked(true);
        s->BtnSearch->click();
        // Closed here if the search left it open, so the modal loop ends.
        if (s->isVisible())
            s->close();
    });
    w->TBtnSearch->click();
    QVERIFY(seen);
    // No box, even for the rows that find nothing.
    QCOMPARE(f.env.script.boxes.size(), 0);
    QCOMPARE(Fixture::listed(), found);
    // The tree stays where it was.
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("供应商"));
}

void TestPartners::searchCategoryTakesTheTypedInitials()
{
    Fixture f;
    f.open();
    Tfrmwldwzl_search s;
    s.show();
    // Lower-case initials match the category's stored initials TJDW and are replaced by its name.
    s.Edtdwfl->setEditText(QStringLiteral("tjdw"));
    // EdtdwflExit is called directly, which is the step that turns the initials into the category
    // name.
    s.EdtdwflExit();
    QCOMPARE(s.Edtdwfl->currentText(), QStringLiteral("土建单位"));
    // A wildcard is a character like any other: no category holds it.
    s.Edtdwfl->setEditText(QStringLiteral("_"));
    s.EdtdwflExit();
    QCOMPARE(s.Edtdwfl->currentText(), QStringLiteral("_"));
    // Text with a quote is left as typed and found as typed.
    s.Edtdwfl->setEditText(QStringLiteral("土'"));
    s.EdtdwflExit();
    QCOMPARE(s.Edtdwfl->currentText(), QStringLiteral("土'"));
    // The search takes the category text as typed, quote and all, finds no partner and shows no
    // box.
    s.BtnSearchClick();
    QCOMPARE(Fixture::listed(), QString());
    QCOMPARE(f.env.script.boxes.size(), 0);
}

void TestPartners::categoryNodeFiltersTheList()
{
    Fixture f;
    Tfrmwldwzl *w = f.open();
    // At open the root is current and expanded, and the choice button is off in maintenance mode.
    QCOMPARE(w->TreeView1->currentItem(), w->root());
    QVERIFY(w->root()->isExpanded());
    QVERIFY(!w->TBtnChoice->isEnabled());
    QCOMPARE(Fixture::listed(), QStringLiteral("0001,0002,0003,0004"));
    // The grid's footer gives a caption in column 0 and the row count in column 1: 4 here, 1 under
    // 土建单位.
    QCOMPARE(w->DBGridEh1->footerText(0), QStringLiteral("单位合计："));
    QCOMPARE(w->DBGridEh1->footerText(1), QStringLiteral("4"));
    // Only the partners filed directly under the category, not those of its sub-categories.
    w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("工程单位")));
    QCOMPARE(Fixture::listed(), QStringLiteral("0001"));
    treeNode(w->TreeView1, QStringLiteral("工程单位"))->setExpanded(true);
    w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("土建单位")));
    QCOMPARE(Fixture::listed(), QStringLiteral("0002"));
    QCOMPARE(w->DBGridEh1->footerText(1), QStringLiteral("1"));
    w->TreeView1->setCurrentItem(w->root());
    QCOMPARE(Fixture::listed(), QStringLiteral("0001,0002,0003,0004"));
    // A category renamed elsewhere meanwhile still lists its partners: they are filed by its id.
    w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("供应商")));
    // The category is renamed behind the register's back while 供应商 is current; its node keeps the
    // old caption.
    f.env.exec(QStringLiteral("update dwfl set fl_name='材料商' where id=3"));
    w->TreeView1->setCurrentItem(w->root());
    w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("供应商")));
    // Reselecting the node reads the list again and still finds 0003, because partners are listed
    // by lbid 3, not by name.
    QCOMPARE(Fixture::listed(), QStringLiteral("0003"));
    QCOMPARE(f.env.script.boxes.size(), 0);
}

// Categories renamed and added through the partner form's picker show in the register's tree at
// once; the expanded and the current category stay, and so does the list under the form.
void TestPartners::treeFollowsThePartnerFormsCategoryPicker()
{
    Fixture f;
    Tfrmwldwzl *w = f.open();
    treeNode(w->TreeView1, QStringLiteral("工程单位"))->setExpanded(true);
    w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("土建单位")));
    QCOMPARE(Fixture::listed(), QStringLiteral("0002"));
    QString chosen;
    // Three modal levels nest: the partner form, the category window opened by its picker, and the
    // node dialog each edit or add opens.
    onModal<Tfrmwldwzl_add>([&](Tfrmwldwzl_add *form) {
        onModal<TreeWindow>([&f](TreeWindow *categories) {
            // Makes the named node current, queues the dialog handler that types name and saves,
            // then clicks the button that opens the dialog.
            const auto saveNode = [categories](const QString &caption, QPushButton *button,
                                               const QString &name) {
                categories->TreeView1->setCurrentItem(treeNode(categories->TreeView1, caption));
                onModal<TreeNodeDialog>([name](TreeNodeDialog *dialog) {
                    dialog->Edtname->setText(name);
                    dialog->BtnSave->click();
                });
                button->click();
            };
            // Renames 供应商 to 材料商, adds 设计单位 at the top, under 往来单位分类, and adds 钢结构 under 土建单位.
            saveNode(QStringLiteral("供应商"), categories->BtnEdtlb, QStringLiteral("材料商"));
            saveNode(QStringLiteral("往来单位分类"), categories->BtnAddlb, QStringLiteral("设计单位"));
            treeNode(categories->TreeView1, QStringLiteral("工程单位"))->setExpanded(true);
            saveNode(QStringLiteral("土建单位"), categories->BtnAddlb, QStringLiteral("钢结构"));
            categories->TreeView1->setCurrentItem(
                treeNode(categories->TreeView1, QStringLiteral("设计单位")));
            // The queued Yes answers the delete question for 设计单位, the only box this test expects.
            f.env.script.answers.enqueue(ui::Answer::Yes);
            categories->BtnDeletelb->click();
            categories->TreeView1->setCurrentItem(treeNode(categories->TreeView1, QStringLiteral("材料商")));
            // Choosing 材料商 closes the category window and fills the form's category box.
            categories->TreeView1DblClick();
        });
        form->Edtdwfl->button()->click();
        chosen = form->Edtdwfl->text();
        // The register's list under the form is unchanged by the category edits.
        QCOMPARE(Fixture::listed(), QStringLiteral("0002"));
    });
    w->TBtnAdd->click();
    QCOMPARE(chosen, QStringLiteral("材料商"));
    QStringList captions;
    for (int i = 0; i < w->root()->childCount(); ++i)
        captions << w->root()->child(i)->text(0);
    // The root now lists 工程单位 and 材料商: the rename shows, the deleted 设计单位 is gone, and 钢结构 sits
    // deeper.
    QCOMPARE(captions, (QStringList{"工程单位", "材料商"}));
    // 工程单位 stays expanded and 土建单位 stays current after the tree is rebuilt.
    QVERIFY(w->root()->child(0)->isExpanded());
    QCOMPARE(w->TreeView1->currentItem(), treeNode(w->TreeView1, QStringLiteral("土建单位")));
    QCOMPARE(Fixture::listed(), QStringLiteral("0002"));
    // The leaf that gained a child opens onto it.
    treeNode(w->TreeView1, QStringLiteral("土建单位"))->setExpanded(true);
    QVERIFY(treeNode(w->TreeView1, QStringLiteral("钢结构")));
    w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("材料商")));
    QCOMPARE(Fixture::listed(), QStringLiteral("0003"));
    QCOMPARE(f.env.script.boxes.size(), 1); // the question before the delete
}

void TestPartners::noCategoriesShowsEveryPartner()
{
    Fixture f(false);
    // A1 has lbid 0 and A2 points to a category id 5 that does not exist.
    f.env.exec(QStringLiteral("insert into wldwzl (dwbh,dwmc,lbid) values ('A1','甲',0),('A2','乙',5)"));
    Tfrmwldwzl *w = f.open();
    // With no categories the root has no children and nothing is current, yet the list shows every
    // partner.
    QCOMPARE(w->root()->childCount(), 0);
    QVERIFY(!w->TreeView1->currentItem());
    QCOMPARE(Fixture::listed(), QStringLiteral("A1,A2"));
    bool seen = false;
    whenModal([&](QWidget *widget) {
        auto *form = qobject_cast<Tfrmwldwzl_add *>(widget);
        QVERIFY(form);
        seen = true;
        // With no current node the new partner's category starts empty.
        QVERIFY(form->Edtdwfl->text().isEmpty());
        form->close();
    });
    w->TBtnAdd->click();
    QVERIFY(seen);
}

void TestPartners::quickFindRefusesQuotesAndFilters()
{
    Fixture f;
    Tfrmwldwzl *w = f.open();
    // Typed initials select the matching category node and filter the list to it.
    w->Edtsearch->setText(QStringLiteral("tjdw"));
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("土建单位"));
    QCOMPARE(Fixture::listed(), QStringLiteral("0002"));
    // Wildcards are characters: nothing matches, and the selection stays.
    w->Edtsearch->setText(QStringLiteral("%"));
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("土建单位"));
    QCOMPARE(Fixture::listed(), QStringLiteral("0002"));
    // A quote is refused with a warning box and the list is unchanged.
    w->Edtsearch->setText(QStringLiteral("土'"));
    QCOMPARE(f.lastBox().text, QStringLiteral("单位分类名称栏内不能出现引号，否则无法快速查找！"));
    QCOMPARE(f.lastBox().caption, QStringLiteral("失败"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Warning);
    QCOMPARE(Fixture::listed(), QStringLiteral("0002"));
}

void TestPartners::printShowsTheRowCount()
{
    Fixture f;
    Tfrmwldwzl *w = f.open();
    // Selecting a category and then the root again leaves all four partners in the list to print.
    w->TreeView1->setCurrentItem(treeNode(w->TreeView1, QStringLiteral("工程单位")));
    w->TreeView1->setCurrentItem(w->root());
    // The report file is copied into report/ under the environment's directory, where the print
    // looks for it.
    QDir().mkpath(f.env.dir() + QStringLiteral("/report"));
    QFile::copy(QStringLiteral(TESTS_SOURCE_DIR "/../dist/report/wldwzl.rmf"),
                f.env.dir() + QStringLiteral("/report/wldwzl.rmf"));
    const QString pdf = f.env.dir() + QStringLiteral("/partners.pdf");
    // The queued path answers the save dialog that savePdf opens.
    f.env.script.paths.enqueue(pdf);
    bool previewed = false;
    whenModal([&](QWidget *widget) {
        // Only the preview window saves a PDF; any other modal window is simply closed.
        if (auto *p = qobject_cast<report::PreviewWindow *>(widget)) {
            previewed = true;
            p->savePdf();
        }
        widget->close();
    });
    w->TBtnPrint->click();
    QVERIFY(previewed);
    const QString text = pdfText(pdf);
    // The report's footer counts the four printed rows.
    QVERIFY2(text.contains(QStringLiteral("本次打印记录数：4条")), qPrintable(text));
    for (const char *name : {"岚舟建设", "土木公司", "钢材供应", "O'Brien 贸易"})
        QVERIFY2(text.contains(QString::fromUtf8(name)), name);

    // Renamed so the report file is no longer found, and the second print shows the missing-file
    // message instead of a preview.
    QFile::rename(f.env.dir() + QStringLiteral("/report/wldwzl.rmf"),
                  f.env.dir() + QStringLiteral("/report/x.rmf"));
    w->TBtnPrint->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("找不到报表文件“wldwzl.rmf”，重新安装软件可能会解决问题。"));
    QCOMPARE(f.lastBox().caption, QStringLiteral("报表文件丢失"));
}

void TestPartners::exportWritesTheGrid()
{
    Fixture f;
    Tfrmwldwzl *w = f.open();
    const QString path = f.env.dir() + QStringLiteral("/partners.xlsx");
    // The queued path answers the save dialog of the export.
    f.env.script.paths.enqueue(path);
    w->TBtnExcel->click();
    const auto book = readWithOpenpyxl(path);
    // Without openpyxl the workbook cannot be read back, and the test is skipped rather than
    // failed.
    if (!book)
        QSKIP("openpyxl is not installed");
    const QString dump = QString::fromUtf8(QJsonDocument(*book).toJson(QJsonDocument::Compact));
    // A column header and values, including the quoted name and a bank account, must appear in the
    // sheet.
    for (const char *text : {"单位编号", "备注", "O'Brien 贸易", "6222-3"})
        QVERIFY2(dump.contains(QString::fromUtf8(text)), text);
}

void TestPartners::menuOpensForMaintenance()
{
    TestEnv env;
    env.openDataModule();
    TfrmMain *main = openMainWindow();
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    // Pick mode is on before the menu command, which must open the register for maintenance
    // regardless.
    WldwzlPickMode = true;
    bool seen = false;
    whenModal([&](QWidget *widget) {
        const auto close = qScopeGuard([widget] { widget->close(); });
        auto *w = qobject_cast<Tfrmwldwzl *>(widget);
        QVERIFY(w);
        seen = true;
        QCOMPARE(w->windowTitle(), QStringLiteral("往来单位资料管理"));
        QVERIFY(!w->TBtnChoice->isEnabled());
    });
    main->RunCommand(QStringLiteral("Menu_base_dwzl"));
    QVERIFY(seen);
    // After the register closes, pick mode is off and its list query is closed.
    QVERIFY(!WldwzlPickMode);
    QVERIFY(!DM->FDQuery8->active());
}

void TestPartners::contractFormPicksPartyAndContact_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("contactField");
    QTest::addColumn<bool>("partyA");
    // button is the party picker on the contract form and contactField the line edit that receives
    // the chosen partner's contact.
    QTest::newRow("party A") << "Edthtjf"
                             << "Edthtjffzr" << true;
    QTest::newRow("party B") << "Edthtyf"
                             << "Edthtyffzr" << false;
}

void TestPartners::contractFormPicksPartyAndContact()
{
    QFETCH(QString, button);
    QFETCH(QString, contactField);
    QFETCH(bool, partyA);
    TestEnv env;
    env.openDataModule();
    // A partner's usual full name.
    const QString partner = QStringLiteral("杭州市第一建筑工程有限责任公司");
    // The second partner has a long name, so the picker must fit and show it whole.
    env.exec(
        QStringLiteral("insert into wldwzl (dwbh,dwmc,lxr) values ('1','甲公司','老甲'),('2','%1','老乙')")
            .arg(partner));
    TfrmMain *main = openMainWindow();
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    QString name, contact;
    // Default values that the checks below reject if the handler never ran.
    int cursor = -1, room = 0, needed = 0;
    whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { w->close(); });
        auto *form = qobject_cast<Tfrmhtgl_add *>(w);
        QVERIFY(form);
        auto *edit = form->findChild<ButtonEdit *>(button);
        whenModal([&](QWidget *picker) {
            auto *reg = qobject_cast<Tfrmwldwzl *>(picker);
            QVERIFY(reg);
            QVERIFY(reg->TBtnChoice->isEnabled());
            QVERIFY(WldwzlPickForHtgl);
            // WldwzlPickJf tells which party the register picks for: true for party A, false for
            // party B.
            QCOMPARE(WldwzlPickJf, partyA);
            // Zero-based row 1 is the second partner, the long name with contact 老乙.
            DM->FDQuery8->setRecNo(1);
            // A double-click chooses while picking.
            reg->DBGridEh1DblClick();
            // Closed here if the double-click left it open, so the modal loop ends.
            if (reg->isVisible())
                reg->close();
        });
        edit->button()->click();
        name = edit->text();
        contact = form->findChild<QLineEdit *>(contactField)->text();
        // Shown whole, from its start, beside the button.
        cursor = edit->cursorPosition();
        // The room for text is the width less the frame on both sides, both text margins and 4
        // more pixels.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        room = edit->width() - 2 * frame - edit->textMargins().left() - edit->textMargins().right() - 4;
        needed = edit->fontMetrics().horizontalAdvance(name);
    });
    main->RunCommand(QStringLiteral("Menu_htgl_add"));
    QCOMPARE(name, partner);
    QCOMPARE(contact, QStringLiteral("老乙"));
    // Cursor 0 means the name is shown from its start, not scrolled to its end.
    QCOMPARE(cursor, 0);
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 pixels for %2").arg(room).arg(needed)));
}

void TestPartners::changeFormPicksPartnerAndContact_data()
{
    QTest::addColumn<bool>("after");
    QTest::newRow("before") << false;
    QTest::newRow("after") << true;
}

void TestPartners::changeFormPicksPartnerAndContact()
{
    QFETCH(bool, after);
    TestEnv env;
    env.openDataModule();
    // Contract HT-1 names 甲公司 as party A with contact 老甲; the change form picks a different
    // partner for it.
    env.exec(QStringLiteral(
        "insert into pactinfo (htbh,htmc,htjf,htjf_fzr) values ('HT-1','一号合同','甲公司','老甲')"));
    env.exec(QStringLiteral(
        "insert into wldwzl (dwbh,dwmc,lxr) values ('1','甲公司','老甲'),('2','丙公司','老丙')"));
    TfrmMain *main = openMainWindow();
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    main->PageControl1->setCurrentIndex(2);
    QString before, afterValue, contact;
    bool picked = false;
    whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { w->close(); });
        auto *form = qobject_cast<Tfrmhtbg_add *>(w);
        QVERIFY(form);
        // Choosing 合同甲方 as the item to change, then calling CmbbgxmChange directly, sets the form
        // up for a party change.
        form->Cmbbgxm->setCurrentIndex(form->Cmbbgxm->findText(QStringLiteral("合同甲方")));
        form->CmbbgxmChange();
        whenModal([&](QWidget *picker) {
            auto *reg = qobject_cast<Tfrmwldwzl *>(picker);
            QVERIFY(reg);
            QVERIFY(!WldwzlPickForHtgl);
            // WldwzlPickForBgq is true when picking for the before field and false for the after
            // field; neither is a contract-form pick.
            QCOMPARE(WldwzlPickForBgq, !after);
            // Row 1 is 丙公司, contact 老丙.
            DM->FDQuery8->setRecNo(1);
            reg->TBtnChoice->click();
            // Choice closes the register, so a hidden register means the pick went through.
            picked = !reg->isVisible();
            if (reg->isVisible())
                reg->close();
        });
        (after ? form->Pel_BtnEdit_bgh : form->Pel_BtnEdit_bgq)->button()->click();
        before = form->Pel_BtnEdit_bgq->text();
        afterValue = form->Pel_BtnEdit_bgh->text();
        contact = form->Lbljforyf_lxr->text();
    });
    main->findChild<QPushButton *>(QStringLiteral("TBtnhtbg_Add"))->click();
    QVERIFY(picked);
    QCOMPARE(after ? afterValue : before, QStringLiteral("丙公司"));
    QCOMPARE(contact, QStringLiteral("老丙"));
}

// Partner numbers, telephone and fax numbers, post codes, bank accounts and tax numbers that look
// like figures are texts: a column too narrow shortens them with "…" and shows them whole in the
// tool tip, never as "###".
void TestPartners::numbersShowAsText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("partner number") << "dwbh"
                                    << "2024-000000000001";
    QTest::newRow("telephone") << "lxdh"
                               << "0571-88886666-8001";
    QTest::newRow("fax") << "lxcz"
                         << "+86 571 8888 6666";
    QTest::newRow("mobile") << "mobile"
                            << "139 0000 0001 / 138 0000 0002";
    QTest::newRow("post code") << "yzbm"
                               << "310000-310012";
    QTest::newRow("bank account") << "yhzh"
                                  << "6222 0212 3456 7890 123";
    QTest::newRow("tax number") << "sh"
                                << "91330100123456789012";
}

void TestPartners::numbersShowAsText()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    Fixture f;
    // The values hold no quotes, so they go straight into the SQL text.
    f.env.exec(QStringLiteral("update wldwzl set %1='%2' where dwbh='0002'").arg(field, value));
    Tfrmwldwzl *w = f.open();
    DataGrid *grid = w->DBGridEh1;
    // Finds the grid column showing the field, then the row holding the value; both are in the
    // grid, so the loops stop.
    int column = 0;
    while (grid->model()->columnField(column) != field)
        ++column;
    int row = 0;
    while (grid->model()->index(row, column).data().toString() != value)
        ++row;
    // 60 pixels is narrower than any of the values, so the cell text must be cut.
    grid->setColumnWidth(column, 60);
    QVERIFY(grid->isCellTextCut(row, column));
    // The cut text still reads whole in its tool tip.
    QCOMPARE(grid->shownCellText(row, column), value);
    // A non-empty list names each cell painted wrongly, such as a figure shown as "###".
    const QStringList faults = paintedCellFaults(grid);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot above in
// order.
QTEST_MAIN(TestPartners)
#include "tst_partners.moc"
