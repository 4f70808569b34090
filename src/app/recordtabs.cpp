/*
 * Builds one tab for each entry of a static table, in table order, and gives each tab four command
 * buttons over a grid bound to a query of the data module. The tab index links everything: it
 * selects the table entry, the slot in RecordGrids and m_loaded, and the case in recordForm's
 * switch, so those must stay in the same order and count. A change of tab, or a move or row change
 * in the contract list FDQuery1, reloads only the current tab for the current contract; other tabs
 * reload when they are selected. Add, edit and delete check the operator's right first, and export
 * hands the grid to the workbook exporter.
 */
#include "app/recordtabs.h"

#include "contracts/htbg_add.h"
#include "contracts/htsp_add.h"
#include "contracts/htwy_add.h"
#include "contracts/htzxqk_add.h"
#include "contracts/sfkjl_add.h"
#include "core/lzdata.h"
#include "frames/checkright.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/gridexport.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Short aliases so the column rows of the table below fit on one line each.
constexpr ColumnBinding::Role Text = ColumnBinding::Text, Amount = ColumnBinding::Amount,
                              Date = ColumnBinding::Date;

// One grid column: the query field it shows, its title, the width handed to setColumnWidth,
// left-aligned (with vertical centring) or centred, and the role ColumnBinding::of gets.
struct TabColumn {
    const char *field;
    const char *title;
    int width;
    bool left;
    ColumnBinding::Role role;
};

// One tab: what it shows and the texts of its commands.
struct RecordTab {
    const char *name;    // in the names of the tab's buttons: TBtn<name>_Add ...
    const char *grid;
    const char *caption;
    // A member pointer into TDM; tabData applies it to the global DM, so the query belongs to the
    // data module and outlives the tab.
    Query *TDM::*dataSet;
    // The current contract's number is bound as :htbh; rows come in the order they were entered,
    // whichever index the engine walks.
    const char *statement;
    // Listed in grid order; the position of a column here is its grid index for widths and
    // footers.
    QList<TabColumn> columns;
    const char *totalCaption;
    // Indices into columns, e.g. {3, 4} in the first tab are fpje and sjje; footers 0 and 1 are
    // the caption and the row count.
    QList<int> sums; // columns summed in the footer
    // Right names handed to CheckRight before the matching command runs.
    const char *addRight, *editRight, *deleteRight;
    // deleteQuestion may hold %1, which RecordTabDelete fills with the record's sfbh.
    const char *addRefused, *editRefused, *deleteRefused, *deleteQuestion;
    const char *exportRefused, *exportQuestion, *exportFileName;
};

// Built once, on the first call, as a function-local static; the entry order is the tab order.
const QList<RecordTab> &recordTabs()
{
    // clang-format off
    static const QList<RecordTab> tabs = {
        {
            .name = "sfkjl",
            .grid = "DBGridEh_Sfkjl",
            .caption = "  收付款记录  ",
            .dataSet = &TDM::Fdqy_sfkjl,
            .statement = "select htbh,sfbh,jsfs,fpje,sjje,sfrq,lrr,lrrq,xgr,xgrq,bz "
                         "from sfkjl where htbh=:htbh order by id",
            .columns = {
                {"htbh", "合同编号", 110, true, Text},
                {"sfbh", "收付编号", 110, true, Text},
                {"jsfs", "结算方式", 60, false, Text},
                {"fpje", "发票金额", 76, false, Amount},
                {"sjje", "实际金额", 76, false, Amount},
                {"sfrq", "收付日期", 70, false, Date},
                {"lrr", "录入人", 80, false, Text},
                {"lrrq", "录入日期", 70, false, Date},
                {"xgr", "修改人", 80, false, Text},
                {"xgrq", "修改日期", 70, false, Date},
                {"bz", "备注", 150, true, Text},
            },
            .totalCaption = "合计：",
            .sums = {3, 4},
            .addRight = "htgl_sfkjl_add",
            .editRight = "htgl_sfkjl_edit",
            .deleteRight = "htgl_sfkjl_delete",
            .addRefused = "表格内没有要添加收付款记录的合同！",
            .editRefused = "表格内没有要修改的收付款记录！",
            .deleteRefused = "表格内没有要删除的收付款记录！",
            .deleteQuestion = "确实要删除该收付款记录(收付编号：%1)吗？",
            .exportRefused = "表格内没有要导出的收付款记录！",
            .exportQuestion = "确实要导出收付款数据到EXCEL文件吗？",
            .exportFileName = "收付款记录",
        },
        {
            .name = "zxqk",
            .grid = "DBGridEh_Zxqk",
            .caption = "  执行情况  ",
            .dataSet = &TDM::Fdqy_zxqk,
            .statement = "select rq,htzxqksm,zxjd,zrr,lrr,lrrq,xgr,xgrq,htbh "
                         "from htzxqk where htbh=:htbh order by id",
            .columns = {
                {"rq", "执行日期", 76, true, Date},
                {"htzxqksm", "合同执行情况说明", 300, true, Text},
                {"zxjd", "执行进度", 88, false, Text},
                {"zrr", "执行责任人", 80, false, Text},
                {"lrr", "录入人", 76, false, Text},
                {"lrrq", "录入日期", 70, false, Date},
                {"xgr", "修改人", 76, false, Text},
                {"xgrq", "修改日期", 70, false, Date},
            },
            .totalCaption = "合计：",
            .sums = {},
            .addRight = "htgl_zxqk_add",
            .editRight = "htgl_zxqk_edit",
            .deleteRight = "htgl_zxqk_delete",
            .addRefused = "表格内没有要添加执行情况的合同！",
            .editRefused = "表格内没有要修改的合同执行情况记录！",
            .deleteRefused = "表格内没有要删除的合同执行情况记录！",
            .deleteQuestion = "确实要删除该合同执行情况记录吗？",
            .exportRefused = "表格内没有要导出的合同执行情况记录！",
            .exportQuestion = "确实要导出合同执行情况数据到EXCEL文件吗？",
            .exportFileName = "执行情况记录",
        },
        {
            .name = "htbg",
            .grid = "DBGridEh_Htbg",
            .caption = "  合同变更  ",
            .dataSet = &TDM::Fdqy_htbg,
            .statement = "select htbh,bgbh,bgxm,bgq,bgh,sqrq,sqr,bgsm,bgrq,pzr,pzrq,bz,lrr,lrrq,xgr,xgrq "
                         "from htbgqk where htbh=:htbh order by id",
            .columns = {
                {"htbh", "合同编号", 110, true, Text},
                {"bgbh", "变更编号", 110, true, Text},
                {"bgxm", "变更项目", 90, false, Text},
                {"bgq", "变更前", 100, false, Text},
                {"bgh", "变更后", 100, false, Text},
                {"sqrq", "申请日期", 76, false, Date},
                {"sqr", "申请人", 76, false, Text},
                {"bgsm", "变更说明", 150, true, Text},
                {"bgrq", "变更日期", 76, false, Date},
                {"pzr", "批准人", 76, false, Text},
                {"pzrq", "批准日期", 76, false, Date},
                {"bz", "备注", 150, true, Text},
                {"lrr", "录入人", 76, false, Text},
                {"lrrq", "录入日期", 76, false, Date},
                {"xgr", "修改人", 76, false, Text},
                {"xgrq", "修改日期", 76, false, Date},
            },
            .totalCaption = "合计：",
            .sums = {},
            .addRight = "htgl_htbg_add",
            .editRight = "htgl_htbg_edit",
            .deleteRight = "htgl_htbg_delete",
            .addRefused = "表格内没有要准备变更的合同！",
            .editRefused = "表格内没有要修改的合同变更记录！",
            .deleteRefused = "表格内没有要删除的合同变更记录！",
            .deleteQuestion = "确实要删除该合同变更记录吗？",
            .exportRefused = "表格内没有要导出的合同变更记录！",
            .exportQuestion = "确实要导出合同变更数据到EXCEL文件吗？",
            .exportFileName = "合同变更记录",
        },
        {
            .name = "htwy",
            .grid = "DBGridEh_Htwy",
            .caption = "  合同违约  ",
            .dataSet = &TDM::Fdqy_htwy,
            .statement = "select htbh,wybh,dfdsr,htjd,wyje,wyyy,clcx,cljg,wyksrq,wyjsrq,bz,lrr,lrrq,xgr,xgrq "
                         "from htwyqk where htbh=:htbh order by id",
            .columns = {
                {"htbh", "合同编号", 110, true, Text},
                {"wybh", "违约编号", 110, true, Text},
                {"dfdsr", "对方当事人", 76, false, Text},
                {"htjd", "合同阶段", 66, false, Text},
                {"wyje", "违约金额", 76, false, Amount},
                {"wyyy", "违约原因", 150, true, Text},
                {"clcx", "处理程序", 150, true, Text},
                {"cljg", "处理结果", 150, true, Text},
                {"wyksrq", "违约开始日期", 80, false, Date},
                {"wyjsrq", "违约结束日期", 80, false, Date},
                {"bz", "备注", 150, true, Text},
                {"lrr", "录入人", 76, false, Text},
                {"lrrq", "录入日期", 76, false, Date},
                {"xgr", "修改人", 76, false, Text},
                {"xgrq", "修改日期", 76, false, Date},
            },
            .totalCaption = "合计：",
            .sums = {4},
            .addRight = "htgl_htwy_add",
            .editRight = "htgl_htwy_edit",
            .deleteRight = "htgl_htwy_delete",
            .addRefused = "表格内没有要准备违约登记的合同！",
            .editRefused = "表格内没有要修改的合同违约记录！",
            .deleteRefused = "表格内没有要删除的合同违约记录！",
            .deleteQuestion = "确实要删除该合同违约记录吗？",
            .exportRefused = "表格内没有要导出的合同违约记录！",
            .exportQuestion = "确实要导出合同违约数据到EXCEL文件吗？",
            .exportFileName = "合同违约记录",
        },
        {
            .name = "htsp",
            .grid = "DBGridEh_Htsp",
            .caption = "  合同索赔  ",
            .dataSet = &TDM::Fdqy_htsp,
            .statement = "select htbh,spbh,sprq,spyj,spyy,spfs,spje,bz,lrr,lrrq,xgr,xgrq "
                         "from htspqk where htbh=:htbh order by id",
            .columns = {
                {"htbh", "合同编号", 110, true, Text},
                {"spbh", "索赔编号", 110, true, Text},
                {"sprq", "索赔日期", 80, false, Date},
                {"spyj", "索赔依据", 120, false, Text},
                {"spyy", "索赔原因", 150, true, Text},
                {"spfs", "索赔方式", 90, false, Text},
                {"spje", "索赔金额", 86, false, Amount},
                {"bz", "备注", 150, true, Text},
                {"lrr", "录入人", 80, false, Text},
                {"lrrq", "录入日期", 80, false, Date},
                {"xgr", "修改人", 80, false, Text},
                {"xgrq", "修改日期", 80, false, Date},
            },
            .totalCaption = "商品合计：",
            .sums = {6},
            .addRight = "htgl_htsp_add",
            .editRight = "htgl_htsp_edit",
            .deleteRight = "htgl_htsp_delete",
            .addRefused = "表格内没有要准备索赔登记的合同！",
            .editRefused = "表格内没有要修改的合同索赔记录！",
            .deleteRefused = "表格内没有要删除的合同索赔记录！",
            .deleteQuestion = "确实要删除该合同索赔记录吗？",
            .exportRefused = "表格内没有要导出的合同索赔记录！",
            .exportQuestion = "确实要导出合同索赔数据到EXCEL文件吗？",
            .exportFileName = "合同索赔记录",
        },
    };
    // clang-format on
    return tabs;
}

// Table captions and messages are UTF-8 Chinese; field names are ASCII and are read with
// fromLatin1 instead.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// DM must already exist, since the member pointer is applied to it; the constructor calls this for
// every tab.
Query *tabData(int tab)
{
    return DM->*(recordTabs()[tab].dataSet);
}

// The entry form of a tab, its mode flag set before it is created.
std::unique_ptr<RecordForm> recordForm(int tab, bool add)
{
    // The cases follow the table order; any other index returns nullptr, which the callers test
    // before opening a form.
    switch (tab) {
    case 0:
        SfkjlAddMode = add;
        return std::make_unique<Tfrmsfkjl_add>();
    case 1:
        ZxqkAddMode = add;
        return std::make_unique<Tfrmhtzxqk_add>();
    case 2:
        HtbgAddMode = add;
        return std::make_unique<Tfrmhtbg_add>();
    case 3:
        HtwyAddMode = add;
        return std::make_unique<Tfrmhtwy_add>();
    case 4:
        HtspAddMode = add;
        return std::make_unique<Tfrmhtsp_add>();
    default:
        return nullptr;
    }
}

} // namespace

// Builds every tab from recordTabs(), then connects the reloads; DM and its FDQuery1 must exist
// before construction.
RecordTabs::RecordTabs(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl1"));
    for (int tab = 0; tab < recordTabs().size(); ++tab) {
        const RecordTab &def = recordTabs()[tab];
        auto *page = new QWidget;
        auto *bar = new QHBoxLayout;
        // Each button's name suffix is paired with its handler; captions below are parallel to
        // this list by index.
        const QList<QPair<const char *, void (RecordTabs::*)(int)>> buttons = {
            {"_Add", &RecordTabs::RecordTabAdd},
            {"_Edit", &RecordTabs::RecordTabEdit},
            {"_Delete", &RecordTabs::RecordTabDelete},
            {"_Export", &RecordTabs::RecordTabExport}};
        const QStringList captions = {QStringLiteral(" 新增  "), QStringLiteral(" 修改  "), QStringLiteral(" 删除  "),
                                      QStringLiteral(" 导出  ")};
        for (int b = 0; b < buttons.size(); ++b) {
            auto *button = new QPushButton(captions[b], page);
            // For the first tab and the add button this gives "TBtn" + "sfkjl" + "_Add" =
            // "TBtnsfkjl_Add".
            button->setObjectName(QStringLiteral("TBtn") + text(def.name) + QLatin1String(buttons[b].first));
            button->setAutoDefault(false);
            const auto handler = buttons[b].second;
            // The tab index is captured by value, so one member function of each kind serves all
            // five tabs.
            connect(button, &QPushButton::clicked, this, [this, handler, tab] { ui::guarded([&] { (this->*handler)(tab); }); });
            bar->addWidget(button);
        }
        bar->addStretch();

        // The grid shows the tab's query from the data module; PageControl1Change later reopens
        // that query, it does not make a new one.
        auto *grid = new DataGrid(page);
        grid->setObjectName(text(def.grid));
        grid->setDataSet(tabData(tab));
        grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
        QList<ColumnBinding> columns;
        for (const TabColumn &c : def.columns)
            columns << ColumnBinding::of(c.role, QString::fromLatin1(c.field), text(c.title),
                                         c.left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        grid->setColumns(columns);
        // Widths are set after setColumns and by index, so width c belongs to columns[c].
        for (int c = 0; c < def.columns.size(); ++c)
            grid->setColumnWidth(c, def.columns[c].width);
        // Footer 0 holds the total caption and footer 1 the row count; each index in sums then
        // gets a centred sum.
        grid->setFooter(0, {DataGrid::Footer::Text, text(def.totalCaption)});
        grid->setFooter(1, {DataGrid::Footer::Count});
        for (int c : def.sums)
            grid->setFooter(c, {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter});
        // A double-click on a row goes through RecordTabEdit, with the same right check and empty
        // check as the edit button.
        connect(grid, &DataGrid::rowDoubleClicked, this, [this, tab] { ui::guarded([&] { RecordTabEdit(tab); }); });
        // Kept by tab index for RecordTabExport, which needs the grid as well as its query.
        RecordGrids[tab] = grid;

        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addLayout(bar);
        layout->addWidget(grid);
        addTab(page, text(def.caption));
    }
    // A change of tab loads the newly shown tab for the current contract.
    connect(this, &QTabWidget::currentChanged, this, [this] { ui::guarded([this] { PageControl1Change(); }); });
    auto dataChange = [this] { ui::guarded([this] { DataSource1DataChange(); }); };
    // Both a move to another contract and a change to the current contract's row reload the
    // current tab.
    connect(DM->FDQuery1, &DataSet::currentChanged, this, dataChange);
    connect(DM->FDQuery1, &DataSet::rowChanged, this, dataChange);
}

void RecordTabs::DataSource1DataChange()
{
    // The hourglass shows for the whole reload and ends when this scope closes.
    ui::HourGlass hourGlass;
    PageControl1Change();
}

// Closes the current tab's query and, if the list has a current contract, reopens it for that
// contract's htbh, returning to the earlier record when the same contract row is loaded again.
void RecordTabs::PageControl1Change()
{
    const int tab = currentIndex();
    // currentIndex() is -1 when the widget has no tabs.
    if (tab < 0)
        return;
    Query *q = tabData(tab);
    Query *contracts = DM->FDQuery1;
    // Reloaded for the same contract (a save, a sort, a refresh, which closes the list on the
    // way), the tab keeps its record, so that a delete right after takes the one the user
    // chose. The contract is known by its row, not by its number, which the contract form
    // may change.
    Loaded &loaded = m_loaded[tab];
    // Read before close(), which leaves no current record to read.
    if (q->active())
        loaded.record = q->bookmark();
    // The query stays closed when there is no contract, so the grid shows nothing.
    q->close();
    // The contract is known by its bookmark in the list, -1 when the list is closed.
    const qint64 contract = contracts->active() ? contracts->bookmark() : -1;
    if (contract < 0)
        return;
    // The statement is set again on every load; only the htbh value bound below changes from
    // contract to contract.
    q->clearSql();
    q->addSql(text(recordTabs()[tab].statement));
    q->bindValue(QStringLiteral("htbh"), contracts->field(QStringLiteral("htbh")).asString());
    q->open();
    // E.g. the user stood on record bookmark 7 while contract bookmark 12 was loaded; a refresh of
    // the list reloads 12, so the query returns to 7. After a move to contract 15 the saved record
    // is not used.
    if (contract == loaded.contract && loaded.record >= 0)
        q->gotoBookmark(loaded.record);
    // Updated only after a successful open; an early return above leaves the last contract in
    // place.
    loaded.contract = contract;
}

// Needs a contract in the list, not a record in the tab, because the new record belongs to the
// current contract.
void RecordTabs::RecordTabAdd(int tab)
{
    const RecordTab &def = recordTabs()[tab];
    if (!CheckRight(QString::fromLatin1(def.addRight)))
        return;
    if (!DM->FDQuery1->active() || DM->FDQuery1->isEmpty()) {
        ui::messageBox(text(def.addRefused), QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    // The form is set to add mode, filled from the contract, shown modally and destroyed at the
    // end of this scope.
    if (const auto form = recordForm(tab, true)) {
        form->fillHeaderFromContract();
        form->exec();
    }
}

// Edits the tab's current record, so the tab's own query must be open and not empty.
void RecordTabs::RecordTabEdit(int tab)
{
    const RecordTab &def = recordTabs()[tab];
    if (!CheckRight(QString::fromLatin1(def.editRight)))
        return;
    if (!tabData(tab)->active() || tabData(tab)->isEmpty()) {
        ui::messageBox(text(def.editRefused), QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    if (const auto form = recordForm(tab, false))
        form->exec();
}

// Checks the right, then that the tab has a record, asks the user, and removes the current record
// only on Yes.
void RecordTabs::RecordTabDelete(int tab)
{
    const RecordTab &def = recordTabs()[tab];
    if (!CheckRight(QString::fromLatin1(def.deleteRight)))
        return;
    Query *q = tabData(tab);
    if (!q->active() || q->isEmpty()) {
        ui::messageBox(text(def.deleteRefused), QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    QString question = text(def.deleteQuestion);
    // Only the first tab's question holds %1, so sfbh is read only there; the other tabs' queries
    // do not select that column.
    if (question.contains(QLatin1String("%1")))
        question = question.arg(q->field(QStringLiteral("sfbh")).asString());
    if (ui::messageBox(question, QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes)
        q->remove();
}

void RecordTabs::RecordTabExport(int tab)
{
    // Buttons sit on their own page, so only the current tab's button can be clicked; a call for
    // any other tab does nothing.
    if (currentIndex() != tab)
        return;
    const RecordTab &def = recordTabs()[tab];
    // The empty-list message, the question and the file name are the tab's; how they are used is
    // up to ExportGridToWorkbook.
    ExportGridToWorkbook({.grid = RecordGrids[tab],
                          .dataSet = tabData(tab),
                          .emptyMessage = text(def.exportRefused),
                          .question = text(def.exportQuestion),
                          .defaultFileName = text(def.exportFileName)});
}
