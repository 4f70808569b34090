/*
 * Defines one query list: every receipt and payment record joined to its contract, with its grid
 * columns and footers, a search form, three type filters and a rule that colours rows red.
 * Htsfkmxtj hands out this one shared definition, and ShowHtsfkmxtj runs a modal QueryListWindow
 * over it. The window passes a where prefix to statement and asks receipt, per row, whether to
 * paint it red.
 */
#include "queries/htsfkmxtj.h"

#include "frames/querylist.h"
#include "frames/searchfields.h"
#include "platform/data/dataset.h"

using namespace searchfields;

namespace
{

const QStringList Head = {
    QStringLiteral("select pactinfo.htbh,pactinfo.htmc,pactinfo.htfl,pactinfo.htje,"),
    QStringLiteral("pactinfo.money_type,pactinfo.sfklx,sfkjl.sfbh,sfkjl.fpje,sfkjl.sjje,"),
    QStringLiteral("sfkjl.jsfs,sfkjl.sfrq,sfkjl.bz,sfkjl.lrr,sfkjl.lrrq,sfkjl.xgr,sfkjl.xgrq ")};

// The where text goes straight before the join condition, so it must be empty or end in " and ",
// as the filter prefixes do. For Rdo_FK the clause reads "where pactinfo.sfklx='付款' and
// pactinfo.htbh=sfkjl.htbh order by sfkjl.id desc".
QStringList statement(const QString &where)
{
    return Head + QStringList{QStringLiteral("from pactinfo,sfkjl where ") + where +
                              QStringLiteral("pactinfo.htbh=sfkjl.htbh order by sfkjl.id desc")};
}

// The sfklx column is looked up by name on every call, and a row is red only when its text equals
// the receipt type exactly.
bool receipt(DataSet &rows, int row)
{
    return rows.cellText(row, rows.fieldIndex(QStringLiteral("sfklx"))) == QStringLiteral("收款");
}

// The join repeats htje on every record of the same contract. For that reason only fpje and sjje
// get sum footers; a sum of htje would count a contract once per record.
const QList<QueryColumn> Columns = {
    {.field = "htbh",
     .title = "合同编号",
     .width = 110,
     .cells = Qt::AlignLeft | Qt::AlignVCenter,
     .footer = {DataGrid::Footer::Text, QStringLiteral("合计："), {}, Qt::AlignRight | Qt::AlignVCenter}},
    {.field = "htmc",
     .title = "合同名称",
     .width = 130,
     .cells = Qt::AlignLeft | Qt::AlignVCenter,
     .footer = {DataGrid::Footer::Count, {}, {}, Qt::AlignCenter}},
    {"htfl", "合同分类", 100},
    {.field = "htje", .title = "合同金额", .width = 86, .role = ColumnBinding::Amount},
    {"money_type", "货币类型", 60},
    {"sfklx", "收付类型", 76},
    {"sfbh", "收付编号", 100, Qt::AlignLeft | Qt::AlignVCenter},
    {.field = "fpje",
     .title = "发票金额",
     .width = 86,
     .role = ColumnBinding::Amount,
     .footer = {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter}},
    {.field = "sjje",
     .title = "实际金额",
     .width = 86,
     .role = ColumnBinding::Amount,
     .footer = {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter}},
    {"jsfs", "结算方式", 66},
    {"sfrq", "收付日期", 76, Qt::AlignCenter, ColumnBinding::Date},
    {"bz", "备注", 120, Qt::AlignLeft | Qt::AlignVCenter},
    {"lrr", "录入人", 76},
    {"lrrq", "录入日期", 76, Qt::AlignCenter, ColumnBinding::Date},
    {"xgr", "修改人", 76},
    {"xgrq", "修改日期", 76, Qt::AlignCenter, ColumnBinding::Date},
};

// clang-format off
const SearchForm Search{
    .className = "Tfrmhtsfkmxtj_search",
    .clientSize = {478, 330},
    .fields = PaymentFields("sfkjl.jsfs") + QList<SearchField>{
        {.label = "业 务 员：", .control = "Cmbywy", .kind = SearchField::Text, .column = "pactinfo.ywy",
         .items = YwyItems, .locate = &Ywy, .hint = YwyHint},
        PartyA,
        PartyB,
        PaymentType,
        {.label = "备    注：", .control = "Edtbz", .kind = SearchField::Text, .column = "sfkjl.bz"},
        {.label = "收付日期：", .control = "Check1", .kind = SearchField::Dates, .column = "sfkjl.sfrq",
         .picker1 = "DTP1", .picker2 = "DTP2"},
    },
    .guardColumn = "sfkjl.htbh",
    .fillOrder = PaymentFillOrder,
};
// clang-format on

const QueryList List{
    .className = "Tfrmhtsfkmxtj",
    .caption = "合同收付款明细统计    (红色行代表“收款”)",
    .clientSize = {791, 442},
    .columns = Columns,
    .filters = {{"Rdo_All", "全部", QColor(0, 0, 128), ""},
                {"Rdo_FK", "付款", QColor(0, 0, 128), "pactinfo.sfklx='付款' and "},
                {"Rdo_SK", "收款", QColor(255, 0, 0), "pactinfo.sfklx='收款' and "}},
    .statement = statement,
    .red = receipt,
    .exportEmptyMessage = QStringLiteral("没有要导出的合同收付款明细数据！"),
    .exportQuestion = QStringLiteral("确实要导出合同收付款明细数据到EXCEL文件吗？"),
    .exportFileName = QStringLiteral("合同收付款明细"),
    .printEmptyMessage = QStringLiteral("没有要打印的合同收付款明细数据！"),
    .templateName = "htsfkmxinfo",
    .search = Search,
};

} // namespace

// Each call returns the same namespace-level definition and opens no window.
const QueryList &Htsfkmxtj()
{
    return List;
}

// The window lives on the stack and exec blocks, so this returns only after the user closes it.
void ShowHtsfkmxtj()
{
    QueryListWindow window(List);
    window.exec();
}
