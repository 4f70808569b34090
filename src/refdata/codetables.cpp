#include "refdata/codetables.h"

#include "core/lzdata.h"
#include "frames/checkright.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "refdata/codelist.h"

#include <stdexcept>

namespace
{

const char *const SortHint = "单击列表头进行排序！";

// clang-format off
const QList<CodeTable> Tables = {
    {"moneytypeset", "moneytype", nullptr, "base_moneytype_set",
     "frmmoneytype_set", "货币类型设置", {366, 310}, {{"moneytype", "货币类型", 250}}, SortHint, false, false,
     "货币类型", "货币类型资料",
     "frmmoneytype_set_add", "货币类型名称：", "Edtmoneytype", "新增货币类型", "修改货币类型",
     "请填写货币类型名称！", "货币类型名称中不能出现引号！", "dw_sum",
     "添加的货币类型名称重复！", "所修改的货币类型名称重复！", "提醒", "提醒", "提醒",
     &MoneytypeAddMode, &MoneytypePickMode, "Cmbmoneytype"},
    {"htxsset", "xsmc", nullptr, "base_htxs_set",
     "frmhtxs_set", "合同形式设置", {357, 327}, {{"xsmc", "合同形式名称", 250}}, SortHint, false, false,
     "合同形式", "合同形式资料",
     "frmhtxs_set_add", "合同形式名称：", "Edthtxsmc", "新增合同形式", "修改合同形式",
     "请填写合同形式名称！", "合同形式名称中不能出现引号！", "Xs_Count",
     "该合同形式名称重复！请检查。", "该合同形式名称重复！请检查。", "提示", "提醒", "提醒",
     &HtxsAddMode, &HtxsPickMode, "Cmbhtxs"},
    {"htzxfsset", "htzxfs", nullptr, "base_zxfs_set",
     "frmzxfs_set", "执行方式设置", {354, 320}, {{"htzxfs", "合同执行方式", 250}}, SortHint, false, false,
     "合同执行方式", "执行方式资料",
     "frmzxfs_set_add", "合同执行方式：", "Edthtzxfs", "新增合同执行方式", "修改合同执行方式",
     "请填写合同执行方式名称！", "合同执行方式名称中不能出现引号！", "Fs_Sum",
     "所填写的这个合同执行方式名称已经存在！", "该合同执行方式名称重复，请检查！", "提醒", "提醒", "提醒",
     &ZxfsAddMode, &ZxfsPickMode, "Cmbzxfs"},
    {"jsfsset", "jsfs", nullptr, "base_jsfs_set",
     "frmjsfs_set", "结算方式设置", {357, 302}, {{"jsfs", "结算方式", 250}}, SortHint, false, false,
     "结算方式", "结算方式资料",
     "frmjsfs_set_add", "结算方式：", "Edtjsfs", "新增结算方式", "修改结算方式",
     "请填写结算方式名称！", "结算方式名称中不能出现引号！", "Fs_Count",
     "结算方式名称重复！请检查。", "结算方式名称重复！请检查。", "提示", "提醒", "提醒",
     &JsfsAddMode, &JsfsPickMode, "Cmbjsfs"},
    {"departset", "departname", "pyjm", "base_zrbm_set",
     "frmdepartset", "责任部门设置", {442, 335}, {{"departname", "部门名称", 250}, {"pyjm", "拼音简码", 150}},
     SortHint, true, true,
     "责任部门", "责任部门资料",
     "frmdepartset_add", "责任部门名称：", "Edtdeprtname", "新增责任部门", "修改责任部门",
     "请填写责任部门名称！", "责任部门名称中不能出现引号！", "BM_Sum",
     "责任部门名称重复，请检查！", "责任部门名称重复，请检查！", "提示", "提醒", "提示",
     &DepartAddMode, &DepartPickMode, "Cmbzrbm"},
    {"zrrset", "zrr", "pyjm", "base_zrr_set",
     "frmzrr_set", "责任人设置", {357, 326}, {{"zrr", "责任人", 200}, {"pyjm", "拼音简码", 120}},
     SortHint, false, false,
     "责任人", "责任人资料",
     "frmzrr_set_add", "责 任 人：", "Edtzrr", "新增责任人", "修改责任人",
     "请填写责任人！", "责任人姓名中不能出现引号！", "Zrr_Count",
     "责任人重复！请检查。", "责任人重复！请检查。", "提示", "成功", "成功",
     &ZrrAddMode, &ZrrPickMode, "Cmbzrr"},
    {"ywyset", "ywy", "pyjm", "base_ywy_set",
     "frmywy_set", "业务员设置", {372, 347}, {{"ywy", "业务员", 200}, {"pyjm", "拼音简码", 120}},
     SortHint, false, false,
     "业务员", "业务员资料",
     "frmywy_set_add", "业 务 员：", "Edtywy", "新增业务员", "修改业务员",
     "请填写业务员姓名！", "业务员姓名中不能出现引号！", "Ywy_Count",
     "业务员重复！请检查。", "业务员重复！请检查。", "提示", "成功", "成功",
     &YwyAddMode, &YwyPickMode, "Cmbywy"},
    {"htztset", "htzt", nullptr, "base_htzt_set",
     "frmhtztset", "合同状态设置", {322, 290}, {{"htzt", "合同状态", 250}},
     "双击进行修改，单击列表头进行排序！", false, true,
     "合同状态", "合同状态资料",
     "frmhtztset_add", "合同状态：", "Edthtzt", "新增合同状态", "修改合同状态",
     "请填写合同状态！", "合同状态名称中不能出现引号！", "Zt_Count",
     "合同状态重复，请检查！", "合同状态重复，请检查！", "提示", "提醒", "提示",
     &HtztAddMode, nullptr, nullptr},
};
// clang-format on

} // namespace

const QList<CodeTable> &codeTables()
{
    return Tables;
}

const CodeTable &codeTable(const QString &table)
{
    for (const CodeTable &t : Tables)
        if (table == QLatin1String(t.table))
            return t;
    throw std::invalid_argument("no code table " + table.toStdString());
}

void OpenCodeTable(const QString &table, bool pickMode)
{
    const CodeTable &t = codeTable(table);
    if (t.pickMode)
        *t.pickMode = pickMode;
    CodeListWindow list(t);
    list.exec();
}

void OpenCodeTablePicker(const QString &table)
{
    ui::guarded([&] {
        if (CheckRight(QString::fromLatin1(codeTable(table).right)))
            OpenCodeTable(table, true);
    });
}
