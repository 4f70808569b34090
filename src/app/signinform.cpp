#include "app/signinform.h"

#include "app/brand.h"
#include "core/lzdata.h"
#include "core/passwordcheck.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/keys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
const QString InitialPassword = QStringLiteral("946");
}

SignInForm::SignInForm(const QString &objectName, const QString &caption, QWidget *parent)
    : FormDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(FixedSize);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(ProductBanner(400, 90));

    UserCmb = new QComboBox(this);
    UserCmb->setObjectName(QStringLiteral("UserCmb"));
    PasswordEdt = new QLineEdit(this);
    PasswordEdt->setObjectName(QStringLiteral("PasswordEdt"));
    PasswordEdt->setEchoMode(QLineEdit::Password);
    Lblhint = new QLabel(QStringLiteral("操作员初始密码为：946，请及时修改。"), this);
    Lblhint->setObjectName(QStringLiteral("Lblhint"));
    Lblhint->setStyleSheet(QStringLiteral("color: red"));

    SureBtn = new QPushButton(QStringLiteral("确定(&O)"), this);
    SureBtn->setObjectName(QStringLiteral("SureBtn"));
    BitBtn1 = new QPushButton(QStringLiteral("取消(&C)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(SureBtn, &QPushButton::clicked, this, [this] { ui::guarded([this] { SureBtnClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("操 作 员："), this), 0, 0);
    grid->addWidget(UserCmb, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密    码："), this), 1, 0);
    grid->addWidget(PasswordEdt, 1, 1);
    grid->addWidget(Lblhint, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SureBtn);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image2);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(UserCmb, PasswordEdt);
    setTabOrder(PasswordEdt, SureBtn);
    setTabOrder(SureBtn, BitBtn1);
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
    if (UserCmb->count() > 0)
        UserCmb->setCurrentIndex(0);
    const auto password = OperatorPassword(UserCmb->currentText().trimmed());
    Lblhint->setVisible(password && *password == InitialPassword);
}

bool SignInForm::PasswordAccepted()
{
    if (OperatorPasswordMatches(UserCmb->currentText().trimmed(), PasswordEdt->text()))
        return true;
    ui::messageBox(QStringLiteral("密码不正确，请重新输入！"), QStringLiteral("密码错误"), ui::Icon::Warning);
    // Selected, so the next try replaces the refused one.
    PasswordEdt->selectAll();
    PasswordEdt->setFocus();
    return false;
}

void SignInForm::PasswordEdtKeyPress(QKeyEvent *event)
{
    if (isEnterKey(*event))
        SureBtnClick();
}

bool SignInForm::formKeyDown(QWidget *control, QKeyEvent *event)
{
    // Enter in the password confirms instead of moving on.
    if (control == PasswordEdt && isEnterKey(*event)) {
        ui::guarded([&] { PasswordEdtKeyPress(event); });
        return true;
    }
    return FormDialog::formKeyDown(control, event);
}

