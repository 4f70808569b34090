#include "core/rights.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"

#include <QRegularExpression>

// Checks one right column of the operator table for CurrentOperator; the column name is spliced
// into the SQL, which is why it must look like an identifier.
bool HasRight(const QString &column)
{
    // The column name comes from the program, never from the user; refuse anything else.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(column).hasMatch())
        throw DbError(QStringLiteral("权限列名无效：%1").arg(column));
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select %1 from operator where czy=:czy").arg(column));
    // The operator name is passed as a bound parameter, not spliced into the SQL.
    q->bindValue(QStringLiteral("czy"), CurrentOperator);
    q->open();
    return q->field(column).asBoolean();
}

// The rights tree in display order: each entry with a null column starts a group, and the entries
// after it belong to that group until the next heading. An extra entry would not compile against
// RightItemCount; a missing one would leave trailing items with null fields.
const std::array<RightItem, RightItemCount> RightItems{{
    {"系统管理", nullptr},
    {"修改口令", "xtgl_modi_pass"},
    {"添加或删除操作员", "xtgl_add_edit_user"},
    {"设置操作员权限", "xtgl_setquanxian"},
    {"系统参数", "xtgl_xtcs"},
    {"通知管理", "xtgl_tongzhi"},
    {"设置表格列属性", "xtgl_gridset"},
    {"保存表格的属性", "xtgl_gridsave"},
    {"基础数据", nullptr},
    {"往来单位资料管理", "base_wldwzl"},
    {"往来单位资料管理--新增", "base_wldwzl_add"},
    {"往来单位资料管理--修改", "base_wldwzl_edit"},
    {"往来单位资料管理--删除", "base_wldwzl_delete"},
    {"往来单位资料管理--导入", "base_wldwzl_inexcel"},
    {"往来单位分类", "base_wldwfl"},
    {"合同分类设置", "base_htfl"},
    {"项目管理", "base_xmgl"},
    {"合同状态设置", "base_htzt_set"},
    {"合同形式设置", "base_htxs_set"},
    {"执行方式设置", "base_zxfs_set"},
    {"结算方式设置", "base_jsfs_set"},
    {"货币类型设置", "base_moneytype_set"},
    {"责任部门设置", "base_zrbm_set"},
    {"责任人设置", "base_zrr_set"},
    {"业务员设置", "base_ywy_set"},
    {"公司信息修改", "base_gsxx_set"},
    {"自定义字段设置", "base_zdy_set"},
    {"合同管理", nullptr},
    {"新增合同", "htgl_addht"},
    {"复制新增", "htgl_copyaddht"},
    {"修改合同", "htgl_editht"},
    {"删除合同", "htgl_deleteht"},
    {"查看合同", "htgl_viewht"},
    {"批量修改合同分类", "htgl_batchedithtfl"},
    {"批量修改责任部门", "htgl_batcheditzrbm"},
    {"合同Excel导入", "htgl_ht_inexcel"},
    {"合同收付款记录--新增", "htgl_sfkjl_add"},
    {"合同收付款记录--修改", "htgl_sfkjl_edit"},
    {"合同收付款记录--删除", "htgl_sfkjl_delete"},
    {"合同执行情况--新增", "htgl_zxqk_add"},
    {"合同执行情况--修改", "htgl_zxqk_edit"},
    {"合同执行情况--删除", "htgl_zxqk_delete"},
    {"合同变更--新增", "htgl_htbg_add"},
    {"合同变更--修改", "htgl_htbg_edit"},
    {"合同变更--删除", "htgl_htbg_delete"},
    {"合同违约--新增", "htgl_htwy_add"},
    {"合同违约--修改", "htgl_htwy_edit"},
    {"合同违约--删除", "htgl_htwy_delete"},
    {"合同索赔--新增", "htgl_htsp_add"},
    {"合同索赔--修改", "htgl_htsp_edit"},
    {"合同索赔--删除", "htgl_htsp_delete"},
    {"打印合同", nullptr},
    {"当前合同详单", "htprint_dqht"},
    {"当前合同及收付款记录", "htprint_dqht_sfkjl"},
    {"当前合同及执行情况", "htprint_dqht_zxqk"},
    {"当前合同及变更情况", "htprint_dqht_bgqk"},
    {"当前合同及违约情况", "htprint_dqht_wyqk"},
    {"当前合同及索赔情况", "htprint_dqht_spqk"},
    {"合同资料列表", "htprint_htzlinfo"},
    {"合同样式一", "htprint_htys1"},
    {"合同样式二", "htprint_htys2"},
    {"打印报表设计", "htprint_report_set"},
    {"导出到Excel", "htprint_export"},
    {"统计查询", nullptr},
    {"合同数量统计分析", "tj_htsl"},
    {"合同收付款明细统计", "tj_htsfkmx"},
    {"合同收付款汇总统计", "tj_htsfkhz"},
    {"往来单位收付款汇总统计", "tj_wldwsfkhz"},
    {"业务员业绩汇总", "tj_ywysfkhz"},
    {"合同执行情况查询", "tj_htzxqk"},
    {"合同变更情况查询", "tj_htbgqk"},
    {"合同违约情况查询", "tj_htwyqk"},
    {"合同索赔情况查询", "tj_htspqk"},
    {"合同及通知提醒", "tj_ht_tongzhi"},
    {"数据维护", nullptr},
    {"数据备份", "sjwh_sjbf"},
    {"数据恢复", "sjwh_sjhf"},
    {"数据压缩和修复", "sjwh_sjys"},
    {"数据初始化", "sjwh_sjcsh"},
}};
