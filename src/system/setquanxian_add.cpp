/*
 * Adds and deletes operators in the operator table, which FDQuery8 lists by name and password.
 * Adding takes the name in its stored form and checks it against the column rule for operator.czy.
 * It then checks that the password is present and storable and that no other row holds the name,
 * and only then appends the row with the password encrypted. Deleting refuses the signed-in
 * operator and Superuser, asks for confirmation and removes the row under the cursor.
 */
#include "system/setquanxian_add.h"

#include "core/columns.h"
#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "frames/columnlimit.h"
#include "frames/recordform.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// Superuser is never deleted.
const QString Superuser = QStringLiteral("系统管理员");
}

Tfrmsetquanxian_add::Tfrmsetquanxian_add(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmsetquanxian_add"));
    setWindowTitle(QStringLiteral("添加或删除操作员"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    resize(420, 400);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSet(DM->FDQuery8);
    DBGrid1->setColumns({ColumnBinding(QStringLiteral("czy"), QStringLiteral("操作员列表"))});
    DBGrid1->view()->horizontalHeader()->setStretchLastSection(true);

    UserEdt = new QLineEdit(this);
    // The name box is limited by the rule for operator.czy, and the password box below by the rule
    // for operator.pass.
    BindColumnLimit(UserEdt, QStringLiteral("operator"), QStringLiteral("czy"));
    UserEdt->setObjectName(QStringLiteral("UserEdt"));
    PassEdt = new QLineEdit(this);
    PassEdt->setObjectName(QStringLiteral("PassEdt"));
    BindColumnLimit(PassEdt, QStringLiteral("operator"), QStringLiteral("pass"));

    AddBtn = addButton(QStringLiteral("添加(&A)"), "AddBtn");
    DeleteBtn = addButton(QStringLiteral("删除(&D)"), "DeleteBtn");
    CancelBtn = addButton(QStringLiteral("取消(&C)"), "CancelBtn");
    connect(AddBtn, &QPushButton::clicked, this, [this] { ui::guarded([this] { AddBtnClick(); }); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { ui::guarded([this] { DeleteBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmsetquanxian_add::CancelBtnClick);

    auto *edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("操作员名："), this), 0, 0);
    edits->addWidget(UserEdt, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("登陆密码："), this), 1, 0);
    edits->addWidget(PassEdt, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddBtn);
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addLayout(edits);
    layout->addLayout(buttons);

    setTabOrder(UserEdt, PassEdt);
    setTabOrder(PassEdt, AddBtn);
    setTabOrder(AddBtn, DeleteBtn);
    setTabOrder(DeleteBtn, CancelBtn);
    // Enter steps from the name to the password and then to the add button.
    enterChain().add({UserEdt, PassEdt, AddBtn});
}

void Tfrmsetquanxian_add::FormShow()
{
    Query *list = DM->FDQuery8;
    list->close();
    list->clearSql();
    // pass is selected too, because adding writes the new row through this same query.
    list->addSql(QStringLiteral("select czy,pass from operator order by id"));
    list->open();
}

void Tfrmsetquanxian_add::AddBtnClick()
{
    // What a stored operator name keeps; an invisible name could be chosen by no one at sign-in.
    const ColumnRule &nameRule = ColumnRuleOf(QStringLiteral("operator"), QStringLiteral("czy"));
    // Validation runs on the same normalized name that is stored, so what is checked is what is
    // saved. The password is trimmed before it is checked and encrypted.
    const QString name = StoredText(nameRule, UserEdt->text());
    const QString password = PassEdt->text().trimmed();
    auto refuse = [](const QString &text, const QString &caption, ui::Icon icon, QLineEdit *box) {
        ui::messageBox(text, caption, icon);
        box->setFocus();
    };
    // RefusalOf gives an empty string when the name breaks none of the listed properties;
    // otherwise it gives the message to show.
    if (const QString message =
            RefusalOf(nameRule, name,
                      {{ColumnProperty::Required, QStringLiteral("请填写操作员名！")},
                       {ColumnProperty::QuoteFree, QStringLiteral("操作员名称中不能出现引号！")},
                       {ColumnProperty::NulFree, NulFault(QStringLiteral("操作员名"), name)}});
        !message.isEmpty())
        return refuse(message, QStringLiteral("提示"), ui::Icon::Information, UserEdt);
    if (IsBlankText(password))
        return refuse(QStringLiteral("请填写该操作员的登陆密码！"), QStringLiteral("提示"),
                      ui::Icon::Information, PassEdt);
    if (!IsStorablePassword(password))
        return refuse(UnstorablePasswordMessage(), QStringLiteral("提示"), ui::Icon::Warning, PassEdt);
    // HeldElsewhere yields a test that is true when the name is already held by another row; a
    // duplicate is refused before anything is written.
    if (HeldElsewhere(*DM->FDCon1, nameRule)(name))
        return refuse(QStringLiteral("操作员名称重复，请检查！"), QStringLiteral("提醒"), ui::Icon::Error,
                      UserEdt);

    Query *list = DM->FDQuery8;
    // The row is filled in the callback, and the password is stored as EncryptOperatorPassword's
    // result, not as the typed text.
    PostRecord(list, true, [&] {
        list->field(QStringLiteral("czy")).setAsString(name);
        list->field(QStringLiteral("pass")).setAsString(EncryptOperatorPassword(password));
    });
    ui::messageBox(QStringLiteral("操作员添加成功！"), QStringLiteral("提示"), ui::Icon::Information);
    // Both boxes are cleared and focus returns to the name box, ready for the next operator.
    UserEdt->clear();
    PassEdt->clear();
    UserEdt->setFocus();
}

void Tfrmsetquanxian_add::DeleteBtnClick()
{
    Query *list = DM->FDQuery8;
    if (!list->active() || list->isEmpty()) {
        ui::messageBox(QStringLiteral("没有要删除的操作员！"), QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    const QString czy = list->field(QStringLiteral("czy")).asString();
    // The signed-in operator, CurrentOperator, cannot be removed from the list.
    if (czy == CurrentOperator) {
        ui::messageBox(QStringLiteral("不能删除当前登陆操作员！"), QStringLiteral("提示"), ui::Icon::Warning);
        return;
    }
    if (czy == Superuser) {
        ui::messageBox(QStringLiteral("不能删除超级用户——系统管理员！"), QStringLiteral("提示"),
                       ui::Icon::Warning);
        return;
    }
    if (ui::messageBox(QStringLiteral("确实要删除操作员〖") + czy + QStringLiteral("〗吗？"),
                       QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // A failed remove is shown here, so the confirmation flow ends normally instead of the
    // exception reaching the button's guard.
    try {
        list->remove();
    } catch (const std::exception &e) {
        ui::showException(e);
    }
}

void Tfrmsetquanxian_add::CancelBtnClick()
{
    close();
}

void Tfrmsetquanxian_add::FormClose()
{
    // The ordering is cleared before closing, so the shared query does not keep this window's
    // sort.
    DM->FDQuery8->setIndexFieldNames(QString());
    DM->FDQuery8->close();
}
