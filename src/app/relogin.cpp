/*
 * Lets another operator sign in while the program runs; on success it makes that operator current
 * and shows them in the main window.
 */
#include "app/relogin.h"

#include "app/main.h"
#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QLineEdit>

Tfrmrelogin::Tfrmrelogin(QWidget *parent)
    : SignInForm(QStringLiteral("frmrelogin"), QStringLiteral("更换操作员重新登陆"), parent)
{
}

void Tfrmrelogin::FormShow()
{
    ui::guarded([this] { FillOperators(); });
    if (UserCmb->currentIndex() >= 0)
        PasswordEdt->setFocus();
}

void Tfrmrelogin::SureBtnClick()
{
    if (!PasswordAccepted())
        return;
    CurrentOperator = UserCmb->currentText().trimmed();
    accept();
    if (frmMain)
        frmMain->ShowOperator();
    // Cleared only after a successful sign-in, and after accept() has run.
    ResumeFromLock = false;
}

void Tfrmrelogin::BitBtn1Click()
{
    reject();
}

void Tfrmrelogin::FormClose()
{
    // Closes FDQuery9, the query FillOperators left open.
    DM->FDQuery9->close();
}
