/*
 * Builds the partner register window: a category tree on the left and a grid over the shared query
 * DM->FDQuery8 on the right, whose statement loadList builds from PartnerColumns and a filter.
 * Showing the window loads the tree and the full list. Selecting a node reloads the list for that
 * node's category. The quick-find box selects nodes with the tree's signals blocked, so
 * EdtsearchChange calls the selection handler itself. The toolbar opens the partner form, search,
 * export, print and import, which act on the query's current row. In pick mode the chosen row's
 * name and contact go to the static targets that OpenPartnerPicker sets before the window opens.
 */
#include "refdata/wldwzl.h"

#include "core/lzdata.h"
#include "frames/checkright.h"
#include "frames/treenotice.h"
#include "frames/treerows.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/editorcolumn.h"
#include "platform/widgets/gridexport.h"
#include "platform/widgets/toolbutton.h"
#include "platform/widgets/widetree.h"
#include "refdata/trees.h"
#include "refdata/wldw_in_excel.h"
#include "refdata/wldwzl_add.h"
#include "refdata/wldwzl_search.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// lbid is selected although the grid shows no column for it, because TreeView1Change filters on it
// and the partner form writes it.
const char PartnerColumns[] = "select dwbh,dwmc,pyjm,flmc,lxr,lxdh,lxcz,mobile,lxdz,dzyj,yzbm,"
                              "khyh,yhzh,sh,gsfr,bz,lbid from wldwzl";

// These are static so that the targets can be set before a window exists and cleared after it is
// gone. The QPointer turns null if the line edit is destroyed in between, and TBtnChoiceClick
// tests for that.
QPointer<QLineEdit> Tfrmwldwzl::s_pickName;
std::function<void(const QString &)> Tfrmwldwzl::s_pickContact;

namespace
{

// The partner-category tree's description. Its table name is matched against TreeNotice changes,
// and its rows feed every tree load and quick find here.
const TreeTable &categories()
{
    return TreeDescriptionOf(NameTree::Dwfl).rows;
}

const QString RootCaption = QStringLiteral("往来单位分类");

// One grid column: the dataset field, the header title and the width in pixels.
struct GridColumn {
    const char *field;
    const char *title;
    int width;
};

// Fifteen shown columns, whose order is the grid's column order. setColumnWidth relies on that
// order by index. pyjm and lbid are selected but not shown.
const GridColumn Columns[] = {{"dwbh", "单位编号", 80}, {"dwmc", "单位名称", 150}, {"flmc", "单位分类", 100},
                              {"lxr", "联系人", 76},    {"lxdh", "联系电话", 82},  {"lxcz", "传真", 82},
                              {"mobile", "手机", 82},   {"lxdz", "联系地址", 100}, {"dzyj", "电子邮件", 90},
                              {"yzbm", "邮政编码", 60}, {"khyh", "开户银行", 70},  {"yhzh", "银行帐号", 86},
                              {"sh", "税号", 86},       {"gsfr", "公司法人", 66},  {"bz", "备注", 150}};

} // namespace

// Builds the widgets and wires the tree, the search box, the grid and TreeNotice. No data is
// loaded here; formShow loads it.
Tfrmwldwzl::Tfrmwldwzl(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmwldwzl"));
    setWindowTitle(QStringLiteral("往来单位资料管理"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The same icon shows a closed folder normally and an open folder while the node is selected.
    m_nodeIcon = style()->standardIcon(QStyle::SP_DirIcon);
    m_nodeIcon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);

    GroupBox1 = new QGroupBox(QStringLiteral("往来单位分类"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edtsearch = new QLineEdit;
    Edtsearch->setObjectName(QStringLiteral("Edtsearch"));
    MarkNotStored(Edtsearch);
    Edtsearch->setToolTip(QStringLiteral("输入往来单位分类名称或拼音简码查找"));
    // eventFilter selects the whole search text when a click on the box is released.
    Edtsearch->installEventFilter(this);
    TreeView1 = new WideTree;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *left = new QVBoxLayout(GroupBox1);
    left->addWidget(new QLabel(QStringLiteral("单位分类：")));
    left->addWidget(Edtsearch);
    left->addWidget(TreeView1, 1);
    GroupBox1->setFixedWidth(210);

    GroupBox2 = new QGroupBox(QStringLiteral("往来单位资料列表"));
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *toolBar = new QToolBar;
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // Each tool button runs its handler through ui::guardedCall. Buttons are appended in the order
    // of these calls, which is therefore the toolbar order.
    auto button = [&](const char *name, const QString &text, QStyle::StandardPixmap icon,
                      void (Tfrmwldwzl::*handler)()) {
        auto *b = makeToolButton(toolBar, name, text, icon, QSize(49, 35), ui::guardedCall(this, handler));
        toolBar->addWidget(b);
        return b;
    };
    TBtnAdd = button("TBtnAdd", QStringLiteral("新增(&N)"), QStyle::SP_FileIcon, &Tfrmwldwzl::TBtnAddClick);
    TBtnModify = button("TBtnModify", QStringLiteral("修改(&M)"), QStyle::SP_FileDialogContentsView,
                        &Tfrmwldwzl::TBtnModifyClick);
    TBtnDelete =
        button("TBtnDelete", QStringLiteral("删除(&D)"), QStyle::SP_TrashIcon, &Tfrmwldwzl::TBtnDeleteClick);
    toolBar->addSeparator();
    TBtnSearch = button("TBtnSearch", QStringLiteral("查找(&S)"), QStyle::SP_FileDialogDetailedView,
                        &Tfrmwldwzl::TBtnSearchClick);
    TBtnRefresh = button("TBtnRefresh", QStringLiteral("刷新(&R)"), QStyle::SP_BrowserReload,
                         &Tfrmwldwzl::TBtnRefreshClick);
    TBtnPrint = button("TBtnPrint", QStringLiteral("打印(&P)"), QStyle::SP_FileDialogListView,
                       &Tfrmwldwzl::TBtnPrintClick);
    TBtnExcel = button("TBtnExcel", QStringLiteral("导出(&E)"), QStyle::SP_DialogSaveButton,
                       &Tfrmwldwzl::TBtnExcelClick);
    TBtnInExcel = button("TBtnInExcel", QStringLiteral("导入(&I)"), QStyle::SP_DialogOpenButton,
                         &Tfrmwldwzl::TBtnInExcelClick);
    toolBar->addSeparator();
    TBtnChoice = button("TBtnChoice", QStringLiteral("选择(&C)"), QStyle::SP_DialogApplyButton,
                        &Tfrmwldwzl::TBtnChoiceClick);
    toolBar->addSeparator();
    TBtnClose = button("TBtnClose", QStringLiteral("关闭(&X)"), QStyle::SP_DialogCloseButton,
                       &Tfrmwldwzl::TBtnCloseClick);

    DBGridEh1 = new DataGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid shows the shared query that loadList rebuilds and that the partner form reads and
    // writes.
    DBGridEh1->setDataSet(DM->FDQuery8);
    // Single selection, because modify, delete and choice act on the query's one current row.
    DBGridEh1->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    QList<ColumnBinding> bindings;
    for (const GridColumn &c : Columns)
        bindings << ColumnBinding(QLatin1String(c.field), QString::fromUtf8(c.title));
    DBGridEh1->setColumns(bindings);
    for (int i = 0; i < int(std::size(Columns)); ++i)
        DBGridEh1->setColumnWidth(i, Columns[i].width);
    // Footer: a caption under column 0 and the row count under column 1.
    DBGridEh1->setFooter(0, {DataGrid::Footer::Text, QStringLiteral("单位合计："), {}, Qt::AlignCenter});
    DBGridEh1->setFooter(1, {DataGrid::Footer::Count});
    auto *right = new QVBoxLayout(GroupBox2);
    right->addWidget(toolBar);
    right->addWidget(DBGridEh1, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 1);
    resize(1000, 600);

    // Expanding a node loads its children on demand.
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { ui::guarded([&] { TreeView1Expanding(node); }); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            ui::guardedCall(this, &Tfrmwldwzl::TreeView1Change));
    connect(Edtsearch, &QLineEdit::textChanged, this, ui::guardedCall(this, &Tfrmwldwzl::EdtsearchChange));
    // The partner form over this window changes categories through its picker.
    connect(&TreeNotice::instance(), &TreeNotice::changed, this, [this](const QString &table) {
        // m_root is null until LoadTree has run, so a notice that arrives before the first show is
        // ignored.
        if (table == categories().table && m_root)
            ui::guarded([this] { ReloadTree(categories(), m_root, m_nodeIcon); });
    });
    connect(DBGridEh1, &DataGrid::rowDoubleClicked, this,
            ui::guardedCall(this, &Tfrmwldwzl::DBGridEh1DblClick));
}

void Tfrmwldwzl::setPickTargets(QLineEdit *name, std::function<void(const QString &)> contact)
{
    s_pickName = name;
    s_pickContact = std::move(contact);
}

void Tfrmwldwzl::formShow()
{
    FormShow();
}

void Tfrmwldwzl::FormShow()
{
    // Runs on every show and on refresh. The tree is rebuilt, the list is reset to all partners,
    // and any category selection is lost.
    ui::HourGlass hourGlass;
    // Selecting the root would load the same full list once more.
    m_showing = true;
    // The guard clears m_showing on every exit, also when LoadTree or loadList throws, so later
    // selections load their lists again.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_showing};
    LoadTree();
    loadList(QStringLiteral(" order by id"));
    // The button follows the global pick flag. TBtnChoiceClick and DBGridEh1DblClick test the
    // button rather than the flag.
    TBtnChoice->setEnabled(WldwzlPickMode);
}

// Rebuilds the tree from scratch. clear() deletes the old items, so m_root is a new item
// afterwards.
void Tfrmwldwzl::LoadTree()
{
    {
        FrozenTree frozen(TreeView1);
        TreeView1->clear();
        m_root = new QTreeWidgetItem(TreeView1, {RootCaption});
        m_root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
        LoadTreeTopLevel(categories(), m_root, m_nodeIcon);
    }
    // With no top-level categories the root is neither selected nor expanded. Selecting it emits
    // currentItemChanged, which TreeView1Change ignores while FormShow holds m_showing.
    if (m_root->childCount() > 0) {
        TreeView1->setCurrentItem(m_root);
        m_root->setExpanded(true);
    }
}

// Expansion of the root is skipped, while the FrozenTree is held through the load of any other
// node.
void Tfrmwldwzl::TreeView1Expanding(QTreeWidgetItem *node)
{
    // The root's children are the top level, which LoadTree loads.
    if (!node || node == m_root)
        return;
    ui::HourGlass hourGlass;
    FrozenTree frozen(TreeView1);
    LoadTreeChildrenOnce(categories(), node, m_nodeIcon);
}

// Replaces the whole statement: the query is closed and cleared, then PartnerColumns and the
// filter are added. Parameters are bound by name after the text is set, so each key must match a
// placeholder in the filter, for example lbid for :lbid.
void Tfrmwldwzl::loadList(const QString &filter, const QVariantMap &params)
{
    Query *list = DM->FDQuery8;
    list->close();
    list->clearSql();
    list->addSql(QLatin1String(PartnerColumns));
    list->addSql(filter);
    for (auto it = params.begin(); it != params.end(); ++it)
        list->bindValue(it.key(), it.value());
    list->open();
}

// The root shows every partner, and any other node shows only its own category.
void Tfrmwldwzl::TreeView1Change()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (m_showing || !node)
        return;
    ui::HourGlass hourGlass;
    if (node == m_root) {
        loadList(QStringLiteral(" order by id"));
        return;
    }
    // By the node's row, which keeps its partners also when it is renamed.
    loadList(QStringLiteral(" where lbid=:lbid order by id"),
             {{QStringLiteral("lbid"), TreeNodeId(node).value()}});
}

// The comparison is by caption text, so the list reloads only when the selected node's caption
// differs from the one before the quick find.
void Tfrmwldwzl::EdtsearchChange()
{
    const QString before = TreeView1->currentItem() ? TreeView1->currentItem()->text(0) : QString();
    QuickFindInTree(categories(), m_root, m_nodeIcon, Edtsearch, QStringLiteral("单位分类"));
    // The quick find selects with the tree's signals blocked.
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (node && node->text(0) != before)
        TreeView1Change();
}

// Selecting on release runs after the click has placed the cursor, so the click does not undo the
// selection. Every event is still passed on to FormDialog.
bool Tfrmwldwzl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edtsearch && event->type() == QEvent::MouseButtonRelease)
        Edtsearch->selectAll();
    return FormDialog::eventFilter(watched, event);
}

// False for a closed query as well as an empty one. Modify, delete and choice refuse on false.
bool Tfrmwldwzl::listHasRows() const
{
    return DM->FDQuery8->active() && !DM->FDQuery8->isEmpty();
}

// The form reads WldwzlAddMode when it is shown, so the flag is set before exec. The selected
// category's caption prefills the form; the root stands for no category.
void Tfrmwldwzl::TBtnAddClick()
{
    if (!CheckRight(QStringLiteral("base_wldwzl_add")))
        return;
    WldwzlAddMode = true;
    Tfrmwldwzl_add form;
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (node && node != m_root)
        form.Edtdwfl->setText(node->text(0));
    form.exec();
}

// Read_Dwzl copies the query's current row, which is the grid's selected row, into the form before
// it opens.
void Tfrmwldwzl::TBtnModifyClick()
{
    if (!CheckRight(QStringLiteral("base_wldwzl_edit")))
        return;
    if (!listHasRows()) {
        ui::messageBox(QStringLiteral("没有要修改的往来单位资料！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    WldwzlAddMode = false;
    Tfrmwldwzl_add form;
    form.Read_Dwzl();
    form.exec();
}

// The question names the current row's number and name. remove() is called on that row only after
// a Yes.
void Tfrmwldwzl::TBtnDeleteClick()
{
    if (!CheckRight(QStringLiteral("base_wldwzl_delete")))
        return;
    if (!listHasRows()) {
        ui::messageBox(QStringLiteral("没有要删除的往来单位资料！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    Query *list = DM->FDQuery8;
    const QString text = QStringLiteral("确实要删除往来单位〖") +
                         list->field(QStringLiteral("dwbh")).asString() + QStringLiteral("〗，《") +
                         list->field(QStringLiteral("dwmc")).asString() + QStringLiteral("》吗？");
    if (ui::messageBox(text, QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    list->remove();
}

void Tfrmwldwzl::TBtnSearchClick()
{
    Tfrmwldwzl_search search;
    search.exec();
}

// Same as showing the window: the tree is rebuilt and the list goes back to every partner.
void Tfrmwldwzl::TBtnRefreshClick()
{
    FormShow();
}

void Tfrmwldwzl::TBtnExcelClick()
{
    GridExport job;
    job.grid = DBGridEh1;
    job.dataSet = DM->FDQuery8;
    job.emptyMessage = QStringLiteral("表格内没有要导出到EXCEL的往来单位数据！");
    job.defaultFileName = QStringLiteral("往来单位资料");
    job.extraWidth = 20;
    ExportGridToWorkbook(job);
}

// Attaching the query to the report is deferred into job.bind, so PrintTemplate decides when it
// happens.
void Tfrmwldwzl::TBtnPrintClick()
{
    TemplatePrint job;
    job.name = QStringLiteral("wldwzl");
    job.source = DM->FDQuery8;
    job.emptyMessage = QStringLiteral("表格内没有要打印的往来单位数据！");
    job.emptyFirst = true;
    job.bind = [this] {
        m_source.dataSet = DM->FDQuery8;
        m_report.bind(QStringLiteral("RMDBDataSet1"), &m_source);
    };
    job.loaded = PrintedCount(DM->FDQuery8);
    PrintTemplate(m_report, job);
}

void Tfrmwldwzl::TBtnInExcelClick()
{
    if (!CheckRight(QStringLiteral("base_wldwzl_inexcel")))
        return;
    Tfrmwldw_in_excel window;
    window.exec();
}

// Acts only in pick mode, when FormShow has enabled the button.
void Tfrmwldwzl::TBtnChoiceClick()
{
    if (!TBtnChoice->isEnabled())
        return;
    if (!listHasRows()) {
        ui::messageBox(QStringLiteral("表格内没有要选择的往来单位！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    Query *list = DM->FDQuery8;
    // Name and contact are read from the current row before close(). Each target is optional: a
    // null QPointer or an empty function is skipped.
    const QString name = list->field(QStringLiteral("dwmc")).asString();
    const QString contact = list->field(QStringLiteral("lxr")).asString();
    if (s_pickName)
        s_pickName->setText(name);
    if (s_pickContact)
        s_pickContact(contact);
    close();
}

void Tfrmwldwzl::TBtnCloseClick()
{
    close();
}

// In pick mode a double click chooses the row; otherwise it opens the row for modifying.
void Tfrmwldwzl::DBGridEh1DblClick()
{
    if (TBtnChoice->isEnabled())
        TBtnChoiceClick();
    else
        TBtnModifyClick();
}

// Closes both shared queries and clears FDQuery8's index field names, so the next user of FDQuery8
// starts without them.
void Tfrmwldwzl::formClose()
{
    DM->FDQuery9->close();
    DM->FDQuery8->setIndexFieldNames(QString());
    DM->FDQuery8->close();
}

// Clears the pick flag and both targets, so the choice button stays disabled and nothing is
// written into an earlier picker's field.
void OpenPartnerRegister()
{
    WldwzlPickMode = false;
    Tfrmwldwzl::setPickTargets(nullptr, {});
    Tfrmwldwzl window;
    window.exec();
}

// The targets are set only while exec runs and are cleared afterwards. name must be non-null,
// because its cursor is reset after the window closes.
void OpenPartnerPicker(QLineEdit *name, std::function<void(const QString &)> contact)
{
    Tfrmwldwzl::setPickTargets(name, std::move(contact));
    Tfrmwldwzl window;
    window.exec();
    Tfrmwldwzl::setPickTargets(nullptr, {});
    // A long name shows from its start, as it is read.
    name->setCursorPosition(0);
}
