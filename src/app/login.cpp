/*
 * Signs an operator in at start-up and keeps a second copy of the program from running. On show,
 * the dialog makes the backup and Excel folders beside the program, opens the database connection
 * and fills the operator list. A right password stores the operator in CurrentOperator and sets
 * LoginConfirmed; closing the dialog without that ends the program. CheckSingleInstance claims a
 * name taken from the executable and, while holding it, raises the main window when asked.
 * ReleaseInstanceMutex frees that claim.
 */
#include "app/login.h"

#include "app/main.h"
#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/singleinstance.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

bool LoginConfirmed = false;

namespace
{
SingleInstance *InstanceMutex = nullptr;
}

Tfrmlogin::Tfrmlogin(QWidget *parent)
    : SignInForm(QStringLiteral("frmlogin"), QStringLiteral("操作员登陆"), parent)
{
    FormCreate();
}

void Tfrmlogin::FormCreate()
{
    // Each new dialog starts unconfirmed; FormClose reads the flag to tell a sign-in from a
    // cancel.
    LoginConfirmed = false;
}

void Tfrmlogin::FormShow()
{
    // Dates are formatted "yyyy-MM-dd" inside the program; the machine's locale is left alone.
    const QDir appDir(ui::applicationDir());
    // A folder that is missing and cannot be made is only reported; the sign-in still goes on.
    for (const QString &folder : {QStringLiteral("backup"), QStringLiteral("Excel")})
        if (!appDir.exists(folder) && !appDir.mkpath(folder))
            ui::showException(QStringLiteral("无法创建文件夹“%1”").arg(appDir.filePath(folder)));
    ui::guarded([this] {
        if (!DM->FDCon1->connected())
            DM->FDCon1->open();
        PassKeyPhrase = QLatin1String(kSignInKeyPhrase);
        FillOperators();
        // The index is -1 when the operator list is empty, and then focus is left where it is.
        if (UserCmb->currentIndex() >= 0)
            PasswordEdt->setFocus();
    });
}

void Tfrmlogin::SureBtnClick()
{
    if (!PasswordAccepted())
        return;
    CurrentOperator = UserCmb->currentText().trimmed();
    LoginConfirmed = true;
    // Only the lock screen sets this flag true. While it is false, each show of the main window
    // runs the sign-in.
    ResumeFromLock = false;
    accept();
}

void Tfrmlogin::BitBtn1Click()
{
    DM->FDQuery9->close();
    LoginConfirmed = false;
    reject();
}

void Tfrmlogin::FormClose()
{
    DM->FDQuery9->close();
    // FormClose runs after an accept as well as a cancel, so the flag decides whether the program
    // ends.
    if (!LoginConfirmed)
        ui::terminateApplication();
}

bool CheckSingleInstance()
{
    // The name the running copy is known by: the executable's name, cut at the first dot,
    // all but its first character in lower case.
    const QString base =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(QLatin1Char('.'), 0, 0);
    // For example, an executable named MyApp.x86.exe gives the base MyApp and the name Myapp.
    const QString name = base.left(1) + base.mid(1).toLower();
    InstanceMutex = new SingleInstance(name);
    if (!InstanceMutex->acquire())
        return false;
    // A request that arrives before the main window exists is dropped.
    QObject::connect(InstanceMutex, &SingleInstance::activationRequested, [] {
        if (frmMain)
            frmMain->BringToFront();
    });
    return true;
}

void ReleaseInstanceMutex()
{
    delete InstanceMutex;
    // Nulling the pointer makes a second call harmless, because deleting a null pointer does
    // nothing.
    InstanceMutex = nullptr;
}
