/*
 * Constant field descriptions, item sources and locate targets that search forms assemble into
 * their SearchForm lists. SearchWindow fills each combo box from a field's items, builds where
 * terms from its column, and runs a pinyin quick-locate from its locate when focus leaves an
 * editable box. PaymentFields builds a fresh list on each call, so each window can pass its own
 * settlement column. PaymentFillOrder names the controls formShow fills first, in that order;
 * fields it does not name follow in field order.
 */
#pragma once
// Combo box sources and quick-locates that several search windows share.

#include "frames/searchwindow.h"

namespace searchfields
{

// The two tree locates make quickLocate add "pid>=0" to its lookup, which matches the pid>=0
// filter of the HtflItems and XmglItems statements.
inline constexpr SearchLocate Htfl{"htfl", "htfl_name", true};
inline constexpr SearchLocate Xmgl{"xmgl", "xm_name", true};
// Flat tables: the lookup carries no pid condition and searches every row.
inline constexpr SearchLocate Wldw{"wldwzl", "dwmc", false};
inline constexpr SearchLocate Depart{"departset", "departname", false};
inline constexpr SearchLocate Zrr{"zrrset", "zrr", false};
inline constexpr SearchLocate Ywy{"ywyset", "ywy", false};

// fill reads only the first column of each statement, one combo item per row, in id order.
inline constexpr char HtflItems[] = "select htfl_name from htfl where pid>=0 order by id";
inline constexpr char MoneyItems[] = "select moneytype from moneytypeset order by id";
inline constexpr char HtztItems[] = "select htzt from htztset order by id";
inline constexpr char XmglItems[] = "select xm_name from xmgl where pid>=0 order by id";
inline constexpr char JsfsItems[] = "select jsfs from jsfsset order by id";
inline constexpr char DepartItems[] = "select departname from departset order by id";
inline constexpr char ZrrItems[] = "select zrr from zrrset order by id";
inline constexpr char YwyItems[] = "select ywy from ywyset order by id";
inline constexpr char WldwItems[] = "select dwmc from wldwzl order by id";

// Each hint becomes the tooltip of its control; here only fields that also have a locate carry
// one.
inline constexpr char HtflHint[] = "输入合同分类的首拼快速定位";
inline constexpr char XmglHint[] = "输入所属项目的首拼快速定位";
inline constexpr char WldwHint[] = "输入合同单位的首拼快速定位";
inline constexpr char DepartHint[] = "输入责任部门的首拼快速定位";
inline constexpr char ZrrHint[] = "输入责任人的姓名首拼快速定位";
inline constexpr char YwyHint[] = "输入业务员的姓名首拼快速定位";

// Fields of the contract itself that the record lists and the receipt and payment windows share.
// clang-format off
inline constexpr SearchField ContractName{.label = "合同名称：", .control = "Edthtmc",
                                          .kind = SearchField::Text, .column = "pactinfo.htmc"};
// A field with a locate gets the focus-out filter only when its CodeBox has a line edit; none of
// these fields sets dropDownList.
inline constexpr SearchField ContractCategory{.label = "合同分类：", .control = "Cmbhtfl",
                                              .kind = SearchField::Text, .column = "pactinfo.htfl",
                                              .items = HtflItems, .locate = &Htfl, .hint = HtflHint};
inline constexpr SearchField ContractState{.label = "合同状态：", .control = "Cmbhtzt",
                                           .kind = SearchField::Text, .column = "pactinfo.htzt",
                                           .items = HtztItems};
inline constexpr SearchField ContractProject{.label = "所属项目：", .control = "Cmbssxm",
                                             .kind = SearchField::Text, .column = "pactinfo.ssxm",
                                             .items = XmglItems, .locate = &Xmgl, .hint = XmglHint};
inline constexpr SearchField ContractDepartment{.label = "责任部门：", .control = "Cmbzrbm",
                                                .kind = SearchField::Text, .column = "pactinfo.zrbm",
                                                .items = DepartItems, .locate = &Depart, .hint = DepartHint};
// PartyA and PartyB share one item list, locate and hint but bind to different columns.
inline constexpr SearchField PartyA{.label = "甲方单位：", .control = "Cmbjfdw", .kind = SearchField::Text,
                                    .column = "pactinfo.htjf", .items = WldwItems, .locate = &Wldw,
                                    .hint = WldwHint};
inline constexpr SearchField PartyB{.label = "乙方单位：", .control = "Cmbyfdw", .kind = SearchField::Text,
                                    .column = "pactinfo.htyf", .items = WldwItems, .locate = &Wldw,
                                    .hint = WldwHint};

// The first fields of the search windows of the receipt and payment detail and summaries; the
// settlement is the record's in the detail and the contract's in the summaries.
inline QList<SearchField> PaymentFields(const char *settlementColumn)
{
    using F = SearchField;
    // List order is layout and Enter order: two fields per grid row, left then right, so the
    // contract number sits at row 0 left, the name at row 0 right and the category at row 1 left.
    return {
        {.label = "合同编号：", .control = "Edthtbh", .kind = F::Text, .column = "sfkjl.htbh"},
        ContractName,
        ContractCategory,
        {.label = "货币类型：", .control = "Cmbmoney_type", .kind = F::Text, .column = "pactinfo.money_type",
         .items = MoneyItems},
        ContractState,
        {.label = "是否归档：", .control = "Cmbsfgd", .kind = F::Archive, .column = "pactinfo.htsfgd",
         .items = "|全部|已归档|未归档", .dropDownList = true},
        ContractProject,
        {.label = "结算方式：", .control = "Cmbjsfs", .kind = F::Text, .column = settlementColumn,
         .items = JsfsItems},
        ContractDepartment,
        {.label = "责 任 人：", .control = "Cmbzrr", .kind = F::Text, .column = "pactinfo.zrr",
         .items = ZrrItems, .locate = &Zrr, .hint = ZrrHint},
    };
}

// The receipt and payment windows' type field and the fill order of their combo boxes.
inline constexpr SearchField PaymentType{.label = "收付类型：", .control = "Cmbsflx",
                                         .kind = SearchField::Type, .column = "pactinfo.sfklx",
                                         .items = "|全部|收款|付款", .dropDownList = true};
// formShow skips names that no field of the form carries; combo fields not named here, such as
// Cmbsfgd and Cmbsflx, are filled afterwards in field order.
inline const QList<const char *> PaymentFillOrder = {"Cmbhtfl", "Cmbmoney_type", "Cmbhtzt", "Cmbssxm",
                                                     "Cmbjsfs", "Cmbzrbm", "Cmbzrr", "Cmbywy", "Cmbjfdw",
                                                     "Cmbyfdw"};
// clang-format on

} // namespace searchfields
