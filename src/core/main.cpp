/*
 * Builds the main window: a category tree, a contract grid over DM->FDQuery1 and a tab area in
 * splitters, above a status bar of six fixed-width panels. Menu and toolbar actions reach their
 * handlers through ui::guarded. The first program-driven show defers FormShow, which runs the
 * sign-in dialog and then loads the saved tree width, the contract list, the title, the operator
 * and the date. A one-second timer keeps the clock panel current. Closing asks for confirmation
 * once, then closes the connection and ends the application.
 */
#include "core/main.h"

#include "core/brand.h"
#include "core/likai.h"
#include "core/login.h"
#include "core/lzdata.h"
#include "core/relogin.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/datasetmodel.h"
#include "platform/ui/ui.h"

#include <QAction>
#include <algorithm>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

// Set by whoever creates the main window; null until then.
TfrmMain *frmMain = nullptr;

namespace {

// The contract list query as separate lines for setSql, ordered by id so the grid keeps the rows'
// stored order.
const QStringList ContractListLines = {
    QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
    QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
    QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,"),
    QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo order by id")};

// Indexed by QDate::dayOfWeek() % 7: Qt numbers Monday 1 to Sunday 7, so Sunday's 7 becomes 0, the
// first entry.
const char *const Weekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProductTitle);

    QMenu *system = menuBar()->addMenu(QStringLiteral("系统管理(&S)"));
    system->setObjectName(QStringLiteral("Menu_system"));
    addCommand(system, QStringLiteral("Menu_system_likai"), QStringLiteral("暂时离开(&L)"),
               &TfrmMain::Menu_system_likaiClick);
    addCommand(system, QStringLiteral("Menu_system_relogin"), QStringLiteral("更换操作员(&R)"),
               &TfrmMain::Menu_system_reloginClick);
    system->addSeparator();
    addCommand(system, QStringLiteral("Menu_system_exit"), QStringLiteral("退出系统(&X)"),
               &TfrmMain::Menu_system_exitClick);

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMovable(false);
    addToolButton(QStringLiteral("TBtn_LiKai"), QStringLiteral("暂时离开"), QStringLiteral("暂时离开系统"),
                  &TfrmMain::Menu_system_likaiClick);
    addToolButton(QStringLiteral("TBtn_ReLogin"), QStringLiteral("重新登陆"), QStringLiteral("重新登陆系统"),
                  &TfrmMain::Menu_system_reloginClick);
    ToolBar1->addSeparator();
    addToolButton(QStringLiteral("TBtn_Exit"), QStringLiteral("退出"), QStringLiteral("退出系统"),
                  &TfrmMain::Menu_system_exitClick);

    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    DBGridEh1 = new QTableView;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    // The grid model reads DM->FDQuery1, so DM must exist before this window is built.
    m_gridModel = new DataSetModel(DM->FDQuery1, this);
    DBGridEh1->setModel(m_gridModel);
    m_gridModel->follow(DBGridEh1);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(DBGridEh1);
    right->addWidget(PageControl1);
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(TreeView1);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(1, 1);
    // Starting widths only; FormShow replaces the tree's share with the width stored in baseset.
    Splitter1->setSizes({185, 1000});
    setCentralWidget(Splitter1);

    // Panels hold, in order, the operator, a welcome text, the date, the weekday and the clock;
    // panels 0 and 5 are left-aligned, the rest centred.
    const int widths[6] = {180, 400, 90, 90, 90, 90};
    for (int i = 0; i < 6; ++i) {
        StatusPanels[i] = new QLabel;
        StatusPanels[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setAlignment(i == 0 || i == 5 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        statusBar()->addWidget(StatusPanels[i]);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanels[0]->setFrameStyle(QFrame::Panel | QFrame::Raised);
    StatusPanels[1]->setText(QStringLiteral("欢迎使用 岚舟合同管理系统"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    Timer1->start();
}

void TfrmMain::addCommand(QMenu *menu, const QString &name, const QString &text, void (TfrmMain::*handler)())
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    // The handler runs inside ui::guarded, so menu commands and toolbar buttons with the same
    // handler behave alike.
    connect(action, &QAction::triggered, this, [this, handler] { ui::guarded([&] { (this->*handler)(); }); });
}

void TfrmMain::addToolButton(const QString &name, const QString &text, const QString &hint,
                             void (TfrmMain::*handler)())
{
    QAction *action = ToolBar1->addAction(text);
    action->setObjectName(name);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [this, handler] { ui::guarded([&] { (this->*handler)(); }); });
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Run the start-up sequence once the window is on screen, as its show handler.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { ui::guarded([this] { FormShow(); }); });
}

void TfrmMain::FormShow()
{
    // When ResumeFromLock is set, the window skips sign-in and reloading.
    if (ResumeFromLock)
        return;
    {
        // The sign-in dialog lives in its own scope, so it is destroyed before loading begins.
        Tfrmlogin login;
        login.exec();
    }
    // Sign-in can end the application; nothing is loaded after that.
    if (ui::terminated())
        return;
    ui::HourGlass hourGlass;
    try {
        Table *settings = DM->FDTable1;
        settings->close();
        settings->tableName = QStringLiteral("baseset");
        settings->open();
        // The tree width stored in baseset; the splitter keeps its current total and gives the
        // rest to the right pane.
        const int treeWidth = int(settings->field(QStringLiteral("main_treeview_width")).asInteger());
        QList<int> sizes = Splitter1->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // Example: sizes 185 and 1000 total 1185; a stored width of 200 gives {200, 985}. A width
        // of 1300 would give {1300, 1}, since the right pane is held to at least 1.
        Splitter1->setSizes({treeWidth, std::max(total - treeWidth, 1)});

        Query *list = DM->FDQuery1;
        list->close();
        list->setSql(ContractListLines);
        list->open();

        setWindowTitle(settings->field(QStringLiteral("softname")).asString() + QStringLiteral("    [") +
                       settings->field(QStringLiteral("gs_name")).asString() + QStringLiteral("]"));
        ShowOperator();
        const QDate today = ui::today();
        StatusPanels[2]->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
        // Example: on a Sunday dayOfWeek() is 7, and 7 % 7 = 0 selects the first weekday name.
        StatusPanels[3]->setText(QString::fromUtf8(Weekdays[today.dayOfWeek() % 7]));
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
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Once FormClose has set m_closing, any later close is accepted without asking the question
    // again.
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
    // The connection is closed only when it is open.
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

void TfrmMain::BringToFront()
{
    // A minimized window is restored first; raise and activateWindow alone would leave it
    // minimized.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
