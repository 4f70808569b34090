/*
 * Builds the main window around the contract list and routes every command through one place. The
 * constructor turns the command table into QActions named after their commands. Each action runs
 * RunCommand, which finds the command, checks the operator's right and calls its handler. Menus,
 * the contract list and the F1 shortcut use these same actions by name, and tool buttons run the
 * same commands. FormShow runs the sign-in, loads the contracts and starts a one-shot reminder
 * timer, while Timer1 keeps the clock and date panels current. Closing asks once, then drops the
 * database connection and ends the program.
 */
#include "app/main.h"

#include "app/about.h"
#include "app/brand.h"
#include "app/commands.h"
#include "app/contractlist.h"
#include "app/likai.h"
#include "app/login.h"
#include "app/recordtabs.h"
#include "app/relogin.h"
#include "contracts/ht_in_excel.h"
#include "core/lzdata.h"
#include "core/settings.h"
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
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

// The lock screen and the single-instance handler each check this pointer for null before using
// it.
TfrmMain *frmMain = nullptr;

namespace
{

// The array is indexed from Sunday = 0, matching the dayOfWeek() % 7 mapping in ShowToday.
const char *const Weekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProductTitle);
    Prints = new MainReport(this);
    // Each action is a direct child whose object name is the command name, which is exactly what
    // Command() searches. The name is captured by value because the loop's spec does not outlive
    // the loop.
    for (const CommandSpec &c : Commands) {
        auto *action = new QAction(QString::fromUtf8(c.text), this);
        action->setObjectName(QString::fromLatin1(c.name));
        const QString name = action->objectName();
        connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
    }
    // The shortcut can only be set here, once the loop above has made the action it looks up.
    Command(QStringLiteral("Menu_help_shuming"))->setShortcut(QKeySequence(Qt::Key_F1));
    // buildMenus looks actions up by name, so it must run after all of them exist.
    buildMenus();
    buildToolBar();
    PageControl1 = new RecordTabs;
    // The contract list gets a lookup into the same actions, so it shares their right checks.
    Contracts = new ContractList([this](const QString &name) { return Command(name); }, PageControl1);
    setCentralWidget(Contracts);
    buildStatusBar();

    // Timer1 ticks every second from construction on. Timer3 is only started by FormShow after a
    // successful sign-in.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::guarded([this] { Timer1Timer(); }); });
    Timer1->start();
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, [this] { ui::guarded([this] { Timer3Timer(); }); });
    // Registers this window as the host that other windows reach. The destructor unregisters it
    // only if it is still the one registered.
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
        // Only a command with a non-empty right name is checked; if the check fails, nothing runs.
        if (*c->right && !CheckRight(QString::fromLatin1(c->right)))
            return;
        c->handler(*this);
    });
}

void TfrmMain::buildMenus()
{
    // In a layout, "-" adds a separator and ">Title" opens a submenu that takes the following
    // items. "<" returns to the top menu, and anything else is a command name. For example, {"A",
    // ">Sub", "B", "<", "C"} puts B in Sub and puts A and C at the top.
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
        // A "-" entry adds a separator. Every other entry gets its own action, which goes through
        // RunCommand, so the command's right check still applies.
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
        // Panels 0 and 5 are left-aligned and the rest are centred. Only panel 5 gets a stretch
        // factor.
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
    // After the lock screen lifts, the window is shown again without a second sign-in or reload.
    if (ResumeFromLock)
        return;
    // Stopped first, so the reminder check can only start once loading below has succeeded.
    Timer3->stop();
    {
        // The block destroys the sign-in dialog before any loading begins.
        Tfrmlogin login;
        login.exec();
    }
    // A sign-in closed without confirmation has already ended the program, so nothing is loaded.
    if (ui::terminated())
        return;
    ui::HourGlass hourGlass;
    // A failure anywhere in the loading is shown to the operator. Timer3 is not started then, as
    // it comes last.
    try {
        Contracts->loadAtSignIn();
        PageControl1->setCurrentIndex(0);
        setWindowTitle(settings::programTitle());
        ShowOperator();
        ShowToday();
        Contracts->LoadGirdView();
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
    // Runs once a second. On the first tick after midnight, the date stored in TransDate1 differs
    // from today, so the date, weekday and lunar panels are redone once.
    StatusPanels[4]->setText(ui::now().toString(QStringLiteral("hh:mm:ss")));
    // Before the sign-in has shown a day there is none to renew.
    if (!StatusPanels[2]->text().isEmpty() && TransDate1.Date() != ui::today())
        ShowToday();
}

void TfrmMain::ShowToday()
{
    const QDate today = ui::today();
    StatusPanels[2]->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
    // Qt numbers Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 = 0, which picks 星期日.
    StatusPanels[3]->setText(QString::fromUtf8(Weekdays[today.dayOfWeek() % 7]));
    // This stored date is what Timer1Timer compares against to notice a new day.
    TransDate1.setDate(today);
    const QString text = TransDate1.LunarDateToStr();
    // An empty lunar text leaves the panel blank, without the label.
    StatusPanels[5]->setText(text.isEmpty() ? QString() : QStringLiteral("  农历  ") + text);
}

void TfrmMain::Timer3Timer()
{
    const bool alert = settings::flag(QStringLiteral("httx_alert"));
    // The timer stops after its first tick, so the reminder fires at most once per sign-in and
    // only when the setting is on.
    Timer3->stop();
    if (alert)
        emit reminderDue();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Once FormClose has run, any later close event is accepted without asking again.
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
    // Set first, so a close event raised during the shutdown below is accepted without asking.
    m_closing = true;
    if (DM->FDCon1->connected())
        DM->FDCon1->close();
    ui::terminateApplication();
}

void TfrmMain::Menu_system_exitClick()
{
    // close() goes through closeEvent, so the exit question still applies.
    close();
}

void TfrmMain::Menu_system_likaiClick()
{
    // The window stays hidden until the lock screen shows it again. Esc does nothing there, so
    // exec returns only by password or by ending the program.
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
    // FDQuery9 is shared with other windows, so it is closed and its SQL replaced before reuse. A
    // count of zero shows a warning instead of the statistics window.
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
    if (ui::messageBox(QStringLiteral("确实要压缩和修复数据库文件吗？"), QStringLiteral("提示"),
                       ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    {
        // The scope ends the HourGlass before the success message appears.
        ui::HourGlass hourGlass;
        Query *q = DM->FDQuery9;
        q->close();
        q->clearSql();
        // VACUUM rebuilds the database file to reclaim unused space.
        q->addSql(QStringLiteral("VACUUM;"));
        q->execSQL();
    }
    ui::messageBox(QStringLiteral("数据库压缩和修复成功！"), QStringLiteral("提示"), ui::Icon::Information);
}

void TfrmMain::Menu_tools_jsqClick()
{
    // The message appears only when none of the listed calculator programs could be started.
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
    // A missing help file does nothing at all; the message appears only when the file exists but
    // cannot be opened.
    if (QFileInfo::exists(help) && !ui::shellOpen(help))
        ui::messageBox(QStringLiteral("没有找到可以打开帮助文件的程序，帮助文件在：\n%1")
                           .arg(QDir::toNativeSeparators(help)),
                       QStringLiteral("提示"), ui::Icon::Warning);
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
    // A minimised window is restored first, because raising alone would leave it minimised.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

QList<int> TfrmMain::selectedContractRows() const
{
    // This and the two forwarders below let windows reach the contract list through MainHost only.
    return Contracts->DBGridEh1->selectedRows();
}

void TfrmMain::pop_RefreshClick()
{
    Contracts->pop_RefreshClick();
}

void TfrmMain::LoadGirdView()
{
    Contracts->LoadGirdView();
}

void TfrmMain::setMainTitle(const QString &title)
{
    setWindowTitle(title);
}
