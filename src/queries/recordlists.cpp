/*
 * Describes the execution, change, breach and claim record lists as four constant QueryList
 * values, each expanded by list() from a shorter RecordList. list() adds what the four share:
 * contract number and name columns in front with a total label and a count in their footers, the
 * three archive filter options, and red rows for unarchived contracts. It also builds the export
 * and print texts from the subject, and a statement generator that joins pactinfo with the record
 * table on htbh. Each list carries its own SearchForm, whose columns are table-qualified because
 * the statement reads two tables. The accessors hand out the lists, and ShowRecordList opens one
 * modally.
 */
#include "queries/recordlists.h"

#include "frames/querylist.h"
#include "frames/searchfields.h"
#include "platform/data/dataset.h"

using namespace searchfields;

namespace
{

using F = SearchField;

// Alignment for free-text columns: left, and vertically centred like the rest.
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;

// Puts the two shared columns first and appends the list's own columns in the order given. For the
// execution list, own holds 6 columns plus the 4 from Entered, so its grid gets 12.
QList<QueryColumn> columns(QList<QueryColumn> own)
{
    // The number column's footer shows a label aligned right, next to the name column's footer,
    // which counts the rows.
    QList<QueryColumn> all = {
        {"htbh",
         "合同编号",
         110,
         Left,
         ColumnBinding::Text,
         {DataGrid::Footer::Text, QStringLiteral("合计："), {}, Qt::AlignRight | Qt::AlignVCenter}},
        {"htmc",
         "合同名称",
         150,
         Left,
         ColumnBinding::Text,
         {DataGrid::Footer::Count, {}, {}, Qt::AlignCenter}}};
    return all + own;
}

// Audit columns appended after each list's own columns. Every list's head selects the matching
// lrr, lrrq, xgr and xgrq from its record table. The two dates are centred and bound as Date.
const QList<QueryColumn> Entered = {{"lrr", "录入人", 76},
                                    {"lrrq", "录入日期", 76, Qt::AlignCenter, ColumnBinding::Date},
                                    {"xgr", "修改人", 76},
                                    {"xgrq", "修改日期", 76, Qt::AlignCenter, ColumnBinding::Date}};

// Filter fragments are either empty or end in "and ", because statement() appends the join
// condition directly after the fragment. The "all" option adds nothing, so only the join remains.
const QList<QueryFilter> Archive = {{"Rdo_All", "全部", QColor(0, 0, 128), ""},
                                    {"Rdo_Wgd", "未归档", QColor(255, 0, 0), "pactinfo.htsfgd=0 and "},
                                    {"Rdo_Ygd", "已归档", QColor(0, 0, 128), "pactinfo.htsfgd=1 and "}};

// Records of contracts not yet archived; an empty flag reads as 0.
bool notArchived(DataSet &rows, int row)
{
    // htsfgd is not among any list's displayed columns. Each head still selects pactinfo.htsfgd so
    // this lookup finds the field, and the field is looked up by name on every call.
    return rows.cell(row, rows.fieldIndex(QStringLiteral("htsfgd"))).toLongLong() == 0;
}

// Captures head and table by value and returns a function from a where-fragment to the statement
// lines. With table "htzxqk" and fragment "pactinfo.htsfgd=0 and ", the from line is "from
// pactinfo,htzxqk where pactinfo.htsfgd=0 and pactinfo.htbh=htzxqk.htbh ", followed by "order by
// htzxqk.id desc". The fragment must be empty or end in "and ", and the record table's newest ids
// come first.
std::function<QStringList(const QString &)> statement(QStringList head, const QString &table)
{
    return [head, table](const QString &where) {
        return head + QStringList{QStringLiteral("from pactinfo,%1 where ").arg(table) + where +
                                      QStringLiteral("pactinfo.htbh=%1.htbh ").arg(table),
                                  QStringLiteral("order by %1.id desc").arg(table)};
    };
}

// What one record list has of its own; the rest of its description follows from it.
struct RecordList {
    // Passed through unchanged as the list's className. The search forms here use the same name
    // with "_search" appended.
    const char *className;
    const char *caption;
    const char *subject; // "合同执行情况": in the export and print messages and the file name
    // Passed through as the list's templateName for printing.
    const char *templateName;
    QList<QueryColumn> columns; // after the contract's number and name
    QStringList head;           // the select clause
    // Record table joined to pactinfo on htbh and used for the ordering. It must match the prefix
    // used in head and in the search form's columns, or the statement names a table it does not
    // read.
    QString table;
    // Copied into the list whole, so each list keeps its own search description.
    SearchForm search;
};

// The client size, columns, filters and red-row rule are the same for all four lists. Only the
// texts built from the subject and the values copied from r differ.
QueryList list(const RecordList &r)
{
    // subject is a UTF-8 literal, converted once. For "合同执行情况" the export file name is exactly
    // that, and the three messages wrap it in fixed text.
    const QString s = QString::fromUtf8(r.subject);
    return {
        .className = r.className,
        .caption = r.caption,
        .clientSize = {791, 442},
        .columns = columns(r.columns),
        .filters = Archive,
        .statement = statement(r.head, r.table),
        .red = notArchived,
        .exportEmptyMessage = QStringLiteral("没有要导出的") + s + QStringLiteral("数据！"),
        .exportQuestion = QStringLiteral("确实要导出") + s + QStringLiteral("数据到EXCEL文件吗？"),
        .exportFileName = s,
        .printEmptyMessage = QStringLiteral("没有要打印的") + s + QStringLiteral("数据！"),
        .templateName = r.templateName,
        .search = r.search,
    };
}

// clang-format off
const SearchForm ZxqkSearch{
    .className = "Tfrmhtzxqkinfo_search",
    .clientSize = {479, 278},
    .fields = {
        {.label = "合同编号：", .control = "Edthtbh", .kind = F::Text, .column = "htzxqk.htbh"},
        ContractName,
        ContractCategory,
        ContractState,
        ContractProject,
        {.label = "结算方式：", .control = "Cmbjsfs", .kind = F::Text, .column = "pactinfo.jsfs",
         .items = JsfsItems},
        ContractDepartment,
        {.label = "执行进度：", .control = "Edtzxjd", .kind = F::Text, .column = "htzxqk.zxjd"},
        {.label = "执行责任人：", .control = "Cmbzrr", .kind = F::Text, .column = "htzxqk.zrr",
         .items = ZrrItems, .locate = &Zrr, .hint = ZrrHint},
        PartyA,
        PartyB,
        {.label = "执行情况说明：", .control = "Edtzxqksm", .kind = F::Text, .column = "htzxqk.htzxqksm"},
        {.label = "执行日期：", .control = "Check1", .kind = F::Dates, .column = "htzxqk.rq",
         .picker1 = "DTP1", .picker2 = "DTP2"},
    },
    .guardColumn = "htzxqk.htbh",
};
// clang-format on

const QueryList Zxqk = list({
    .className = "Tfrmhtzxqkinfo",
    .caption = "合同执行情况查询    (红色行代表合同“未归档”)",
    .subject = "合同执行情况",
    .templateName = "htzxqkinfo",
    .columns = QList<QueryColumn>{{"htfl", "合同分类", 90},
                                  {"htzt", "合同状态", 66},
                                  {"rq", "执行日期", 76, Qt::AlignCenter, ColumnBinding::Date},
                                  {"zxjd", "执行进度", 80},
                                  {"zrr", "执行责任人", 80},
                                  {"htzxqksm", "合同执行情况说明", 150, Left}} +
               Entered,
    .head = {"select pactinfo.htbh,pactinfo.htmc,pactinfo.htfl,pactinfo.htzt,",
             "pactinfo.htsfgd,htzxqk.rq,htzxqk.zxjd,htzxqk.zrr,htzxqk.htzxqksm,",
             "htzxqk.lrr,htzxqk.lrrq,htzxqk.xgr,htzxqk.xgrq "},
    .table = QStringLiteral("htzxqk"),
    .search = ZxqkSearch,
});

// Items for the change-item combo box of the change search, in the same pipe-separated form as the
// other literal item strings here.
const char *const ChangeItems =
    "|合同名称|合同分类|所属项目|合同形式|执行方式|收付类型|结算方式|货币类型|合同金额|"
    "责任部门|责任人|合同标的|签订日期|开始日期|结束日期|合同甲方|合同乙方|合同主要内容";

// clang-format off
const SearchForm BgqkSearch{
    .className = "Tfrmhtbgqkinfo_search",
    .clientSize = {478, 334},
    .fields = {
        {.label = "合同编号：", .control = "Edthtbh", .kind = F::Text, .column = "htbgqk.htbh"},
        ContractName,
        ContractCategory,
        ContractDepartment,
        {.label = "变更项目：", .control = "Cmbbgxm", .kind = F::Text, .column = "htbgqk.bgxm",
         .items = ChangeItems},
        {.label = "变 更 前：", .control = "Edtbgq", .kind = F::Text, .column = "htbgqk.bgq"},
        {.label = "变 更 后：", .control = "Edtbgh", .kind = F::Text, .column = "htbgqk.bgh"},
        {.label = "变更说明：", .control = "Edtbgsm", .kind = F::Text, .column = "htbgqk.bgsm"},
        {.label = "申 请 人：", .control = "Cmbsqr", .kind = F::Text, .column = "htbgqk.sqr",
         .items = ZrrItems},
        {.label = "批 准 人：", .control = "Cmbpzr", .kind = F::Text, .column = "htbgqk.pzr",
         .items = ZrrItems},
        {.label = "备    注：", .control = "Edtbz", .kind = F::Text, .column = "htbgqk.bz"},
        {.label = "变更日期：", .control = "Check_bgrq", .kind = F::Dates, .column = "htbgqk.bgrq",
         .picker1 = "DTP1_bgrq", .picker2 = "DTP2_bgrq"},
        {.label = "申请日期：", .control = "Check_sqrq", .kind = F::Dates, .column = "htbgqk.sqrq",
         .picker1 = "DTP1_sqrq", .picker2 = "DTP2_sqrq"},
        {.label = "批准日期：", .control = "Check_pzrq", .kind = F::Dates, .column = "htbgqk.pzrq",
         .picker1 = "DTP1_pzrq", .picker2 = "DTP2_pzrq"},
    },
    .guardColumn = "htbgqk.htbh",
};
// clang-format on

const QueryList Bgqk = list({
    .className = "Tfrmhtbgqkinfo",
    .caption = "合同变更情况查询    (红色行代表合同“未归档”)",
    .subject = "合同变更情况",
    .templateName = "htbgqkinfo",
    .columns = QList<QueryColumn>{{"bgxm", "变更项目", 86},
                                  {"bgbh", "变更编号", 110},
                                  {"bgrq", "变更日期", 76, Qt::AlignCenter, ColumnBinding::Date},
                                  {"bgq", "变更前", 120},
                                  {"bgh", "变更后", 120},
                                  {"bgsm", "变更说明", 150, Left},
                                  {"sqr", "申请人", 76},
                                  {"sqrq", "申请日期", 76, Qt::AlignCenter, ColumnBinding::Date},
                                  {"pzr", "批准人", 76},
                                  {"pzrq", "批准日期", 76, Qt::AlignCenter, ColumnBinding::Date},
                                  {"bz", "备注", 150, Left}} +
               Entered,
    .head = {"select pactinfo.htbh,pactinfo.htmc,pactinfo.htsfgd,htbgqk.bgxm,",
             "htbgqk.bgbh,htbgqk.bgrq,htbgqk.bgq,htbgqk.bgh,htbgqk.bgsm,htbgqk.sqr,",
             "htbgqk.sqrq,htbgqk.pzr,htbgqk.pzrq,htbgqk.bz,htbgqk.lrr,htbgqk.lrrq,",
             "htbgqk.xgr,htbgqk.xgrq "},
    .table = QStringLiteral("htbgqk"),
    .search = BgqkSearch,
});

// clang-format off
const SearchForm WyqkSearch{
    .className = "Tfrmhtwyqkinfo_search",
    .clientSize = {478, 294},
    .fields = {
        {.label = "合同编号：", .control = "Edthtbh", .kind = F::Text, .column = "htwyqk.htbh"},
        ContractName,
        ContractCategory,
        ContractDepartment,
        {.label = "对方当事人：", .control = "Edtdfdsr", .kind = F::Text, .column = "htwyqk.dfdsr"},
        {.label = "合同阶段：", .control = "Cmbhtjd", .kind = F::Text, .column = "htwyqk.htjd",
         .items = "|初期|中期|后期"},
        {.label = "违约原因：", .control = "Edtwyyy", .kind = F::Text, .column = "htwyqk.wyyy"},
        {.label = "处理程序：", .control = "Edtclcx", .kind = F::Text, .column = "htwyqk.clcx"},
        {.label = "处理结果：", .control = "Edtcljg", .kind = F::Text, .column = "htwyqk.cljg"},
        {.label = "备    注：", .control = "Edtbz", .kind = F::Text, .column = "htwyqk.bz"},
        {.label = "违约开始日期：", .control = "Check_Start", .kind = F::Dates, .column = "htwyqk.wyksrq",
         .picker1 = "DTP1_Start", .picker2 = "DTP2_Start"},
        {.label = "违约结束日期：", .control = "Check_End", .kind = F::Dates, .column = "htwyqk.wyjsrq",
         .picker1 = "DTP1_End", .picker2 = "DTP2_End"},
    },
    .guardColumn = "htwyqk.htbh",
};
// clang-format on

const QueryList Wyqk = list({
    .className = "Tfrmhtwyqkinfo",
    .caption = "合同违约情况查询    (红色行代表合同“未归档”)",
    .subject = "合同违约情况",
    .templateName = "htwyqkinfo",
    .columns = QList<QueryColumn>{{"wybh", "违约编号", 110},
                                  {"dfdsr", "对方当事人", 76},
                                  {"htjd", "合同阶段", 70},
                                  {"wyje",
                                   "违约金额",
                                   80,
                                   Qt::AlignCenter,
                                   ColumnBinding::Amount,
                                   {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter}},
                                  {"wyyy", "违约原因", 120, Left},
                                  {"clcx", "处理程序", 100},
                                  {"cljg", "处理结果", 150, Left},
                                  {"wyksrq", "违约开始日期", 76, Qt::AlignCenter, ColumnBinding::Date},
                                  {"wyjsrq", "违约结束日期", 76, Qt::AlignCenter, ColumnBinding::Date},
                                  {"bz", "备注", 150, Left}} +
               Entered,
    .head = {"select pactinfo.htbh,pactinfo.htmc,pactinfo.htsfgd,htwyqk.wybh,",
             "htwyqk.dfdsr,htwyqk.htjd,htwyqk.wyje,htwyqk.wyyy,htwyqk.clcx,",
             "htwyqk.cljg,htwyqk.wyksrq,htwyqk.wyjsrq,htwyqk.bz,htwyqk.lrr,",
             "htwyqk.lrrq,htwyqk.xgr,htwyqk.xgrq "},
    .table = QStringLiteral("htwyqk"),
    .search = WyqkSearch,
});

// clang-format off
const SearchForm SpqkSearch{
    .className = "Tfrmhtspqkinfo_search",
    .clientSize = {480, 239},
    .fields = {
        {.label = "合同编号：", .control = "Edthtbh", .kind = F::Text, .column = "htspqk.htbh"},
        ContractName,
        ContractCategory,
        ContractDepartment,
        {.label = "索赔依据：", .control = "Edtspyj", .kind = F::Text, .column = "htspqk.spyj"},
        {.label = "索赔方式：", .control = "Edtspfs", .kind = F::Text, .column = "htspqk.spfs"},
        {.label = "索赔原因：", .control = "Edtspyy", .kind = F::Text, .column = "htspqk.spyy"},
        {.label = "备    注：", .control = "Edtbz", .kind = F::Text, .column = "htspqk.bz"},
        {.label = "索赔日期：", .control = "Check1", .kind = F::Dates, .column = "htspqk.sprq",
         .picker1 = "DTP1", .picker2 = "DTP2"},
    },
    .guardColumn = "htspqk.htbh",
};
// clang-format on

const QueryList Spqk = list({
    .className = "Tfrmhtspqkinfo",
    .caption = "合同索赔情况查询    (红色行代表合同“未归档”)",
    .subject = "合同索赔情况",
    .templateName = "htspqkinfo",
    .columns = QList<QueryColumn>{{"spbh", "索赔编号", 110},
                                  {"sprq", "索赔日期", 76, Qt::AlignCenter, ColumnBinding::Date},
                                  {"spyj", "索赔依据", 120},
                                  {"spfs", "索赔方式", 90},
                                  {"spje",
                                   "索赔金额",
                                   80,
                                   Qt::AlignCenter,
                                   ColumnBinding::Amount,
                                   {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter}},
                                  {"spyy", "索赔原因", 150, Left},
                                  {"bz", "备注", 150, Left}} +
               Entered,
    .head = {"select pactinfo.htbh,pactinfo.htmc,pactinfo.htsfgd,htspqk.spbh,",
             "htspqk.sprq,htspqk.spyj,htspqk.spfs,htspqk.spje,htspqk.spyy,",
             "htspqk.bz,htspqk.lrr,htspqk.lrrq,htspqk.xgr,htspqk.xgrq "},
    .table = QStringLiteral("htspqk"),
    .search = SpqkSearch,
});

} // namespace

// Each accessor returns a reference to a namespace-scope constant. These constants are initialized
// top to bottom in this file, so Archive, Entered and the search forms are ready before list()
// reads them. A caller running during static initialization in another file cannot rely on these
// being built.
const QueryList &Htzxqkinfo()
{
    return Zxqk;
}
const QueryList &Htbgqkinfo()
{
    return Bgqk;
}
const QueryList &Htwyqkinfo()
{
    return Wyqk;
}
const QueryList &Htspqkinfo()
{
    return Spqk;
}

// The window lives on the stack and exec blocks until it closes, while the list it reads stays
// alive as a static constant.
void ShowRecordList(const QueryList &list)
{
    QueryListWindow window(list);
    window.exec();
}
