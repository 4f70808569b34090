/*
 * Locks the program while the operator is away, after the main window has hidden itself. The
 * dialog shows the signed-in operator's name, which cannot be edited, and waits for that
 * operator's password. A right password sets ResumeFromLock and shows the main window again. The
 * close button instead drops the database connection and ends the program. The password edit, hint
 * and close button come from the base PasswordForm and are taken over after build().
 */
#include "app/likai.h"

#include "app/main.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QLineEdit>
#include <QPushButton>

Tfrmlikai::Tfrmlikai(QWidget *parent)
    : PasswordForm({"EdtPass", "LblHint", "管理员初始密码为：946，请及时修改。", "操 作 员", "密    码",
                    "CloseBtn", "关闭(&C)"},
                   parent)
{
    setObjectName(QStringLiteral("frmlikai"));
    setWindowTitle(QStringLiteral("暂时离开锁定"));
    setWindowFlags(FixedSizeNoClose);
    EdtUserName = new QLineEdit(this);
    EdtUserName->setObjectName(QStringLiteral("EdtUserName"));
    build(EdtUserName);
    EdtPass = m_password;
    LblHint = m_hint;
    CloseBtn = m_close;
    connect(CloseBtn, &QPushButton::clicked, this, [this] { ui::guarded([this] { CloseBtnClick(); }); });
}

void Tfrmlikai::FormShow()
{
    EdtUserName->setText(CurrentOperator);
    // The name is fixed to the operator who locked, so only that operator's password lifts the
    // lock.
    EdtUserName->setEnabled(false);
    showHintFor(EdtUserName->text().trimmed());
    EdtPass->setFocus();
}

void Tfrmlikai::SureBtnClick()
{
    if (!passwordAccepted(EdtUserName->text().trimmed(), QStringLiteral("请输入正确的登陆密码解除锁定！")))
        return;
    // TfrmMain::FormShow reads this flag. While it is true, showing the main window again returns
    // at once instead of running the sign-in and reload a second time.
    ResumeFromLock = true;
    if (frmMain)
        frmMain->show();
    accept();
}

void Tfrmlikai::CloseBtnClick()
{
    if (DM->FDCon1->connected())
        DM->FDCon1->close();
    ui::terminateApplication();
    // reject() is overridden to do nothing, so the dialog has to be ended through done(Rejected)
    // directly.
    done(Rejected);
}

void Tfrmlikai::FormClose()
{
    DM->FDQuery9->close();
}
