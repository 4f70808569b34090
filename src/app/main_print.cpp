// The main window's print menu: each contract document runs the one template print; the
// contract list exports to a workbook.
#include "app/contractlist.h"
#include "app/main.h"
#include "core/lzdata.h"
#include "frames/reportprint.h"
#include "platform/data/dataset.h"
#include "platform/widgets/gridexport.h"
#include "system/reportdesigner.h"

namespace
{

// The caption stored for a field of the contract grid; empty when none is stored.
QString storedContractCaption(const QString &field)
{
    // Uses FDQuery9, the same query LoadGirdView and the grid save use, so whatever it held is
    // closed and replaced. The field name is trimmed before it is bound.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select f_name from fieldshow where table_name='pactinfo'"));
    q->addSql(QStringLiteral(" and field_name=:field"));
    q->bindValue(QStringLiteral("field"), field.trimmed());
    q->open();
    return q->isEmpty() ? QString() : q->field(QStringLiteral("f_name")).asString();
}

} // namespace

void TfrmMain::Menu_Print_CurrentHtinfoClick()
{
    // Each print entry passes its own fixed index, 0 to 8, to Prints->print.
    Prints->print(0);
}
void TfrmMain::Menu_Print_HtAndSfkinfoClick()
{
    Prints->print(1);
}
void TfrmMain::Menu_Print_HtAndZxqkinfoClick()
{
    Prints->print(2);
}
void TfrmMain::Menu_Print_HtAndBginfoClick()
{
    Prints->print(3);
}
void TfrmMain::Menu_Print_HtAndWyinfoClick()
{
    Prints->print(4);
}
void TfrmMain::Menu_Print_HtAndSpinfoClick()
{
    Prints->print(5);
}
void TfrmMain::Menu_Print_HtAllClick()
{
    Prints->print(6);
}
void TfrmMain::Menu_Print_HtInfo_OneClick()
{
    Prints->print(7);
}
void TfrmMain::Menu_Print_HtInfo_TwoClick()
{
    Prints->print(8);
}
void TfrmMain::Menu_Print_ModifyPrintPageClick()
{
    // The report designer works on the same Prints object that the print entries use.
    Tfrmreportdesigner window(Prints);
    window.exec();
}

void TfrmMain::Menu_Print_HtInfoExportClick()
{
    // Exports Contracts->DBGridEh1 over FDQuery1. Column headers come from storedContractCaption,
    // which returns an empty caption for a field that has none stored.
    ExportGridToWorkbook({.grid = Contracts->DBGridEh1,
                          .dataSet = DM->FDQuery1,
                          .emptyMessage = QStringLiteral("表格内没有要导出的合同信息记录！"),
                          .question = QStringLiteral("确实要导出合同信息数据到EXCEL文件吗？"),
                          .defaultFileName = QStringLiteral("合同资料"),
                          .header = storedContractCaption});
}
