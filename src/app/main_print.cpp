// The main window's print menu: each contract document runs the one template print.
#include "app/main.h"
#include "frames/reportprint.h"
#include "system/reportdesigner.h"

void TfrmMain::Menu_Print_CurrentHtinfoClick()
{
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
    Tfrmreportdesigner window(Prints);
    window.exec();
}
