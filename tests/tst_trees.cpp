// The category, project and partner-category trees: loading on expansion, the quick find,
// adding, renaming and deleting nodes with the parent's haschild, and the pickers of the
// contract and change forms.

#include "testenv.h"

#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/htbg_add.h"
#include "contracts/htgl_add.h"
#include "core/columns.h"
#include "core/getpy.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/buttonedit.h"
#include "refdata/trees.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Drives each tree window against a fresh database through its widgets, then checks both the nodes
// on screen and the rows stored, so each test pins what the user sees and what the table holds. A
// Fixture per test owns the environment and at most one open window, inserts rows directly and
// reads them back as pipe-joined strings. Helpers select a node by caption, act on the next modal
// node dialog and open a button edit's picker. Most tests run once per tree through a shared data
// table and compare object names and messages taken from that tree's description. The picker tests
// go through the main window's commands and nest two modal handlers, one for the form and one for
// the tree window it opens; NameTree is registered as a metatype so QFETCH can carry it as a
// column.
Q_DECLARE_METATYPE(NameTree)

namespace
{

// Operator name the Fixture signs in with; it is set before any window is opened.
const QString Admin = QStringLiteral("系统管理员");

// A signed-in administrator over a fresh database; rows go straight into the tree tables.
struct Fixture {
    // Declared before window, so it is destroyed after it: members go in reverse order, and the
    // window is torn down while the data module is still open.
    TestEnv env;
    // Holds at most one window; open() replaces it and destroys the previous one, so reopening a
    // tree gives a fresh load from the table.
    std::unique_ptr<TreeWindow> window;

    Fixture()
    {
        // The data module has to be open before row(), rows() or open() reach DM->FDCon1.
        env.openDataModule();
        CurrentOperator = Admin;
    }

    // Writes one row past the window, so haschild is exactly what the test passes (stored as 1 or
    // 0). The tests give a root row id 0 and pid -1, and top nodes pid 0.
    void row(NameTree tree, qint64 id, const QString &name, const QString &pyjm, qint64 pid,
             bool hasChild = false)
    {
        const TreeTable &t = TreeDescriptionOf(tree).rows;
        // The values travel as bound parameters; only the table and name column, both taken from
        // the tree's description, are spliced into the SQL text.
        DM->FDCon1->exec(QStringLiteral("insert into %1 (id,%2,pyjm,pid,haschild) values (?,?,?,?,?)")
                             .arg(t.table, t.nameColumn),
                         {id, name, pyjm, pid, hasChild ? 1 : 0});
    }

    // The returned pointer is owned by the fixture and stays valid only until the next open() or
    // the end of the test.
    TreeWindow *open(NameTree tree)
    {
        window = std::make_unique<TreeWindow>(TreeDescriptionOf(tree));
        // Shown so visibility, focus and scroll-bar geometry checks run against a laid-out window.
        window->show();
        return window.get();
    }

    // "id|name|pyjm|pid|haschild" of each row, in id order.
    QStringList rows(NameTree tree)
    {
        // ifnull turns a null pyjm into an empty field and a null haschild into the marker <null>,
        // so rows saved by the node dialog, which leave haschild null, can be told from rows
        // holding 0; a dialog row reads e.g. "1|销售合同|XSHT|0|<null>".
        const TreeTable &t = TreeDescriptionOf(tree).rows;
        Query q(DM->FDCon1);
        q.addSql(QStringLiteral(
                     "select id||'|'||%1||'|'||ifnull(pyjm,'')||'|'||pid||'|'||ifnull(haschild,'<null>') "
                     "from %2 order by id")
                     .arg(t.nameColumn, t.table));
        q.open();
        QStringList out;
        // Every row is read, so a comparison against a full list also proves that no extra row was
        // written.
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }

    // Most recent box recorded by the environment's script; script.boxes holds all of them, which
    // the tests count to prove that nothing else was shown.
    ui::BoxRecord lastBox() const { return env.script.lastBox(); }
};

// A failed QVERIFY2 marks the test failed but returns only from this helper, so the calling test
// goes on with the current item unchanged.
void select(TreeWindow *w, const QString &caption)
{
    // treeNode finds only items already created, which is why tests expand a parent or run a quick
    // find before selecting a node below it.
    QTreeWidgetItem *item = treeNode(w->TreeView1, caption);
    QVERIFY2(item, qPrintable(caption));
    w->TreeView1->setCurrentItem(item);
}

// Runs act on the node dialog that the next click opens, then closes it.
void onNodeDialog(const std::function<void(TreeNodeDialog *)> &act)
{
    // The handler runs for the modal window opened by the caller's next click; the guard closes it
    // on every exit, including an early return from a failed check, so that blocking click can
    // return.
    whenModal([act](QWidget *w) {
        const auto closer = qScopeGuard([w] { w->close(); });
        // A different modal window fails the cast and the QVERIFY, and the guard still closes it.
        auto *dialog = qobject_cast<TreeNodeDialog *>(w);
        QVERIFY(dialog);
        act(dialog);
    });
}

// Opens a button edit's picker as the user does: a click, Tab onto its button and Enter, F4 or
// Alt+Down in the field.
void openPicker(ButtonEdit *edit, const QString &how)
{
    // A button click needs neither focus nor an active window, so it skips the setup the key paths
    // need.
    if (how == QLatin1String("click")) {
        edit->button()->click();
        return;
    }
    // Key events reach the edit only once its window is active, so every keyboard path waits for
    // that first.
    QVERIFY(QTest::qWaitForWindowActive(edit->window()));
    edit->setFocus();
    if (how == QLatin1String("F4")) {
        QTest::keyClick(edit, Qt::Key_F4);
    } else if (how == QLatin1String("Alt+Down")) {
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    } else {
        // Any value other than click, F4 or Alt+Down means Tab then Return; the focus check proves
        // the button comes right after the field in tab order.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit->button());
        QTest::keyClick(edit->button(), Qt::Key_Return);
    }
}

void addTree(const char *name, NameTree tree)
{
    // The row's name becomes the data tag in the test log.
    QTest::newRow(name) << tree;
}

void threeTrees()
{
    // Shared data for tests that take nothing but the tree: each of them runs three times, once
    // per tree.
    QTest::addColumn<NameTree>("tree");
    addTree("htfl", NameTree::Htfl);
    addTree("xmgl", NameTree::Xmgl);
    addTree("dwfl", NameTree::Dwfl);
}

} // namespace

class TestTrees : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot pairs with the test of the same name; those calling threeTrees repeat their
    // test for every tree.
    void childrenLoadWhenANodeExpands_data() { threeTrees(); }
    void childrenLoadWhenANodeExpands();
    void childAddedUnderACollapsedNodeIsSelectedAndDeleted_data() { threeTrees(); }
    void childAddedUnderACollapsedNodeIsSelectedAndDeleted();
    void quickFindByInitialsOrName();
    void deepChainStopsAtTheDepthLimit();
    void deepLevelsScrollIntoView_data() { threeTrees(); }
    void deepLevelsScrollIntoView();
    void addBelowTheLastLevelIsRefused_data() { threeTrees(); }
    void addBelowTheLastLevelIsRefused();
    void quickFindRefusesQuotes_data();
    void quickFindRefusesQuotes();
    void addUnderTheRootAndUnderANode_data() { threeTrees(); }
    void addUnderTheRootAndUnderANode();
    void addRefusesBadNames_data();
    void addRefusesBadNames();
    void renameToAnExistingNameIsRefused_data() { threeTrees(); }
    void renameToAnExistingNameIsRefused();
    void rootCannotBeRenamedDeletedOrChosen_data() { threeTrees(); }
    void rootCannotBeRenamedDeletedOrChosen();
    void haschildFollowsTheLastChild();
    void nodeWithChildRowsIsNotDeleted_data();
    void nodeWithChildRowsIsNotDeleted();
    void emptyTableHasNothingToRenameOrDelete();
    void partnerCategoriesNeedTheirRightToMaintain();
    void menuOpensForMaintenance();
    void contractFormPickers_data();
    void contractFormPickers();
    void changeFormPickers_data();
    void changeFormPickers();
};

void TestTrees::childrenLoadWhenANodeExpands()
{
    QFETCH(NameTree, tree);
    const TreeDescription &d = TreeDescriptionOf(tree);
    Fixture f;
    // The table's own root row is shown as the single top-level item with the tree's root caption,
    // never as a child of itself.
    f.row(tree, 0, d.rootCaption, {}, -1);
    f.row(tree, 1, QStringLiteral("甲"), QStringLiteral("J"), 0, true);
    f.row(tree, 2, QStringLiteral("乙"), QStringLiteral("Y"), 0);
    f.row(tree, 3, QStringLiteral("甲一"), QStringLiteral("JY"), 1, true);
    f.row(tree, 4, QStringLiteral("甲一一"), QStringLiteral("JYY"), 3);
    TreeWindow *w = f.open(tree);
    QCOMPARE(w->objectName(), d.windowName);
    QCOMPARE(w->windowTitle(), d.caption);
    QCOMPARE(w->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *root = w->TreeView1->topLevelItem(0);
    QCOMPARE(root->text(0), d.rootCaption);
    QCOMPARE(w->TreeView1->currentItem(), root);
    QVERIFY(root->isExpanded());
    // Only the rows with pid 0 arrive with the window; 甲一 waits until 甲 is expanded.
    QCOMPARE(childCaptions(root), (QStringList{"甲", "乙"}));
    QTreeWidgetItem *first = treeNode(w->TreeView1, QStringLiteral("甲"));
    // 甲 has no items yet, yet it shows an expand button because its stored haschild is 1; 乙, with
    // 0, shows none.
    QCOMPARE(first->childCount(), 0);
    QCOMPARE(first->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(treeNode(w->TreeView1, QStringLiteral("乙"))->childIndicatorPolicy(),
             QTreeWidgetItem::DontShowIndicatorWhenChildless);

    // Expanding loads one level only: 甲一 gets an item, but its own stored child 甲一一 does not until
    // 甲一 is expanded.
    first->setExpanded(true);
    QCOMPARE(childCaptions(first), QStringList{"甲一"});
    QTreeWidgetItem *child = first->child(0);
    QCOMPARE(child->childCount(), 0);
    // Loaded once: expanding again keeps the nodes the view may be holding.
    first->setExpanded(false);
    first->setExpanded(true);
    QCOMPARE(first->childCount(), 1);
    // The same item pointer proves that the second expansion did not reload and replace the child.
    QCOMPARE(first->child(0), child);
}

void TestTrees::childAddedUnderACollapsedNodeIsSelectedAndDeleted()
{
    QFETCH(NameTree, tree);
    const TreeDescription &d = TreeDescriptionOf(tree);
    Fixture f;
    // No root row is inserted here, yet root() still exists, as the later checks on its children
    // show.
    f.row(tree, 1, QStringLiteral("乙"), QStringLiteral("Y"), 0, true);
    f.row(tree, 2, QStringLiteral("乙一"), QStringLiteral("YY"), 1);
    TreeWindow *w = f.open(tree);
    onNodeDialog([](TreeNodeDialog *dialog) {
        dialog->Edtname->setText(QStringLiteral("甲"));
        dialog->BtnSave->click();
    });
    // The root is current when the window opens, so 甲 goes under it with id 3, one past the
    // largest id 2.
    w->BtnAddlb->click();
    select(w, QStringLiteral("甲"));
    onNodeDialog([](TreeNodeDialog *dialog) {
        dialog->Edtname->setText(QStringLiteral("甲一"));
        dialog->BtnSave->click();
    });
    w->BtnAddlb->click();
    QTreeWidgetItem *parent = treeNode(w->TreeView1, QStringLiteral("甲"));
    // Adding under a collapsed node leaves it collapsed, with 甲一 (id 4) created under it.
    QVERIFY(!parent->isExpanded());

    // Selecting the child makes the view expand its parent, whose first load keeps the child.
    select(w, QStringLiteral("甲一"));
    QVERIFY(parent->isExpanded());
    QCOMPARE(childCaptions(parent), QStringList{"甲一"});
    QCOMPARE(w->selectedNode(), parent->child(0));

    // No answer is queued on the script, and the delete goes ahead after its one confirmation box.
    w->BtnDeletelb->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("确实要删除%1【甲一】吗？").arg(d.rootCaption));
    QCOMPARE(f.env.script.boxes.size(), 1);
    // Row 4 is gone, and 甲 is back to haschild 0: adding 甲一 set it, and deleting the last child
    // cleared it.
    QCOMPARE(f.rows(tree), (QStringList{"1|乙|Y|0|1", "2|乙一|YY|1|0", "3|甲|J|0|0"}));
    QCOMPARE(parent->childCount(), 0);
    // Children of the root stay in id order: 乙 (1) before 甲 (3).
    QCOMPARE(childCaptions(w->root()), (QStringList{"乙", "甲"}));

    // A child added under a node whose stored children are not loaded yet: the quick find loads
    // them beside it, in id order, without a second node for it.
    select(w, QStringLiteral("乙"));
    onNodeDialog([](TreeNodeDialog *dialog) {
        dialog->Edtname->setText(QStringLiteral("乙二"));
        dialog->BtnSave->click();
    });
    // 乙 is collapsed with its stored child 乙一 not yet loaded when 乙二 is added under it; 乙二 gets id
    // 4, one past the largest remaining id 3.
    w->BtnAddlb->click();
    QTreeWidgetItem *added = treeNode(w->TreeView1, QStringLiteral("乙二"));
    w->Edtsearch->setText(QStringLiteral("乙二"));
    // By id, 乙一 (2) comes before 乙二 (4), so the newly added item ends up second.
    QCOMPARE(childCaptions(treeNode(w->TreeView1, QStringLiteral("乙"))), (QStringList{"乙一", "乙二"}));
    // added was captured before the find, so an equal pointer proves that the load reused it.
    QCOMPARE(w->selectedNode(), added);
}

void TestTrees::quickFindByInitialsOrName()
{
    Fixture f;
    const NameTree tree = NameTree::Htfl;
    f.row(tree, 1, QStringLiteral("工程合同"), QStringLiteral("GCHT"), 0, true);
    f.row(tree, 2, QStringLiteral("销售合同"), QStringLiteral("XSHT"), 0, true);
    f.row(tree, 3, QStringLiteral("土建工程"), QStringLiteral("TJGC"), 1, true);
    f.row(tree, 4, QStringLiteral("基础土方"), QStringLiteral("JCTF"), 3);
    f.row(tree, 5, QStringLiteral("出口销售"), QStringLiteral("CKXS"), 2);
    f.row(tree, 6, QStringLiteral("九五折%"), QStringLiteral("JWZ%"), 2);
    TreeWindow *w = f.open(tree);

    // Small letters find the initials; a node three levels down is loaded and selected.
    w->Edtsearch->setText(QStringLiteral("jc"));
    // The lower-case "jc" matches the stored initials JCTF, three levels below the root under 工程合同
    // and 土建工程.
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("基础土方"));
    QCOMPARE(w->TreeView1->currentItem()->parent()->text(0), QStringLiteral("土建工程"));
    QVERIFY(treeNode(w->TreeView1, QStringLiteral("出口销售"))); // every level was loaded on the way
    // The find expands levels across the whole tree, not only the branch holding the match.
    QVERIFY(treeNode(w->TreeView1, QStringLiteral("销售合同"))->isExpanded());
    QCOMPARE(f.env.script.boxes.size(), 0);

    // Part of a name finds too.
    w->Edtsearch->setText(QStringLiteral("出口"));
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("出口销售"));

    // Nothing matching: the tree stays expanded and the selection stays.
    w->Edtsearch->setText(QStringLiteral("无此分类"));
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("出口销售"));
    QVERIFY(treeNode(w->TreeView1, QStringLiteral("工程合同"))->isExpanded());

    // Wildcards are characters: "_" matches nothing here, "%" only the name that holds it.
    w->Edtsearch->setText(QStringLiteral("_"));
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("出口销售"));
    w->Edtsearch->setText(QStringLiteral("%"));
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("九五折%"));

    // Empty: collapsed, and the first row of the table is selected.
    w->Edtsearch->setText(QString());
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("工程合同"));
    QVERIFY(!treeNode(w->TreeView1, QStringLiteral("销售合同"))->isExpanded());
}

// A chain far deeper than real use, as only a file from elsewhere holds: the view recursed
// through it until the stack overflowed.
void TestTrees::deepChainStopsAtTheDepthLimit()
{
    Fixture f;
    // One statement builds a 30000-row chain: row i has pid i-1, so 分类1 sits under the root, and
    // haschild is 1 for every row but the last.
    f.env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<30000) "
                              "insert into htfl (id, htfl_name, pyjm, pid, haschild) "
                              "select i, '分类'||i, 'FL'||i, i-1, i<30000 from n"));
    TreeWindow *w = f.open(NameTree::Htfl);
    w->Edtsearch->setText(QStringLiteral("分类30000"));
    // Only levels up to kMaxTreeDepth get items; the find stops there and shows no message.
    const QString deepest = QStringLiteral("分类%1").arg(kMaxTreeDepth);
    QTreeWidgetItem *last = treeNode(w->TreeView1, deepest);
    QVERIFY(last);
    QVERIFY(!treeNode(w->TreeView1, QStringLiteral("分类%1").arg(kMaxTreeDepth + 1)));
    // The deepest item shows no expand button, though its row still has haschild 1.
    QCOMPARE(last->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    QCOMPARE(f.env.script.boxes.size(), 0);

    // Nor does expanding level by level go further.
    w->Edtsearch->setText(QString());
    // Clearing the search collapses the tree, and expanding the deepest item creates nothing below
    // it.
    last->setExpanded(true);
    QCOMPARE(last->childCount(), 0);
    // Re-expanding the level above keeps exactly one child, the deepest allowed node.
    treeNode(w->TreeView1, QStringLiteral("分类%1").arg(kMaxTreeDepth - 1))->setExpanded(true);
    QCOMPARE(childCaptions(treeNode(w->TreeView1, QStringLiteral("分类%1").arg(kMaxTreeDepth - 1))),
             QStringList{deepest});
}

// Thirty levels indent the deepest far past the window's edge: the view scrolls sideways to it,
// and a click there picks it.
void TestTrees::deepLevelsScrollIntoView()
{
    QFETCH(NameTree, tree);
    const TreeTable &t = TreeDescriptionOf(tree).rows;
    Fixture f;
    // Thirty levels with long names, built with the same chain pattern; the last row alone has
    // haschild 0.
    f.env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<30) "
                              "insert into %1 (id, %2, pyjm, pid, haschild) "
                              "select i, '第'||i||'级的分类名称', 'FL'||i, i-1, i<30 from n")
                   .arg(t.table, t.nameColumn));
    TreeWindow *w = f.open(tree);
    QTreeWidget *view = w->TreeView1;
    w->Edtsearch->setText(QStringLiteral("第30级"));
    QTreeWidgetItem *deepest = treeNode(view, QStringLiteral("第30级的分类名称"));
    QVERIFY(deepest);
    // A positive horizontal range proves the indented names overflow the viewport.
    QVERIFY(view->horizontalScrollBar()->maximum() > 0);
    // The deepest node is the widest: its cell ends where its name does.
    const auto inView = [view, deepest] {
        return view->viewport()->rect().contains(view->visualItemRect(deepest));
    };
    // The quick find brings the node's name into view, and keeps it there once the scroll
    // bars have come and narrowed the view.
    QVERIFY(inView());
    QTest::qWait(50);
    QVERIFY(inView());
    // Back at the root, the scroll bars reach it.
    view->setCurrentItem(view->topLevelItem(0));
    QVERIFY(!inView());
    // Scrolling both bars to their ends has to bring the deepest node fully back into view.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QVERIFY(inView());
    // The click lands at the centre of the node's visual rect, so it tests hit-testing after the
    // sideways scroll.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(deepest).center());
    QCOMPARE(view->currentItem(), deepest);
}

void TestTrees::addBelowTheLastLevelIsRefused()
{
    QFETCH(NameTree, tree);
    const TreeDescription &d = TreeDescriptionOf(tree);
    Fixture f;
    // Builds a chain of exactly kMaxTreeDepth levels, so the last node already sits at the deepest
    // allowed level.
    f.env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                              "insert into %2 (id, %3, pyjm, pid, haschild) "
                              "select i, '层'||i, 'C'||i, i-1, i<%1 from n")
                   .arg(kMaxTreeDepth)
                   .arg(d.rows.table, d.rows.nameColumn));
    TreeWindow *w = f.open(tree);
    const QString deepest = QStringLiteral("层%1").arg(kMaxTreeDepth);
    w->Edtsearch->setText(deepest);
    QCOMPARE(w->selectedNode()->text(0), deepest);
    // Snapshot taken before both refused attempts, so the later comparison proves nothing was
    // written.
    const QStringList rows = f.rows(tree);

    // No node dialog opens; one that did would be closed at once and counted.
    bool opened = false;
    // Polls every 10 ms; a modal window found is closed, so a wrongly opened dialog cannot block
    // the click.
    QTimer guard;
    connect(&guard, &QTimer::timeout, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    guard.start(10);
    // Two attempts, the button and the popup's first action (the add action), each producing one
    // refusal box: hence the count of 2.
    w->BtnAddlb->click();
    w->popupItems.at(0)->trigger();
    guard.stop();
    QVERIFY(!opened);
    QCOMPARE(f.env.script.boxes.size(), 2);
    QCOMPARE(f.lastBox().text, QStringLiteral("%1最多只能有%2级，不能在【%3】下再新建%4！")
                                   .arg(d.rootCaption)
                                   .arg(kMaxTreeDepth)
                                   .arg(deepest, d.childWord));
    QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    // The stored rows are exactly the snapshot, so neither attempt inserted anything.
    QCOMPARE(f.rows(tree), rows);

    // One level up, a sibling of the deepest still goes in at the last level.
    select(w, QStringLiteral("层%1").arg(kMaxTreeDepth - 1));
    onNodeDialog([](TreeNodeDialog *dialog) {
        dialog->Edtname->setText(QStringLiteral("末层"));
        dialog->BtnSave->click();
    });
    w->BtnAddlb->click();
    // The sibling gets id kMaxTreeDepth + 1, one past the chain's largest id, pid kMaxTreeDepth -
    // 1, the initials MC proposed from its name, and a null haschild.
    QCOMPARE(f.rows(tree).last(),
             QStringLiteral("%1|末层|MC|%2|<null>").arg(kMaxTreeDepth + 1).arg(kMaxTreeDepth - 1));
    // Still two boxes: the allowed add shows none of its own.
    QCOMPARE(f.env.script.boxes.size(), 2);
}

void TestTrees::quickFindRefusesQuotes_data()
{
    QTest::addColumn<NameTree>("tree");
    QTest::addColumn<QString>("message");
    QTest::newRow("htfl") << NameTree::Htfl << "合同分类名称栏内不能出现引号，否则无法快速查找！";
    QTest::newRow("xmgl") << NameTree::Xmgl << "项目分类名称栏内不能出现引号，否则无法快速查找！";
    QTest::newRow("dwfl") << NameTree::Dwfl << "往来单位名称栏内不能出现引号，否则无法快速查找！";
}

void TestTrees::quickFindRefusesQuotes()
{
    QFETCH(NameTree, tree);
    QFETCH(QString, message);
    Fixture f;
    // A stored name may hold a quote; only the search text is refused.
    f.row(tree, 1, QStringLiteral("O'Neil"), QStringLiteral("O'NEIL"), 0);
    TreeWindow *w = f.open(tree);
    // The quote in the search text is refused before any lookup, with the tree's own wording.
    w->Edtsearch->setText(QStringLiteral("O'"));
    QCOMPARE(f.lastBox().text, message);
    QCOMPARE(f.lastBox().caption, QStringLiteral("失败"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Warning);
    // After the refusal the root, current since the window opened, stays selected.
    QCOMPARE(w->TreeView1->currentItem(), w->root());
}

void TestTrees::addUnderTheRootAndUnderANode()
{
    QFETCH(NameTree, tree);
    const TreeDescription &d = TreeDescriptionOf(tree);
    Fixture f;
    TreeWindow *w = f.open(tree);

    // An empty table: the first row gets id 1; under the root pid is 0 and no row gets haschild.
    onNodeDialog([&](TreeNodeDialog *dialog) {
        QCOMPARE(dialog->objectName(), d.dialogName);
        QCOMPARE(dialog->windowTitle(), d.addCaption);
        QCOMPARE(dialog->Lblparent->objectName(), d.parentLabelName);
        QCOMPARE(dialog->Edtname->objectName(), d.nameEditName);
        QCOMPARE(dialog->Lblparent->text(), d.rootCaption);
        // The spaces around the name carry into the proposed initials " XSHT ".
        dialog->Edtname->setText(QStringLiteral(" 销售合同 "));
        QCOMPARE(dialog->Edtpyjm->text(), QStringLiteral(" XSHT "));
        // Saving trims both fields: the row holds 销售合同 and XSHT, and the fields are cleared for
        // the next entry.
        dialog->BtnSave->click();
        // The dialog stays for the next sibling.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->Edtname->text(), QString());
        QCOMPARE(dialog->Edtpyjm->text(), QString());
        dialog->Edtname->setText(QStringLiteral("工程合同"));
        // Typed initials are stored as given, lower case included, instead of proposed ones.
        dialog->Edtpyjm->setText(QStringLiteral("gc"));
        dialog->BtnSave->click();
    });
    w->BtnAddlb->click();
    // addMode points at a flag shared with the dialog; after an add it stays true, and after a
    // rename it is false.
    QVERIFY(*d.addMode);
    QCOMPARE(f.rows(tree), (QStringList{"1|销售合同|XSHT|0|<null>", "2|工程合同|gc|0|<null>"}));
    QCOMPARE(childCaptions(w->root()), (QStringList{"销售合同", "工程合同"}));

    // Under a node: the largest id plus one even when lower ids are free; the parent gets haschild.
    DM->FDCon1->exec(QStringLiteral("update %1 set id=9 where id=2").arg(d.rows.table));
    select(w, QStringLiteral("工程合同"));
    onNodeDialog([&](TreeNodeDialog *dialog) {
        QCOMPARE(dialog->Lblparent->text(), QStringLiteral("工程合同"));
        dialog->Edtname->setText(QStringLiteral("土建工程"));
        dialog->BtnSave->click();
    });
    w->BtnAddlb->click();
    // The parent row's haschild becomes 1, while the new child's stays null as with every row the
    // dialog adds.
    QCOMPARE(f.rows(tree),
             (QStringList{"1|销售合同|XSHT|0|<null>", "9|工程合同|gc|0|1", "10|土建工程|TJGC|9|<null>"}));
    QCOMPARE(childCaptions(treeNode(w->TreeView1, QStringLiteral("工程合同"))), QStringList{"土建工程"});
    // No box appeared in any of the three adds.
    QCOMPARE(f.env.script.boxes.size(), 0);
}

void TestTrees::addRefusesBadNames_data()
{
    QTest::addColumn<NameTree>("tree");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    // Spaces alone trim to an empty name, giving the fill-in prompt rather than a duplicate check.
    QTest::newRow("blank") << NameTree::Htfl << "   "
                           << "请填写合同分类名称！"
                           << "提示";
    QTest::newRow("quote") << NameTree::Xmgl << "a'b"
                           << "项目分类名称中不能出现引号！"
                           << "提示";
    QTest::newRow("NUL") << NameTree::Htfl << QStringLiteral("甲") + QChar(0) + QStringLiteral("乙")
                         << "合同分类名称中含有不可见的空字符（NUL），请删除后重新输入！"
                         << "提示";
    // Of two faults the quote is named, as the window always has.
    QTest::newRow("quote and NUL") << NameTree::Dwfl << QStringLiteral("a'") + QChar(0)
                                   << "往来单位分类名称中不能出现引号！"
                                   << "提示";
    // Unique in the whole table, not only among siblings, on the trimmed name.
    QTest::newRow("duplicate elsewhere") << NameTree::Dwfl << " 子 "
                                         << "所填写的往来单位分类名称已经存在！请检查。"
                                         << "重复";
    // 子 is a child of 父 while the add goes under the root, so uniqueness spans the whole table.
    QTest::newRow("duplicate htfl") << NameTree::Htfl << "子"
                                    << "所填写的合同分类名称已经存在！请检查。"
                                    << "重复";
}

void TestTrees::addRefusesBadNames()
{
    QFETCH(NameTree, tree);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    Fixture f;
    // Each case adds under the root while 子 already exists one level down.
    f.row(tree, 1, QStringLiteral("父"), QStringLiteral("F"), 0, true);
    f.row(tree, 2, QStringLiteral("子"), QStringLiteral("Z"), 1);
    const QStringList before = f.rows(tree);
    TreeWindow *w = f.open(tree);
    // A refused save keeps the dialog open with the typed text and puts focus back on the name
    // field.
    onNodeDialog([&](TreeNodeDialog *dialog) {
        dialog->Edtname->setText(name);
        dialog->BtnSave->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->Edtname->text(), name);
        QCOMPARE(dialog->focusWidget(), dialog->Edtname);
    });
    w->BtnAddlb->click();
    QCOMPARE(f.lastBox().text, message);
    QCOMPARE(f.lastBox().caption, caption);
    // Duplicates come with the Error icon, all other refusals with Information.
    QCOMPARE(f.lastBox().icon, caption == QStringLiteral("重复") ? ui::Icon::Error : ui::Icon::Information);
    QCOMPARE(f.rows(tree), before);
    QCOMPARE(childCaptions(w->root()), QStringList{"父"});
    // A refusal leaves no transaction open on the connection.
    QVERIFY(!DM->FDCon1->inTransaction());
}

void TestTrees::renameToAnExistingNameIsRefused()
{
    QFETCH(NameTree, tree);
    const TreeDescription &d = TreeDescriptionOf(tree);
    Fixture f;
    f.row(tree, 1, QStringLiteral("甲"), QStringLiteral("J"), 0, true);
    f.row(tree, 2, QStringLiteral("甲一"), QStringLiteral("JY"), 1);
    f.row(tree, 3, QStringLiteral("乙"), QStringLiteral("YI"), 0);
    TreeWindow *w = f.open(tree);
    // 甲一 has no item until 甲 is expanded, so select() could not find it before.
    treeNode(w->TreeView1, QStringLiteral("甲"))->setExpanded(true);
    select(w, QStringLiteral("甲一"));

    onNodeDialog([&](TreeNodeDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), d.renameCaption);
        QCOMPARE(dialog->Lblparent->text(), QStringLiteral("甲"));
        QCOMPARE(dialog->Edtname->text(), QStringLiteral("甲一"));
        QCOMPARE(dialog->Edtpyjm->text(), QStringLiteral("JY")); // stored, not proposed
        // The trimmed name 乙 equals a row elsewhere in the table, so the rename is refused.
        dialog->Edtname->setText(QStringLiteral(" 乙 "));
        dialog->BtnSave->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(f.lastBox().text, QStringLiteral("所填写的%1名称已经存在！请检查。").arg(d.rootCaption));
        QCOMPARE(f.lastBox().caption, QStringLiteral("重复"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Error);
    });
    w->BtnEdtlb->click();
    // Opening the dialog through the rename button sets the shared add flag to false.
    QVERIFY(!*d.addMode);
    // EditNodeName still holds the name the node had when the dialog opened.
    QCOMPARE(EditNodeName, QStringLiteral("甲一"));
    QCOMPARE(f.rows(tree), (QStringList{"1|甲|J|0|1", "2|甲一|JY|1|0", "3|乙|YI|0|0"}));
    QVERIFY(treeNode(w->TreeView1, QStringLiteral("甲一")));

    // The unchanged name is no duplicate of itself; the initials are stored all the same.
    onNodeDialog([&](TreeNodeDialog *dialog) {
        dialog->Edtpyjm->setText(QStringLiteral("JYX"));
        dialog->BtnSave->click();
        QVERIFY(!dialog->isVisible());
    });
    w->BtnEdtlb->click();
    // Keeping the name keeps the typed initials JYX.
    QCOMPARE(f.rows(tree).at(1), QStringLiteral("2|甲一|JYX|1|0"));

    onNodeDialog([&](TreeNodeDialog *dialog) {
        dialog->Edtname->setText(QStringLiteral("丙"));
        dialog->BtnSave->click();
    });
    w->BtnEdtlb->click();
    // Changing the name replaces JYX with B, the initials proposed for 丙; the item's caption
    // follows.
    QCOMPARE(f.rows(tree), (QStringList{"1|甲|J|0|1", "2|丙|B|1|0", "3|乙|YI|0|0"}));
    QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("丙"));
    // Only the duplicate refusal showed a box across all three renames.
    QCOMPARE(f.env.script.boxes.size(), 1);
}

void TestTrees::rootCannotBeRenamedDeletedOrChosen()
{
    QFETCH(NameTree, tree);
    const TreeDescription &d = TreeDescriptionOf(tree);
    Fixture f;
    f.row(tree, 1, QStringLiteral("甲"), QStringLiteral("J"), 0);
    QLineEdit target;
    // Pick flags are shared state reached through pointers; all are cleared, then the first is set
    // to open the window as a picker for target.
    for (bool *flag : d.pickFlags)
        *flag = false;
    *d.pickFlags.first() = true;
    TreeWindow::setPickTarget(d.pickFlags.first(), &target);
    TreeWindow *w = f.open(tree);
    // The root is current on open, so the rename button meets the root check at once.
    w->BtnEdtlb->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("【%1】为系统默认，不能被修改！").arg(d.rootCaption));
    QCOMPARE(f.lastBox().caption, QStringLiteral("错误"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Error);
    // The popup's third action is the delete, refused for the root with its own message.
    w->popupItems.at(2)->trigger();
    QCOMPARE(f.lastBox().text, QStringLiteral("【%1】为系统默认，不能被删除！").arg(d.rootCaption));
    QCOMPARE(f.env.script.boxes.size(), 2);
    // The hint label is visible while the window is picking.
    QCOMPARE(w->Lblhint->isVisible(), true);
    // Choosing the root: refused with the window left open, except for partner categories.
    w->TreeView1DblClick();
    if (d.rootChoosable) {
        QCOMPARE(target.text(), d.rootCaption);
        QVERIFY(!w->isVisible());
    } else {
        QCOMPARE(f.lastBox().text, QStringLiteral("【%1】为系统默认，不能被选择！").arg(d.rootCaption));
        QCOMPARE(target.text(), QString());
        QVERIFY(w->isVisible());
    }
    // Cleared again because the flags outlive this test and would turn later windows into pickers.
    for (bool *flag : d.pickFlags)
        *flag = false;
}

void TestTrees::haschildFollowsTheLastChild()
{
    Fixture f;
    const NameTree tree = NameTree::Xmgl;
    f.row(tree, 1, QStringLiteral("一期"), QStringLiteral("YQ"), 0, true);
    f.row(tree, 2, QStringLiteral("一号楼"), QStringLiteral("YHL"), 1);
    f.row(tree, 3, QStringLiteral("二号楼"), QStringLiteral("EHL"), 1);
    f.row(tree, 4, QStringLiteral("二期"), QStringLiteral("EQ"), 0);
    TreeWindow *w = f.open(tree);
    treeNode(w->TreeView1, QStringLiteral("一期"))->setExpanded(true);

    select(w, QStringLiteral("一号楼"));
    // A single No is queued, so only the first delete is declined; the later ones confirm.
    f.env.script.answers << ui::Answer::No;
    w->BtnDeletelb->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("确实要删除项目分类【一号楼】吗？"));
    QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Question);
    QCOMPARE(f.lastBox().buttons, ui::Buttons::YesNo);
    // All four rows remain after the declined confirmation.
    QCOMPARE(f.rows(tree).size(), 4);

    // One of two: the parent keeps haschild.
    w->BtnDeletelb->click();
    QCOMPARE(f.rows(tree), (QStringList{"1|一期|YQ|0|1", "3|二号楼|EHL|1|0", "4|二期|EQ|0|0"}));
    QCOMPARE(childCaptions(treeNode(w->TreeView1, QStringLiteral("一期"))), QStringList{"二号楼"});

    // The last one: haschild goes to 0, and the parent may be deleted in turn.
    select(w, QStringLiteral("二号楼"));
    w->BtnDeletelb->click();
    QCOMPARE(f.rows(tree), (QStringList{"1|一期|YQ|0|0", "4|二期|EQ|0|0"}));
    // 一期's item has no children left and its row has haschild 0, so it can now be deleted itself.
    QCOMPARE(treeNode(w->TreeView1, QStringLiteral("一期"))->childCount(), 0);
    select(w, QStringLiteral("一期"));
    w->BtnDeletelb->click();
    QCOMPARE(f.rows(tree), QStringList{"4|二期|EQ|0|0"});
    QCOMPARE(childCaptions(w->root()), QStringList{"二期"});

    // Reopened, the tree shows no expand button on a parent without children.
    f.row(tree, 5, QStringLiteral("三期"), QStringLiteral("SQ"), 0, true);
    f.row(tree, 6, QStringLiteral("三号楼"), QStringLiteral("SHL"), 5);
    // open() destroys the old window and builds a new one from the table.
    w = f.open(tree);
    treeNode(w->TreeView1, QStringLiteral("三期"))->setExpanded(true);
    select(w, QStringLiteral("三号楼"));
    w->BtnDeletelb->click();
    // Reopened after deleting 三号楼, 三期 reads haschild 0 from its row.
    w = f.open(tree);
    QCOMPARE(treeNode(w->TreeView1, QStringLiteral("三期"))->childIndicatorPolicy(),
             QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TestTrees::nodeWithChildRowsIsNotDeleted_data()
{
    QTest::addColumn<NameTree>("tree");
    QTest::addColumn<bool>("hasChildFlag");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("message");
    // An expand button counts, loaded or not.
    QTest::newRow("announced") << NameTree::Htfl << true << false
                               << "所删除的合同分类下还有子类别，不能被删除！";
    QTest::newRow("loaded") << NameTree::Xmgl << true << true << "所删除的项目分类下还有子类别，不能被删除！";
    // A stale haschild of 0 would let the parent go and leave its children unreachable.
    QTest::newRow("flag not set") << NameTree::Dwfl << false << false
                                  << "所删除的往来单位分类下还有子分类，不能被删除！";
}

void TestTrees::nodeWithChildRowsIsNotDeleted()
{
    QFETCH(NameTree, tree);
    QFETCH(bool, hasChildFlag);
    QFETCH(bool, expanded);
    QFETCH(QString, message);
    Fixture f;
    f.row(tree, 1, QStringLiteral("父"), QStringLiteral("F"), 0, hasChildFlag);
    f.row(tree, 2, QStringLiteral("子"), QStringLiteral("Z"), 1);
    const QStringList before = f.rows(tree);
    TreeWindow *w = f.open(tree);
    // Expanding first loads 子, so the loaded case also has an item under 父.
    if (expanded)
        treeNode(w->TreeView1, QStringLiteral("父"))->setExpanded(true);
    select(w, QStringLiteral("父"));
    w->BtnDeletelb->click();
    // Exactly one box, the error: the refusal comes before any confirmation question.
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.lastBox().text, message);
    QCOMPARE(f.lastBox().caption, QStringLiteral("错误"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Error);
    QCOMPARE(f.rows(tree), before);
    QVERIFY(treeNode(w->TreeView1, QStringLiteral("父")));
}

void TestTrees::emptyTableHasNothingToRenameOrDelete()
{
    Fixture f;
    TreeWindow *w = f.open(NameTree::Dwfl);
    // With no rows and no root row there is nothing to rename, and the box says so.
    w->BtnEdtlb->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("没有要修改的往来单位分类数据！"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    w->BtnDeletelb->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("没有要删除的往来单位分类数据！"));
    // A table holding only the root row goes on to the root checks.
    f.row(NameTree::Dwfl, 0, QStringLiteral("往来单位分类"), {}, -1);
    w->BtnEdtlb->click();
    QCOMPARE(f.lastBox().text, QStringLiteral("【往来单位分类】为系统默认，不能被修改！"));
    // Even with the root row stored, the root has no child items.
    QCOMPARE(w->root()->childCount(), 0);
}

void TestTrees::partnerCategoriesNeedTheirRightToMaintain()
{
    Fixture f;
    // Clears the partner-category right for every operator, including the one signed in.
    f.env.exec(QStringLiteral("update operator set base_wldwfl=0"));
    TreeWindow *w = f.open(NameTree::Dwfl);
    // This window has no select button at all, while the contract-category window opened from the
    // menu has one, disabled.
    QVERIFY(!w->BtnSelect);
    for (QWidget *b : {w->BtnAddlb, w->BtnEdtlb, w->BtnDeletelb})
        QVERIFY(!b->isEnabled());
    for (QAction *a : w->popupItems)
        QVERIFY(!a->isEnabled());
    QCOMPARE(w->popupItems.at(0)->objectName(), QStringLiteral("pop_addlb"));
    // Searching stays enabled, so the tree can still be browsed without the right.
    QVERIFY(w->Edtsearch->isEnabled());
    QVERIFY(!w->Lblhint->isVisible());
}

void TestTrees::menuOpensForMaintenance()
{
    TestEnv env;
    env.openDataModule();
    env.exec(QStringLiteral("insert into htfl (id,htfl_name,pyjm,pid) values (1,'工程合同','GCHT',0)"));
    TfrmMain *main = openMainWindow();
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    // Both flags are set beforehand to prove that the menu command clears them and opens the
    // window for maintenance.
    HtflPickForHtgl = HtflPickForBgh = true;
    bool seen = false;
    whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { w->close(); });
        auto *window = qobject_cast<Tfrmhtfl *>(w);
        QVERIFY(window);
        seen = true;
        QVERIFY(!window->BtnSelect->isEnabled());
        QVERIFY(!window->Lblhint->isVisible());
        QCOMPARE(childCaptions(window->root()), QStringList{"工程合同"});
    });
    // RunCommand returns only after the modal handler has closed the window.
    main->RunCommand(QStringLiteral("Menu_base_htfl"));
    QVERIFY(seen);
    // The command left both pick flags false, so no later form would treat the window as a picker.
    QVERIFY(!HtflPickForHtgl && !HtflPickForBgh);
}

void TestTrees::contractFormPickers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("how");
    QTest::newRow("category") << "Edthtfl"
                              << "frmhtfl"
                              << "土建工程"
                              << "click";
    QTest::newRow("project") << "Edtssxm"
                             << "frmxmgl"
                             << "二号楼"
                             << "click";
    QTest::newRow("category, Tab and Enter") << "Edthtfl"
                                             << "frmhtfl"
                                             << "土建工程"
                                             << "Tab";
    QTest::newRow("project, F4") << "Edtssxm"
                                 << "frmxmgl"
                                 << "二号楼"
                                 << "F4";
    QTest::newRow("category, Alt+Down") << "Edthtfl"
                                        << "frmhtfl"
                                        << "土建工程"
                                        << "Alt+Down";
    QTest::newRow("project, Tab and Enter") << "Edtssxm"
                                            << "frmxmgl"
                                            << "二号楼"
                                            << "Tab";
}

void TestTrees::contractFormPickers()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(QString, chosen);
    QFETCH(QString, how);
    TestEnv env;
    env.openDataModule();
    env.exec(
        QStringLiteral("insert into htfl (id,htfl_name,pyjm,pid,haschild) values (1,'工程合同','GCHT',0,1),"
                       "(2,'土建工程','TJGC',1,0)"));
    env.exec(QStringLiteral("insert into xmgl (id,xm_name,pyjm,pid,haschild) values (1,'一期','YQ',0,1),"
                            "(2,'二号楼','EHL',1,0)"));
    TfrmMain *main = openMainWindow();
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    QString target;
    // The outer handler takes the add form; the inner one is registered before openPicker so it
    // catches the tree window the picker opens.
    whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { w->close(); });
        auto *form = qobject_cast<Tfrmhtgl_add *>(w);
        QVERIFY(form);
        auto *edit = form->findChild<ButtonEdit *>(button);
        whenModal([&](QWidget *tree) {
            const auto close = qScopeGuard([tree] { tree->close(); });
            auto *tw = qobject_cast<TreeWindow *>(tree);
            QVERIFY(tw);
            QCOMPARE(tw->objectName(), window);
            QVERIFY(tw->Lblhint->isVisible());
            // Searching by the chosen name's lower-case initials, which the find matches against
            // the stored pyjm values.
            tw->Edtsearch->setText(PinyinInitials(chosen).toLower());
            QCOMPARE(tw->TreeView1->currentItem()->text(0), chosen);
            tw->BtnSelect->click();
        });
        openPicker(edit, how);
        // Read before the guard closes the form, after the picker has written the chosen name.
        target = edit->text();
    });
    main->RunCommand(QStringLiteral("Menu_htgl_add"));
    QCOMPARE(target, chosen);
}

void TestTrees::changeFormPickers_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("after");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("how");
    QTest::newRow("category before") << "合同分类" << false << "frmhtfl"
                                     << "土建工程"
                                     << "click";
    QTest::newRow("category after") << "合同分类" << true << "frmhtfl"
                                    << "土建工程"
                                    << "click";
    QTest::newRow("project before") << "所属项目" << false << "frmxmgl"
                                    << "二号楼"
                                    << "click";
    QTest::newRow("project after") << "所属项目" << true << "frmxmgl"
                                   << "二号楼"
                                   << "click";
    QTest::newRow("category before, Tab and Enter") << "合同分类" << false << "frmhtfl"
                                                    << "土建工程"
                                                    << "Tab";
    QTest::newRow("category after, F4") << "合同分类" << true << "frmhtfl"
                                        << "土建工程"
                                        << "F4";
    QTest::newRow("project before, Alt+Down") << "所属项目" << false << "frmxmgl"
                                              << "二号楼"
                                              << "Alt+Down";
    QTest::newRow("project after, Tab and Enter") << "所属项目" << true << "frmxmgl"
                                                  << "二号楼"
                                                  << "Tab";
}

void TestTrees::changeFormPickers()
{
    QFETCH(QString, item);
    QFETCH(bool, after);
    QFETCH(QString, window);
    QFETCH(QString, chosen);
    QFETCH(QString, how);
    TestEnv env;
    env.openDataModule();
    // The contract's current category and project are 工程合同 and 一期; the edit that is not picked
    // keeps that value.
    env.exec(QStringLiteral(
        "insert into pactinfo (htbh,htmc,htfl,ssxm) values ('HT-1','一号合同','工程合同','一期')"));
    env.exec(
        QStringLiteral("insert into htfl (id,htfl_name,pyjm,pid,haschild) values (1,'工程合同','GCHT',0,1),"
                       "(2,'土建工程','TJGC',1,0)"));
    env.exec(QStringLiteral("insert into xmgl (id,xm_name,pyjm,pid,haschild) values (1,'一期','YQ',0,1),"
                            "(2,'二号楼','EHL',1,0)"));
    TfrmMain *main = openMainWindow();
    const auto closer = qScopeGuard([] { closeMainWindow(); });
    main->PageControl1->setCurrentIndex(2);
    QString before, afterValue;
    bool reached = false;
    whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { w->close(); });
        auto *form = qobject_cast<Tfrmhtbg_add *>(w);
        QVERIFY(form);
        // Choosing the changed item and calling its change handler prepares both edits for that
        // item before a picker opens.
        form->Cmbbgxm->setCurrentIndex(form->Cmbbgxm->findText(item));
        form->CmbbgxmChange();
        // after picks the edit for the new value (bgh), otherwise the one for the old value (bgq).
        ButtonEdit *edit = after ? form->Pel_BtnEdit_bgh : form->Pel_BtnEdit_bgq;
        whenModal([&](QWidget *tree) {
            const auto close = qScopeGuard([tree] { tree->close(); });
            auto *tw = qobject_cast<TreeWindow *>(tree);
            QVERIFY(tw);
            QCOMPARE(tw->objectName(), window);
            QVERIFY(tw->BtnSelect->isEnabled());
            // The root's first child is 工程合同 or 一期; expanding it loads the one child chosen next.
            QTreeWidgetItem *top = tw->root()->child(0);
            top->setExpanded(true);
            tw->TreeView1->setCurrentItem(top->child(0));
            // A double-click chooses as the button does.
            tw->TreeView1DblClick();
            reached = true;
        });
        openPicker(edit, how);
        before = form->Pel_BtnEdit_bgq->text();
        afterValue = form->Pel_BtnEdit_bgh->text();
    });
    // Clicking the change button opens the form modally, so the handlers run inside this click.
    main->findChild<QPushButton *>(QStringLiteral("TBtnhtbg_Add"))->click();
    QVERIFY(reached);
    // The value the contract holds now, which prefills the edit that was not picked.
    const QString current =
        item == QStringLiteral("合同分类") ? QStringLiteral("工程合同") : QStringLiteral("一期");
    // For category with after false: before reads 土建工程 (picked) and afterValue keeps 工程合同; with
    // after true the two swap.
    QCOMPARE(before, after ? current : chosen);
    QCOMPARE(afterValue, after ? chosen : current);
}

QTEST_MAIN(TestTrees)
#include "tst_trees.moc"
