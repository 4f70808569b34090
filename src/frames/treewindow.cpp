/*
 * Drives a tree window and its node dialog over one table of named rows with id, pid, haschild and
 * pyjm columns. TreeWindow builds its widgets from a TreeDescription, rebuilds the tree under a
 * fixed root on each show and loads deeper levels as nodes expand, using the treerows functions.
 * Add and rename open a TreeNodeDialog, which reads the shared add-mode flag, the window's
 * selected node and the old name that a rename keeps in EditNodeName; delete runs in the window
 * itself. Each write runs in a transaction on DM->FDCon1, then updates the visible nodes and
 * raises a TreeNotice for the table. Lookups share DM->FDQuery9 and DM->Fdqy_temp, so each result
 * is read before the next lookup reuses its query.
 */
#include "frames/treewindow.h"

#include "core/columns.h"
#include "core/getpy.h"
#include "core/lzdata.h"
#include "core/rights.h"
#include "frames/columnlimit.h"
#include "frames/treenotice.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"
#include "platform/widgets/keys.h"
#include "platform/widgets/widetree.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

// Shared by every tree window and keyed by pick flag; QPointer turns a destroyed edit into null,
// which BtnSelectClick skips.
QHash<bool *, QPointer<QLineEdit>> TreeWindow::s_pickTargets;

namespace
{

QPushButton *button(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The Selected mode gets the open-folder pixmap, so the current node's icon switches to an open
// folder.
QIcon twoStateIcon(QStyle *style, QStyle::StandardPixmap normal)
{
    QIcon icon = style->standardIcon(normal);
    icon.addPixmap(style->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    return icon;
}

// The id of the row with this name; 0 when there is none.
qint64 idOfName(const TreeTable &tree, const QString &name)
{
    // Reuses the shared FDQuery9, so any earlier result held there is gone once this returns.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select id from %1 where %2=:name").arg(tree.table, tree.nameColumn));
    q->bindValue(QStringLiteral("name"), name);
    q->open();
    return q->field(QStringLiteral("id")).asInteger();
}

// Levels from the top of the tree down to the row, as a restore counts them; a pid of 0 or
// below, or one that names no row, ends the chain. Stops counting past kMaxTreeDepth.
int rowDepth(const TreeTable &tree, qint64 id)
{
    // The recursive query starts at (id, 1) and adds one level per parent it finds. For row 7 with
    // pid 3, and row 3 with pid 0, it yields (7,1) and (3,2), so the depth is 2. An id that names
    // no row still yields depth 1. The level test stops the climb once level passes the limit, so
    // the result never exceeds kMaxTreeDepth + 1.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("with recursive up(id, level) as (select :id, 1 union all "
                             "select parent.id, up.level + 1 from up join %1 child on child.id = up.id "
                             "join %1 parent on parent.id = child.pid "
                             "where child.pid > 0 and up.level <= :limit) "
                             "select max(level) as depth from up")
                  .arg(tree.table));
    q->bindValue(QStringLiteral("id"), id);
    q->bindValue(QStringLiteral("limit"), kMaxTreeDepth);
    q->open();
    return int(q->field(QStringLiteral("depth")).asInteger());
}

} // namespace

TreeWindow::TreeWindow(const TreeDescription &description, QWidget *parent)
    : FormDialog(parent), m_d(description)
{
    setObjectName(m_d.windowName);
    setWindowTitle(m_d.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    m_nodeIcon = twoStateIcon(style(), QStyle::SP_DirIcon);
    m_rootIcon = twoStateIcon(style(), QStyle::SP_DriveHDIcon);

    GroupBox1 = new QGroupBox(m_d.groupCaption);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Lblhint = new QLabel(m_d.hint);
    Lblhint->setObjectName(QStringLiteral("Lblhint"));
    Lblhint->setStyleSheet(QStringLiteral("color: red"));
    TreeView1 = new WideTree;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setToolTip(QStringLiteral("单击鼠标右键，可弹出快捷菜单！"));
    TreeView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    Edtsearch = new QLineEdit;
    Edtsearch->setObjectName(QStringLiteral("Edtsearch"));
    Edtsearch->setToolTip(m_d.findHint);
    MarkNotStored(Edtsearch);

    BtnAddlb = button(QStringLiteral("新建(&A)"), "BtnAddlb");
    BtnEdtlb = button(QStringLiteral("修改(&E)"), "BtnEdtlb");
    BtnDeletelb = button(QStringLiteral("删除(&D)"), "BtnDeletelb");
    BtnSelect = m_d.chooseButton ? button(QStringLiteral("选择(&S)"), "BtnSelect") : nullptr;
    BtnExit = button(QStringLiteral("退出(&X)"), "BtnExit");

    // Member pointers in add, rename, delete order, indexed in step with popupTexts and
    // popupNames, so both lists need at least three entries or at() fails.
    const QList<void (TreeWindow::*)()> popupHandlers = {
        &TreeWindow::BtnAddlbClick, &TreeWindow::BtnEdtlbClick, &TreeWindow::BtnDeletelbClick};
    for (int i = 0; i < popupHandlers.size(); ++i) {
        auto *action = new QAction(m_d.popupTexts.at(i), this);
        action->setObjectName(m_d.popupNames.at(i));
        connect(action, &QAction::triggered, this, ui::guardedCall(this, popupHandlers.at(i)));
        TreeView1->addAction(action);
        popupItems << action;
    }

    auto *find = new QHBoxLayout;
    find->addWidget(new QLabel(m_d.findLabel));
    find->addWidget(Edtsearch);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(Lblhint);
    group->addWidget(TreeView1);
    group->addLayout(find);
    auto *buttons = new QVBoxLayout;
    buttons->addSpacing(16);
    // BtnSelect is null when the description has no choose button, so it is skipped here.
    for (QPushButton *b : {BtnAddlb, BtnEdtlb, BtnDeletelb, BtnSelect})
        if (b)
            buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnExit);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(buttons);
    setFixedSize(440, 480);

    // A lambda is needed because the handler takes the expanded node, which guardedCall's form
    // does not pass.
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { ui::guarded([&] { TreeView1Expanding(node); }); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            ui::guardedCall(this, &TreeWindow::TreeView1DblClick));
    connect(Edtsearch, &QLineEdit::textChanged, this, ui::guardedCall(this, &TreeWindow::EdtsearchChange));
    connect(BtnAddlb, &QPushButton::clicked, this, ui::guardedCall(this, &TreeWindow::BtnAddlbClick));
    connect(BtnEdtlb, &QPushButton::clicked, this, ui::guardedCall(this, &TreeWindow::BtnEdtlbClick));
    connect(BtnDeletelb, &QPushButton::clicked, this, ui::guardedCall(this, &TreeWindow::BtnDeletelbClick));
    if (BtnSelect)
        connect(BtnSelect, &QPushButton::clicked, this, ui::guardedCall(this, &TreeWindow::BtnSelectClick));
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::close);
}

// A later call with the same flag replaces the earlier target for every window.
void TreeWindow::setPickTarget(bool *flag, QLineEdit *target)
{
    s_pickTargets.insert(flag, target);
}

QTreeWidgetItem *TreeWindow::selectedNode() const
{
    return TreeView1->currentItem();
}

bool TreeWindow::isRoot(const QTreeWidgetItem *node) const
{
    // The fixed root carries no row id; it is known by its caption.
    return node->text(0) == m_d.rootCaption;
}

bool TreeWindow::picking() const
{
    // False when the description lists no pick flags.
    return std::any_of(m_d.pickFlags.begin(), m_d.pickFlags.end(), [](bool *flag) { return *flag; });
}

void TreeWindow::formShow()
{
    // Shows the hint only while some form waits for a choice, and rebuilds the tree on every show.
    Lblhint->setVisible(picking());
    LoadTree();
    if (BtnSelect)
        BtnSelect->setEnabled(picking());
    // With no right named, the maintenance buttons and popup items keep whatever state they
    // already have.
    if (!m_d.right.isEmpty()) {
        const bool maintain = HasRight(m_d.right);
        for (QPushButton *b : {BtnAddlb, BtnEdtlb, BtnDeletelb})
            b->setEnabled(maintain);
        for (QAction *a : popupItems)
            a->setEnabled(maintain);
    }
}

void TreeWindow::formClose()
{
    DM->FDQuery9->close();
    DM->Fdqy_temp->close();
}

bool TreeWindow::formKeyDown(QWidget *control, QKeyEvent *event)
{
    // Returning true consumes Enter. TreeView1DblClick checks again whether choosing is allowed.
    if (control == TreeView1 && isEnterKey(*event) && picking()) {
        ui::guarded([this] { TreeView1DblClick(); });
        return true;
    }
    return FormDialog::formKeyDown(control, event);
}

bool TreeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Selects the whole text on click so that typing replaces the last search. The event still
    // reaches the base filter.
    if (watched == Edtsearch && event->type() == QEvent::MouseButtonRelease)
        Edtsearch->selectAll();
    return FormDialog::eventFilter(watched, event);
}

void TreeWindow::LoadTree()
{
    ui::HourGlass hourGlass;
    {
        // The block ends the freeze before the hourglass goes, so the tree repaints while the busy
        // cursor is still shown. Because signals are blocked, expanding the root calls no expand
        // handler. clear() deletes every node, which is why m_root is created anew.
        FrozenTree frozen(TreeView1);
        TreeView1->clear();
        m_root = new QTreeWidgetItem(TreeView1, {m_d.rootCaption});
        m_root->setIcon(0, m_rootIcon);
        LoadTreeTopLevel(m_d.rows, m_root, m_nodeIcon);
        TreeView1->setCurrentItem(m_root);
        m_root->setExpanded(true);
    }
}

void TreeWindow::TreeView1Expanding(QTreeWidgetItem *node)
{
    // The root's children are the top level, which LoadTree loads.
    if (!node || isRoot(node))
        return;
    // LoadTreeChildrenOnce loads a node's children only on its first expansion; later expansions
    // reuse the nodes it made.
    ui::HourGlass hourGlass;
    FrozenTree frozen(TreeView1);
    LoadTreeChildrenOnce(m_d.rows, node, m_nodeIcon);
}

int TreeWindow::rowCount(const QString &alias)
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    // The alias doubles as the result column's name, which is why field() reads it back by alias.
    q->addSql(QStringLiteral("select count(*) as %1 from %2").arg(alias, m_d.rows.table));
    q->open();
    return int(q->field(alias).asInteger());
}

void TreeWindow::BtnAddlbClick()
{
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    // A row below the last level would not show, and a backup holding it would not restore.
    if (const auto id = TreeNodeId(node); id && rowDepth(m_d.rows, *id) >= kMaxTreeDepth) {
        ui::messageBox(QStringLiteral("%1最多只能有%2级，不能在【%3】下再新建%4！")
                           .arg(m_d.rootCaption)
                           .arg(kMaxTreeDepth)
                           .arg(node->text(0), m_d.childWord),
                       QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    *m_d.addMode = true;
    TreeNodeDialog dialog(this);
    // add() finds the parent row by this caption. Under the root, when no row carries the root
    // caption, idOfName gives 0 and the new row becomes top-level.
    dialog.Lblparent->setText(node->text(0));
    dialog.exec();
}

void TreeWindow::BtnEdtlbClick()
{
    if (rowCount(m_d.sumAlias) == 0) {
        ui::messageBox(QStringLiteral("没有要修改的%1数据！").arg(m_d.rootCaption), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    if (isRoot(node)) {
        ui::messageBox(QStringLiteral("【%1】为系统默认，不能被修改！").arg(m_d.rootCaption),
                       QStringLiteral("错误"), ui::Icon::Error);
        return;
    }
    *m_d.addMode = false;
    TreeNodeDialog dialog(this);
    dialog.Lblparent->setText(node->parent() ? node->parent()->text(0) : QString());
    dialog.Edtname->setText(node->text(0));
    // Kept so that BtnSaveClick and rename can find the row by its old name after the edit
    // changes.
    EditNodeName = node->text(0);
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select pyjm from %1 where %2=:name").arg(m_d.rows.table, m_d.rows.nameColumn));
    q->bindValue(QStringLiteral("name"), EditNodeName);
    q->open();
    // Set after Edtname, whose textChanged handler has just overwritten Edtpyjm with computed
    // initials, so the stored initials win.
    dialog.Edtpyjm->setText(q->field(QStringLiteral("pyjm")).asString());
    dialog.exec();
}

void TreeWindow::BtnDeletelbClick()
{
    if (rowCount(m_d.sumAlias) == 0) {
        ui::messageBox(QStringLiteral("没有要删除的%1数据！").arg(m_d.rootCaption), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    const QString name = node->text(0);
    if (isRoot(node)) {
        ui::messageBox(QStringLiteral("【%1】为系统默认，不能被删除！").arg(m_d.rootCaption),
                       QStringLiteral("错误"), ui::Icon::Error);
        return;
    }
    // The table, not only the tree, decides: a child row whose parent is gone could never be
    // reached again, since every level is loaded through its parent.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral(
                  "select count(*) as child_count from %1 where pid in (select id from %1 where %2=:name)")
                  .arg(m_d.rows.table, m_d.rows.nameColumn));
    q->bindValue(QStringLiteral("name"), name);
    q->open();
    // Three tests: children already loaded, the expand button a haschild row shows before loading,
    // or child rows in the table.
    if (node->childCount() > 0 || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ||
        q->field(QStringLiteral("child_count")).asInteger() > 0) {
        ui::messageBox(QStringLiteral("所删除的%1下还有%2，不能被删除！").arg(m_d.rootCaption, m_d.childWord),
                       QStringLiteral("错误"), ui::Icon::Error);
        return;
    }
    if (ui::messageBox(QStringLiteral("确实要删除%1【%2】吗？").arg(m_d.rootCaption, name),
                       QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    ui::HourGlass hourGlass;
    Transaction transaction(*DM->FDCon1);
    const QString parentName = node->parent() ? node->parent()->text(0) : QString();
    // Runs after child_count has been read, since idOfName reuses FDQuery9. The siblings query
    // below uses Fdqy_temp for the same reason.
    const qint64 parentId = idOfName(m_d.rows, parentName);
    Query *siblings = DM->Fdqy_temp;
    siblings->close();
    siblings->clearSql();
    siblings->addSql(
        QStringLiteral("select count(*) as id_count from %1 where pid=:pid").arg(m_d.rows.table));
    siblings->bindValue(QStringLiteral("pid"), parentId);
    siblings->open();
    // The count includes the row being deleted, so 1 means it is the parent's last child and the
    // parent loses its expand flag. For example, a parent with one child gets haschild=0, and one
    // with three keeps it.
    if (siblings->field(QStringLiteral("id_count")).asInteger() <= 1)
        DM->FDCon1->exec(
            QStringLiteral("update %1 set haschild=0 where %2=?").arg(m_d.rows.table, m_d.rows.nameColumn),
            {parentName});
    DM->FDCon1->exec(QStringLiteral("delete from %1 where %2=?").arg(m_d.rows.table, m_d.rows.nameColumn),
                     {name});
    transaction.commit();
    // The node is removed only after commit, so a failed statement leaves the tree unchanged.
    delete node;
    TreeNotice::raise(m_d.rows.table);
}

void TreeWindow::EdtsearchChange()
{
    QuickFindInTree(m_d.rows, m_root, m_nodeIcon, Edtsearch, m_d.findQuoteNoun);
}

void TreeWindow::BtnSelectClick()
{
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    // The root can be chosen only if the description allows it.
    if (isRoot(node) && !m_d.rootChoosable) {
        ui::messageBox(QStringLiteral("【%1】为系统默认，不能被选择！").arg(m_d.rootCaption),
                       QStringLiteral("错误"), ui::Icon::Error);
        return;
    }
    // Writes the caption into the target of each raised flag, in pickFlags order; flags with no
    // live target are skipped.
    for (bool *flag : m_d.pickFlags)
        if (*flag)
            if (QLineEdit *target = s_pickTargets.value(flag))
                target->setText(node->text(0));
    // Closes the window once the choice is written out.
    accept();
}

void TreeWindow::TreeView1DblClick()
{
    // With a choose button, its enabled state decides, and formShow sets that state from
    // picking(); without one, picking() decides directly.
    if (BtnSelect ? BtnSelect->isEnabled() : picking())
        BtnSelectClick();
}

TreeNodeDialog::TreeNodeDialog(TreeWindow *window) : m_window(window)
{
    const TreeDescription &d = window->description();
    setObjectName(d.dialogName);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    Lblparent = new QLabel;
    Lblparent->setObjectName(d.parentLabelName);
    Lblparent->setStyleSheet(QStringLiteral("color: maroon"));
    Edtname = new QLineEdit;
    Edtname->setObjectName(d.nameEditName);
    Edtpyjm = new QLineEdit;
    Edtpyjm->setObjectName(QStringLiteral("Edtpyjm"));
    // Limits each edit to what its column can hold.
    BindColumnLimit(Edtname, d.rows.table, d.rows.nameColumn);
    BindColumnLimit(Edtpyjm, d.rows.table, QStringLiteral("pyjm"));
    BtnSave = button(QStringLiteral("保存(&S)"), "BtnSave");
    BtnExit = button(QStringLiteral("退出(&X)"), "BtnExit");

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(d.parentText), 0, 0);
    grid->addWidget(Lblparent, 0, 1);
    grid->addWidget(new QLabel(d.nameText), 1, 0);
    grid->addWidget(Edtname, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("拼音简码：")), 2, 0);
    grid->addWidget(Edtpyjm, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(360, 150);
    enterChain().add({Edtname, Edtpyjm, BtnSave});

    connect(Edtname, &QLineEdit::textChanged, this,
            [this](const QString &name) { Edtpyjm->setText(PinyinInitials(name)); });
    connect(BtnSave, &QPushButton::clicked, this, ui::guardedCall(this, &TreeNodeDialog::BtnSaveClick));
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::close);
}

void TreeNodeDialog::formShow()
{
    const TreeDescription &d = m_window->description();
    setWindowTitle(addMode() ? d.addCaption : d.renameCaption);
    Edtname->setFocus();
}

void TreeNodeDialog::formClose()
{
    DM->FDQuery9->close();
    DM->Fdqy_temp->close();
}

bool TreeNodeDialog::refuseInput(const QString &name)
{
    // Each column property is paired with its message. An empty result means the name passes every
    // check.
    const QString message =
        RefusalOf(nameRule(), name,
                  {{ColumnProperty::Required, QStringLiteral("请填写%1名称！").arg(noun())},
                   {ColumnProperty::QuoteFree, QStringLiteral("%1名称中不能出现引号！").arg(noun())},
                   {ColumnProperty::NulFree, NulFault(noun() + QStringLiteral("名称"), name)}});
    if (message.isEmpty())
        return false;
    ui::messageBox(message, QStringLiteral("提示"), ui::Icon::Information);
    Edtname->setFocus();
    return true;
}

const ColumnRule &TreeNodeDialog::nameRule() const
{
    const TreeTable &tree = m_window->description().rows;
    return ColumnRuleOf(tree.table, tree.nameColumn);
}

void TreeNodeDialog::BtnSaveClick()
{
    // The name is normalised the way the column stores it before it is checked and written.
    const QString name = StoredText(nameRule(), Edtname->text());
    if (refuseInput(name))
        return;
    const QString initials = Edtpyjm->text().trimmed();
    bool refused;
    qint64 id = 0;
    {
        ui::HourGlass hourGlass;
        Transaction transaction(*DM->FDCon1);
        // On rename the row's own id is passed, so keeping the same name is not a clash; on add, 0
        // excludes no row.
        const qint64 renamed = addMode() ? 0 : idOfName(m_window->description().rows, EditNodeName);
        refused = HeldElsewhere(*DM->FDCon1, nameRule())(name, renamed);
        if (!refused) {
            if (addMode())
                id = add(name, initials);
            else
                rename(name, initials);
            // A refused name leaves the transaction uncommitted. The message waits until the busy
            // cursor and transaction scope have ended.
            transaction.commit();
        }
    }
    if (refused) {
        ui::messageBox(QStringLiteral("所填写的%1名称已经存在！请检查。").arg(noun()), QStringLiteral("重复"),
                       ui::Icon::Error);
        Edtname->setFocus();
        return;
    }
    if (addMode()) {
        // The new node goes under the node that was selected when the dialog opened, and it starts
        // without an expand button. The dialog then clears itself for the next entry.
        AddTreeNode(m_window->selectedNode(), id, name, false, m_window->nodeIcon());
        Edtname->clear();
        Edtpyjm->clear();
        Edtname->setFocus();
    } else {
        m_window->selectedNode()->setText(0, name);
        accept();
    }
    // Raised for both an add and a rename.
    TreeNotice::raise(m_window->description().rows.table);
}

qint64 TreeNodeDialog::add(const QString &name, const QString &initials)
{
    const TreeTable &tree = m_window->description().rows;
    const QString parentName = Lblparent->text();
    // The parent is looked up by the caption BtnAddlbClick put into Lblparent.
    const qint64 parentId = idOfName(tree, parentName);
    // The id is taken in the insert itself, so no other add can take it in between; past the
    // largest id the column holds, no backup would restore.
    const qint64 largest = ColumnRuleOf(tree.table, QStringLiteral("id")).maximum;
    Statement last(*DM->FDCon1, QStringLiteral("select coalesce(max(id),0) from %1").arg(tree.table));
    // An empty table gives 0, so the first row gets id 1; with ids up to 5 the insert takes 6.
    // Throwing stops before the insert.
    if (last.step() && last.columnInteger(0) >= largest)
        throw DbError(QStringLiteral("%1的编号已达到最大值%2，不能再新建")
                          .arg(m_window->description().rootCaption)
                          .arg(largest));
    DM->FDCon1->exec(
        QStringLiteral("insert into %1 (id,%2,pyjm,pid) select coalesce(max(id),0)+1,?,?,? from %1")
            .arg(tree.table, tree.nameColumn),
        {name, initials, parentId});
    // The id test keeps the update to the parent row itself; a top-level add, with parentId 0,
    // matches no row.
    DM->FDCon1->exec(
        QStringLiteral("update %1 set haschild=1 where %2=? and id=?").arg(tree.table, tree.nameColumn),
        {parentName, parentId});
    // Read back by name, because the insert does not return the id; the duplicate check has
    // already made the name unique.
    return idOfName(tree, name);
}

void TreeNodeDialog::rename(const QString &name, const QString &initials)
{
    const TreeTable &tree = m_window->description().rows;
    // The row is matched by its old name; children refer to it by pid, so they stay under it.
    DM->FDCon1->exec(QStringLiteral("update %1 set %2=?,pyjm=? where %2=?").arg(tree.table, tree.nameColumn),
                     {name, initials, EditNodeName});
}
