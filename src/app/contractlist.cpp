// The contract list: the category tree, the contract grid and its columns, refresh and the
// contract commands.

#include "app/contractlist.h"

#include "contracts/edithtflbatch.h"
#include "contracts/editzrbmbatch.h"
#include "contracts/htgl_add.h"
#include "core/lzdata.h"
#include "core/settings.h"
#include "frames/treenotice.h"
#include "frames/treerows.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/widetree.h"
#include "system/fieldviewset.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// Caption of the root node only; TreeView1Change and TreeView1Expanding recognise the root by the
// m_root pointer, never by this text.
const QString RootText = QStringLiteral("合同分类");
// The category table and its name column; the TreeNotice handler also compares a changed table's
// name with this table to decide whether the tree is reloaded.
const TreeTable CategoryTree{QStringLiteral("htfl"), QStringLiteral("htfl_name")};

// The select's column list split over three lines, each ending in a comma, because the six zdy
// columns that close the list come from the last line handed to loadContracts, such as
// AllContracts or ContractsWhere.
const QStringList ListHead = {
    QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
    QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
    QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,")};
const QString AllContracts = QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo order by id");
// Ends in "where ", so a condition line must follow; loadContracts without a condition would send
// an unfinished statement.
const QString ContractsWhere = QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo where ");

// The grid's first columns, one per selected column and in the same order: 32 from ListHead plus
// the six zdy columns, 38 in all; LoadGirdView may later rebind each column to another field.
const QStringList ListFields = {
    "htbh",     "htmc",   "htfl",     "sfklx",  "htje",     "money_type", "jsfs",   "htqdrq",
    "htzt",     "ssxm",   "htxs",     "htzxfs", "zrbm",     "zrr",        "htbd",   "start_date",
    "end_date", "htjf",   "htjf_fzr", "htyf",   "htyf_fzr", "htzynr",     "htycqk", "dzhtlj",
    "swhtwz",   "htsfgd", "ywy",      "htlrrq", "lrr",      "xgr",        "htxgrq", "bz",
    "zdy1",     "zdy2",   "zdy3",     "zdy4",   "zdy5",     "zdy6"};

// Fields that LoadGirdView gives the Date role.
const QStringList Dates = {"htqdrq", "start_date", "end_date", "htlrrq", "htxgrq"};

// Fields that LoadGirdView aligns left and vertically centred; every other shown column is
// centred.
const QStringList LeftAligned = {"htbh",   "htmc",   "zrbm",   "htbd",   "htjf", "htyf",
                                 "htzynr", "htycqk", "dzhtlj", "swhtwz", "bz",   "zdy1",
                                 "zdy2",   "zdy3",   "zdy4",   "zdy5",   "zdy6", "ssxm"};

// The grid's pop-up menu: an item with a target runs that command under a name of its own;
// one without is the command itself; a null name separates.
struct PopupItem {
    const char *name;
    const char *caption;
    // Command whose action the alias triggers; null makes the item the named command's own action,
    // which then shows that command's text.
    const char *target;
};

// Menu order as listed. pop_Refresh, pop_GridViewSet and pop_GridViewSave are the shared command
// actions themselves; every other named item is a new action forwarding to a command, e.g.
// pop_EditHt triggers Menu_htgl_modify.
const PopupItem PopupItems[] = {
    {"pop_AddNewHt", "新增合同", "Menu_htgl_add"},
    {"pop_AddCopyHt", "复制新增", "Menu_htgl_copy"},
    {"pop_EditHt", "修改合同", "Menu_htgl_modify"},
    {"pop_DeleteHt", "删除合同", "Menu_htgl_delete"},
    {"pop_ViewHt", "查看合同", "Menu_htgl_view"},
    {"pop_Refresh", nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {"pop_BatchEditHtfl", "批量修改合同分类", "Menu_htgl_edithtfl"},
    {"pop_BatchEditZrbm", "批量修改责任部门", "Menu_htgl_editzrbm"},
    {nullptr, nullptr, nullptr},
    {"pop_ExportToExcel", "导出Excel", "Menu_Print_HtInfoExport"},
    {"pop_PrintHtinfo", "打印当前合同", "Menu_Print_CurrentHtinfo"},
    {nullptr, nullptr, nullptr},
    {"pop_GridViewSet", nullptr, nullptr},
    {"pop_GridViewSave", nullptr, nullptr},
};

} // namespace

// Both builders must run before the layout adds Panel1 and Splitter1, which they create; the
// splitter gets stretch 1 so the tree and grid take any extra height. No data is read here:
// loadAtSignIn does that.
ContractList::ContractList(const CommandLookup &command, QWidget *recordTabs, QWidget *parent)
    : QWidget(parent)
{
    buildSearchBar(command);
    buildRegister(command, recordTabs);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(Splitter1, 1);
}

void ContractList::loadAtSignIn()
{
    LoadHtflTree();
    // The tree gets the saved width and the grid side the rest of the splitter's current total, at
    // least 1, e.g. sizes 185 and 1000 with a saved 250 become 250 and 935.
    const int treeWidth = int(settings::integer(QStringLiteral("main_treeview_width")));
    const QList<int> sizes = Splitter1->sizes();
    Splitter1->setSizes({treeWidth, std::max(sizes.value(0) + sizes.value(1) - treeWidth, 1)});
    loadContracts(AllContracts);
    showPanel(Pel_Edt);
}

void ContractList::buildRegister(const CommandLookup &command, QWidget *recordTabs)
{
    TreeView1 = new WideTree;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setToolTip(QStringLiteral("鼠标左键拖动导航右边栏调整宽度\n\n鼠标右键功能项里保存导航栏宽度"));
    TreeView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The tree's context menu holds only the shared save-width action.
    TreeView1->addAction(command(QStringLiteral("pop_savetreeviewwidth")));
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // A null current item, as while the tree is emptied, triggers no reload.
        if (current)
            ui::guarded([this] { TreeView1Change(); });
    });
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { ui::guarded([&] { TreeView1Expanding(node); }); });
    // Any window's notice about any tree table arrives here; only a change to the category table
    // reloads this tree.
    connect(&TreeNotice::instance(), &TreeNotice::changed, this, [this](const QString &table) {
        if (table == CategoryTree.table)
            ui::guarded([this] { reloadHtflTree(); });
    });

    DBGridEh1 = new DataGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->view()->setToolTip(QStringLiteral("双击修改合同，右键弹出高级菜单！"));
    // The grid shows DM->FDQuery1, the query that loadContracts reopens and whose current row the
    // contract commands read.
    DBGridEh1->setDataSet(DM->FDQuery1);
    QList<ColumnBinding> columns;
    // Each field starts bound to a centred column titled with its own name; LoadGirdView later
    // replaces titles, alignment, formats and bindings.
    for (const QString &field : ListFields)
        columns << ColumnBinding(field, field, Qt::AlignCenter);
    DBGridEh1->setColumns(columns);
    // Double-click triggers the shared Menu_htgl_modify action, so the same right check runs as
    // from the menu.
    connect(DBGridEh1, &DataGrid::rowDoubleClicked, command(QStringLiteral("Menu_htgl_modify")),
            &QAction::trigger);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const PopupItem &item : PopupItems) {
        if (!item.name) {
            PopupMenu1->addSeparator();
        } else if (!item.target) {
            PopupMenu1->addAction(command(QString::fromLatin1(item.name)));
        } else {
            QAction *alias = PopupMenu1->addAction(QString::fromUtf8(item.caption));
            alias->setObjectName(QString::fromLatin1(item.name));
            // Triggering the alias triggers the target's action, so the target's right check and
            // handler run.
            connect(alias, &QAction::triggered, command(QString::fromLatin1(item.target)), &QAction::trigger);
        }
    }
    DBGridEh1->setPopupMenu(PopupMenu1);

    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(DBGridEh1);
    right->addWidget(recordTabs);
    // Grid above the record tabs at a 3:1 stretch; the tree keeps its size while the right pane
    // takes extra width, starting at 185 and 1000 until loadAtSignIn applies the saved width.
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(TreeView1);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({185, 1000});
}

// Rebuilds FDQuery1's statement from ListHead, then lastLine, then the condition if any, binds
// each params entry by name and opens it. Callers must pair them: AllContracts takes no condition,
// ContractsWhere and the search bar's ContractsFrom need one. E.g. category node "X" gives "...
// from pactinfo where htfl=:htfl order by id" with htfl bound to "X".
void ContractList::loadContracts(const QString &lastLine, const QString &condition, const QVariantMap &params)
{
    ui::HourGlass hourGlass;
    Query *list = DM->FDQuery1;
    list->close();
    list->clearSql();
    for (const QString &line : ListHead)
        list->addSql(line);
    list->addSql(lastLine);
    if (!condition.isEmpty())
        list->addSql(condition);
    for (auto it = params.begin(); it != params.end(); ++it)
        list->bindValue(it.key(), it.value());
    list->open();
}

void ContractList::LoadHtflTree()
{
    ui::HourGlass hourGlass;
    // Updates and signals stay off while nodes are rebuilt, so clearing and inserting fire no
    // currentItemChanged or itemExpanded handlers.
    TreeView1->setUpdatesEnabled(false);
    const QSignalBlocker blocker(TreeView1);
    TreeView1->clear();
    // The root is remembered in m_root; LoadTreeTopLevel adds its child nodes from the category
    // table.
    m_root = new QTreeWidgetItem(TreeView1, {RootText});
    m_root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    LoadTreeTopLevel(CategoryTree, m_root, style()->standardIcon(QStyle::SP_DirIcon));
    TreeView1->setUpdatesEnabled(true);
    m_root->setExpanded(true);
    TreeView1->setCurrentItem(m_root);
    // Called by hand because the blocker, alive to the end of this method, also swallows the
    // change from setCurrentItem; without it the list would not follow the reset tree.
    TreeView1Change();
}

// No item or the root lists every contract; any other node lists contracts whose htfl equals the
// node's caption, so the match is by text.
void ContractList::TreeView1Change()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || node == m_root)
        loadContracts(AllContracts);
    else
        loadContracts(ContractsWhere, QStringLiteral("htfl=:htfl order by id"),
                      {{QStringLiteral("htfl"), node->text(0)}});
}

void ContractList::TreeView1Expanding(QTreeWidgetItem *node)
{
    // The root's children come from LoadTreeTopLevel, so only deeper nodes load here; the blocker
    // keeps node changes from re-entering the tree handlers.
    if (!node || node == m_root)
        return;
    ui::HourGlass hourGlass;
    const QSignalBlocker blocker(TreeView1);
    // Read on every expansion: categories added in their own window meanwhile show up.
    LoadTreeChildren(CategoryTree, node, style()->standardIcon(QStyle::SP_DirIcon));
}

void ContractList::reloadHtflTree()
{
    // The list stays as it is: a window over it may be working on its rows.
    if (m_root)
        ReloadTree(CategoryTree, m_root, style()->standardIcon(QStyle::SP_DirIcon));
}

// Reads the fieldshow rows for pactinfo in index_id order and applies row i to grid column i: its
// hidden flag and, for a shown row, its bound field, title, alignment, format, check box, role and
// width. A hidden row leaves its column's binding as it was. If there are more rows than columns
// the loop stops, the columns read so far are still applied, and a DbError is thrown at the end.
void ContractList::LoadGirdView()
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from fieldshow where table_name='pactinfo'"));
    q->addSql(QStringLiteral(" order by index_id"));
    q->open();
    DBGridEh1->resetColumnOrder();
    QList<ColumnBinding> columns = DBGridEh1->model()->columns();
    QList<QPair<int, int>> widths;
    QList<QPair<int, bool>> shown;
    // Stays -1 unless a shown row binds htje; then that column gets the Sum footer.
    int sumColumn = -1;
    QString overflow;
    int i = 0;
    for (q->first(); !q->eof(); q->next(), ++i) {
        if (i >= columns.size()) {
            overflow = QStringLiteral("表格没有第 %1 列").arg(i + 1);
            break;
        }
        const bool visible = q->field(QStringLiteral("is_show")).asBoolean();
        shown << qMakePair(i, visible);
        if (!visible)
            continue;
        const QString field = q->field(QStringLiteral("field_name")).asString();
        ColumnBinding &c = columns[i];
        c.field = field;
        c.title = q->field(QStringLiteral("f_name")).asString();
        c.alignment = LeftAligned.contains(field) ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        // htje alone gets a two-decimal display format; every other field has none.
        c.displayFormat = field == QLatin1String("htje") ? QStringLiteral("###0.00") : QString();
        // htsfgd is shown as a check box.
        c.checkBox = field == QLatin1String("htsfgd");
        c.role = field == QLatin1String("htje") ? ColumnBinding::Amount
                 : Dates.contains(field)        ? ColumnBinding::Date
                                                : ColumnBinding::Text;
        widths << qMakePair(i, int(q->field(QStringLiteral("f_width")).asInteger()));
        if (field == QLatin1String("htje"))
            sumColumn = i;
    }
    DBGridEh1->setColumns(columns);
    // Visibility is applied to every row read, widths only to shown rows.
    for (const auto &[column, visible] : shown)
        DBGridEh1->setColumnHidden(column, !visible);
    for (const auto &[column, width] : widths)
        DBGridEh1->setColumnWidth(column, width);
    DBGridEh1->clearFooters();
    // Footers: a caption in column 0, the row count in column 1 and, when htje is shown, its sum
    // centred in its column.
    DBGridEh1->setFooter(0, {DataGrid::Footer::Text, QStringLiteral("合同合计：")});
    DBGridEh1->setFooter(1, {DataGrid::Footer::Count});
    if (sumColumn >= 0)
        DBGridEh1->setFooter(sumColumn, {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter});
    // Thrown only after the grid is updated, so a partial layout still takes effect.
    if (!overflow.isEmpty())
        throw DbError(overflow);
}

void ContractList::pop_GridViewSetClick()
{
    Tfrmfieldviewset window;
    window.exec();
}

// Writes, for each shown column in on-screen order, its width and position into the fieldshow row
// of its bound field, all in one transaction. Positions count hidden columns too, so shown columns
// at positions 0 and 2 with one hidden between save index_id 0 and 2. The message comes after the
// inner block, once the hourglass and transaction are gone; a failing statement skips both commit
// and message.
void ContractList::pop_GridViewSaveClick()
{
    {
        ui::HourGlass hourGlass;
        Transaction transaction(*DM->FDCon1);
        Query *q = DM->FDQuery9;
        for (int position = 0; position < DBGridEh1->columnCount(); ++position) {
            const int column = DBGridEh1->logicalIndex(position);
            if (DBGridEh1->isColumnHidden(column))
                continue;
            q->close();
            q->clearSql();
            q->addSql(QStringLiteral("update fieldshow set f_width=:width,"));
            q->addSql(QStringLiteral("index_id=:position where field_name="));
            q->addSql(QStringLiteral(":field"));
            q->addSql(QStringLiteral(" and table_name='pactinfo'"));
            q->bindValue(QStringLiteral("width"), DBGridEh1->columnWidth(column));
            q->bindValue(QStringLiteral("position"), position);
            // The field is the column's current binding, so a column that LoadGirdView rebound
            // saves under its new field.
            q->bindValue(QStringLiteral("field"), DBGridEh1->model()->columns().value(column).field);
            q->execSQL();
        }
        transaction.commit();
    }
    ui::messageBox(QStringLiteral("合同表格属性保存成功！"), QStringLiteral("提示"), ui::Icon::Information);
}

void ContractList::pop_savetreeviewwidthClick()
{
    // Saved under main_treeview_width, the key loadAtSignIn reads.
    settings::write({{QStringLiteral("main_treeview_width"), qint64(TreeView1->width())}});
    ui::messageBox(QStringLiteral("导航栏宽度保存成功！"), QStringLiteral("提醒"), ui::Icon::Information);
}

// Resets the search bar to an empty text search with no field chosen and lists every contract; the
// tree's current node is left as it is.
void ContractList::pop_RefreshClick()
{
    ui::HourGlass hourGlass;
    showPanel(Pel_Edt);
    Edtsearch->clear();
    Edtsearch->setToolTip(QString());
    Edtsearch->setPlaceholderText(QString());
    Cmbfield->setCurrentIndex(0);
    loadContracts(AllContracts);
}

void ContractList::Menu_htgl_addClick()
{
    // The mode flags are set before the form is created and shown modally.
    HtglAddMode = true;
    HtglCopyMode = false;
    Tfrmhtgl_add form;
    form.exec();
}

void ContractList::Menu_htgl_copyClick()
{
    HtglAddMode = true;
    HtglCopyMode = true;
    Tfrmhtgl_add form;
    // The form is filled from the current row only when the list has one; otherwise it opens
    // unfilled with copy mode still set.
    if (DM->FDQuery1->active() && !DM->FDQuery1->isEmpty())
        form.FillFromCurrentContract();
    form.exec();
}

void ContractList::Menu_htgl_modifyClick()
{
    // Needs an open list with a current row, whose contract the form then edits.
    if (!DM->FDQuery1->active() || DM->FDQuery1->isEmpty()) {
        ui::messageBox(QStringLiteral("没有要修改的合同数据！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    HtglAddMode = false;
    HtglViewMode = false;
    Tfrmhtgl_add form;
    form.exec();
}

void ContractList::Menu_htgl_viewClick()
{
    HtglAddMode = false;
    HtglViewMode = true;
    Tfrmhtgl_add form;
    form.exec();
}

void ContractList::Menu_htgl_deleteClick()
{
    Query *list = DM->FDQuery1;
    if (!list->active() || list->isEmpty()) {
        ui::messageBox(QStringLiteral("没有要删除的合同数据！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    // The contract number is read before the question: it names the contract in the message and
    // keys the dependent records.
    const QString number = list->field(QStringLiteral("htbh")).asString();
    if (ui::messageBox(
            QStringLiteral("确实要删除合同〖%1〗吗？\n该合同的收付款、执行、变更、违约和索赔记录将一并删除。")
                .arg(number),
            QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // The contract goes together with every record that names it, or not at all.
    Transaction transaction(*DM->FDCon1);
    // Rows with this number are removed from the five record tables before the contract row
    // itself; commit is reached only if every step succeeds.
    for (const char *table : {"sfkjl", "htzxqk", "htbgqk", "htwyqk", "htspqk"})
        DM->FDCon1->exec(QStringLiteral("delete from %1 where htbh=?").arg(QLatin1String(table)), {number});
    list->remove();
    transaction.commit();
}

namespace
{

// The batch dialogs need a selection, whose size they show.
template <class Window> void openBatchChange(DataGrid *grid)
{
    // Counts the grid's selected rows; with none the hint is shown and no window opens. Window
    // must have a Lblhtcount label, which gets the count, e.g. "3" for three selected rows.
    const qsizetype count = grid->selectedRows().size();
    if (count == 0) {
        ui::messageBox(QStringLiteral("请在表格内用Shift或Ctrl键并配合鼠标左键选择要批量修改的合同！"),
                       QStringLiteral("提醒"), ui::Icon::Information);
        return;
    }
    Window window;
    window.Lblhtcount->setText(QString::number(count));
    window.exec();
}

} // namespace

void ContractList::Menu_htgl_edithtflClick()
{
    // Opens the category batch window over the grid's selection.
    openBatchChange<Tfrmedithtflbatch>(DBGridEh1);
}

void ContractList::Menu_htgl_editzrbmClick()
{
    // Opens the department batch window over the grid's selection.
    openBatchChange<Tfrmeditzrbmbatch>(DBGridEh1);
}
