/*
 * Holds the main window's command data: the command table, the main menu's layout and the tool
 * bar's buttons, where the menu and tool bar refer to commands only by name. Each handler is a
 * function instantiated from onWindow or onList, so one plain function-pointer type can call
 * either a TfrmMain member or a member of the window's contract list. findCommand turns a name
 * into its table entry by a linear search and yields null for a name the table lacks. All three
 * tables are constant globals, so pointers into Commands stay valid for the program's life.
 */
#include "app/commands.h"

#include "app/contractlist.h"

namespace
{

// Turns a TfrmMain member, given as a template argument, into a free function of the type
// CommandSpec::handler needs; each instantiation is a distinct function, so the table stores just
// a pointer.
template <void (TfrmMain::*Handler)()> void onWindow(TfrmMain &window)
{
    (window.*Handler)();
}

// The same for ContractList members, reached through the window's Contracts pointer, which must be
// set before any of these commands runs.
template <void (ContractList::*Handler)()> void onList(TfrmMain &window)
{
    (window.Contracts->*Handler)();
}

} // namespace

// Table order is findCommand's search order, so a name listed twice would leave its later entry
// unreachable. Texts carry their &-marked mnemonic, and an empty right string means the command
// checks no right. The five entries after the comment below appear in no MenuLayout menu; the
// search bar's import button, the grid's pop-up menu and the tree's context menu reach them.
const QList<CommandSpec> Commands = {
    {"Menu_system_likai", "暂时离开(&L)", "", onWindow<&TfrmMain::Menu_system_likaiClick>},
    {"Menu_system_relogin", "更换操作员(&R)", "", onWindow<&TfrmMain::Menu_system_reloginClick>},
    {"Menu_system_passedit", "修改口令(&P)", "xtgl_modi_pass",
     onWindow<&TfrmMain::Menu_system_passeditClick>},
    {"Menu_system_czy_add_edit", "添加或删除操作员(&A)", "xtgl_add_edit_user",
     onWindow<&TfrmMain::Menu_system_czy_add_editClick>},
    {"Menu_system_czy_quanxian", "设置操作员权限(&Q)", "xtgl_setquanxian",
     onWindow<&TfrmMain::Menu_system_czy_quanxianClick>},
    {"Menu_system_xtcs_set", "系统参数(&C)", "xtgl_xtcs", onWindow<&TfrmMain::Menu_system_xtcs_setClick>},
    {"Menu_system_tongzhi", "通知管理(&T)", "xtgl_tongzhi", onWindow<&TfrmMain::Menu_system_tongzhiClick>},
    {"Menu_system_exit", "退出系统(&X)", "", onWindow<&TfrmMain::Menu_system_exitClick>},
    {"Menu_base_dwzl", "往来单位资料管理(&S)", "base_wldwzl", onWindow<&TfrmMain::Menu_base_dwzlClick>},
    {"Menu_base_dwfl", "往来单位分类(&F)", "base_wldwfl", onWindow<&TfrmMain::Menu_base_dwflClick>},
    {"Menu_base_htfl", "合同分类设置(&L)", "base_htfl", onWindow<&TfrmMain::Menu_base_htflClick>},
    {"Menu_base_xmgl", "项目管理(&X)", "base_xmgl", onWindow<&TfrmMain::Menu_base_xmglClick>},
    {"Menu_base_htzxqkset", "合同状态设置(&K)", "base_htzt_set",
     onWindow<&TfrmMain::Menu_base_htzxqksetClick>},
    {"Menu_base_htxs", "合同形式设置(&Z)", "base_htxs_set", onWindow<&TfrmMain::Menu_base_htxsClick>},
    {"Menu_base_zxfsset", "执行方式设置(&J)", "base_zxfs_set", onWindow<&TfrmMain::Menu_base_zxfssetClick>},
    {"Menu_base_jsfsset", "结算方式设置(&G)", "base_jsfs_set", onWindow<&TfrmMain::Menu_base_jsfssetClick>},
    {"Menu_base_moneyset", "货币类型设置(&M)", "base_moneytype_set",
     onWindow<&TfrmMain::Menu_base_moneysetClick>},
    {"Menu_base_departset", "责任部门设置(&D)", "base_zrbm_set",
     onWindow<&TfrmMain::Menu_base_departsetClick>},
    {"Menu_base_zrrset", "责任人设置(&R)", "base_zrr_set", onWindow<&TfrmMain::Menu_base_zrrsetClick>},
    {"Menu_base_ywyset", "业务员设置(&Y)", "base_ywy_set", onWindow<&TfrmMain::Menu_base_ywysetClick>},
    {"Menu_base_gsxxedit", "公司信息修改(&E)", "base_gsxx_set", onWindow<&TfrmMain::Menu_base_gsxxeditClick>},
    {"Menu_base_zdy", "自定义字段设置(&C)", "base_zdy_set", onWindow<&TfrmMain::Menu_base_zdyClick>},
    {"Menu_htgl_add", "新增合同(&A)", "htgl_addht", onList<&ContractList::Menu_htgl_addClick>},
    {"Menu_htgl_copy", "复制新增(&C)", "htgl_copyaddht", onList<&ContractList::Menu_htgl_copyClick>},
    {"Menu_htgl_modify", "修改合同(&M)", "htgl_editht", onList<&ContractList::Menu_htgl_modifyClick>},
    {"Menu_htgl_delete", "删除合同(&D)", "htgl_deleteht", onList<&ContractList::Menu_htgl_deleteClick>},
    {"Menu_htgl_view", "查看合同(&V)", "htgl_viewht", onList<&ContractList::Menu_htgl_viewClick>},
    {"Menu_htgl_edithtfl", "批量修改合同分类(&F)", "htgl_batchedithtfl",
     onList<&ContractList::Menu_htgl_edithtflClick>},
    {"Menu_htgl_editzrbm", "批量修改责任部门(&B)", "htgl_batcheditzrbm",
     onList<&ContractList::Menu_htgl_editzrbmClick>},
    {"Menu_Print_CurrentHtinfo", "当前合同详单(&C)", "htprint_dqht",
     onWindow<&TfrmMain::Menu_Print_CurrentHtinfoClick>},
    {"Menu_Print_HtAndSfkinfo", "当前合同及收付款记录(&K)", "htprint_dqht_sfkjl",
     onWindow<&TfrmMain::Menu_Print_HtAndSfkinfoClick>},
    {"Menu_Print_HtAndZxqkinfo", "当前合同及执行情况(&X)", "htprint_dqht_zxqk",
     onWindow<&TfrmMain::Menu_Print_HtAndZxqkinfoClick>},
    {"Menu_Print_HtAndBginfo", "当前合同及变更情况(&B)", "htprint_dqht_bgqk",
     onWindow<&TfrmMain::Menu_Print_HtAndBginfoClick>},
    {"Menu_Print_HtAndWyinfo", "当前合同及违约情况(&W)", "htprint_dqht_wyqk",
     onWindow<&TfrmMain::Menu_Print_HtAndWyinfoClick>},
    {"Menu_Print_HtAndSpinfo", "当前合同及索赔情况(&P)", "htprint_dqht_spqk",
     onWindow<&TfrmMain::Menu_Print_HtAndSpinfoClick>},
    {"Menu_Print_HtAll", "合同资料列表(&A)", "htprint_htzlinfo", onWindow<&TfrmMain::Menu_Print_HtAllClick>},
    {"Menu_Print_HtInfo_One", "合同样式一(&O)", "htprint_htys1",
     onWindow<&TfrmMain::Menu_Print_HtInfo_OneClick>},
    {"Menu_Print_HtInfo_Two", "合同样式二(&T)", "htprint_htys2",
     onWindow<&TfrmMain::Menu_Print_HtInfo_TwoClick>},
    {"Menu_Print_ModifyPrintPage", "打印报表设计(&M)", "htprint_report_set",
     onWindow<&TfrmMain::Menu_Print_ModifyPrintPageClick>},
    {"Menu_Print_HtInfoExport", "导出到Excel(&E)", "htprint_export",
     onWindow<&TfrmMain::Menu_Print_HtInfoExportClick>},
    {"Menu_Httj_htsl", "合同数量统计分析(&H)", "tj_htsl", onWindow<&TfrmMain::Menu_Httj_htslClick>},
    {"Menu_Httj_htsfkmx", "合同收付款明细统计(&K)", "tj_htsfkmx",
     onWindow<&TfrmMain::Menu_Httj_htsfkmxClick>},
    {"Menu_Httj_htsfkhz", "合同收付款汇总统计(&B)", "tj_htsfkhz",
     onWindow<&TfrmMain::Menu_Httj_htsfkhzClick>},
    {"Menu_Httj_wldwhz", "往来单位收付款汇总统计(&D)", "tj_wldwsfkhz",
     onWindow<&TfrmMain::Menu_Httj_wldwhzClick>},
    {"Menu_Httj_ywyhz", "业务员业绩汇总(&Y)", "tj_ywysfkhz", onWindow<&TfrmMain::Menu_Httj_ywyhzClick>},
    {"Menu_Httj_htzxqk", "合同执行情况查询(&Q)", "tj_htzxqk", onWindow<&TfrmMain::Menu_Httj_htzxqkClick>},
    {"Menu_Httj_htbgqk", "合同变更情况查询(&G)", "tj_htbgqk", onWindow<&TfrmMain::Menu_Httj_htbgqkClick>},
    {"Menu_Httj_htwyqk", "合同违约情况查询(&W)", "tj_htwyqk", onWindow<&TfrmMain::Menu_Httj_htwyqkClick>},
    {"Menu_Httj_htspqk", "合同索赔情况查询(&S)", "tj_htspqk", onWindow<&TfrmMain::Menu_Httj_htspqkClick>},
    {"Menu_Httj_httx", "合同及通知提醒(&T)", "tj_ht_tongzhi", onWindow<&TfrmMain::Menu_Httj_httxClick>},
    {"Menu_data_backup", "数据备份(&B)", "sjwh_sjbf", onWindow<&TfrmMain::Menu_data_backupClick>},
    {"Menu_data_restore", "数据恢复(&R)", "sjwh_sjhf", onWindow<&TfrmMain::Menu_data_restoreClick>},
    {"Menu_data_compress", "数据压缩和修复(&Y)", "sjwh_sjys", onWindow<&TfrmMain::Menu_data_compressClick>},
    {"Menu_data_clearall", "数据初始化(&C)", "sjwh_sjcsh", onWindow<&TfrmMain::Menu_data_clearallClick>},
    {"Menu_tools_jsq", "计算器(&C)", "", onWindow<&TfrmMain::Menu_tools_jsqClick>},
    {"Menu_tools_jsb", "记事本(&S)", "", onWindow<&TfrmMain::Menu_tools_jsbClick>},
    {"Menu_tools_wnl", "万年历(&W)", "", onWindow<&TfrmMain::Menu_tools_wnlClick>},
    {"Menu_tools_ybqh", "邮编区号查询(&P)", "", onWindow<&TfrmMain::Menu_tools_ybqhClick>},
    {"Menu_tools_shengfenid", "身份证号查询(&I)", "", onWindow<&TfrmMain::Menu_tools_shengfenidClick>},
    {"Menu_help_shuming", "使用说明", "", onWindow<&TfrmMain::Menu_help_shumingClick>},
    {"Menu_help_about", "关于(&A)", "", onWindow<&TfrmMain::Menu_help_aboutClick>},
    // Commands of the search bar and the pop-up menus that are no menu item.
    {"BtnHt_In_Excel", "Excel导入(&I)", "htgl_ht_inexcel", onWindow<&TfrmMain::BtnHt_In_ExcelClick>},
    {"pop_Refresh", "刷新显示", "", onList<&ContractList::pop_RefreshClick>},
    {"pop_GridViewSet", "设置表格列显示", "xtgl_gridset", onList<&ContractList::pop_GridViewSetClick>},
    {"pop_GridViewSave", "保存表格的属性", "xtgl_gridsave", onList<&ContractList::pop_GridViewSaveClick>},
    {"pop_savetreeviewwidth", "保存该导航栏的宽度", "", onList<&ContractList::pop_savetreeviewwidthClick>},
};

// Compares the name with each entry's Latin-1 name in table order and returns the first match's
// address, e.g. "Menu_htgl_add" yields the entry whose handler is
// onList<&ContractList::Menu_htgl_addClick>.
const CommandSpec *findCommand(const QString &name)
{
    for (const CommandSpec &c : Commands)
        if (name == QLatin1String(c.name))
            return &c;
    // Callers must check for null: any name not in Commands, such as a misspelt one, ends here.
    return nullptr;
}

// Each pair is a top-level menu title and its items in order; every item is a command name from
// Commands except the markers "-", ">title" and "<". In the first menu, the add-or-delete and
// rights commands sit inside the ">操作员管理(&M)" submenu, which "<" closes before
// Menu_system_xtcs_set.
const QList<QPair<const char *, QStringList>> MenuLayout = {
    {"系统管理(&S)",
     {"Menu_system_likai", "Menu_system_relogin", "-", "Menu_system_passedit", ">操作员管理(&M)",
      "Menu_system_czy_add_edit", "Menu_system_czy_quanxian", "<", "Menu_system_xtcs_set", "-",
      "Menu_system_tongzhi", "-", "Menu_system_exit"}},
    {"基础数据(&B)",
     {"Menu_base_dwzl", "-", "Menu_base_dwfl", "Menu_base_htfl", "Menu_base_xmgl", "-", "Menu_base_htzxqkset",
      "Menu_base_htxs", "Menu_base_zxfsset", "Menu_base_jsfsset", "Menu_base_moneyset", "Menu_base_departset",
      "Menu_base_zrrset", "Menu_base_ywyset", "-", "Menu_base_gsxxedit", "Menu_base_zdy"}},
    {"合同管理(&G)",
     {"Menu_htgl_add", "Menu_htgl_copy", "Menu_htgl_modify", "Menu_htgl_delete", "Menu_htgl_view", "-",
      "Menu_htgl_edithtfl", "Menu_htgl_editzrbm"}},
    {"打印合同(&P)",
     {"Menu_Print_CurrentHtinfo", "Menu_Print_HtAndSfkinfo", "Menu_Print_HtAndZxqkinfo",
      "Menu_Print_HtAndBginfo", "Menu_Print_HtAndWyinfo", "Menu_Print_HtAndSpinfo", "-", "Menu_Print_HtAll",
      "Menu_Print_HtInfo_One", "Menu_Print_HtInfo_Two", "-", "Menu_Print_ModifyPrintPage",
      "Menu_Print_HtInfoExport"}},
    {"统计查询(&T)",
     {"Menu_Httj_htsl", "-", "Menu_Httj_htsfkmx", "Menu_Httj_htsfkhz", "Menu_Httj_wldwhz", "Menu_Httj_ywyhz",
      "-", "Menu_Httj_htzxqk", "Menu_Httj_htbgqk", "Menu_Httj_htwyqk", "Menu_Httj_htspqk", "-",
      "Menu_Httj_httx"}},
    {"数据维护(&D)",
     {"Menu_data_backup", "Menu_data_restore", "Menu_data_compress", "-", "Menu_data_clearall"}},
    {"实用工具(&L)",
     {"Menu_tools_jsq", "Menu_tools_jsb", "Menu_tools_wnl", "Menu_tools_ybqh", "Menu_tools_shengfenid"}},
    {"帮助(&H)", {"Menu_help_shuming", "-", "Menu_help_about"}},
};

// A "-" entry is a separator: its other strings are empty and its icon SP_CustomBase is no real
// standard pixmap, so it must not be built as a button. Each other entry runs the command named in
// its command field, e.g. TBtn_printht runs Menu_Print_CurrentHtinfo, so that command's right and
// handler apply to the button too.
const QList<ToolButtonSpec> ToolButtons = {
    {"TBtn_LiKai", "暂时离开", "暂时离开系统", "Menu_system_likai", QStyle::SP_DialogCloseButton},
    {"TBtn_ReLogin", "重新登陆", "重新登陆系统", "Menu_system_relogin", QStyle::SP_BrowserReload},
    {"-", "", "", "", QStyle::SP_CustomBase},
    {"TBtn_wldwzl", "往来单位", "往来单位资料管理", "Menu_base_dwzl", QStyle::SP_DirHomeIcon},
    {"TBtn_htfl", "合同分类", "合同分类", "Menu_base_htfl", QStyle::SP_DirIcon},
    {"TBtn_xmgl", "项目管理", "项目管理", "Menu_base_xmgl", QStyle::SP_FileDialogDetailedView},
    {"-", "", "", "", QStyle::SP_CustomBase},
    {"TBtn_addht", "新增合同", "新增合同", "Menu_htgl_add", QStyle::SP_FileIcon},
    {"TBtn_copyadd", "复制新增", "复制新增合同", "Menu_htgl_copy", QStyle::SP_FileLinkIcon},
    {"TBtn_editht", "修改合同", "修改合同", "Menu_htgl_modify", QStyle::SP_FileDialogContentsView},
    {"TBtn_deleteht", "删除合同", "删除合同", "Menu_htgl_delete", QStyle::SP_TrashIcon},
    {"-", "", "", "", QStyle::SP_CustomBase},
    {"TBtn_printht", "合同打印", "打印当前合同", "Menu_Print_CurrentHtinfo", QStyle::SP_DialogSaveButton},
    {"TBtn_httx", "合同提醒", "合同及通知提醒", "Menu_Httj_httx", QStyle::SP_MessageBoxInformation},
    {"-", "", "", "", QStyle::SP_CustomBase},
    {"TBtn_Buckup", "数据备份", "数据备份", "Menu_data_backup", QStyle::SP_DriveHDIcon},
    {"TBtn_Help", "使用帮助", "使用说明", "Menu_help_shuming", QStyle::SP_DialogHelpButton},
    {"-", "", "", "", QStyle::SP_CustomBase},
    {"TBtn_Exit", "退出", "退出系统", "Menu_system_exit", QStyle::SP_DialogCancelButton},
};
