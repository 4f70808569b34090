#include "queries/htzhsearch.h"

#include "core/lzdata.h"
#include "frames/searchfields.h"
#include "platform/data/dataset.h"

using namespace searchfields;

namespace
{

SearchField dates(const char *label, const char *check, const char *column, const char *p1, const char *p2)
{
    return {label, check, SearchField::Dates, column, nullptr, false, nullptr, nullptr, p1, p2};
}

// The main window's contract list with the condition; its columns stay as they are.
void reloadContracts(const SearchCondition &c)
{
    Query *q = DM->FDQuery1;
    q->close();
    q->setSql({QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
               QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
               QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,"),
               QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo where ") + c.text +
                   QStringLiteral(" order by id")});
    for (auto it = c.params.begin(); it != c.params.end(); ++it)
        q->bindValue(it.key(), it.value());
    q->open();
}

const SearchForm Form{
    "Tfrmhtzhsearch",
    {607, 423},
    {{"合同编号：", "Edthtbh", SearchField::Text, "htbh"},
     {"合同名称：", "Edthtmc", SearchField::Text, "htmc"},
     {"合同标的：", "Edthtbd", SearchField::Text, "htbd"},
     {"所属项目：", "Cmbssxm", SearchField::Text, "ssxm", XmglItems, false, &Xmgl, XmglHint},
     {"合同甲方：", "Cmbhtjf", SearchField::Text, "htjf", WldwItems, false, &Wldw, WldwHint},
     {"合同乙方：", "Cmbhtyf", SearchField::Text, "htyf", WldwItems, false, &Wldw, WldwHint},
     {"备    注：", "Edtbz", SearchField::Text, "bz"},
     {"合同主要内容：", "Edthtzynr", SearchField::Text, "htzynr"},
     {"合同异常情况：", "Edthtycqk", SearchField::Text, "htycqk"},
     {"合同分类：", "Cmbhtfl", SearchField::Text, "htfl", HtflItems, false, &Htfl, HtflHint},
     {"合同形式：", "Cmbhtxs", SearchField::Text, "htxs", "select xsmc from htxsset order by id"},
     {"执行方式：", "Cmbzxfs", SearchField::Text, "htzxfs", "select htzxfs from htzxfsset order by id"},
     {"收付类型：", "Cmbsflx", SearchField::Type, "sfklx", "|收款|付款"},
     {"货币类型：", "Cmbmoneytype", SearchField::Text, "money_type", MoneyItems},
     {"结算方式：", "Cmbjsfs", SearchField::Text, "jsfs", JsfsItems},
     {"责任部门：", "Cmbzrbm", SearchField::Text, "zrbm", DepartItems, false, &Depart, DepartHint},
     {"责 任 人：", "Cmbzrr", SearchField::Text, "zrr", ZrrItems, false, &Zrr, ZrrHint},
     {"业 务 员：", "Cmbywy", SearchField::Text, "ywy", YwyItems, false, &Ywy, YwyHint},
     {"合同状态：", "Cmbhtzt", SearchField::Text, "htzt", HtztItems},
     {"是否归档：", "Cmbsfgd", SearchField::Archive, "htsfgd", "||已归档|未归档", true},
     dates("合同签订日期：", "Check_htqdrq", "htqdrq", "DTP1_qdrq", "DTP2_qdrq"),
     dates("合同开始日期：", "Check_htksrq", "start_date", "DTP1_ksrq", "DTP2_ksrq"),
     dates("合同结束日期：", "Check_htjsrq", "end_date", "DTP1_jsrq", "DTP2_jsrq")},
    "htbh",
    true,
    true,
    30,
    {"Cmbhtfl", "Cmbhtxs", "Cmbzxfs", "Cmbssxm", "Cmbhtjf", "Cmbhtyf", "Cmbmoneytype", "Cmbjsfs", "Cmbzrbm",
     "Cmbzrr", "Cmbhtzt", "Cmbywy"},
    reloadContracts,
    "合同组合查找"};

} // namespace

const SearchForm &Htzhsearch()
{
    return Form;
}

void ShowHtzhsearch()
{
    SearchWindow window(Form);
    window.exec();
}
