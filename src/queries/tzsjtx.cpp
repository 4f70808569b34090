/*
 * A notices register window: a toolbar of actions above a grid bound to DM->FDQuery8, which
 * loadAll fills with every tongzhi row, highest id first. Showing the window and the all-notices
 * action both reload. Add and modify set TzAddMode before opening the entry dialog, and search
 * opens its own dialog; both dialogs act on the same dataset. Delete removes from the dataset
 * after confirmation, and export and print hand the grid or dataset to the shared export and
 * template printing jobs. Closing clears the dataset's index field names and closes it.
 */
#include "queries/tzsjtx.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridexport.h"
#include "queries/tzsjtx_add.h"
#include "queries/tzsjtx_search.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// One grid column: the dataset field, the header text and the pixel width.
struct Column {
    const char *field;
    const char *title;
    int width;
};

// The grid shows these 13 columns in this order. Widths are applied by index into this array, and
// the footers sit on the first two columns.
const Column Columns[] = {
    {"tzbh", "通知编号", 100},
    {"tzmc", "通知名称", 150},
    {"tznr", "通知内容", 200},
    {"tzry", "通知人员", 100},
    {"zycd", "重要程度", 76},
    {"tznb", "通知类别", 80},
    {"kstx_date", "开始提醒时间", 80},
    {"jstx_date", "结束提醒时间", 80},
    {"bz", "备注", 150},
    {"lrrq", "录入日期", 76},
    {"lrr", "录入人", 80},
    {"xgrq", "修改日期", 76},
    {"xgr", "修改人", 80},
};

// Fields in this list are bound as dates; every other column is bound as text.
const QStringList Dates = {"kstx_date", "jstx_date", "lrrq", "xgrq"};

const QString Caption = QStringLiteral("提示");

// The hourglass holds for the whole reload and ends when the function returns. The statement is
// cleared and replaced, so whatever a search left in the shared dataset gives way to the full
// list.
void loadAll()
{
    ui::HourGlass hourGlass;
    Query *q = DM->FDQuery8;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from tongzhi order by id desc"));
    q->open();
}

bool listed()
{
    // True only when the dataset is both open and has rows, so a closed dataset counts as empty.
    // Modify, delete and the double-click path refuse to act when this is false.
    return DM->FDQuery8->active() && !DM->FDQuery8->isEmpty();
}

} // namespace

Tfrmtzsjtx::Tfrmtzsjtx(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmtzsjtx"));
    setWindowTitle(QStringLiteral("通知管理"));
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    ToolBar1 = new QToolBar;
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Creates each handler-driven action in toolbar order and gives it its object name and a
    // mnemonic shortcut. Its trigger goes through ui::guardedCall with the given member handler.
    auto action = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon,
                         void (Tfrmtzsjtx::*handler)()) {
        QAction *a = ToolBar1->addAction(style()->standardIcon(icon), caption);
        a->setObjectName(QLatin1String(name));
        // Tool buttons take no mnemonic of their own: Alt and the underlined letter run them.
        a->setShortcut(QKeySequence::mnemonic(caption));
        connect(a, &QAction::triggered, this, ui::guardedCall(this, handler));
        return a;
    };
    ToolBar1->addSeparator();
    TBtnAdd_tx =
        action("TBtnAdd_tx", QStringLiteral("新增(&N)"), QStyle::SP_FileIcon, &Tfrmtzsjtx::TBtnAdd_txClick);
    TBtnEdit_tx = action("TBtnEdit_tx", QStringLiteral("修改(&M)"), QStyle::SP_FileDialogContentsView,
                         &Tfrmtzsjtx::TBtnEdit_txClick);
    TBtnDelete_tx = action("TBtnDelete_tx", QStringLiteral("删除(&D)"), QStyle::SP_TrashIcon,
                           &Tfrmtzsjtx::TBtnDelete_txClick);
    TBtnSearch = action("TBtnSearch", QStringLiteral("查找(&S)"), QStyle::SP_FileDialogContentsView,
                        &Tfrmtzsjtx::TBtnSearchClick);
    TBtnAlltx = action("TBtnAlltx", QStringLiteral("所有通知(&A)"), QStyle::SP_FileDialogListView,
                       &Tfrmtzsjtx::TBtnAlltxClick);
    ToolBar1->addSeparator();
    TBtnExport = action("TBtnExport", QStringLiteral("导出Excel(&E)"), QStyle::SP_DialogSaveButton,
                        &Tfrmtzsjtx::TBtnExportClick);
    TBtnPrint = action("TBtnPrint", QStringLiteral("打印(&P)"), QStyle::SP_FileDialogDetailedView,
                       &Tfrmtzsjtx::TBtnPrintClick);
    // Close is built outside the helper because it connects straight to QWidget::close rather than
    // to a member handler. Its shortcut is still taken from its own text's mnemonic.
    TBtnClose =
        ToolBar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭(&X)"));
    TBtnClose->setObjectName(QStringLiteral("TBtnClose"));
    TBtnClose->setShortcut(QKeySequence::mnemonic(TBtnClose->text()));
    connect(TBtnClose, &QAction::triggered, this, &QWidget::close);

    DBGridEh1 = new DataGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(DM->FDQuery8);
    // With single selection, one row is current when modify or delete acts on the dataset.
    DBGridEh1->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    QList<ColumnBinding> columns;
    for (const Column &c : Columns) {
        const QString field = QLatin1String(c.field);
        // The three free-text columns are left aligned, and all others are centred.
        const bool left =
            field == QLatin1String("tzmc") || field == QLatin1String("tznr") || field == QLatin1String("bz");
        columns << ColumnBinding::of(Dates.contains(field) ? ColumnBinding::Date : ColumnBinding::Text, field,
                                     QString::fromUtf8(c.title),
                                     left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    DBGridEh1->setColumns(columns);
    // Widths are set by position after setColumns, so index c must match Columns[c].
    for (int c = 0; c < int(std::size(Columns)); ++c)
        DBGridEh1->setColumnWidth(c, Columns[c].width);
    // Column 0's footer holds the label, and column 1's footer shows the row count.
    DBGridEh1->setFooter(0, {DataGrid::Footer::Text, QStringLiteral("合计："), {}, Qt::AlignCenter});
    DBGridEh1->setFooter(1, {DataGrid::Footer::Count});
    // A double-click takes the same path as the modify button, including its empty-list check and
    // the guardedCall wrapping.
    connect(DBGridEh1, &DataGrid::rowDoubleClicked, this,
            ui::guardedCall(this, &Tfrmtzsjtx::TBtnEdit_txClick));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGridEh1);
    resize(800, 480);
}

void Tfrmtzsjtx::FormShow()
{
    loadAll();
}

void Tfrmtzsjtx::TBtnAlltxClick()
{
    loadAll();
}

void Tfrmtzsjtx::TBtnAdd_txClick()
{
    // The mode flag is set before the entry dialog is created and run.
    TzAddMode = true;
    Tfrmtzsjtx_add dialog(this);
    dialog.exec();
}

void Tfrmtzsjtx::TBtnEdit_txClick()
{
    if (!listed()) {
        ui::messageBox(QStringLiteral("表格内没有要修改的通知数据！"), Caption, ui::Icon::Information);
        return;
    }
    // Modify shares the entry dialog with add, and the flag set to false is all that tells the two
    // apart.
    TzAddMode = false;
    Tfrmtzsjtx_add dialog(this);
    dialog.exec();
}

void Tfrmtzsjtx::TBtnDelete_txClick()
{
    if (!listed()) {
        ui::messageBox(QStringLiteral("表格内没有要删除的通知数据！"), Caption, ui::Icon::Information);
        return;
    }
    if (ui::messageBox(QStringLiteral("确实要删除当前选中的通知记录吗？"), Caption, ui::Icon::Question,
                       ui::Buttons::YesNo) == ui::Answer::Yes)
        DM->FDQuery8->remove();
}

void Tfrmtzsjtx::TBtnSearchClick()
{
    Tfrmtzsjtx_search dialog(this);
    dialog.exec();
}

void Tfrmtzsjtx::TBtnExportClick()
{
    GridExport job;
    job.grid = DBGridEh1;
    job.dataSet = DM->FDQuery8;
    job.emptyMessage = QStringLiteral("表格内没有要导出的通知数据！");
    job.defaultFileName = QStringLiteral("通知资料");
    job.extraWidth = 20;
    ExportGridToWorkbook(job);
}

void Tfrmtzsjtx::TBtnPrintClick()
{
    TemplatePrint job;
    job.name = QStringLiteral("tongzhi");
    job.source = DM->FDQuery8;
    job.emptyMessage = QStringLiteral("表格内没有要打印的通知数据！");
    job.emptyFirst = true;
    // Points the report's data source at the dataset and registers it under the name RMDBDataSet1.
    // Both the report and the source are members of this window, so they outlive this call.
    job.bind = [this] {
        RMDBDataSet1.dataSet = DM->FDQuery8;
        RMReport1.bind(QStringLiteral("RMDBDataSet1"), &RMDBDataSet1);
    };
    job.loaded = PrintedCount(DM->FDQuery8, QStringLiteral("     "));
    PrintTemplate(RMReport1, job);
}

void Tfrmtzsjtx::FormClose()
{
    // The index field names are cleared before the dataset closes, so the next open of
    // DM->FDQuery8 starts with none set.
    DM->FDQuery8->setIndexFieldNames({});
    DM->FDQuery8->close();
}
