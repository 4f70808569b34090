#include "queries/htsfkmxtj.h"

#include "frames/querylist.h"
#include "frames/searchfields.h"
#include "platform/data/dataset.h"

using namespace searchfields;

namespace
{

const QStringList Head = {
    QStringLiteral("select pactinfo.htbh,pactinfo.htmc,pactinfo.htfl,pactinfo.htje,"),
    QStringLiteral("pactinfo.money_type,pactinfo.sfklx,sfkjl.sfbh,sfkjl.fpje,sfkjl.sjje,"),
    QStringLiteral("sfkjl.jsfs,sfkjl.sfrq,sfkjl.bz,sfkjl.lrr,sfkjl.lrrq,sfkjl.xgr,sfkjl.xgrq ")};

const QueryList List{
    "Tfrmhtsfkmxtj",
    "合同收付款明细统计    (红色行代表“收款”)",
    {791, 442},
    {{"htbh",
      "合同编号",
      110,
      Qt::AlignLeft | Qt::AlignVCenter,
      false,
      {DataGrid::Footer::Text, QStringLiteral("合计："), {}, Qt::AlignRight | Qt::AlignVCenter}},
     {"htmc",
      "合同名称",
      130,
      Qt::AlignLeft | Qt::AlignVCenter,
      false,
      {DataGrid::Footer::Count, {}, {}, Qt::AlignCenter}},
     {"htfl", "合同分类", 100},
     {"htje", "合同金额", 86, Qt::AlignCenter, true},
     {"money_type", "货币类型", 60},
     {"sfklx", "收付类型", 76},
     {"sfbh", "收付编号", 100, Qt::AlignLeft | Qt::AlignVCenter},
     {"fpje", "发票金额", 86, Qt::AlignCenter, true, {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter}},
     {"sjje", "实际金额", 86, Qt::AlignCenter, true, {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter}},
     {"jsfs", "结算方式", 66},
     {"sfrq", "收付日期", 76},
     {"bz", "备注", 120, Qt::AlignLeft | Qt::AlignVCenter},
     {"lrr", "录入人", 76},
     {"lrrq", "录入日期", 76},
     {"xgr", "修改人", 76},
     {"xgrq", "修改日期", 76}},
    {{"Rdo_All", "全部", QColor(0, 0, 128), ""},
     {"Rdo_FK", "付款", QColor(0, 0, 128), "pactinfo.sfklx='付款' and "},
     {"Rdo_SK", "收款", QColor(255, 0, 0), "pactinfo.sfklx='收款' and "}},
    [](const QString &where) {
        return Head + QStringList{QStringLiteral("from pactinfo,sfkjl where ") + where +
                                  QStringLiteral("pactinfo.htbh=sfkjl.htbh order by sfkjl.id desc")};
    },
    [](DataSet &rows, int row) {
        return rows.cellText(row, rows.fieldIndex(QStringLiteral("sfklx"))) == QStringLiteral("收款");
    },
    QStringLiteral("没有要导出的合同收付款明细数据！"),
    QStringLiteral("确实要导出合同收付款明细数据到EXCEL文件吗？"),
    QStringLiteral("合同收付款明细"),
    QStringLiteral("没有要打印的合同收付款明细数据！"),
    "htsfkmxinfo",
    {"Tfrmhtsfkmxtj_search",
     {478, 330},
     {{"合同编号：", "Edthtbh", SearchField::Text, "sfkjl.htbh"},
      {"合同名称：", "Edthtmc", SearchField::Text, "pactinfo.htmc"},
      {"合同分类：", "Cmbhtfl", SearchField::Text, "pactinfo.htfl", HtflItems, false, &Htfl, HtflHint},
      {"货币类型：", "Cmbmoney_type", SearchField::Text, "pactinfo.money_type", MoneyItems},
      {"合同状态：", "Cmbhtzt", SearchField::Text, "pactinfo.htzt", HtztItems},
      {"是否归档：", "Cmbsfgd", SearchField::Archive, "pactinfo.htsfgd", "|全部|已归档|未归档", true},
      {"所属项目：", "Cmbssxm", SearchField::Text, "pactinfo.ssxm", XmglItems, false, &Xmgl, XmglHint},
      {"结算方式：", "Cmbjsfs", SearchField::Text, "sfkjl.jsfs", JsfsItems},
      {"责任部门：", "Cmbzrbm", SearchField::Text, "pactinfo.zrbm", DepartItems, false, &Depart, DepartHint},
      {"责 任 人：", "Cmbzrr", SearchField::Text, "pactinfo.zrr", ZrrItems, false, &Zrr, ZrrHint},
      {"业 务 员：", "Cmbywy", SearchField::Text, "pactinfo.ywy", YwyItems, false, &Ywy, YwyHint},
      {"甲方单位：", "Cmbjfdw", SearchField::Text, "pactinfo.htjf", WldwItems, false, &Wldw, WldwHint},
      {"乙方单位：", "Cmbyfdw", SearchField::Text, "pactinfo.htyf", WldwItems, false, &Wldw, WldwHint},
      {"收付类型：", "Cmbsflx", SearchField::Type, "pactinfo.sfklx", "|全部|收款|付款", true},
      {"备    注：", "Edtbz", SearchField::Text, "sfkjl.bz"},
      {"收付日期：", "Check1", SearchField::Dates, "sfkjl.sfrq", nullptr, false, nullptr, nullptr, "DTP1",
       "DTP2"}},
     "sfkjl.htbh",
     false,
     false,
     -1,
     {"Cmbhtfl", "Cmbmoney_type", "Cmbhtzt", "Cmbssxm", "Cmbjsfs", "Cmbzrbm", "Cmbzrr", "Cmbywy", "Cmbjfdw",
      "Cmbyfdw"},
     {}},
    {}};

} // namespace

const QueryList &Htsfkmxtj()
{
    return List;
}

void ShowHtsfkmxtj()
{
    QueryListWindow window(List);
    window.exec();
}
