/*
 * Defines three receipt-and-payment summaries as QueryList values, per contract, per pair of
 * parties, and per salesperson and category, and opens any of them in a modal QueryListWindow.
 * Each statement is built from the search window's where clause. contracts() gives one row per
 * admitted contract with its own amount and its record totals in ten-thousandths. Each summary's
 * select then lists those rows or groups them, adding with units_sum and subtracting with
 * units_sub. All three share the search form, the type filters and the row test; each one's
 * callback sets the three mode flags to mark which summary is searching.
 */
#include "queries/htsfkhztj.h"

#include "core/lzdata.h"
#include "frames/querylist.h"
#include "frames/searchfields.h"
#include "platform/data/dataset.h"
#include "queries/amountunits.h"

using namespace searchfields;

namespace
{

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;

// Each contract number's records totalled once, exactly in ten-thousandths (units_sum), so that
// amounts add up as currency in any order and never as binary fractions; the list reads the
// totals back as currency.
const QString RecordTotals =
    QStringLiteral("(select htbh,units_sum(%1) as sj,units_sum(%2) as fp from sfkjl group by htbh) t")
        .arg(AmountUnits(QStringLiteral("sjje")), AmountUnits(QStringLiteral("fpje")));
// The five amount aliases that every summary's select produces, handed to each QueryList as its
// last argument.
const QStringList AmountFields = {QStringLiteral("htje"), QStringLiteral("sjzje"), QStringLiteral("sqje"),
                                  QStringLiteral("fpzje"), QStringLiteral("wkpje")};

// One row per contract that has a record passing the where clause; its totals cover all its
// records, whatever the clause admits.
QString contracts(const QString &where)
{
    // The clause must end in a connective, like the "and " that ends the Types fragments, because
    // the correlation is appended straight after it. An empty clause adds no test, yet the inner
    // join with the record totals still leaves out contracts that have no record at all.
    const QString passing =
        where.isEmpty()
            ? QString()
            : QStringLiteral("where exists (select 1 from sfkjl where %1sfkjl.htbh=pactinfo.htbh) ")
                  .arg(where);
    // je is the contract's own amount in ten-thousandths. sj and fp come from the joined totals,
    // one row per contract number, so joining them does not repeat a contract.
    return QStringLiteral("(select pactinfo.id,pactinfo.htbh,pactinfo.htmc,pactinfo.htfl,pactinfo.money_type,"
                          "pactinfo.sfklx,pactinfo.htjf,pactinfo.htyf,pactinfo.ywy,"
                          "%1 as je,t.sj,t.fp from pactinfo join %2 "
                          "on t.htbh=pactinfo.htbh %3) c")
        .arg(AmountUnits(QStringLiteral("pactinfo.htje")), RecordTotals, passing);
}

// What is owed and not yet invoiced are taken away exactly: past 2^63 the engine's subtraction
// would give a floating-point figure.
const QString Amounts = QStringLiteral("je as htje,money_type,sfklx,sj as sjzje,units_sub(je,sj) as sqje,fp "
                                       "as fpzje,units_sub(je,fp) as wkpje ");
// A group adds its contracts up, each contract once; a text shared by the whole group is shown.
const QString GroupAmounts = QStringLiteral(
    "units_sum(je) as htje,case when min(money_type)=max(money_type) then min(money_type) else '' end "
    "as money_type,case when min(sfklx)=max(sfklx) then min(sfklx) else '' end as sfklx,"
    "units_sum(sj) as sjzje,units_sub(units_sum(je),units_sum(sj)) as sqje,units_sum(fp) as fpzje,"
    "units_sub(units_sum(je),units_sum(fp)) as wkpje ");
// A group whose contracts span several categories shows an empty category rather than one of them.
// For example, categories A and B give min A and max B, hence ''.
const QString SameHtfl = QStringLiteral("case when min(htfl)=max(htfl) then min(htfl) else '' end as htfl,");

QList<QueryColumn> amountColumns(const char *typeTitle)
{
    const DataGrid::Footer sum{DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter};
    return {{"htje", "合同金额", 90, Qt::AlignCenter, ColumnBinding::Amount, sum},
            {"money_type", "货币类型", 60},
            {"sfklx", typeTitle, 76},
            {"sjzje", "实际金额", 90, Qt::AlignCenter, ColumnBinding::Amount, sum},
            {"sqje", "所欠金额", 90, Qt::AlignCenter, ColumnBinding::Amount, sum},
            {"fpzje", "发票金额", 90, Qt::AlignCenter, ColumnBinding::Amount, sum},
            {"wkpje", "未开票金额", 90, Qt::AlignCenter, ColumnBinding::Amount, sum}};
}

// Each filter is a where fragment ending in "and " so further conditions can follow it; 全部 adds
// nothing.
const QList<QueryFilter> Types = {{"Rdo_All", "全部", QColor(0, 0, 128), ""},
                                  {"Rdo_SK", "收款", QColor(255, 0, 0), "pactinfo.sfklx='收款' and "},
                                  {"Rdo_FK", "付款", QColor(0, 0, 128), "pactinfo.sfklx='付款' and "}};

// Only the exact text 收款 marks a row. A grouped row whose contracts mix types gets an empty sfklx
// from GroupAmounts and is not marked.
bool receipt(DataSet &rows, int row)
{
    return rows.cellText(row, rows.fieldIndex(QStringLiteral("sfklx"))) == QStringLiteral("收款");
}

// clang-format off
const SearchForm Search{
    .className = "Tfrmhtsfkhztj_search",
    .clientSize = {478, 300},
    .fields = PaymentFields("pactinfo.jsfs") + QList<SearchField>{
        {.label = "合同甲方：", .control = "Cmbjfdw", .kind = SearchField::Text, .column = "pactinfo.htjf",
         .items = WldwItems, .locate = &Wldw, .hint = WldwHint},
        {.label = "合同乙方：", .control = "Cmbyfdw", .kind = SearchField::Text, .column = "pactinfo.htyf",
         .items = WldwItems, .locate = &Wldw, .hint = WldwHint},
        PaymentType,
        {.label = "合同签订日期：", .control = "Check1", .kind = SearchField::Dates,
         .column = "pactinfo.htqdrq", .picker1 = "DTP1", .picker2 = "DTP2"},
        {.label = "业 务 员：", .control = "Cmbywy", .kind = SearchField::Text, .column = "pactinfo.ywy",
         .items = YwyItems, .locate = &Ywy, .hint = YwyHint},
    },
    .fillOrder = PaymentFillOrder,
};
// clang-format on

QueryList summary(const char *className, const char *caption, QSize size, QList<QueryColumn> columns,
                  std::function<QStringList(const QString &)> statement, const QString &subject,
                  const char *templateName, bool *flag)
{
    return {className,
            caption,
            size,
            columns,
            Types,
            statement,
            receipt,
            QStringLiteral("表格内没有要导出的") + subject + QStringLiteral("数据！"),
            QStringLiteral("确实要导出") + subject + QStringLiteral("数据到EXCEL文件吗？"),
            subject,
            QStringLiteral("没有要打印的") + subject + QStringLiteral("数据！"),
            templateName,
            Search,
            [flag] {
                // Each flag is compared with the address this summary was built with, so exactly
                // one of the three ends up true.
                HtsfkhzSearchMode = flag == &HtsfkhzSearchMode;
                WldwsfkhzSearchMode = flag == &WldwsfkhzSearchMode;
                YwysfkhzSearchMode = flag == &YwysfkhzSearchMode;
            },
            AmountFields};
}

const DataGrid::Footer Total{
    DataGrid::Footer::Text, QStringLiteral("合计："), {}, Qt::AlignRight | Qt::AlignVCenter};
const DataGrid::Footer Count{DataGrid::Footer::Count, {}, {}, Qt::AlignCenter};

const QueryList Contract = summary(
    "Tfrmhtsfkhztj", "合同收付款汇总统计    (红色行代表“收款”)", {791, 442},
    QList<QueryColumn>{{"htbh", "合同编号", 110, Left, ColumnBinding::Text, Total},
                       {"htmc", "合同名称", 150, Left, ColumnBinding::Text, Count},
                       {"htfl", "合同分类", 90}} +
        amountColumns("收付类型"),
    [](const QString &where) {
        // One row per contract, in id order, with the amounts and differences of that contract
        // alone.
        return QStringList{QStringLiteral("select htbh,htmc,htfl,") + Amounts,
                           QStringLiteral("from ") + contracts(where), QStringLiteral("order by id")};
    },
    QStringLiteral("合同收付款汇总(按合同编号)"), "htsfkhzinfo", &HtsfkhzSearchMode);

const QueryList Partners = summary(
    "Tfrmwldwsfkhztj", "往来单位收付款汇总统计    (红色行代表“收款”)", {791, 442},
    QList<QueryColumn>{{"htjf", "合同甲方", 150, Left, ColumnBinding::Text, Total},
                       {"htyf", "合同乙方", 150, Left, ColumnBinding::Text, Count},
                       {"htfl", "合同分类", 86}} +
        amountColumns("收付类型"),
    [](const QString &where) {
        // Rows are grouped by the pair of parties. The amount owed and the amount not invoiced
        // come from the group's totals, each contract counted once.
        return QStringList{QStringLiteral("select htjf,htyf,") + SameHtfl + GroupAmounts,
                           QStringLiteral("from ") + contracts(where), QStringLiteral("group by htjf,htyf")};
    },
    QStringLiteral("往来单位收付款汇总"), "wldwsfkhzinfo", &WldwsfkhzSearchMode);

const QueryList Salespeople = summary(
    "Tfrmywysfkhztj", "业务员业绩汇总    (红色行代表“收款”)", {798, 449},
    QList<QueryColumn>{{"ywy",
                        "业务员",
                        100,
                        Qt::AlignCenter,
                        ColumnBinding::Text,
                        {DataGrid::Footer::Text, QStringLiteral("合计："), {}, Qt::AlignCenter}},
                       {"htfl", "合同分类", 120, Qt::AlignCenter, ColumnBinding::Text, Count}} +
        amountColumns("收付类型 "),
    [](const QString &where) {
        // The category is a grouping key here, so it needs no SameHtfl case.
        return QStringList{QStringLiteral("select ywy,htfl,") + GroupAmounts,
                           QStringLiteral("from ") + contracts(where), QStringLiteral("group by ywy,htfl")};
    },
    QStringLiteral("业务员业绩汇总"), "ywysfkhzinfo", &YwysfkhzSearchMode);

} // namespace

const QueryList &Htsfkhztj()
{
    return Contract;
}
const QueryList &Wldwsfkhztj()
{
    return Partners;
}
const QueryList &Ywysfkhztj()
{
    return Salespeople;
}

void ShowSummary(const QueryList &list)
{
    // exec blocks until the window closes; the window lives only for this call.
    QueryListWindow window(list);
    window.exec();
}
