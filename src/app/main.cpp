#include "app/main.h"

#include "app/about.h"
#include "app/brand.h"
#include "app/likai.h"
#include "app/login.h"
#include "app/relogin.h"
#include "contracts/ht_in_excel.h"
#include "core/lzdata.h"
#include "frames/checkright.h"
#include "frames/reportprint.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/elidedlabel.h"
#include "queries/htsfkhztj.h"
#include "queries/htsfkmxtj.h"
#include "queries/httjfx.h"
#include "queries/httx.h"
#include "queries/recordlists.h"
#include "queries/tzsjtx.h"
#include "refdata/codetables.h"
#include "refdata/gsxx.h"
#include "refdata/trees.h"
#include "refdata/wldwzl.h"
#include "refdata/zdsz.h"
#include "system/databackup.h"
#include "system/dataclearall.h"
#include "system/datarestore.h"
#include "system/fieldviewset.h"
#include "system/setquanxian.h"
#include "system/setquanxian_add.h"
#include "system/setquanxian_edit.h"
#include "system/systemset.h"
#include "tools/shengfenidsearch.h"
#include "tools/wnl.h"
#include "tools/ybqhinfo.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

TfrmMain *frmMain = nullptr;

namespace
{

// Every command of the main window: its menu item's name and text, the right it checks at
// the click (empty: none) and what it does beyond that (null: its window comes later).
struct CommandSpec {
    const char *name;
    const char *text;
    const char *right;
    void (TfrmMain::*handler)();
};

const CommandSpec Commands[] = {
    {"Menu_system_likai", "暂时离开(&L)", "", &TfrmMain::Menu_system_likaiClick},
    {"Menu_system_relogin", "更换操作员(&R)", "", &TfrmMain::Menu_system_reloginClick},
    {"Menu_system_passedit", "修改口令(&P)", "xtgl_modi_pass", &TfrmMain::Menu_system_passeditClick},
    {"Menu_system_czy_add_edit", "添加或删除操作员(&A)", "xtgl_add_edit_user",
     &TfrmMain::Menu_system_czy_add_editClick},
    {"Menu_system_czy_quanxian", "设置操作员权限(&Q)", "xtgl_setquanxian",
     &TfrmMain::Menu_system_czy_quanxianClick},
    {"Menu_system_xtcs_set", "系统参数(&C)", "xtgl_xtcs", &TfrmMain::Menu_system_xtcs_setClick},
    {"Menu_system_tongzhi", "通知管理(&T)", "xtgl_tongzhi", &TfrmMain::Menu_system_tongzhiClick},
    {"Menu_system_exit", "退出系统(&X)", "", &TfrmMain::Menu_system_exitClick},
    {"Menu_base_dwzl", "往来单位资料管理(&S)", "base_wldwzl", &TfrmMain::Menu_base_dwzlClick},
    {"Menu_base_dwfl", "往来单位分类(&F)", "base_wldwfl", &TfrmMain::Menu_base_dwflClick},
    {"Menu_base_htfl", "合同分类设置(&L)", "base_htfl", &TfrmMain::Menu_base_htflClick},
    {"Menu_base_xmgl", "项目管理(&X)", "base_xmgl", &TfrmMain::Menu_base_xmglClick},
    {"Menu_base_htzxqkset", "合同状态设置(&K)", "base_htzt_set", &TfrmMain::Menu_base_htzxqksetClick},
    {"Menu_base_htxs", "合同形式设置(&Z)", "base_htxs_set", &TfrmMain::Menu_base_htxsClick},
    {"Menu_base_zxfsset", "执行方式设置(&J)", "base_zxfs_set", &TfrmMain::Menu_base_zxfssetClick},
    {"Menu_base_jsfsset", "结算方式设置(&G)", "base_jsfs_set", &TfrmMain::Menu_base_jsfssetClick},
    {"Menu_base_moneyset", "货币类型设置(&M)", "base_moneytype_set", &TfrmMain::Menu_base_moneysetClick},
    {"Menu_base_departset", "责任部门设置(&D)", "base_zrbm_set", &TfrmMain::Menu_base_departsetClick},
    {"Menu_base_zrrset", "责任人设置(&R)", "base_zrr_set", &TfrmMain::Menu_base_zrrsetClick},
    {"Menu_base_ywyset", "业务员设置(&Y)", "base_ywy_set", &TfrmMain::Menu_base_ywysetClick},
    {"Menu_base_gsxxedit", "公司信息修改(&E)", "base_gsxx_set", &TfrmMain::Menu_base_gsxxeditClick},
    {"Menu_base_zdy", "自定义字段设置(&C)", "base_zdy_set", &TfrmMain::Menu_base_zdyClick},
    {"Menu_htgl_add", "新增合同(&A)", "htgl_addht", &TfrmMain::Menu_htgl_addClick},
    {"Menu_htgl_copy", "复制新增(&C)", "htgl_copyaddht", &TfrmMain::Menu_htgl_copyClick},
    {"Menu_htgl_modify", "修改合同(&M)", "htgl_editht", &TfrmMain::Menu_htgl_modifyClick},
    {"Menu_htgl_delete", "删除合同(&D)", "htgl_deleteht", &TfrmMain::Menu_htgl_deleteClick},
    {"Menu_htgl_view", "查看合同(&V)", "htgl_viewht", &TfrmMain::Menu_htgl_viewClick},
    {"Menu_htgl_edithtfl", "批量修改合同分类(&F)", "htgl_batchedithtfl", &TfrmMain::Menu_htgl_edithtflClick},
    {"Menu_htgl_editzrbm", "批量修改责任部门(&B)", "htgl_batcheditzrbm", &TfrmMain::Menu_htgl_editzrbmClick},
    {"Menu_Print_CurrentHtinfo", "当前合同详单(&C)", "htprint_dqht",
     &TfrmMain::Menu_Print_CurrentHtinfoClick},
    {"Menu_Print_HtAndSfkinfo", "当前合同及收付款记录(&K)", "htprint_dqht_sfkjl",
     &TfrmMain::Menu_Print_HtAndSfkinfoClick},
    {"Menu_Print_HtAndZxqkinfo", "当前合同及执行情况(&X)", "htprint_dqht_zxqk",
     &TfrmMain::Menu_Print_HtAndZxqkinfoClick},
    {"Menu_Print_HtAndBginfo", "当前合同及变更情况(&B)", "htprint_dqht_bgqk",
     &TfrmMain::Menu_Print_HtAndBginfoClick},
    {"Menu_Print_HtAndWyinfo", "当前合同及违约情况(&W)", "htprint_dqht_wyqk",
     &TfrmMain::Menu_Print_HtAndWyinfoClick},
    {"Menu_Print_HtAndSpinfo", "当前合同及索赔情况(&P)", "htprint_dqht_spqk",
     &TfrmMain::Menu_Print_HtAndSpinfoClick},
    {"Menu_Print_HtAll", "合同资料列表(&A)", "htprint_htzlinfo", &TfrmMain::Menu_Print_HtAllClick},
    {"Menu_Print_HtInfo_One", "合同样式一(&O)", "htprint_htys1", &TfrmMain::Menu_Print_HtInfo_OneClick},
    {"Menu_Print_HtInfo_Two", "合同样式二(&T)", "htprint_htys2", &TfrmMain::Menu_Print_HtInfo_TwoClick},
    {"Menu_Print_ModifyPrintPage", "打印报表设计(&M)", "htprint_report_set",
     &TfrmMain::Menu_Print_ModifyPrintPageClick},
    {"Menu_Print_HtInfoExport", "导出到Excel(&E)", "htprint_export", &TfrmMain::Menu_Print_HtInfoExportClick},
    {"Menu_Httj_htsl", "合同数量统计分析(&H)", "tj_htsl", &TfrmMain::Menu_Httj_htslClick},
    {"Menu_Httj_htsfkmx", "合同收付款明细统计(&K)", "tj_htsfkmx", &TfrmMain::Menu_Httj_htsfkmxClick},
    {"Menu_Httj_htsfkhz", "合同收付款汇总统计(&B)", "tj_htsfkhz", &TfrmMain::Menu_Httj_htsfkhzClick},
    {"Menu_Httj_wldwhz", "往来单位收付款汇总统计(&D)", "tj_wldwsfkhz", &TfrmMain::Menu_Httj_wldwhzClick},
    {"Menu_Httj_ywyhz", "业务员业绩汇总(&Y)", "tj_ywysfkhz", &TfrmMain::Menu_Httj_ywyhzClick},
    {"Menu_Httj_htzxqk", "合同执行情况查询(&Q)", "tj_htzxqk", &TfrmMain::Menu_Httj_htzxqkClick},
    {"Menu_Httj_htbgqk", "合同变更情况查询(&G)", "tj_htbgqk", &TfrmMain::Menu_Httj_htbgqkClick},
    {"Menu_Httj_htwyqk", "合同违约情况查询(&W)", "tj_htwyqk", &TfrmMain::Menu_Httj_htwyqkClick},
    {"Menu_Httj_htspqk", "合同索赔情况查询(&S)", "tj_htspqk", &TfrmMain::Menu_Httj_htspqkClick},
    {"Menu_Httj_httx", "合同及通知提醒(&T)", "tj_ht_tongzhi", &TfrmMain::Menu_Httj_httxClick},
    {"Menu_data_backup", "数据备份(&B)", "sjwh_sjbf", &TfrmMain::Menu_data_backupClick},
    {"Menu_data_restore", "数据恢复(&R)", "sjwh_sjhf", &TfrmMain::Menu_data_restoreClick},
    {"Menu_data_compress", "数据压缩和修复(&Y)", "sjwh_sjys", &TfrmMain::Menu_data_compressClick},
    {"Menu_data_clearall", "数据初始化(&C)", "sjwh_sjcsh", &TfrmMain::Menu_data_clearallClick},
    {"Menu_tools_jsq", "计算器(&C)", "", &TfrmMain::Menu_tools_jsqClick},
    {"Menu_tools_jsb", "记事本(&S)", "", &TfrmMain::Menu_tools_jsbClick},
    {"Menu_tools_wnl", "万年历(&W)", "", &TfrmMain::Menu_tools_wnlClick},
    {"Menu_tools_ybqh", "邮编区号查询(&P)", "", &TfrmMain::Menu_tools_ybqhClick},
    {"Menu_tools_shengfenid", "身份证号查询(&I)", "", &TfrmMain::Menu_tools_shengfenidClick},
    {"Menu_help_shuming", "使用说明", "", &TfrmMain::Menu_help_shumingClick},
    {"Menu_help_about", "关于(&A)", "", &TfrmMain::Menu_help_aboutClick},
    // Commands of the search bar and the pop-up menus that are no menu item.
    {"BtnHt_In_Excel", "Excel导入(&I)", "htgl_ht_inexcel", &TfrmMain::BtnHt_In_ExcelClick},
    {"pop_Refresh", "刷新显示", "", &TfrmMain::pop_RefreshClick},
    {"pop_GridViewSet", "设置表格列显示", "xtgl_gridset", &TfrmMain::pop_GridViewSetClick},
    {"pop_GridViewSave", "保存表格的属性", "xtgl_gridsave", &TfrmMain::pop_GridViewSaveClick},
    {"pop_savetreeviewwidth", "保存该导航栏的宽度", "", &TfrmMain::pop_savetreeviewwidthClick},
};

const CommandSpec *findCommand(const QString &name)
{
    for (const CommandSpec &c : Commands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// The main menu: "-" separates, ">title" opens a submenu and "<" closes it.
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

// Tool buttons: name, caption, hint, the command it runs ("-" separates).
struct ToolButtonSpec {
    const char *name;
    const char *text;
    const char *hint;
    const char *command;
    QStyle::StandardPixmap icon;
};

const ToolButtonSpec ToolButtons[] = {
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

const char *const Weekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProductTitle);
    Prints = new MainReport(this);
    for (const CommandSpec &c : Commands) {
        auto *action = new QAction(QString::fromUtf8(c.text), this);
        action->setObjectName(QString::fromLatin1(c.name));
        const QString name = action->objectName();
        connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
    }
    Command(QStringLiteral("Menu_help_shuming"))->setShortcut(QKeySequence(Qt::Key_F1));
    buildMenus();
    buildToolBar();
    buildSearchBar();
    buildRegister();
    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::guarded([this] { Timer1Timer(); }); });
    Timer1->start();
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, [this] { ui::guarded([this] { Timer3Timer(); }); });
    setMainHost(this);
}

TfrmMain::~TfrmMain()
{
    if (mainHost() == this)
        setMainHost(nullptr);
}

QAction *TfrmMain::Command(const QString &name) const
{
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TfrmMain::RunCommand(const QString &name)
{
    ui::guarded([&] {
        const CommandSpec *c = findCommand(name);
        if (!c)
            return;
        if (*c->right && !CheckRight(QString::fromLatin1(c->right)))
            return;
        if (c->handler)
            (this->*c->handler)();
    });
}

void TfrmMain::buildMenus()
{
    for (const auto &[title, items] : MenuLayout) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(title));
        QMenu *target = menu;
        for (const QString &item : items) {
            if (item == QLatin1String("-"))
                target->addSeparator();
            else if (item.startsWith(QLatin1Char('>')))
                target = menu->addMenu(item.mid(1));
            else if (item == QLatin1String("<"))
                target = menu;
            else
                target->addAction(Command(item));
        }
    }
}

void TfrmMain::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMovable(false);
    for (const ToolButtonSpec &b : ToolButtons) {
        if (QLatin1String(b.name) == QLatin1String("-")) {
            ToolBar1->addSeparator();
            continue;
        }
        QAction *action = ToolBar1->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.text));
        action->setObjectName(QString::fromLatin1(b.name));
        action->setToolTip(QString::fromUtf8(b.hint));
        const QString command = QString::fromLatin1(b.command);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
}

void TfrmMain::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[6] = {180, 400, 90, 90, 90, 90};
    for (int i = 0; i < 6; ++i) {
        StatusPanels[i] = new ElidedLabel(widths[i]);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        StatusPanels[i]->setAlignment(i == 0 || i == 5 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        statusBar()->addWidget(StatusPanels[i], i == 5 ? 1 : 0);
    }
    // The last panel takes the rest of the bar, as the lunar date needs more than its width.
    StatusPanels[5]->setMaximumWidth(QWIDGETSIZE_MAX);
    StatusPanels[0]->setFrameStyle(QFrame::Panel | QFrame::Raised);
    StatusPanels[1]->setText(QStringLiteral("欢迎使用 岚舟合同管理系统"));
}

void TfrmMain::FormShow()
{
    if (ResumeFromLock)
        return;
    Timer3->stop();
    {
        Tfrmlogin login;
        login.exec();
    }
    if (ui::terminated())
        return;
    ui::HourGlass hourGlass;
    try {
        LoadHtflTree();
        Table *settings = DM->FDTable1;
        settings->close();
        settings->tableName = QStringLiteral("baseset");
        settings->open();
        const int treeWidth = int(settings->field(QStringLiteral("main_treeview_width")).asInteger());
        const QList<int> sizes = Splitter1->sizes();
        Splitter1->setSizes({treeWidth, std::max(sizes.value(0) + sizes.value(1) - treeWidth, 1)});
        loadContracts(QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo order by id"));
        PageControl1->setCurrentIndex(0);
        showPanel(Pel_Edt);
        setWindowTitle(settings->field(QStringLiteral("softname")).asString() + QStringLiteral("    [") +
                       settings->field(QStringLiteral("gs_name")).asString() + QStringLiteral("]"));
        ShowOperator();
        const QDate today = ui::today();
        StatusPanels[2]->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
        StatusPanels[3]->setText(QString::fromUtf8(Weekdays[today.dayOfWeek() % 7]));
        ShowLunarDate();
        LoadGirdView();
        Timer3->start();
    } catch (const std::exception &e) {
        ui::showException(e);
    }
}

void TfrmMain::ShowOperator()
{
    StatusPanels[0]->setText(QStringLiteral("当前操作员：") + CurrentOperator);
}

void TfrmMain::Timer1Timer()
{
    StatusPanels[4]->setText(ui::now().toString(QStringLiteral("hh:mm:ss")));
    if (!StatusPanels[5]->text().isEmpty() && TransDate1.Date() != ui::today())
        ShowLunarDate();
}

void TfrmMain::ShowLunarDate()
{
    TransDate1.setDate(ui::today());
    const QString text = TransDate1.LunarDateToStr();
    StatusPanels[5]->setText(text.isEmpty() ? QString() : QStringLiteral("  农历  ") + text);
}

void TfrmMain::Timer3Timer()
{
    Table *settings = DM->FDTable1;
    settings->close();
    settings->tableName = QStringLiteral("baseset");
    settings->open();
    const bool alert = settings->field(QStringLiteral("httx_alert")).asBoolean();
    settings->close();
    Timer3->stop();
    if (alert)
        emit reminderDue();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (m_closing || FormCloseQuery()) {
        FormClose();
        event->accept();
    } else {
        event->ignore();
    }
}

bool TfrmMain::FormCloseQuery()
{
    return ui::messageBox(QStringLiteral("确定要退出岚舟合同管理系统 吗？"), QStringLiteral("提示"),
                          ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

void TfrmMain::FormClose()
{
    m_closing = true;
    if (DM->FDCon1->connected())
        DM->FDCon1->close();
    ui::terminateApplication();
}

void TfrmMain::Menu_system_exitClick()
{
    close();
}

void TfrmMain::Menu_system_likaiClick()
{
    hide();
    Tfrmlikai lock;
    lock.exec();
}

void TfrmMain::Menu_system_reloginClick()
{
    Tfrmrelogin relogin;
    relogin.exec();
}

void TfrmMain::Menu_system_passeditClick()
{
    Tfrmsetquanxian_edit window;
    window.EdtName->setText(CurrentOperator);
    window.exec();
}

void TfrmMain::Menu_system_czy_add_editClick()
{
    Tfrmsetquanxian_add window;
    window.exec();
}

void TfrmMain::Menu_base_dwzlClick()
{
    OpenPartnerRegister();
}

void TfrmMain::Menu_base_dwflClick()
{
    OpenTreeWindow(NameTree::Dwfl);
}

void TfrmMain::Menu_base_htflClick()
{
    OpenTreeWindow(NameTree::Htfl);
}

void TfrmMain::Menu_base_xmglClick()
{
    OpenTreeWindow(NameTree::Xmgl);
}

void TfrmMain::Menu_base_gsxxeditClick()
{
    Tfrmgsxx window;
    window.exec();
}

void TfrmMain::Menu_base_zdyClick()
{
    Tfrmzdsz window;
    window.exec();
}

void TfrmMain::BtnHt_In_ExcelClick()
{
    Tfrmht_in_excel window;
    window.exec();
}

void TfrmMain::Menu_system_czy_quanxianClick()
{
    Tfrmsetquanxian window;
    window.exec();
}

void TfrmMain::Menu_Httj_htslClick()
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select count(*) as Ht_Count from pactinfo"));
    q->open();
    if (q->field(QStringLiteral("Ht_Count")).asInteger() == 0) {
        ui::messageBox(QStringLiteral("还没有可统计的合同数据！"), QStringLiteral("提醒"), ui::Icon::Warning);
        return;
    }
    Tfrmhttjfx window;
    window.exec();
}

void TfrmMain::Menu_Httj_httxClick()
{
    Tfrmhttx window(this);
    window.exec();
}

void TfrmMain::Menu_system_tongzhiClick()
{
    Tfrmtzsjtx window(this);
    window.exec();
}

void TfrmMain::Menu_Httj_htsfkmxClick()
{
    ShowHtsfkmxtj();
}

void TfrmMain::Menu_Httj_htzxqkClick()
{
    ShowRecordList(Htzxqkinfo());
}

void TfrmMain::Menu_Httj_htbgqkClick()
{
    ShowRecordList(Htbgqkinfo());
}

void TfrmMain::Menu_Httj_htwyqkClick()
{
    ShowRecordList(Htwyqkinfo());
}

void TfrmMain::Menu_Httj_htspqkClick()
{
    ShowRecordList(Htspqkinfo());
}

void TfrmMain::Menu_Httj_htsfkhzClick()
{
    ShowSummary(Htsfkhztj());
}

void TfrmMain::Menu_Httj_wldwhzClick()
{
    ShowSummary(Wldwsfkhztj());
}

void TfrmMain::Menu_Httj_ywyhzClick()
{
    ShowSummary(Ywysfkhztj());
}

void TfrmMain::Menu_system_xtcs_setClick()
{
    Tfrmsystemset window;
    window.exec();
}

void TfrmMain::Menu_data_backupClick()
{
    Tfrmdatabackup window;
    window.exec();
}

void TfrmMain::Menu_data_restoreClick()
{
    Tfrmdatarestore window;
    window.exec();
}

void TfrmMain::Menu_data_clearallClick()
{
    Tfrmdataclearall window;
    window.exec();
}

void TfrmMain::Menu_data_compressClick()
{
    if (ui::messageBox(QStringLiteral("确实要压缩和修复数据库文件吗？"), QStringLiteral("提示"), ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    {
        ui::HourGlass hourGlass;
        Query *q = DM->FDQuery9;
        q->close();
        q->clearSql();
        q->addSql(QStringLiteral("VACUUM;"));
        q->execSQL();
    }
    ui::messageBox(QStringLiteral("数据库压缩和修复成功！"), QStringLiteral("提示"), ui::Icon::Information);
}

void TfrmMain::pop_GridViewSetClick()
{
    Tfrmfieldviewset window;
    window.exec();
}

void TfrmMain::Menu_tools_jsqClick()
{
    if (!ui::launchProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                            QStringLiteral("mate-calc"), QStringLiteral("galculator"),
                            QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")}))
        ui::messageBox(QStringLiteral("没有找到可以启动的计算器程序，请先安装一个计算器。"),
                       QStringLiteral("提示"), ui::Icon::Warning);
}

void TfrmMain::Menu_tools_jsbClick()
{
    if (!ui::launchProgram({QStringLiteral("gedit"), QStringLiteral("gnome-text-editor"),
                            QStringLiteral("kate"), QStringLiteral("kwrite"), QStringLiteral("mousepad"),
                            QStringLiteral("pluma"), QStringLiteral("xed"), QStringLiteral("leafpad"),
                            QStringLiteral("xedit")}))
        ui::messageBox(QStringLiteral("没有找到可以启动的记事本程序，请先安装一个文本编辑器。"),
                       QStringLiteral("提示"), ui::Icon::Warning);
}

void TfrmMain::Menu_tools_wnlClick()
{
    Tfrmwnl frmwnl;
    frmwnl.exec();
}

void TfrmMain::Menu_tools_ybqhClick()
{
    Tfrmybqhinfo frmybqhinfo;
    frmybqhinfo.exec();
}

void TfrmMain::Menu_tools_shengfenidClick()
{
    Tfrmshengfenidsearch frmshengfenidsearch;
    frmshengfenidsearch.exec();
}

void TfrmMain::Menu_help_shumingClick()
{
    const QString help = QDir(ui::applicationDir()).filePath(QStringLiteral("help.chm"));
    if (QFileInfo::exists(help))
        ui::shellOpen(help);
}

void TfrmMain::Menu_help_aboutClick()
{
    Tfrmabout about;
    about.exec();
}

void TfrmMain::Menu_base_htzxqksetClick()
{
    OpenCodeTable(QStringLiteral("htztset"), false);
}

void TfrmMain::Menu_base_htxsClick()
{
    OpenCodeTable(QStringLiteral("htxsset"), false);
}

void TfrmMain::Menu_base_zxfssetClick()
{
    OpenCodeTable(QStringLiteral("htzxfsset"), false);
}

void TfrmMain::Menu_base_jsfssetClick()
{
    OpenCodeTable(QStringLiteral("jsfsset"), false);
}

void TfrmMain::Menu_base_moneysetClick()
{
    OpenCodeTable(QStringLiteral("moneytypeset"), false);
}

void TfrmMain::Menu_base_departsetClick()
{
    OpenCodeTable(QStringLiteral("departset"), false);
}

void TfrmMain::Menu_base_zrrsetClick()
{
    OpenCodeTable(QStringLiteral("zrrset"), false);
}

void TfrmMain::Menu_base_ywysetClick()
{
    OpenCodeTable(QStringLiteral("ywyset"), false);
}

void TfrmMain::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

QList<int> TfrmMain::selectedContractRows() const
{
    return DBGridEh1->selectedRows();
}

void TfrmMain::setMainTitle(const QString &title)
{
    setWindowTitle(title);
}
