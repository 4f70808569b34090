#include "app/likai.h"

#include "app/brand.h"
#include "app/main.h"
#include "core/lzdata.h"
#include "core/passwordcheck.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/keys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfrmlikai::Tfrmlikai(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmlikai"));
    setWindowTitle(QStringLiteral("暂时离开锁定"));
    setWindowFlags(FixedSizeNoClose);

    auto *picture = new QLabel(this);
    picture->setPixmap(ProductBanner(400, 90));
    EdtUserName = new QLineEdit(this);
    EdtUserName->setObjectName(QStringLiteral("EdtUserName"));
    EdtPass = new QLineEdit(this);
    EdtPass->setObjectName(QStringLiteral("EdtPass"));
    EdtPass->setEchoMode(QLineEdit::Password);
    LblHint = new QLabel(QStringLiteral("管理员初始密码为：946，请及时修改。"), this);
    LblHint->setObjectName(QStringLiteral("LblHint"));
    LblHint->setStyleSheet(QStringLiteral("color: red"));
    SureBtn = new QPushButton(QStringLiteral("确定(&O)"), this);
    SureBtn->setObjectName(QStringLiteral("SureBtn"));
    CloseBtn = new QPushButton(QStringLiteral("关闭(&C)"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    connect(SureBtn, &QPushButton::clicked, this, [this] { ui::guarded([this] { SureBtnClick(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { ui::guarded([this] { CloseBtnClick(); }); });

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("操 作 员"), this), 0, 0);
    grid->addWidget(EdtUserName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密    码"), this), 1, 0);
    grid->addWidget(EdtPass, 1, 1);
    grid->addWidget(LblHint, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SureBtn);
    buttons->addWidget(CloseBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrmlikai::FormShow()
{
    EdtUserName->setText(CurrentOperator);
    EdtUserName->setEnabled(false);
    const auto password = OperatorPassword(EdtUserName->text().trimmed());
    LblHint->setVisible(password && *password == QLatin1String("946"));
    EdtPass->setFocus();
}

void Tfrmlikai::SureBtnClick()
{
    if (!OperatorPasswordMatches(EdtUserName->text().trimmed(), EdtPass->text())) {
        ui::messageBox(QStringLiteral("请输入正确的登陆密码解除锁定！"), QStringLiteral("密码错误"),
                       ui::Icon::Warning);
        // Selected, so the next try replaces the refused one.
        EdtPass->selectAll();
        EdtPass->setFocus();
        return;
    }
    ResumeFromLock = true;
    if (frmMain)
        frmMain->show();
    accept();
}

bool Tfrmlikai::formKeyDown(QWidget *control, QKeyEvent *event)
{
    // Enter after the password unlocks, as at sign-in.
    if (control == EdtPass && isEnterKey(*event)) {
        ui::guarded([this] { SureBtnClick(); });
        return true;
    }
    return FormDialog::formKeyDown(control, event);
}

void Tfrmlikai::CloseBtnClick()
{
    if (DM->FDCon1->connected())
        DM->FDCon1->close();
    ui::terminateApplication();
    done(Rejected);
}

void Tfrmlikai::FormClose()
{
    DM->FDQuery9->close();
}
