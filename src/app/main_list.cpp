// The contract register of the main window: category tree, grid columns, search bar,
// refresh and the contract commands.

#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/edithtflbatch.h"
#include "contracts/editzrbmbatch.h"
#include "contracts/htgl_add.h"
#include "core/getpy.h"
#include "core/lzdata.h"
#include "core/settings.h"
#include "core/substrcount.h"
#include "frames/treerows.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/keys.h"
#include "queries/htzhsearch.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Caption of the single top item of the category tree; choosing it, or having no current item,
// lists every contract instead of one category.
const QString RootText = QStringLiteral("合同分类");
// Table htfl and its column htfl_name supply the category names that LoadTreeTopLevel and
// LoadTreeChildren put under the root.
const TreeTable CategoryTree{QStringLiteral("htfl"), QStringLiteral("htfl_name")};

// The select's column list is split over three lines and left open with a trailing comma. Each of
// AllContracts, ContractsWhere and ContractsFrom adds the six zdy columns and the from clause. The
// 32 names here plus those six give the same 38 columns, in the same order, as ListFields.
const QStringList ListHead = {
    QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
    QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
    QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,")};
// Tail for the unfiltered list: no condition, ordered by id, so loadContracts is called with it
// alone.
const QString AllContracts = QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo order by id");
// Ends in "where ", so the condition passed with it must be only the predicate and the order
// clause, as in TreeView1Change.
const QString ContractsWhere = QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo where ");
// Ends after the table name, so the condition passed with it supplies its own "where", as every
// branch of BtnSearchClick does.
const QString ContractsFrom = QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo ");
// Items of Cmbtj. BtnSearchClick takes the operator back by the combo's index, so this list and
// the combo must keep the same order.
const QStringList Comparisons = {"=", ">", "<", ">=", "<="};

// One grid column per selected column, in select order. buildRegister binds them centred with the
// field name as title, and LoadGirdView later rebinds each by position.
const QStringList ListFields = {
    "htbh",     "htmc",    "htfl",   "sfklx",    "htje",   "money_type", "jsfs",   "htqdrq", "htzt",   "ssxm",
    "htxs",     "htzxfs",  "zrbm",   "zrr",      "htbd",   "start_date", "end_date", "htjf", "htjf_fzr", "htyf",
    "htyf_fzr", "htzynr",  "htycqk", "dzhtlj",   "swhtwz", "htsfgd",     "ywy",    "htlrrq", "lrr",    "xgr",
    "htxgrq",   "bz",      "zdy1",   "zdy2",     "zdy3",   "zdy4",       "zdy5",   "zdy6"};

// Fields that LoadGirdView aligns left and vertically centred; every other visible field is
// centred.
const QStringList LeftAligned = {"htbh", "htmc",   "zrbm", "htbd", "htjf", "htyf", "htzynr", "htycqk", "dzhtlj",
                                 "swhtwz", "bz", "zdy1", "zdy2", "zdy3", "zdy4", "zdy5", "zdy6", "ssxm"};

// Maps a caption in Cmbfield to the column a text search matches with like. Together with
// DateFields, the amount caption and the archive caption, it covers every non-empty item of
// FieldItems.
const QList<QPair<QString, QString>> TextFields = {
    {"合同编号", "htbh"},   {"合同名称", "htmc"},     {"合同分类", "htfl"},     {"收付类型", "sfklx"},
    {"货币类型", "money_type"}, {"结算方式", "jsfs"}, {"合同状态", "htzt"},     {"所属项目", "ssxm"},
    {"合同形式", "htxs"},   {"执行方式", "htzxfs"},   {"责任部门", "zrbm"},     {"责任人", "zrr"},
    {"业务员", "ywy"},      {"合同标的", "htbd"},     {"合同甲方", "htjf"},     {"甲方负责人", "htjf_fzr"},
    {"合同乙方", "htyf"},   {"乙方负责人", "htyf_fzr"}, {"合同主要内容", "htzynr"}, {"合同异常情况", "htycqk"},
    {"电子合同路径", "dzhtlj"}, {"实物合同位置", "swhtwz"}, {"录入人", "lrr"},   {"修改人", "xgr"},
    {"备注", "bz"}};

// Maps a caption to its date column; being found here is also what makes CmbfieldChange show the
// date range panel.
const QList<QPair<QString, QString>> DateFields = {{"签订日期", "htqdrq"},
                                                   {"开始日期", "start_date"},
                                                   {"结束日期", "end_date"},
                                                   {"录入日期", "htlrrq"},
                                                   {"修改日期", "htxgrq"}};

// Choices of Cmbfield. The leading empty item is the start state that pop_RefreshClick restores
// and that BtnSearchClick refuses to search on.
const QStringList FieldItems = {
    "",         "合同编号", "合同名称", "合同分类", "收付类型",     "合同金额",     "货币类型", "结算方式",
    "签订日期", "合同状态", "所属项目", "合同形式", "执行方式",     "责任部门",     "责任人",   "业务员",
    "合同标的", "开始日期", "结束日期", "合同甲方", "甲方负责人",   "合同乙方",     "乙方负责人", "合同主要内容",
    "合同异常情况", "电子合同路径", "实物合同位置", "合同是否归档", "录入日期", "录入人", "修改人", "修改日期",
    "备注"};

// Where EdtsearchExit looks up what was typed for one search field. Table and column go to
// QuickLocate, and hint becomes the tooltip and placeholder of Edtsearch.
struct LocateSource {
    const char *field;
    const char *hint;
    const char *table;
    const char *column;
    bool treeRows; // leave out a tree's root row by its pid
};

// Search fields that have a lookup; both party fields read the same table and column. Fields not
// listed get no hint and no lookup.
const LocateSource LocateSources[] = {
    {"业务员", "输入业务员的姓名首拼快速定位", "ywyset", "ywy", false},
    {"责任人", "输入责任人的姓名首拼快速定位", "zrrset", "zrr", false},
    {"责任部门", "输入责任部门的首拼快速定位", "departset", "departname", false},
    {"所属项目", "输入所属项目的首拼快速定位", "xmgl", "xm_name", true},
    {"合同分类", "输入合同分类的首拼快速定位", "htfl", "htfl_name", true},
    {"合同甲方", "输入合同单位的首拼快速定位", "wldwzl", "dwmc", false},
    {"合同乙方", "输入合同单位的首拼快速定位", "wldwzl", "dwmc", false},
};

// Linear scan by caption that returns the first entry whose field equals it. A null result is what
// callers take as "no lookup for this field".
const LocateSource *locateSource(const QString &field)
{
    for (const LocateSource &s : LocateSources)
        if (field == QString::fromUtf8(s.field))
            return &s;
    return nullptr;
}

// Returns the column of the first pair whose caption equals field. The empty string means the
// caption is not in map, and CmbfieldChange and BtnSearchClick test for it that way.
QString mapped(const QList<QPair<QString, QString>> &map, const QString &field)
{
    for (const auto &[caption, column] : map)
        if (caption == field)
            return column;
    return {};
}

// Builds a zero-margin horizontal row owned by parent. Adding each child to the layout reparents
// it into the row, so children may be created without a parent.
QWidget *panelOf(QWidget *parent, const QString &name, const QList<QWidget *> &children)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : children)
        layout->addWidget(w);
    return panel;
}

} // namespace

// Builds Panel1: the field chooser, four alternative value editors and the command buttons.
// buildRegister places Panel1 in the central layout, so this must run first. The value editors are
// created without a parent and taken over by the panels that hold them.
void TfrmMain::buildSearchBar()
{
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Cmbfield = new QComboBox(Panel1);
    Cmbfield->setObjectName(QStringLiteral("Cmbfield"));
    Cmbfield->addItems(FieldItems);
    Cmbfield->setMinimumWidth(120);
    // activated is emitted only for a user's choice, not for setCurrentIndex, so setting the combo
    // from code does not switch the value panel.
    connect(Cmbfield, &QComboBox::activated, this, [this] { ui::guarded([this] { CmbfieldChange(); }); });

    Edtsearch = new QLineEdit;
    Edtsearch->setObjectName(QStringLiteral("Edtsearch"));
    Edtsearch->setMinimumWidth(180);
    Cmbtj = new QComboBox;
    Cmbtj->setObjectName(QStringLiteral("Cmbtj"));
    Cmbtj->addItems(Comparisons);
    // Starts at "0", the same value Edttj_valueExit puts back when the field is left blank.
    Edttj_value = new QLineEdit(QStringLiteral("0"));
    Edttj_value->setObjectName(QStringLiteral("Edttj_value"));
    DT_Date1 = new QDateEdit;
    DT_Date1->setObjectName(QStringLiteral("DT_Date1"));
    DT_Date2 = new QDateEdit;
    DT_Date2->setObjectName(QStringLiteral("DT_Date2"));
    for (QDateEdit *d : {DT_Date1, DT_Date2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Cmbsfgd = new QComboBox;
    Cmbsfgd->setObjectName(QStringLiteral("Cmbsfgd"));
    Cmbsfgd->addItems({QStringLiteral("已归档"), QStringLiteral("未归档")});
    // eventFilter gives these four editors their Enter and leave handling.
    for (QWidget *w : QList<QWidget *>{Edtsearch, Edttj_value, DT_Date1, DT_Date2})
        w->installEventFilter(this);

    Pel_Edt = panelOf(Panel1, QStringLiteral("Pel_Edt"), {Edtsearch});
    Pel_Number = panelOf(Panel1, QStringLiteral("Pel_Number"), {Cmbtj, Edttj_value});
    Pel_Date = panelOf(Panel1, QStringLiteral("Pel_Date"), {DT_Date1, new QLabel(QStringLiteral("到")), DT_Date2});
    Pel_sfgd = panelOf(Panel1, QStringLiteral("Pel_sfgd"), {Cmbsfgd});
    // The four value panels share one place: exactly one of them is shown.
    auto *values = panelOf(Panel1, QStringLiteral("PanelValues"), {Pel_Edt, Pel_Number, Pel_Date, Pel_sfgd});

    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, Panel1);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    // The & in each caption makes the following letter the button's keyboard accelerator.
    BtnSearch = button(QStringLiteral("BtnSearch"), QStringLiteral("查询(&F)"));
    Btnzuhe_search = button(QStringLiteral("Btnzuhe_search"), QStringLiteral("组合查询(&Z)"));
    BtnHt_In_Excel = button(QStringLiteral("BtnHt_In_Excel"), QStringLiteral("Excel导入(&I)"));
    BtnHt_In_Excel->setToolTip(QStringLiteral("从外部Excel文件中导入合同数据"));
    BtnAll = button(QStringLiteral("BtnAll"), QStringLiteral("显示全部(&A)"));
    connect(BtnSearch, &QPushButton::clicked, this, [this] { ui::guarded([this] { BtnSearchClick(); }); });
    connect(Btnzuhe_search, &QPushButton::clicked, this, [] { ui::guarded(ShowHtzhsearch); });
    connect(BtnHt_In_Excel, &QPushButton::clicked, this, [this] { RunCommand(QStringLiteral("BtnHt_In_Excel")); });
    // Shows everything through the same command as the grid popup's refresh entry, which also
    // resets the search bar.
    connect(BtnAll, &QPushButton::clicked, this, [this] { RunCommand(QStringLiteral("pop_Refresh")); });

    auto *layout = new QHBoxLayout(Panel1);
    layout->addWidget(new QLabel(QStringLiteral("搜索字段"), Panel1));
    layout->addWidget(Cmbfield);
    layout->addWidget(new QLabel(QStringLiteral("关键字"), Panel1));
    layout->addWidget(values);
    for (QPushButton *b : {BtnSearch, Btnzuhe_search, BtnHt_In_Excel, BtnAll})
        layout->addWidget(b);
    layout->addStretch();
    // Starts with the text panel, matching the empty first field choice.
    showPanel(Pel_Edt);
}

// Builds the category tree, the contract grid with its popup menu and the record tabs, and lays
// them out under Panel1 in the central widget.
void TfrmMain::buildRegister()
{
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setToolTip(QStringLiteral("鼠标左键拖动导航右边栏调整宽度\n\n鼠标右键功能项里保存导航栏宽度"));
    // Right-clicking the tree shows its own actions, here only the command that saves its width.
    TreeView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    TreeView1->addAction(Command(QStringLiteral("pop_savetreeviewwidth")));
    // A null current item loads nothing.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            ui::guarded([this] { TreeView1Change(); });
    });
    // Every expansion reloads the node's children from the table.
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { ui::guarded([&] { TreeView1Expanding(node); }); });

    DBGridEh1 = new DataGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->view()->setToolTip(QStringLiteral("双击修改合同，右键弹出高级菜单！"));
    // The grid shows DM->FDQuery1, the query loadContracts refills, so each load appears here. The
    // modify, copy and delete commands act on its current row.
    DBGridEh1->setDataSet(DM->FDQuery1);
    QList<ColumnBinding> columns;
    for (const QString &field : ListFields)
        columns << ColumnBinding(field, field, Qt::AlignCenter);
    DBGridEh1->setColumns(columns);
    // Double-clicking a row runs the same command as the modify menu entry.
    connect(DBGridEh1, &DataGrid::rowDoubleClicked, this, [this] { RunCommand(QStringLiteral("Menu_htgl_modify")); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each entry is one of three kinds: a separator "-", a command shown through its own action
    // (no target), or an alias. An alias is an action named after the popup entry that runs the
    // target menu command under a caption from captions.
    const QList<QPair<const char *, const char *>> popup = {
        {"pop_AddNewHt", "Menu_htgl_add"},       {"pop_AddCopyHt", "Menu_htgl_copy"},
        {"pop_EditHt", "Menu_htgl_modify"},      {"pop_DeleteHt", "Menu_htgl_delete"},
        {"pop_ViewHt", "Menu_htgl_view"},        {"pop_Refresh", nullptr},
        {"-", nullptr},                          {"pop_BatchEditHtfl", "Menu_htgl_edithtfl"},
        {"pop_BatchEditZrbm", "Menu_htgl_editzrbm"}, {"-", nullptr},
        {"pop_ExportToExcel", "Menu_Print_HtInfoExport"}, {"pop_PrintHtinfo", "Menu_Print_CurrentHtinfo"},
        {"-", nullptr},                          {"pop_GridViewSet", nullptr},
        {"pop_GridViewSave", nullptr}};
    // Read by the same index as popup, so both lists must keep the same length and order; only the
    // alias entries use their caption.
    const QStringList captions = {"新增合同", "复制新增", "修改合同", "删除合同", "查看合同", "刷新显示", "-",
                                  "批量修改合同分类", "批量修改责任部门", "-", "导出Excel", "打印当前合同", "-",
                                  "设置表格列显示", "保存表格的属性"};
    for (int i = 0; i < popup.size(); ++i) {
        const auto &[name, target] = popup[i];
        if (QLatin1String(name) == QLatin1String("-")) {
            PopupMenu1->addSeparator();
        } else if (!target) {
            PopupMenu1->addAction(Command(QString::fromLatin1(name)));
        } else {
            // Alias actions get their caption here, while the others come with the action that
            // Command returns.
            QAction *alias = PopupMenu1->addAction(captions[i]);
            alias->setObjectName(QString::fromLatin1(name));
            const QString command = QString::fromLatin1(target);
            connect(alias, &QAction::triggered, this, [this, command] { RunCommand(command); });
        }
    }
    DBGridEh1->setPopupMenu(PopupMenu1);

    // The record tabs sit below the grid in the right-hand splitter.
    PageControl1 = new RecordTabs;

    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(DBGridEh1);
    right->addWidget(PageControl1);
    // Grid and tabs share extra height three to one.
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(TreeView1);
    Splitter1->addWidget(right);
    // Only the right side grows with the window; the tree starts 185 pixels wide.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({185, 1000});

    auto *centre = new QWidget;
    auto *layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(Splitter1, 1);
    setCentralWidget(centre);
}

// Shows exactly the given one of the four value panels; passing anything else hides all four.
void TfrmMain::showPanel(QWidget *panel)
{
    for (QWidget *p : {Pel_Edt, Pel_Number, Pel_Date, Pel_sfgd})
        p->setVisible(p == panel);
}

// The chosen search caption without surrounding spaces; the empty first item yields an empty
// string.
QString TfrmMain::chosenField() const
{
    return Cmbfield->currentText().trimmed();
}

// Rebuilds and reopens FDQuery1. It adds the ListHead lines, then lastLine to finish the column
// list and name the table, then the optional condition, then binds each entry of params by name.
// For a category named A, TreeView1Change passes ContractsWhere and "htfl=:htfl order by id", with
// htfl bound to A.
void TfrmMain::loadContracts(const QString &lastLine, const QString &condition, const QVariantMap &params)
{
    ui::HourGlass hourGlass;
    Query *list = DM->FDQuery1;
    // The query is closed and its text cleared first, so nothing of the previous list or its
    // condition remains.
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

// Rebuilds the category tree and lists all contracts. Signals are blocked while the tree is
// cleared, filled, expanded and its root made current, so neither TreeView1Change nor
// TreeView1Expanding runs during the rebuild. The one explicit call at the end loads the list
// once.
void TfrmMain::LoadHtflTree()
{
    ui::HourGlass hourGlass;
    // Painting is held off while the items are replaced.
    TreeView1->setUpdatesEnabled(false);
    const QSignalBlocker blocker(TreeView1);
    TreeView1->clear();
    m_root = new QTreeWidgetItem(TreeView1, {RootText});
    m_root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    LoadTreeTopLevel(CategoryTree, m_root, style()->standardIcon(QStyle::SP_DirIcon));
    TreeView1->setUpdatesEnabled(true);
    m_root->setExpanded(true);
    TreeView1->setCurrentItem(m_root);
    TreeView1Change();
}

// The root or no item lists every contract. Any other node lists contracts whose htfl equals the
// node's text, so a category matches by its name.
void TfrmMain::TreeView1Change()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || node == m_root)
        loadContracts(AllContracts);
    else
        loadContracts(ContractsWhere, QStringLiteral("htfl=:htfl order by id"),
                      {{QStringLiteral("htfl"), node->text(0)}});
}

// Loads the children of an expanded category node. The root is skipped because LoadHtflTree
// already filled its top level.
void TfrmMain::TreeView1Expanding(QTreeWidgetItem *node)
{
    if (!node || node == m_root)
        return;
    ui::HourGlass hourGlass;
    // Blocked so that items added here do not report a change of current item and reload the list.
    const QSignalBlocker blocker(TreeView1);
    // Read on every expansion: categories added in their own window meanwhile show up.
    LoadTreeChildren(CategoryTree, node, style()->standardIcon(QStyle::SP_DirIcon));
}

// Applies the column layout stored in fieldshow for pactinfo; rows come in index_id order and the
// i-th row configures grid column i. A row with is_show off only hides its column and leaves the
// binding. A visible row sets field, title, alignment, number format, checkbox and width. More
// rows than columns stop the loop, and after the rows read are applied, a DbError names the first
// missing column counted from one: with 38 columns, the 39th row gives column 39.
void TfrmMain::LoadGirdView()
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
    // Stays -1 when no visible row names htje, and then no sum footer is set.
    int sumColumn = -1;
    QString overflow;
    int i = 0;
    for (q->first(); !q->eof(); q->next(), ++i) {
        if (i >= columns.size()) {
            overflow = QStringLiteral("表格没有第 %1 列").arg(i + 1);
            break;
        }
        const bool visible = q->field(QStringLiteral("is_show")).asBoolean();
        // Hidden state is recorded for every row read; width is recorded only for visible rows.
        shown << qMakePair(i, visible);
        if (!visible)
            continue;
        const QString field = q->field(QStringLiteral("field_name")).asString();
        ColumnBinding &c = columns[i];
        c.field = field;
        c.title = q->field(QStringLiteral("f_name")).asString();
        c.alignment = LeftAligned.contains(field) ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        // Only htje gets a two-decimal format; every other column gets an empty one.
        c.displayFormat = field == QLatin1String("htje") ? QStringLiteral("###0.00") : QString();
        c.checkBox = field == QLatin1String("htsfgd");
        widths << qMakePair(i, int(q->field(QStringLiteral("f_width")).asInteger()));
        if (field == QLatin1String("htje"))
            sumColumn = i;
    }
    DBGridEh1->setColumns(columns);
    for (const auto &[column, visible] : shown)
        DBGridEh1->setColumnHidden(column, !visible);
    for (const auto &[column, width] : widths)
        DBGridEh1->setColumnWidth(column, width);
    // Footers are a caption in column 0, the row count in column 1, and the htje total in its own
    // column when that column is visible.
    DBGridEh1->clearFooters();
    DBGridEh1->setFooter(0, {DataGrid::Footer::Text, QStringLiteral("合同合计：")});
    DBGridEh1->setFooter(1, {DataGrid::Footer::Count});
    if (sumColumn >= 0)
        DBGridEh1->setFooter(sumColumn, {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter});
    // Thrown only after the grid is set, so the rows read before the overflow still take effect.
    if (!overflow.isEmpty())
        throw DbError(overflow);
}

// Stores each visible column's width and its visual position, as index_id, in the fieldshow row of
// its field. Positions are walked in display order and mapped to logical columns. Hidden columns
// are skipped, and their rows keep their stored values. All updates share one transaction,
// committed only after every update has run.
void TfrmMain::pop_GridViewSaveClick()
{
    {
        // The inner block ends the hourglass and the transaction before the success message
        // appears.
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
            q->bindValue(QStringLiteral("field"), DBGridEh1->model()->columns().value(column).field);
            q->execSQL();
        }
        transaction.commit();
    }
    ui::messageBox(QStringLiteral("合同表格属性保存成功！"), QStringLiteral("提示"), ui::Icon::Information);
}

void TfrmMain::pop_savetreeviewwidthClick()
{
    // Saved as an integer under main_treeview_width.
    settings::write({{QStringLiteral("main_treeview_width"), qint64(TreeView1->width())}});
    ui::messageBox(QStringLiteral("导航栏宽度保存成功！"), QStringLiteral("提醒"), ui::Icon::Information);
}

// Chooses the value panel for the field just picked. The amount caption shows the comparison and
// number, and any caption in DateFields shows a range from 30 days before today to today. The
// archive caption shows the archive choice reset to its first item. Everything else, the empty
// item included, shows the text box with the field's lookup hint or none.
void TfrmMain::CmbfieldChange()
{
    const QString field = chosenField();
    if (field == QStringLiteral("合同金额")) {
        showPanel(Pel_Number);
        Edttj_value->setFocus();
    } else if (!mapped(DateFields, field).isEmpty()) {
        showPanel(Pel_Date);
        DT_Date1->setDate(ui::today().addDays(-30));
        DT_Date2->setDate(ui::today());
        DT_Date1->setFocus();
    } else if (field == QStringLiteral("合同是否归档")) {
        showPanel(Pel_sfgd);
        Cmbsfgd->setCurrentIndex(0);
        BtnSearch->setFocus();
    } else {
        showPanel(Pel_Edt);
        Edtsearch->setFocus();
        const LocateSource *source = locateSource(field);
        Edtsearch->setToolTip(source ? QString::fromUtf8(source->hint) : QString());
        // The placeholder repeats the tooltip, so a field without a lookup shows neither.
        Edtsearch->setPlaceholderText(Edtsearch->toolTip());
    }
}

// Builds the list condition from whichever value panel showPanel left visible; isVisibleTo asks
// relative to Panel1, so the test holds even while the window is hidden. For the amount, Cmbtj
// index 3 and "1200.50" give "where htje>=:amount order by id" with the parsed amount bound. An
// index of -1 is raised to 0, which gives "=".
void TfrmMain::BtnSearchClick()
{
    const QString field = chosenField();
    // An empty choice stops with a prompt before any query.
    if (field.isEmpty()) {
        ui::messageBox(QStringLiteral("请选择搜索字段！"), QStringLiteral("提示"), ui::Icon::Information);
        Cmbfield->setFocus();
        return;
    }
    if (Pel_Number->isVisibleTo(Panel1)) {
        // Only a value read as an amount goes into the statement.
        const auto amount = Currency::parse(Edttj_value->text().trimmed());
        if (!amount) {
            ui::messageBox(QStringLiteral("输入的不是货币型数据！请检查。"), QStringLiteral("提示"), ui::Icon::Error);
            Edttj_value->setFocus();
            return;
        }
        // The comparison is taken from our own list by position, the amount is bound.
        loadContracts(ContractsFrom,
                      QStringLiteral("where htje") + Comparisons.value(qMax(0, Cmbtj->currentIndex())) +
                          QStringLiteral(":amount order by id"),
                      {{QStringLiteral("amount"), amount->toValue()}});
    } else if (Pel_Date->isVisibleTo(Panel1)) {
        // Both dates are bound as yyyy-MM-dd text, and between includes both ends, so a start
        // after the end matches nothing.
        loadContracts(ContractsFrom,
                      QStringLiteral("where ") + mapped(DateFields, field) +
                          QStringLiteral(" between :date1 and :date2 order by id"),
                      {{QStringLiteral("date1"), DT_Date1->date().toString(QStringLiteral("yyyy-MM-dd"))},
                       {QStringLiteral("date2"), DT_Date2->date().toString(QStringLiteral("yyyy-MM-dd"))}});
    } else if (Pel_sfgd->isVisibleTo(Panel1)) {
        // The first archive item selects htsfgd=1, the second htsfgd=0.
        loadContracts(Cmbsfgd->currentIndex() == 0
                          ? QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo where htsfgd=1 order by id")
                          : QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo where htsfgd=0 order by id"));
    } else {
        const QString text = Edtsearch->text().trimmed();
        // Text containing a single quote is refused before any query.
        if (SubStrCount(text, QStringLiteral("'")) > 0) {
            ui::messageBox(QStringLiteral("输入的查询条件中不能带有引号！"), QStringLiteral("提示"), ui::Icon::Warning);
            Edtsearch->setFocus();
            return;
        }
        const QString column = mapped(TextFields, field);
        if (column.isEmpty())
            return;
        // Matches the column with like against the pattern likeContaining builds from the text,
        // with backslash as the escape character.
        loadContracts(ContractsFrom,
                      QStringLiteral("where ") + column + QStringLiteral(" like :text escape '\\' order by id"),
                      {{QStringLiteral("text"), likeContaining(text)}});
    }
}

// Runs when the amount box is left. Blank text becomes "0", and a value Currency::parse rejects
// brings a message and returns focus to the box. Returns whether the value parsed.
bool TfrmMain::Edttj_valueExit()
{
    if (Edttj_value->text().trimmed().isEmpty())
        Edttj_value->setText(QStringLiteral("0"));
    if (Currency::parse(Edttj_value->text().trimmed()))
        return true;
    ui::messageBox(QStringLiteral("输入的不是货币型数据！请检查。"), QStringLiteral("提示"), ui::Icon::Error);
    Edttj_value->setFocus();
    return false;
}

// When the text box is left and the chosen field has a lookup, QuickLocate searches the source
// table and column for the typed text; for tree tables the filter pid>=0 leaves out the root row.
// A hit replaces the text with the first value found, and no hit leaves it as typed.
void TfrmMain::EdtsearchExit()
{
    const LocateSource *source = locateSource(chosenField());
    if (!source)
        return;
    const auto found = QuickLocate({QString::fromLatin1(source->table), QString::fromLatin1(source->column), {},
                                    source->treeRows ? QStringLiteral("pid>=0") : QString()},
                                   Edtsearch->text());
    if (found)
        Edtsearch->setText(found->value(0));
}

// Returns the search bar to its start state and lists every contract; the tree's selection is left
// as it is.
void TfrmMain::pop_RefreshClick()
{
    ui::HourGlass hourGlass;
    showPanel(Pel_Edt);
    Edtsearch->clear();
    Edtsearch->setToolTip(QString());
    Edtsearch->setPlaceholderText(QString());
    // setCurrentIndex does not emit activated, so CmbfieldChange does not run; the panel was
    // already set above.
    Cmbfield->setCurrentIndex(0);
    loadContracts(AllContracts);
}

void TfrmMain::Menu_htgl_addClick()
{
    // The mode flags are set before Tfrmhtgl_add is constructed and shown, so they are in place
    // whenever it reads them.
    HtglAddMode = true;
    HtglCopyMode = false;
    Tfrmhtgl_add form;
    form.exec();
}

void TfrmMain::Menu_htgl_copyClick()
{
    // Copy mode also counts as add mode. The current contract is copied into the form only when
    // the list is open and has a row; otherwise the form opens empty.
    HtglAddMode = true;
    HtglCopyMode = true;
    Tfrmhtgl_add form;
    if (DM->FDQuery1->active() && !DM->FDQuery1->isEmpty())
        form.FillFromCurrentContract();
    form.exec();
}

void TfrmMain::Menu_htgl_modifyClick()
{
    // Editing needs an open list with a current row.
    if (!DM->FDQuery1->active() || DM->FDQuery1->isEmpty()) {
        ui::messageBox(QStringLiteral("没有要修改的合同数据！"), QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    HtglAddMode = false;
    HtglViewMode = false;
    Tfrmhtgl_add form;
    form.exec();
}

void TfrmMain::Menu_htgl_viewClick()
{
    HtglAddMode = false;
    HtglViewMode = true;
    Tfrmhtgl_add form;
    form.exec();
}

// Deletes the contract in the current row of FDQuery1, after a yes answer to a question that names
// its htbh.
void TfrmMain::Menu_htgl_deleteClick()
{
    Query *list = DM->FDQuery1;
    if (!list->active() || list->isEmpty()) {
        ui::messageBox(QStringLiteral("没有要删除的合同数据！"), QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    const QString number = list->field(QStringLiteral("htbh")).asString();
    if (ui::messageBox(QStringLiteral("确实要删除合同〖%1〗吗？\n该合同的收付款、执行、变更、违约和索赔记录将一并删除。")
                           .arg(number),
                       QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // The contract goes together with every record that names it, or not at all.
    Transaction transaction(*DM->FDCon1);
    // Rows in the five record tables that carry the htbh are deleted first, each with the number
    // bound positionally. Then the contract's row is removed from the list query.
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
    // The dialog's Lblhtcount shows how many rows are selected. With none selected, a prompt
    // appears and no dialog opens. Window must offer Lblhtcount and exec.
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

void TfrmMain::Menu_htgl_edithtflClick()
{
    openBatchChange<Tfrmedithtflbatch>(DBGridEh1);
}

void TfrmMain::Menu_htgl_editzrbmClick()
{
    openBatchChange<Tfrmeditzrbmbatch>(DBGridEh1);
}

// Handles keys and mouse for the search bar editors. Enter in the text box, the amount box or the
// second date runs the search and is consumed; Enter in the first date moves focus to the second.
// Leaving the text box runs the lookup and leaving the amount box validates it, and neither event
// is consumed. Everything else, and every other widget, goes on to QMainWindow.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edtsearch) {
        // Enter searches with the text as typed; the lookup runs only on leaving.
        if (isEnterPress(event)) {
            ui::guarded([this] { BtnSearchClick(); });
            return true;
        }
        if (isUserExit(event))
            ui::guarded([this] { EdtsearchExit(); });
        // A click selects the whole text, so typing replaces it.
        if (event->type() == QEvent::MouseButtonRelease)
            Edtsearch->selectAll();
    } else if (watched == Edttj_value) {
        if (isEnterPress(event)) {
            ui::guarded([this] { BtnSearchClick(); });
            return true;
        }
        // A key press that typesIntoAmount turns down is swallowed, so it never reaches the box.
        if (event->type() == QEvent::KeyPress && !typesIntoAmount(*static_cast<QKeyEvent *>(event)))
            return true;
        if (isUserExit(event))
            ui::guarded([this] { Edttj_valueExit(); });
        // Typing replaces the "0"; a click would otherwise put the cursor beside it.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)
            Edttj_value->selectAll();
    } else if (watched == DT_Date1 && isEnterPress(event)) {
        DT_Date2->setFocus();
        return true;
    } else if (watched == DT_Date2 && isEnterPress(event)) {
        ui::guarded([this] { BtnSearchClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
