/*
 * Lists the ybqh table of provinces, cities, telephone area codes and postal codes in a grid bound
 * to the shared DM->FDQuery8 query. formShow reopens that query on all rows and fills the search
 * choices, and SearchBtnClick reopens it filtered on one chosen column. Add and modify first set
 * the global YbqhAddMode, then open Tfrmybqhinfo_add modally; the editor reads and posts through
 * the same query's current row. Delete removes the current row after a yes/no question, and
 * formClose closes the query.
 */
#include "tools/ybqhinfo.h"

#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/editorcolumn.h"
#include "tools/ybqhinfo_add.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// The search box's choices and the columns they search, in the box's order.
const std::pair<const char *, const char *> SearchColumns[] = {
    {"省份", "province"}, {"城市", "city"}, {"区号", "tel_id"}, {"邮编", "post_id"}};

// Widths of the four grid columns, in the same order as SearchColumns. They are applied in
// formShow and also size the window.
const int ColumnWidths[] = {90, 130, 80, 80};

} // namespace

Tfrmybqhinfo::Tfrmybqhinfo(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmybqhinfo"));
    setWindowTitle(QStringLiteral("邮编区号查询"));
    setWindowFlags(FixedSize);

    auto *box = new QGroupBox(this);
    CmbTiaoJian = new QComboBox(box);
    CmbTiaoJian->setObjectName(QStringLiteral("CmbTiaoJian"));
    TxtSearch = new QLineEdit(box);
    TxtSearch->setObjectName(QStringLiteral("TxtSearch"));
    MarkNotStored(TxtSearch);
    SearchBtn = new QPushButton(QStringLiteral("查询(&S)"), box);
    SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
    auto *searchRow = new QHBoxLayout(box);
    searchRow->addWidget(new QLabel(QStringLiteral("查询条件："), box));
    searchRow->addWidget(CmbTiaoJian);
    searchRow->addWidget(TxtSearch, 1);
    searchRow->addWidget(SearchBtn);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("双击鼠标修改选中记录！"));
    // The grid shows whatever FDQuery8 currently holds, including rows posted by the editor
    // dialog.
    DBGrid1->setDataSet(DM->FDQuery8);
    DBGrid1->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setColumns({ColumnBinding(QStringLiteral("province"), QStringLiteral("省份"), Qt::AlignCenter),
                         ColumnBinding(QStringLiteral("city"), QStringLiteral("城市"), Qt::AlignCenter),
                         ColumnBinding(QStringLiteral("tel_id"), QStringLiteral("区号"), Qt::AlignCenter),
                         ColumnBinding(QStringLiteral("post_id"), QStringLiteral("邮编"), Qt::AlignCenter)});
    // A double-click goes through EditBtnClick, so it gets the same empty-list check.
    connect(DBGrid1, &DataGrid::rowDoubleClicked, this,
            ui::guardedCall(this, &Tfrmybqhinfo::DBGrid1DblClick));

    // Makes a button on the window whose click runs the given handler through ui::guardedCall.
    auto button = [this](const char *name, const QString &text, void (Tfrmybqhinfo::*handler)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, ui::guardedCall(this, handler));
        return b;
    };
    connect(SearchBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmybqhinfo::SearchBtnClick));
    AddBtn = button("AddBtn", QStringLiteral("添加(&A)"), &Tfrmybqhinfo::AddBtnClick);
    EditBtn = button("EditBtn", QStringLiteral("修改(&E)"), &Tfrmybqhinfo::EditBtnClick);
    DeleteBtn = button("DeleteBtn", QStringLiteral("删除(&D)"), &Tfrmybqhinfo::DeleteBtnClick);
    ExitBtn = button("ExitBtn", QStringLiteral("退出(&X)"), &Tfrmybqhinfo::ExitBtnClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {AddBtn, EditBtn, DeleteBtn, ExitBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    // Wide enough for the four columns in the system font, as they were in the form's.
    const double scale = DataGrid::widthScale(DBGrid1->view()->font());
    int gridWidth = 0;
    for (int w : ColumnWidths)
        gridWidth += int(w * scale);
    setFixedSize(std::max(496, gridWidth + 90), 416);
}

void Tfrmybqhinfo::formShow()
{
    Query *list = DM->FDQuery8;
    // The query is closed before its SQL is replaced, and the same happens in SearchBtnClick.
    list->close();
    list->clearSql();
    list->addSql(QStringLiteral("select * from ybqh"));
    list->open();
    // Widths are set after open, once the grid has its columns.
    for (int i = 0; i < 4; ++i)
        DBGrid1->setColumnWidth(i, ColumnWidths[i]);
    // Cleared first so that showing the window again does not add the choices twice.
    CmbTiaoJian->clear();
    for (const auto &[item, column] : SearchColumns)
        CmbTiaoJian->addItem(QString::fromUtf8(item));
    CmbTiaoJian->setCurrentIndex(0);
}

void Tfrmybqhinfo::SearchBtnClick()
{
    const int choice = CmbTiaoJian->currentIndex();
    // An index of -1 means nothing is chosen, which would not index SearchColumns.
    if (choice < 0)
        return;
    Query *list = DM->FDQuery8;
    list->close();
    list->clearSql();
    // The text is bound, so quotes and wildcards in it are searched for as typed.
    list->addSql(QStringLiteral("select * from ybqh where %1 like :text escape '\\'")
                     .arg(QLatin1String(SearchColumns[choice].second)));
    // The text is trimmed before likeContaining builds the pattern.
    list->bindValue(QStringLiteral("text"), likeContaining(TxtSearch->text().trimmed()));
    list->open();
}

bool Tfrmybqhinfo::listHasRows() const
{
    // A closed query counts as having no rows, the same as an empty one.
    return DM->FDQuery8->active() && !DM->FDQuery8->isEmpty();
}

void Tfrmybqhinfo::AddBtnClick()
{
    // The editor reads YbqhAddMode in its formShow and SaveBtnClick, so it must be set before
    // exec.
    YbqhAddMode = true;
    // Modal; the editor posts through FDQuery8 itself, and this list is not re-queried afterwards.
    Tfrmybqhinfo_add frmybqhinfo_add;
    frmybqhinfo_add.exec();
}

void Tfrmybqhinfo::EditBtnClick()
{
    if (!listHasRows()) {
        ui::messageBox(QStringLiteral("表格内没有要修改的邮编区号数据！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    // Edit mode works on FDQuery8's current row, which is the row selected in the grid.
    YbqhAddMode = false;
    Tfrmybqhinfo_add frmybqhinfo_add;
    frmybqhinfo_add.exec();
}

void Tfrmybqhinfo::DBGrid1DblClick()
{
    EditBtnClick();
}

void Tfrmybqhinfo::DeleteBtnClick()
{
    if (!listHasRows()) {
        ui::messageBox(QStringLiteral("没有要删除的邮编区号数据！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    Query *list = DM->FDQuery8;
    // The question names the current row's province and city ("really delete the record for this
    // province and city?").
    const QString text = QStringLiteral("确实要删除【") + list->field(QStringLiteral("province")).asString() +
                         QStringLiteral("】省，城市为〖") + list->field(QStringLiteral("city")).asString() +
                         QStringLiteral("〗的记录吗？？");
    if (ui::messageBox(text, QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) ==
        ui::Answer::Yes)
        list->remove();
}

void Tfrmybqhinfo::ExitBtnClick()
{
    close();
}

bool Tfrmybqhinfo::formKeyDown(QWidget *control, QKeyEvent *event)
{
    if (control == TxtSearch && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        ui::guarded([this] { SearchBtnClick(); });
        return true;
    }
    return FormDialog::formKeyDown(control, event);
}

void Tfrmybqhinfo::formClose()
{
    // Closes the shared query when the window closes, if it is open.
    if (DM->FDQuery8->active())
        DM->FDQuery8->close();
}
