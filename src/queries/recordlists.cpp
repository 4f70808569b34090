#include "queries/recordlists.h"

#include "frames/querylist.h"
#include "frames/searchfields.h"
#include "platform/data/dataset.h"

using namespace searchfields;

namespace
{

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;

QList<QueryColumn> columns(QList<QueryColumn> own)
{
    QList<QueryColumn> all = {
        {"htbh",
         "合同编号",
         110,
         Left,
         false,
         {DataGrid::Footer::Text, QStringLiteral("合计："), {}, Qt::AlignRight | Qt::AlignVCenter}},
        {"htmc", "合同名称", 150, Left, false, {DataGrid::Footer::Count, {}, {}, Qt::AlignCenter}}};
    return all + own;
}

const QList<QueryColumn> Entered = {
    {"lrr", "录入人", 76}, {"lrrq", "录入日期", 76}, {"xgr", "修改人", 76}, {"xgrq", "修改日期", 76}};

const QList<QueryFilter> Archive = {{"Rdo_All", "全部", QColor(0, 0, 128), ""},
                                    {"Rdo_Wgd", "未归档", QColor(255, 0, 0), "pactinfo.htsfgd=0 and "},
                                    {"Rdo_Ygd", "已归档", QColor(0, 0, 128), "pactinfo.htsfgd=1 and "}};

// Records of contracts not yet archived; an empty flag reads as 0.
bool notArchived(DataSet &rows, int row)
{
    return rows.cell(row, rows.fieldIndex(QStringLiteral("htsfgd"))).toLongLong() == 0;
}

std::function<QStringList(const QString &)> statement(QStringList head, const QString &table)
{
    return [head, table](const QString &where) {
        return head + QStringList{QStringLiteral("from pactinfo,%1 where ").arg(table) + where +
                                      QStringLiteral("pactinfo.htbh=%1.htbh ").arg(table),
                                  QStringLiteral("order by %1.id desc").arg(table)};
    };
}

QueryList list(const char *className, const char *caption, const char *subject, const char *templateName,
               QList<QueryColumn> own, QStringList head, const QString &table, SearchForm search)
{
    const QString s = QString::fromUtf8(subject);
    return {className,
            caption,
            {791, 442},
            columns(own),
            Archive,
            statement(head, table),
            notArchived,
            QStringLiteral("没有要导出的") + s + QStringLiteral("数据！"),
            QStringLiteral("确实要导出") + s + QStringLiteral("数据到EXCEL文件吗？"),
            s,
            QStringLiteral("没有要打印的") + s + QStringLiteral("数据！"),
            templateName,
            search,
            {}};
}

SearchField dates(const char *label, const char *check, const char *column, const char *p1, const char *p2)
{
    return {label, check, SearchField::Dates, column, nullptr, false, nullptr, nullptr, p1, p2};
}

const QueryList Zxqk = list(
    "Tfrmhtzxqkinfo", "合同执行情况查询    (红色行代表合同“未归档”)", "合同执行情况", "htzxqkinfo",
    QList<QueryColumn>{{"htfl", "合同分类", 90},
                       {"htzt", "合同状态", 66},
                       {"rq", "执行日期", 76},
                       {"zxjd", "执行进度", 80},
                       {"zrr", "执行责任人", 80},
                       {"htzxqksm", "合同执行情况说明", 150, Left}} +
        Entered,
    {"select pactinfo.htbh,pactinfo.htmc,pactinfo.htfl,pactinfo.htzt,",
     "pactinfo.htsfgd,htzxqk.rq,htzxqk.zxjd,htzxqk.zrr,htzxqk.htzxqksm,",
     "htzxqk.lrr,htzxqk.lrrq,htzxqk.xgr,htzxqk.xgrq "},
    QStringLiteral("htzxqk"),
    {"Tfrmhtzxqkinfo_search",
     {479, 278},
     {{"合同编号：", "Edthtbh", SearchField::Text, "htzxqk.htbh"},
      {"合同名称：", "Edthtmc", SearchField::Text, "pactinfo.htmc"},
      {"合同分类：", "Cmbhtfl", SearchField::Text, "pactinfo.htfl", HtflItems, false, &Htfl, HtflHint},
      {"合同状态：", "Cmbhtzt", SearchField::Text, "pactinfo.htzt", HtztItems},
      {"所属项目：", "Cmbssxm", SearchField::Text, "pactinfo.ssxm", XmglItems, false, &Xmgl, XmglHint},
      {"结算方式：", "Cmbjsfs", SearchField::Text, "pactinfo.jsfs", JsfsItems},
      {"责任部门：", "Cmbzrbm", SearchField::Text, "pactinfo.zrbm", DepartItems, false, &Depart, DepartHint},
      {"执行进度：", "Edtzxjd", SearchField::Text, "htzxqk.zxjd"},
      {"执行责任人：", "Cmbzrr", SearchField::Text, "htzxqk.zrr", ZrrItems, false, &Zrr, ZrrHint},
      {"甲方单位：", "Cmbjfdw", SearchField::Text, "pactinfo.htjf", WldwItems, false, &Wldw, WldwHint},
      {"乙方单位：", "Cmbyfdw", SearchField::Text, "pactinfo.htyf", WldwItems, false, &Wldw, WldwHint},
      {"执行情况说明：", "Edtzxqksm", SearchField::Text, "htzxqk.htzxqksm"},
      dates("执行日期：", "Check1", "htzxqk.rq", "DTP1", "DTP2")},
     "htzxqk.htbh"});

const char *const ChangeItems =
    "|合同名称|合同分类|所属项目|合同形式|执行方式|收付类型|结算方式|货币类型|合同金额|"
    "责任部门|责任人|合同标的|签订日期|开始日期|结束日期|合同甲方|合同乙方|合同主要内容";

const QueryList Bgqk = list(
    "Tfrmhtbgqkinfo", "合同变更情况查询    (红色行代表合同“未归档”)", "合同变更情况", "htbgqkinfo",
    QList<QueryColumn>{{"bgxm", "变更项目", 86},
                       {"bgbh", "变更编号", 110},
                       {"bgrq", "变更日期", 76},
                       {"bgq", "变更前", 120},
                       {"bgh", "变更后", 120},
                       {"bgsm", "变更说明", 150, Left},
                       {"sqr", "申请人", 76},
                       {"sqrq", "申请日期", 76},
                       {"pzr", "批准人", 76},
                       {"pzrq", "批准日期", 76},
                       {"bz", "备注", 150, Left}} +
        Entered,
    {"select pactinfo.htbh,pactinfo.htmc,pactinfo.htsfgd,htbgqk.bgxm,",
     "htbgqk.bgbh,htbgqk.bgrq,htbgqk.bgq,htbgqk.bgh,htbgqk.bgsm,htbgqk.sqr,",
     "htbgqk.sqrq,htbgqk.pzr,htbgqk.pzrq,htbgqk.bz,htbgqk.lrr,htbgqk.lrrq,", "htbgqk.xgr,htbgqk.xgrq "},
    QStringLiteral("htbgqk"),
    {"Tfrmhtbgqkinfo_search",
     {478, 334},
     {{"合同编号：", "Edthtbh", SearchField::Text, "htbgqk.htbh"},
      {"合同名称：", "Edthtmc", SearchField::Text, "pactinfo.htmc"},
      {"合同分类：", "Cmbhtfl", SearchField::Text, "pactinfo.htfl", HtflItems, false, &Htfl, HtflHint},
      {"责任部门：", "Cmbzrbm", SearchField::Text, "pactinfo.zrbm", DepartItems, false, &Depart, DepartHint},
      {"变更项目：", "Cmbbgxm", SearchField::Text, "htbgqk.bgxm", ChangeItems},
      {"变 更 前：", "Edtbgq", SearchField::Text, "htbgqk.bgq"},
      {"变 更 后：", "Edtbgh", SearchField::Text, "htbgqk.bgh"},
      {"变更说明：", "Edtbgsm", SearchField::Text, "htbgqk.bgsm"},
      {"申 请 人：", "Cmbsqr", SearchField::Text, "htbgqk.sqr", ZrrItems},
      {"批 准 人：", "Cmbpzr", SearchField::Text, "htbgqk.pzr", ZrrItems},
      {"备    注：", "Edtbz", SearchField::Text, "htbgqk.bz"},
      dates("变更日期：", "Check_bgrq", "htbgqk.bgrq", "DTP1_bgrq", "DTP2_bgrq"),
      dates("申请日期：", "Check_sqrq", "htbgqk.sqrq", "DTP1_sqrq", "DTP2_sqrq"),
      dates("批准日期：", "Check_pzrq", "htbgqk.pzrq", "DTP1_pzrq", "DTP2_pzrq")},
     "htbgqk.htbh"});

const QueryList Wyqk = list(
    "Tfrmhtwyqkinfo", "合同违约情况查询    (红色行代表合同“未归档”)", "合同违约情况", "htwyqkinfo",
    QList<QueryColumn>{
        {"wybh", "违约编号", 110},
        {"dfdsr", "对方当事人", 76},
        {"htjd", "合同阶段", 70},
        {"wyje", "违约金额", 80, Qt::AlignCenter, true, {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter}},
        {"wyyy", "违约原因", 120, Left},
        {"clcx", "处理程序", 100},
        {"cljg", "处理结果", 150, Left},
        {"wyksrq", "违约开始日期", 76},
        {"wyjsrq", "违约结束日期", 76},
        {"bz", "备注", 150, Left}} +
        Entered,
    {"select pactinfo.htbh,pactinfo.htmc,pactinfo.htsfgd,htwyqk.wybh,",
     "htwyqk.dfdsr,htwyqk.htjd,htwyqk.wyje,htwyqk.wyyy,htwyqk.clcx,",
     "htwyqk.cljg,htwyqk.wyksrq,htwyqk.wyjsrq,htwyqk.bz,htwyqk.lrr,", "htwyqk.lrrq,htwyqk.xgr,htwyqk.xgrq "},
    QStringLiteral("htwyqk"),
    {"Tfrmhtwyqkinfo_search",
     {478, 294},
     {{"合同编号：", "Edthtbh", SearchField::Text, "htwyqk.htbh"},
      {"合同名称：", "Edthtmc", SearchField::Text, "pactinfo.htmc"},
      {"合同分类：", "Cmbhtfl", SearchField::Text, "pactinfo.htfl", HtflItems, false, &Htfl, HtflHint},
      {"责任部门：", "Cmbzrbm", SearchField::Text, "pactinfo.zrbm", DepartItems, false, &Depart, DepartHint},
      {"对方当事人：", "Edtdfdsr", SearchField::Text, "htwyqk.dfdsr"},
      {"合同阶段：", "Cmbhtjd", SearchField::Text, "htwyqk.htjd", "|初期|中期|后期"},
      {"违约原因：", "Edtwyyy", SearchField::Text, "htwyqk.wyyy"},
      {"处理程序：", "Edtclcx", SearchField::Text, "htwyqk.clcx"},
      {"处理结果：", "Edtcljg", SearchField::Text, "htwyqk.cljg"},
      {"备    注：", "Edtbz", SearchField::Text, "htwyqk.bz"},
      dates("违约开始日期：", "Check_Start", "htwyqk.wyksrq", "DTP1_Start", "DTP2_Start"),
      dates("违约结束日期：", "Check_End", "htwyqk.wyjsrq", "DTP1_End", "DTP2_End")},
     "htwyqk.htbh"});

const QueryList Spqk = list(
    "Tfrmhtspqkinfo", "合同索赔情况查询    (红色行代表合同“未归档”)", "合同索赔情况", "htspqkinfo",
    QList<QueryColumn>{
        {"spbh", "索赔编号", 110},
        {"sprq", "索赔日期", 76},
        {"spyj", "索赔依据", 120},
        {"spfs", "索赔方式", 90},
        {"spje", "索赔金额", 80, Qt::AlignCenter, true, {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter}},
        {"spyy", "索赔原因", 150, Left},
        {"bz", "备注", 150, Left}} +
        Entered,
    {"select pactinfo.htbh,pactinfo.htmc,pactinfo.htsfgd,htspqk.spbh,",
     "htspqk.sprq,htspqk.spyj,htspqk.spfs,htspqk.spje,htspqk.spyy,",
     "htspqk.bz,htspqk.lrr,htspqk.lrrq,htspqk.xgr,htspqk.xgrq "},
    QStringLiteral("htspqk"),
    {"Tfrmhtspqkinfo_search",
     {480, 239},
     {{"合同编号：", "Edthtbh", SearchField::Text, "htspqk.htbh"},
      {"合同名称：", "Edthtmc", SearchField::Text, "pactinfo.htmc"},
      {"合同分类：", "Cmbhtfl", SearchField::Text, "pactinfo.htfl", HtflItems, false, &Htfl, HtflHint},
      {"责任部门：", "Cmbzrbm", SearchField::Text, "pactinfo.zrbm", DepartItems, false, &Depart, DepartHint},
      {"索赔依据：", "Edtspyj", SearchField::Text, "htspqk.spyj"},
      {"索赔方式：", "Edtspfs", SearchField::Text, "htspqk.spfs"},
      {"索赔原因：", "Edtspyy", SearchField::Text, "htspqk.spyy"},
      {"备    注：", "Edtbz", SearchField::Text, "htspqk.bz"},
      dates("索赔日期：", "Check1", "htspqk.sprq", "DTP1", "DTP2")},
     "htspqk.htbh"});

} // namespace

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

void ShowRecordList(const QueryList &list)
{
    QueryListWindow window(list);
    window.exec();
}
