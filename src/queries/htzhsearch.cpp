/*
 * Describes the combined contract search as one constant SearchForm and runs the condition it
 * builds against the main window's contract list. The description gives each field its label,
 * control name, kind and column, and for combo boxes an item source, plus an optional lookup and
 * hint. The window built from it passes the finished condition through the form's run member to
 * reloadContracts. That function rewrites DM->FDQuery1 with the condition and binds its named
 * values. Htzhsearch hands out the description, and ShowHtzhsearch opens it modally.
 */
#include "queries/htzhsearch.h"

#include "core/lzdata.h"
#include "frames/searchfields.h"
#include "platform/data/dataset.h"

using namespace searchfields;

namespace
{

using F = SearchField;

// The main window's contract list with the condition; its columns stay as they are.
void reloadContracts(const SearchCondition &c)
{
    // The query is closed before its statement is replaced. The column list is fixed, so the
    // fields the main window's grid reads are present whatever the condition is.
    Query *q = DM->FDQuery1;
    q->close();
    // c.text goes between "where " and " order by id", so it must be a complete boolean expression
    // on its own. For a condition whose text is "htbh like :a", the statement ends "where htbh
    // like :a order by id". Values travel only through the parameters bound below.
    q->setSql({QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
               QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
               QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,"),
               QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo where ") + c.text +
                   QStringLiteral(" order by id")});
    // Each entry in the condition's map is bound by its key as a named parameter. Binding happens
    // before open, so the statement runs with every value in place.
    for (auto it = c.params.begin(); it != c.params.end(); ++it)
        q->bindValue(it.key(), it.value());
    q->open();
}

// clang-format off
const SearchForm Form{
    .className = "Tfrmhtzhsearch",
    .clientSize = {607, 423},
    .fields = {
        {.label = "合同编号：", .control = "Edthtbh", .kind = F::Text, .column = "htbh"},
        {.label = "合同名称：", .control = "Edthtmc", .kind = F::Text, .column = "htmc"},
        {.label = "合同标的：", .control = "Edthtbd", .kind = F::Text, .column = "htbd"},
        {.label = "所属项目：", .control = "Cmbssxm", .kind = F::Text, .column = "ssxm", .items = XmglItems,
         .locate = &Xmgl, .hint = XmglHint},
        {.label = "合同甲方：", .control = "Cmbhtjf", .kind = F::Text, .column = "htjf", .items = WldwItems,
         .locate = &Wldw, .hint = WldwHint},
        {.label = "合同乙方：", .control = "Cmbhtyf", .kind = F::Text, .column = "htyf", .items = WldwItems,
         .locate = &Wldw, .hint = WldwHint},
        {.label = "备    注：", .control = "Edtbz", .kind = F::Text, .column = "bz"},
        {.label = "合同主要内容：", .control = "Edthtzynr", .kind = F::Text, .column = "htzynr"},
        {.label = "合同异常情况：", .control = "Edthtycqk", .kind = F::Text, .column = "htycqk"},
        {.label = "合同分类：", .control = "Cmbhtfl", .kind = F::Text, .column = "htfl", .items = HtflItems,
         .locate = &Htfl, .hint = HtflHint},
        {.label = "合同形式：", .control = "Cmbhtxs", .kind = F::Text, .column = "htxs",
         .items = "select xsmc from htxsset order by id"},
        {.label = "执行方式：", .control = "Cmbzxfs", .kind = F::Text, .column = "htzxfs",
         .items = "select htzxfs from htzxfsset order by id"},
        {.label = "收付类型：", .control = "Cmbsflx", .kind = F::Type, .column = "sfklx",
         .items = "|收款|付款"},
        {.label = "货币类型：", .control = "Cmbmoneytype", .kind = F::Text, .column = "money_type",
         .items = MoneyItems},
        {.label = "结算方式：", .control = "Cmbjsfs", .kind = F::Text, .column = "jsfs", .items = JsfsItems},
        {.label = "责任部门：", .control = "Cmbzrbm", .kind = F::Text, .column = "zrbm", .items = DepartItems,
         .locate = &Depart, .hint = DepartHint},
        {.label = "责 任 人：", .control = "Cmbzrr", .kind = F::Text, .column = "zrr", .items = ZrrItems,
         .locate = &Zrr, .hint = ZrrHint},
        {.label = "业 务 员：", .control = "Cmbywy", .kind = F::Text, .column = "ywy", .items = YwyItems,
         .locate = &Ywy, .hint = YwyHint},
        {.label = "合同状态：", .control = "Cmbhtzt", .kind = F::Text, .column = "htzt", .items = HtztItems},
        {.label = "是否归档：", .control = "Cmbsfgd", .kind = F::Archive, .column = "htsfgd",
         .items = "||已归档|未归档", .dropDownList = true},
        {.label = "合同签订日期：", .control = "Check_htqdrq", .kind = F::Dates, .column = "htqdrq",
         .picker1 = "DTP1_qdrq", .picker2 = "DTP2_qdrq"},
        {.label = "合同开始日期：", .control = "Check_htksrq", .kind = F::Dates, .column = "start_date",
         .picker1 = "DTP1_ksrq", .picker2 = "DTP2_ksrq"},
        {.label = "合同结束日期：", .control = "Check_htjsrq", .kind = F::Dates, .column = "end_date",
         .picker1 = "DTP1_jsrq", .picker2 = "DTP2_jsrq"},
    },
    .guardColumn = "htbh",
    .guardSkipsArchive = true,
    .archiveEmptyItem = true,
    .presetDaysBack = 30,
    .fillOrder = {"Cmbhtfl", "Cmbhtxs", "Cmbzxfs", "Cmbssxm", "Cmbhtjf", "Cmbhtyf", "Cmbmoneytype", "Cmbjsfs",
                  "Cmbzrbm", "Cmbzrr", "Cmbhtzt", "Cmbywy"},
    .run = reloadContracts,
    .caption = "合同组合查找",
};
// clang-format on

} // namespace

// Returns the single static description, so every caller sees the same 23 fields. Its fillOrder
// names 12 of the 14 combo boxes, leaving out Cmbsflx and Cmbsfgd, whose items are literal strings
// rather than lookups.
const SearchForm &Htzhsearch()
{
    return Form;
}

void ShowHtzhsearch()
{
    // The window lives on the stack and exec blocks until it closes, so it is destroyed on return.
    // Form is a namespace-scope constant and outlives it.
    SearchWindow window(Form);
    window.exec();
}
