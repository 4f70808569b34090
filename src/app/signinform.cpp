/*
 * Puts an operator combo at the head of the shared password form and exposes the shared controls
 * under the names the sign-in windows use. FillOperators fills the combo from FDQuery9, and
 * PasswordAccepted checks the typed password against the chosen operator.
 */
#include "app/signinform.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/codebox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SignInForm::SignInForm(const QString &objectName, const QString &caption, QWidget *parent)
    : PasswordForm({"PasswordEdt", "Lblhint", "操作员初始密码为：946，请及时修改。", "操 作 员：",
                    "密    码：", "BitBtn1", "取消(&C)"},
                   parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(FixedSize);

    UserCmb = new CodeBox(false, this);
    UserCmb->setObjectName(QStringLiteral("UserCmb"));
    // Must run before the lines below, which copy the controls that build creates.
    build(UserCmb);
    Image2 = m_banner;
    Image2->setObjectName(QStringLiteral("Image2"));
    PasswordEdt = m_password;
    Lblhint = m_hint;
    BitBtn1 = m_close;
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });

    // The tab order runs combo, password, confirm, cancel.
    setTabOrder(UserCmb, PasswordEdt);
    setTabOrder(PasswordEdt, SureBtn);
    setTabOrder(SureBtn, BitBtn1);
    // The combo and the password box are added to the Enter chain in that order.
    enterChain().add({UserCmb, PasswordEdt});
}

void SignInForm::FillOperators()
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select czy from operator order by id"));
    q->open();
    UserCmb->clear();
    for (q->first(); !q->eof(); q->next())
        UserCmb->addItem(q->field(QStringLiteral("czy")).asString());
    // With no operators the combo stays empty, and showHintFor gets an empty name.
    if (UserCmb->count() > 0)
        UserCmb->setCurrentIndex(0);
    showHintFor(UserCmb->currentText().trimmed());
}

bool SignInForm::PasswordAccepted()
{
    // The name is trimmed in the same way as in FillOperators and in the relogin window's confirm.
    return passwordAccepted(UserCmb->currentText().trimmed(), QStringLiteral("密码不正确，请重新输入！"));
}
