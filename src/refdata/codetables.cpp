/*
 * Keeps each code table's description as one constant row, looks a row up by table name, and opens
 * the shared list window with that row. codeTable scans the rows in order and compares the
 * requested name with each row's table field. codeTables hands out the whole list. OpenCodeTable
 * sets the table's picker flag, when it has one, before it builds the list window, so the window
 * sees the flag from construction on. OpenCodeTablePicker checks the table's right at the click
 * and does its lookup and opening inside ui::guarded.
 */
#include "refdata/codetables.h"

#include "core/lzdata.h"
#include "frames/checkright.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "refdata/codelist.h"

#include <stdexcept>

namespace
{

// Most rows use this as their grid hint. The htztset row has its own text, which also mentions
// double-clicking.
const char *const SortHint = "单击列表头进行排序！";

// Each row is looked up by its table field, and no two rows share one. Only departset, zrrset and
// ywyset set initialsColumn, and those three also show a second, pyjm, column. departset alone
// sorts by a single column. departset and htztset show the hourglass while loading. htztset sets
// neither pickMode nor combo, so OpenCodeTable never changes a picker flag for it, and it fills no
// combo box.
const QList<CodeTable> Tables = {
    {
        .table = "moneytypeset",
        .valueColumn = "moneytype",
        .right = "base_moneytype_set",
        .listName = "frmmoneytype_set",
        .listCaption = "货币类型设置",
        .listClientSize = {366, 310},
        .columns = {{"moneytype", "货币类型", 250}},
        .gridHint = SortHint,
        .what = "货币类型",
        .exportFileName = "货币类型资料",
        .dialogName = "frmmoneytype_set_add",
        .valueLabel = "货币类型名称：",
        .valueEditName = "Edtmoneytype",
        .addCaption = "新增货币类型",
        .modifyCaption = "修改货币类型",
        .emptyMessage = "请填写货币类型名称！",
        .quoteMessage = "货币类型名称中不能出现引号！",
        .countAlias = "dw_sum",
        .duplicateOnAdd = "添加的货币类型名称重复！",
        .duplicateOnModify = "所修改的货币类型名称重复！",
        .duplicateCaption = "提醒",
        .savedCaption = "提醒",
        .modifiedCaption = "提醒",
        .addMode = &MoneytypeAddMode,
        .pickMode = &MoneytypePickMode,
        .combo = "Cmbmoneytype",
    },
    {
        .table = "htxsset",
        .valueColumn = "xsmc",
        .right = "base_htxs_set",
        .listName = "frmhtxs_set",
        .listCaption = "合同形式设置",
        .listClientSize = {357, 327},
        .columns = {{"xsmc", "合同形式名称", 250}},
        .gridHint = SortHint,
        .what = "合同形式",
        .exportFileName = "合同形式资料",
        .dialogName = "frmhtxs_set_add",
        .valueLabel = "合同形式名称：",
        .valueEditName = "Edthtxsmc",
        .addCaption = "新增合同形式",
        .modifyCaption = "修改合同形式",
        .emptyMessage = "请填写合同形式名称！",
        .quoteMessage = "合同形式名称中不能出现引号！",
        .countAlias = "Xs_Count",
        .duplicateOnAdd = "该合同形式名称重复！请检查。",
        .duplicateOnModify = "该合同形式名称重复！请检查。",
        .duplicateCaption = "提示",
        .savedCaption = "提醒",
        .modifiedCaption = "提醒",
        .addMode = &HtxsAddMode,
        .pickMode = &HtxsPickMode,
        .combo = "Cmbhtxs",
    },
    {
        .table = "htzxfsset",
        .valueColumn = "htzxfs",
        .right = "base_zxfs_set",
        .listName = "frmzxfs_set",
        .listCaption = "执行方式设置",
        .listClientSize = {354, 320},
        .columns = {{"htzxfs", "合同执行方式", 250}},
        .gridHint = SortHint,
        .what = "合同执行方式",
        .exportFileName = "执行方式资料",
        .dialogName = "frmzxfs_set_add",
        .valueLabel = "合同执行方式：",
        .valueEditName = "Edthtzxfs",
        .addCaption = "新增合同执行方式",
        .modifyCaption = "修改合同执行方式",
        .emptyMessage = "请填写合同执行方式名称！",
        .quoteMessage = "合同执行方式名称中不能出现引号！",
        .countAlias = "Fs_Sum",
        .duplicateOnAdd = "所填写的这个合同执行方式名称已经存在！",
        .duplicateOnModify = "该合同执行方式名称重复，请检查！",
        .duplicateCaption = "提醒",
        .savedCaption = "提醒",
        .modifiedCaption = "提醒",
        .addMode = &ZxfsAddMode,
        .pickMode = &ZxfsPickMode,
        .combo = "Cmbzxfs",
    },
    {
        .table = "jsfsset",
        .valueColumn = "jsfs",
        .right = "base_jsfs_set",
        .listName = "frmjsfs_set",
        .listCaption = "结算方式设置",
        .listClientSize = {357, 302},
        .columns = {{"jsfs", "结算方式", 250}},
        .gridHint = SortHint,
        .what = "结算方式",
        .exportFileName = "结算方式资料",
        .dialogName = "frmjsfs_set_add",
        .valueLabel = "结算方式：",
        .valueEditName = "Edtjsfs",
        .addCaption = "新增结算方式",
        .modifyCaption = "修改结算方式",
        .emptyMessage = "请填写结算方式名称！",
        .quoteMessage = "结算方式名称中不能出现引号！",
        .countAlias = "Fs_Count",
        .duplicateOnAdd = "结算方式名称重复！请检查。",
        .duplicateOnModify = "结算方式名称重复！请检查。",
        .duplicateCaption = "提示",
        .savedCaption = "提醒",
        .modifiedCaption = "提醒",
        .addMode = &JsfsAddMode,
        .pickMode = &JsfsPickMode,
        .combo = "Cmbjsfs",
    },
    {
        .table = "departset",
        .valueColumn = "departname",
        .initialsColumn = "pyjm",
        .right = "base_zrbm_set",
        .listName = "frmdepartset",
        .listCaption = "责任部门设置",
        .listClientSize = {442, 335},
        .columns = {{"departname", "部门名称", 250}, {"pyjm", "拼音简码", 150}},
        .gridHint = SortHint,
        .singleColumnSort = true,
        .hourGlassOnLoad = true,
        .what = "责任部门",
        .exportFileName = "责任部门资料",
        .dialogName = "frmdepartset_add",
        .valueLabel = "责任部门名称：",
        .valueEditName = "Edtdeprtname",
        .addCaption = "新增责任部门",
        .modifyCaption = "修改责任部门",
        .emptyMessage = "请填写责任部门名称！",
        .quoteMessage = "责任部门名称中不能出现引号！",
        .countAlias = "BM_Sum",
        .duplicateOnAdd = "责任部门名称重复，请检查！",
        .duplicateOnModify = "责任部门名称重复，请检查！",
        .duplicateCaption = "提示",
        .savedCaption = "提醒",
        .modifiedCaption = "提示",
        .addMode = &DepartAddMode,
        .pickMode = &DepartPickMode,
        .combo = "Cmbzrbm",
    },
    {
        .table = "zrrset",
        .valueColumn = "zrr",
        .initialsColumn = "pyjm",
        .right = "base_zrr_set",
        .listName = "frmzrr_set",
        .listCaption = "责任人设置",
        .listClientSize = {357, 326},
        .columns = {{"zrr", "责任人", 200}, {"pyjm", "拼音简码", 120}},
        .gridHint = SortHint,
        .what = "责任人",
        .exportFileName = "责任人资料",
        .dialogName = "frmzrr_set_add",
        .valueLabel = "责 任 人：",
        .valueEditName = "Edtzrr",
        .addCaption = "新增责任人",
        .modifyCaption = "修改责任人",
        .emptyMessage = "请填写责任人！",
        .quoteMessage = "责任人姓名中不能出现引号！",
        .countAlias = "Zrr_Count",
        .duplicateOnAdd = "责任人重复！请检查。",
        .duplicateOnModify = "责任人重复！请检查。",
        .duplicateCaption = "提示",
        .savedCaption = "成功",
        .modifiedCaption = "成功",
        .addMode = &ZrrAddMode,
        .pickMode = &ZrrPickMode,
        .combo = "Cmbzrr",
    },
    {
        .table = "ywyset",
        .valueColumn = "ywy",
        .initialsColumn = "pyjm",
        .right = "base_ywy_set",
        .listName = "frmywy_set",
        .listCaption = "业务员设置",
        .listClientSize = {372, 347},
        .columns = {{"ywy", "业务员", 200}, {"pyjm", "拼音简码", 120}},
        .gridHint = SortHint,
        .what = "业务员",
        .exportFileName = "业务员资料",
        .dialogName = "frmywy_set_add",
        .valueLabel = "业 务 员：",
        .valueEditName = "Edtywy",
        .addCaption = "新增业务员",
        .modifyCaption = "修改业务员",
        .emptyMessage = "请填写业务员姓名！",
        .quoteMessage = "业务员姓名中不能出现引号！",
        .countAlias = "Ywy_Count",
        .duplicateOnAdd = "业务员重复！请检查。",
        .duplicateOnModify = "业务员重复！请检查。",
        .duplicateCaption = "提示",
        .savedCaption = "成功",
        .modifiedCaption = "成功",
        .addMode = &YwyAddMode,
        .pickMode = &YwyPickMode,
        .combo = "Cmbywy",
    },
    {
        .table = "htztset",
        .valueColumn = "htzt",
        .right = "base_htzt_set",
        .listName = "frmhtztset",
        .listCaption = "合同状态设置",
        .listClientSize = {322, 290},
        .columns = {{"htzt", "合同状态", 250}},
        .gridHint = "双击进行修改，单击列表头进行排序！",
        .hourGlassOnLoad = true,
        .what = "合同状态",
        .exportFileName = "合同状态资料",
        .dialogName = "frmhtztset_add",
        .valueLabel = "合同状态：",
        .valueEditName = "Edthtzt",
        .addCaption = "新增合同状态",
        .modifyCaption = "修改合同状态",
        .emptyMessage = "请填写合同状态！",
        .quoteMessage = "合同状态名称中不能出现引号！",
        .countAlias = "Zt_Count",
        .duplicateOnAdd = "合同状态重复，请检查！",
        .duplicateOnModify = "合同状态重复，请检查！",
        .duplicateCaption = "提示",
        .savedCaption = "提醒",
        .modifiedCaption = "提示",
        .addMode = &HtztAddMode,
    },
};

} // namespace

// The list is a namespace-level constant, so the returned reference and every CodeTable in it stay
// valid for the whole run.
const QList<CodeTable> &codeTables()
{
    return Tables;
}

// This is a linear search through the rows. The stored names are ASCII, so comparing through
// QLatin1String matches them exactly. For example, "jsfsset" returns the fourth row.
const CodeTable &codeTable(const QString &table)
{
    for (const CodeTable &t : Tables)
        if (table == QLatin1String(t.table))
            return t;
    // The requested name is put into the message. This is the only way out of the function when no
    // row matches.
    throw std::invalid_argument("no code table " + table.toStdString());
}

void OpenCodeTable(const QString &table, bool pickMode)
{
    // An unknown name throws here, before any flag is touched.
    const CodeTable &t = codeTable(table);
    // For a table without a picker flag, such as htztset, the pickMode argument is ignored.
    if (t.pickMode)
        *t.pickMode = pickMode;
    // The window lives on the stack and is destroyed when exec returns. The row it refers to is a
    // constant, so the row outlives the window.
    CodeListWindow list(t);
    list.exec();
}

// The contract form's picker path opens the list only when the right check succeeds. It always
// opens in picker mode.
void OpenCodeTablePicker(const QString &table)
{
    ui::guarded([&] {
        // The right is read again on every click rather than stored, so a change to the user's
        // rights applies from the next click on. When the check fails, nothing opens.
        if (CheckRight(QString::fromLatin1(codeTable(table).right)))
            OpenCodeTable(table, true);
    });
}
