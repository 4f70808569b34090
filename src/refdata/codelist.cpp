/*
 * A list window for any code table, driven entirely by the CodeTable description it is given:
 * names, captions, columns, sizes and flags. Each showing reloads the whole table into
 * DM->FDQuery8, ordered by id. Add and modify write the shared addMode flag, then run
 * CodeEditDialog modally over the current row. Delete removes the current row after confirmation,
 * and export hands the grid to ExportGridToWorkbook. When the table has a pick flag, choosing
 * fills the table's combo with every listed value, selects the current one and closes the window.
 */
#include "refdata/codelist.h"

#include "core/lzdata.h"
#include "frames/codefill.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridexport.h"
#include "platform/widgets/toolbutton.h"
#include "refdata/codelist_add.h"
#include "refdata/codetables.h"

#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

// m_table is a reference, so the CodeTable must outlive the window.
CodeListWindow::CodeListWindow(const CodeTable &table, QWidget *parent) : FormDialog(parent), m_table(table)
{
    setObjectName(QLatin1String(table.listName));
    setWindowTitle(QString::fromUtf8(table.listCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Every tool button gets the same 49×35 size and goes through ui::guardedCall.
    auto button = [&](const char *name, const QString &text, QStyle::StandardPixmap icon,
                      void (CodeListWindow::*handler)()) {
        auto *b = makeToolButton(toolBar, name, text, icon, QSize(49, 35), ui::guardedCall(this, handler));
        toolBar->addWidget(b);
        return b;
    };
    TBtnAdd =
        button("TBtnAdd", QStringLiteral("新增(&N)"), QStyle::SP_FileIcon, &CodeListWindow::TBtnAddClick);
    TBtnModify = button("TBtnModify", QStringLiteral("修改(&M)"), QStyle::SP_FileDialogContentsView,
                        &CodeListWindow::TBtnModifyClick);
    TBtnDelete = button("TBtnDelete", QStringLiteral("删除(&D)"), QStyle::SP_TrashIcon,
                        &CodeListWindow::TBtnDeleteClick);
    toolBar->addSeparator();
    TBtnExport = button("TBtnExport", QStringLiteral("导出(&E)"), QStyle::SP_DialogSaveButton,
                        &CodeListWindow::TBtnExportClick);
    // pickMode is tested as a pointer here and read through it in formShow. So the button exists
    // whenever the table has a pick flag, and that flag's value at show time enables it.
    if (table.pickMode)
        TBtnChoice = button("TBtnChoice", QStringLiteral("选择(&C)"), QStyle::SP_DialogApplyButton,
                            &CodeListWindow::TBtnChoiceClick);
    toolBar->addSeparator();
    TBtnClose = button("TBtnClose", QStringLiteral("关闭(&X)"), QStyle::SP_DialogCloseButton,
                       &CodeListWindow::TBtnCloseClick);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QString::fromUtf8(table.gridHint));
    DBGridEh1->setDataSet(DM->FDQuery8);
    DBGridEh1->setSingleColumnSort(table.singleColumnSort);
    DBGridEh1->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    QList<ColumnBinding> columns;
    // Columns are centred, and the widths below are applied by the same index i, so both follow
    // table.columns order.
    for (const CodeTable::Column &c : table.columns)
        columns << ColumnBinding(QLatin1String(c.field), QString::fromUtf8(c.title), Qt::AlignCenter);
    DBGridEh1->setColumns(columns);
    for (int i = 0; i < table.columns.size(); ++i)
        DBGridEh1->setColumnWidth(i, table.columns[i].width);
    // A double click on a row or on the footer does the same thing.
    connect(DBGridEh1, &DataGrid::rowDoubleClicked, this,
            ui::guardedCall(this, &CodeListWindow::DBGridEh1DblClick));
    connect(DBGridEh1, &DataGrid::footerDoubleClicked, this,
            ui::guardedCall(this, &CodeListWindow::DBGridEh1DblClick));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(DBGridEh1);
    resize(table.listClientSize);
}

void CodeListWindow::formShow()
{
    // The hour glass is created only when the table asks for one, and it ends with this method.
    std::optional<ui::HourGlass> hourGlass;
    if (m_table.hourGlassOnLoad)
        hourGlass.emplace();
    Query *list = DM->FDQuery8;
    list->close();
    list->clearSql();
    // The table name comes from the CodeTable description, never from user input.
    list->addSql(QStringLiteral("select * from %1 order by id").arg(QLatin1String(m_table.table)));
    list->open();
    ShowCount();
    // Every column shows whole, however wide the font draws them.
    const int missing = DBGridEh1->widthForAllColumns() - DBGridEh1->width();
    // The window grows by the missing width, split across both sides. For 25 missing pixels the
    // left edge moves out 12 (-25/2 truncates toward zero) and the right edge 13.
    if (missing > 0)
        setGeometry(geometry().adjusted(-missing / 2, 0, missing - missing / 2, 0));
    if (TBtnChoice)
        TBtnChoice->setEnabled(*m_table.pickMode);
}

// Called after each load and delete, and by CodeEditDialog after an add; a modify leaves the count
// unchanged.
void CodeListWindow::ShowCount()
{
    DBGridEh1->setFooter(
        0, {DataGrid::Footer::Text,
            QStringLiteral("共") + QString::number(DM->FDQuery8->recordCount()) + QStringLiteral("条记录"),
            {},
            Qt::AlignCenter});
}

// An unopened query counts as having no rows.
bool CodeListWindow::listHasRows() const
{
    return DM->FDQuery8->active() && !DM->FDQuery8->isEmpty();
}

// The flag is written before the dialog exists, because its formShow reads it. The dialog lives on
// the stack and is gone when exec() returns.
void CodeListWindow::openDialog(bool addMode)
{
    *m_table.addMode = addMode;
    CodeEditDialog dialog(m_table, this);
    dialog.exec();
}

void CodeListWindow::TBtnAddClick()
{
    openDialog(true);
}

void CodeListWindow::TBtnModifyClick()
{
    if (!listHasRows()) {
        ui::messageBox(QStringLiteral("表格内没有要修改的数据！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    openDialog(false);
}

void CodeListWindow::TBtnDeleteClick()
{
    if (!listHasRows()) {
        ui::messageBox(QStringLiteral("表格内没有要删除的数据！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    Query *list = DM->FDQuery8;
    // The value column of the current row names the record in the confirmation question.
    const QString value = list->field(QLatin1String(m_table.valueColumn)).asString();
    // Anything but Yes, including closing the box, leaves the row alone.
    if (ui::messageBox(QStringLiteral("确实要删除") + QString::fromUtf8(m_table.what) + QStringLiteral("〖") +
                           value + QStringLiteral("〗吗？"),
                       QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    list->remove();
    ShowCount();
}

void CodeListWindow::TBtnExportClick()
{
    GridExport job;
    job.grid = DBGridEh1;
    job.dataSet = DM->FDQuery8;
    job.emptyMessage = QStringLiteral("表格内没有要导出的数据！");
    job.defaultFileName = QString::fromUtf8(m_table.exportFileName);
    job.extraWidth = 20;
    ExportGridToWorkbook(job);
}

void CodeListWindow::TBtnChoiceClick()
{
    // Guards direct calls as well as the double-click path, since the button may be missing or
    // disabled.
    if (!TBtnChoice || !TBtnChoice->isEnabled())
        return;
    if (!listHasRows()) {
        ui::messageBox(QStringLiteral("表格内没有要选择的") + QString::fromUtf8(m_table.what) +
                           QStringLiteral("！"),
                       QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    // Every row's text in the value column goes to the combo, and the current row's value becomes
    // its selection.
    if (codePickForm()) {
        Query *list = DM->FDQuery8;
        const int column = list->fieldIndex(QLatin1String(m_table.valueColumn));
        QStringList values;
        for (int row = 0; row < list->recordCount(); ++row)
            values << list->cellText(row, column);
        FillPickedCodes(m_table.combo, values, list->field(column).asString());
    }
    // Once the list has rows the window closes, even if codePickForm() gives nothing.
    close();
}

void CodeListWindow::TBtnCloseClick()
{
    close();
}

// A picker window chooses on double click; otherwise the double click opens the current row for
// modifying.
void CodeListWindow::DBGridEh1DblClick()
{
    if (TBtnChoice && TBtnChoice->isEnabled())
        TBtnChoiceClick();
    else
        TBtnModifyClick();
}

void CodeListWindow::formClose()
{
    // The index field names are cleared before the query closes, so they do not carry over to
    // whatever opens DM->FDQuery8 next.
    DM->FDQuery8->setIndexFieldNames(QString());
    if (DM->FDQuery8->active())
        DM->FDQuery8->close();
}
