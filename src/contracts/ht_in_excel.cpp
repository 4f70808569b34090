/*
 * Describes how contracts are imported from a workbook, for ExcelImportWindow to carry out. The
 * column table maps each header, under any of its listed aliases, to a pactinfo column with a
 * value kind. Only the contract number and name are marked Required. The check table pairs header
 * aliases with a per-row test and the message for that test. The messages read as continuations of
 * a row number, and %1 in the repeat check takes the earlier row. ContractImport bundles both
 * tables with the target table and the template file name, and the window is built from that
 * description with DM->FDQuery1.
 */
#include "contracts/ht_in_excel.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"

namespace
{

using C = ImportColumn;
using K = ImportCheck;

// Each entry gives the header aliases, the target column, the value kind and, for two entries,
// C::Required. A header matching any alias fills that column.
const QList<ImportColumn> ContractColumns = {
    {{"合同编号", "编号"}, "htbh", C::Text, C::Required},
    {{"合同名称", "名称"}, "htmc", C::Text, C::Required},
    {{"合同分类", "分类"}, "htfl", C::Text},
    {{"所属项目"}, "ssxm", C::Text},
    {{"合同形式", "形式"}, "htxs", C::Text},
    {{"执行方式", "合同执行方式"}, "htzxfs", C::Text},
    {{"收付类型", "收付款类型"}, "sfklx", C::Text},
    {{"合同金额", "金额"}, "htje", C::Amount},
    {{"结算方式"}, "jsfs", C::Text},
    {{"货币类型"}, "money_type", C::Text},
    {{"责任部门"}, "zrbm", C::Text},
    {{"责任人"}, "zrr", C::Text},
    {{"业务员"}, "ywy", C::Text},
    {{"合同标的"}, "htbd", C::Text},
    {{"签订日期", "合同签订日期"}, "htqdrq", C::Date},
    {{"开始日期"}, "start_date", C::Date},
    {{"结束日期"}, "end_date", C::Date},
    {{"合同主要内容", "主要内容"}, "htzynr", C::Text},
    {{"合同异常情况", "异常情况"}, "htycqk", C::Text},
    {{"合同甲方", "甲方"}, "htjf", C::Text},
    {{"甲方负责人"}, "htjf_fzr", C::Text},
    {{"合同乙方", "乙方"}, "htyf", C::Text},
    {{"乙方负责人"}, "htyf_fzr", C::Text},
    {{"合同状态", "状态"}, "htzt", C::Text},
    {{"合同归档", "合同是否归档"}, "htsfgd", C::YesNo},
    {{"实物合同位置", "合同位置"}, "swhtwz", C::Text},
    {{"录入日期"}, "htlrrq", C::Date},
    {{"录入人"}, "lrr", C::Text},
    {{"修改人"}, "xgr", C::Text},
    {{"修改日期"}, "htxgrq", C::Date},
    {{"备注"}, "bz", C::Text},
    {{"自定义一", "自定义1"}, "zdy1", C::Text},
    {{"自定义二", "自定义2"}, "zdy2", C::Text},
    {{"自定义三", "自定义3"}, "zdy3", C::Text},
    {{"自定义四", "自定义4"}, "zdy4", C::Text},
    {{"自定义五", "自定义5"}, "zdy5", C::Text},
    {{"自定义六", "自定义6"}, "zdy6", C::Text},
};

// Checks are listed per header, and those on the same header run in the listed order. For example,
// the contract number is checked for quotes, then NUL, then emptiness, then repeats within the
// sheet, then the database. Of the dates, only 录入日期 is required; the others are only checked for
// format.
const QList<ImportCheck> ContractChecks = {
    {{"合同编号", "编号"}, K::NoQuote, "行的合同编号中出现了引号，不能导入！"},
    // A workbook may hold a NUL as _x0000_; the form refuses it too.
    {{"合同编号", "编号"}, K::NoNul, "行的合同编号中含有不可见的空字符（NUL），不能导入！"},
    // Records find their contract by its number: it must be there and unique, as the form demands.
    {{"合同编号", "编号"}, K::NotEmpty, "行的合同编号栏为空，不能导入！"},
    {{"合同编号", "编号"}, K::NotRepeated, "行的合同编号与第%1行重复，请检查！"},
    {{"合同编号", "编号"}, K::NotInDatabase, "行的合同编号在数据库中重复，请检查！"},
    {{"合同名称", "名称"}, K::NotEmpty, "行的合同名称栏为空，不能导入！"},
    {{"合同名称", "名称"}, K::NoNul, "行的合同名称中含有不可见的空字符（NUL），不能导入！"},
    {{"收付类型"}, K::NotEmpty, "行的收付类型栏为空，不能导入！"},
    {{"合同金额", "金额"}, K::NotEmpty, "行的合同金额栏为空，不能导入！"},
    {{"合同金额", "金额"}, K::IsAmount, "行的合同金额格式不是货币型数据！"},
    {{"状态", "合同状态"}, K::NotEmpty, "行的合同状态栏为空，不能导入！"},
    {{"合同甲方", "甲方"}, K::NotEmpty, "行的合同甲方栏为空，不能导入！"},
    {{"合同乙方", "乙方"}, K::NotEmpty, "行的合同乙方栏为空，不能导入！"},
    {{"合同归档", "合同是否归档"}, K::NotEmpty, "行的合同归档栏为空，不能导入！"},
    {{"合同归档", "合同是否归档"}, K::IsYesNo, "行的合同归档只能填写：“是”或“否”！导入失败！"},
    {{"录入日期"}, K::NotEmpty, "行的录入日期栏为空，不能导入！"},
    {{"录入日期"}, K::IsDate, "行的录入日期格式不是日期型，日期格式为“yyyy-mm-dd”！"},
    {{"录入人"}, K::NotEmpty, "行的录入人栏为空，不能导入！"},
    // A date that is there but no date would otherwise be lost without a word.
    {{"签订日期", "合同签订日期"}, K::IsDate, "行的签订日期格式不是日期型，日期格式为“yyyy-mm-dd”！"},
    {{"开始日期"}, K::IsDate, "行的开始日期格式不是日期型，日期格式为“yyyy-mm-dd”！"},
    {{"结束日期"}, K::IsDate, "行的结束日期格式不是日期型，日期格式为“yyyy-mm-dd”！"},
    {{"修改日期"}, K::IsDate, "行的修改日期格式不是日期型，日期格式为“yyyy-mm-dd”！"},
};

} // namespace

const ImportDescription &ContractImport()
{
    // A function-local static, built on the first call and returned by reference, so every caller
    // shares one description.
    static const ImportDescription d{
        .table = "pactinfo",
        .columns = ContractColumns,
        .checks = ContractChecks,
        .templateFile = "合同数据导入模板.xlsx",
    };
    return d;
}

Tfrmht_in_excel::Tfrmht_in_excel()
    : ExcelImportWindow(ContractImport(), QStringLiteral("frmht_in_excel"),
                        QStringLiteral("合同EXCEL数据导入"), DM->FDQuery1)
{
}
