#pragma once
// The main window: the shell around the contract list (menus, tool bar, status bar, timers,
// sign-in) and the hub from which every other window opens.

#include "core/transdate.h"
#include "frames/mainhost.h"

#include <QMainWindow>

class ContractList;
class MainReport;
class RecordTabs;
class QAction;
class QLabel;
class QTimer;
class QToolBar;

class TfrmMain : public QMainWindow, public MainHost
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QToolBar *ToolBar1;
    ContractList *Contracts;
    RecordTabs *PageControl1;
    QLabel *StatusPanels[6];
    TTransDate TransDate1;
    QTimer *Timer1;
    QTimer *Timer3;

    // Start-up and shutdown.
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void Menu_system_likaiClick();
    void Menu_system_reloginClick();
    void Menu_system_exitClick();
    void Menu_system_passeditClick();
    void Menu_system_czy_add_editClick();
    void Menu_system_czy_quanxianClick();
    void Menu_system_xtcs_setClick();
    void Timer1Timer();
    void Timer3Timer();

    // Commands of the menu with something to do beyond their right check.
    void Menu_data_backupClick();
    void Menu_data_restoreClick();
    void Menu_data_compressClick();
    void Menu_data_clearallClick();
    void Menu_Httj_htslClick();
    void Menu_Httj_httxClick();
    void Menu_system_tongzhiClick();
    void Menu_Httj_htsfkmxClick();
    void Menu_Httj_htsfkhzClick();
    void Menu_Httj_wldwhzClick();
    void Menu_Httj_ywyhzClick();
    void Menu_Httj_htzxqkClick();
    void Menu_Httj_htbgqkClick();
    void Menu_Httj_htwyqkClick();
    void Menu_Httj_htspqkClick();
    void Menu_tools_jsqClick();
    void Menu_tools_jsbClick();
    void Menu_tools_wnlClick();
    void Menu_tools_ybqhClick();
    void Menu_tools_shengfenidClick();
    void Menu_help_shumingClick();
    void Menu_help_aboutClick();

    // The registers and code tables of 基础数据, for maintenance.
    void Menu_base_dwzlClick();
    void Menu_base_dwflClick();
    void Menu_base_htflClick();
    void Menu_base_xmglClick();
    void Menu_base_htzxqksetClick();
    void Menu_base_htxsClick();
    void Menu_base_zxfssetClick();
    void Menu_base_jsfssetClick();
    void Menu_base_moneysetClick();
    void Menu_base_departsetClick();
    void Menu_base_zrrsetClick();
    void Menu_base_ywysetClick();
    void Menu_base_gsxxeditClick();
    void Menu_base_zdyClick();
    void BtnHt_In_ExcelClick();

    void Menu_Print_HtInfoExportClick();

    // The print menu: the nine contract documents and the report-design window.
    MainReport *Prints;
    void Menu_Print_CurrentHtinfoClick();
    void Menu_Print_HtAndSfkinfoClick();
    void Menu_Print_HtAndZxqkinfoClick();
    void Menu_Print_HtAndBginfoClick();
    void Menu_Print_HtAndWyinfoClick();
    void Menu_Print_HtAndSpinfoClick();
    void Menu_Print_HtAllClick();
    void Menu_Print_HtInfo_OneClick();
    void Menu_Print_HtInfo_TwoClick();
    void Menu_Print_ModifyPrintPageClick();

    // Runs a command of the command table by its menu item's name, right check first.
    void RunCommand(const QString &name);
    QAction *Command(const QString &name) const;

    // Shows the operator in the first status-bar panel.
    void ShowOperator();
    // Today's date, weekday and lunar date in panels 2, 3 and 5; again once the day has changed.
    void ShowToday();
    // A second start asked for this window: restore it or bring it to the top.
    void BringToFront();

    QList<int> selectedContractRows() const override;
    void setMainTitle(const QString &title) override;

signals:
    // The start-up reminder found the reminder switch on.
    void reminderDue();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Windows below reach the contract list through the host.
    void pop_RefreshClick() override;
    void LoadGirdView() override;
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    bool m_closing = false;
};

extern TfrmMain *frmMain;
