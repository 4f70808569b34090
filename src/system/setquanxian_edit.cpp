/*
 * Changes the password of the operator named in EdtName. The name box is disabled and is never
 * filled here, so the caller sets it before showing the window. BtnOkClick first checks the old
 * password with OperatorPasswordMatches. It then requires both new entries to be non-blank, equal
 * and storable before updating operator.pass with the encrypted value on FDQuery9. Each refusal
 * puts focus on the box that caused it.
 */
#include "system/setquanxian_edit.h"

#include "core/columns.h"
#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "core/passwordcheck.h"
#include "frames/columnlimit.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/editorcolumn.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfrmsetquanxian_edit::Tfrmsetquanxian_edit(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmsetquanxian_edit"));
    setWindowTitle(QStringLiteral("修改操作员口令"));
    setWindowFlags(FixedSize);

    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    EdtName->setEnabled(false);
    // The name box is display-only: it is disabled and marked through MarkNotStored.
    MarkNotStored(EdtName);
    Edtoldpass = new QLineEdit(this);
    Edtoldpass->setObjectName(QStringLiteral("Edtoldpass"));
    Edtnewpass1 = new QLineEdit(this);
    Edtnewpass1->setObjectName(QStringLiteral("Edtnewpass1"));
    Edtnewpass2 = new QLineEdit(this);
    Edtnewpass2->setObjectName(QStringLiteral("Edtnewpass2"));
    for (QLineEdit *edit : {Edtoldpass, Edtnewpass1, Edtnewpass2}) {
        edit->setEchoMode(QLineEdit::Password);
        // All three password boxes share the length rule of operator.pass.
        BindColumnLimit(edit, QStringLiteral("operator"), QStringLiteral("pass"));
    }

    BtnOk = addButton(QStringLiteral("确定(&O)"), "BtnOk");
    BitBtn2 = addButton(QStringLiteral("取消(&C)"), "BitBtn2");
    connect(BtnOk, &QPushButton::clicked, this, [this] { ui::guarded([this] { BtnOkClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrmsetquanxian_edit::BitBtn2Click);

    auto *grid = new QGridLayout;
    const QList<QPair<QString, QLineEdit *>> rows = {{QStringLiteral("操作员名称："), EdtName},
                                                     {QStringLiteral("原 密 码："), Edtoldpass},
                                                     {QStringLiteral("新 密 码："), Edtnewpass1},
                                                     {QStringLiteral("确认密码："), Edtnewpass2}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(rows[r].first, this), r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    layOutAboveButtons(grid, {BtnOk, BitBtn2});

    setTabOrder(Edtoldpass, Edtnewpass1);
    setTabOrder(Edtnewpass1, Edtnewpass2);
    setTabOrder(Edtnewpass2, BtnOk);
    setTabOrder(BtnOk, BitBtn2);
    // The enter chain leaves out the disabled name box and ends at the OK button.
    enterChain().add({Edtoldpass, Edtnewpass1, Edtnewpass2, BtnOk});
}

void Tfrmsetquanxian_edit::BtnOkClick()
{
    // The name and the new passwords are trimmed, while the old password is passed to
    // OperatorPasswordMatches exactly as typed.
    const QString name = EdtName->text().trimmed();
    const QString newPassword = Edtnewpass1->text().trimmed();
    const QString confirmation = Edtnewpass2->text().trimmed();
    auto refuse = [](const QString &text, const QString &caption, ui::Icon icon, QLineEdit *box) {
        ui::messageBox(text, caption, icon);
        box->setFocus();
    };
    // An operator that no longer exists never passes: otherwise the update below would
    // change no row and still report success.
    if (!OperatorPasswordMatches(name, Edtoldpass->text()))
        return refuse(QStringLiteral("输入的旧密码错误，您无权修改！"), QStringLiteral("出错了"),
                      ui::Icon::Warning, Edtoldpass);
    // The checks run in order, and the first one that fails stops the change.
    if (IsBlankText(newPassword))
        return refuse(QStringLiteral("请输入要修改的新密码！"), QStringLiteral("提示"), ui::Icon::Information,
                      Edtnewpass1);
    if (IsBlankText(confirmation))
        return refuse(QStringLiteral("请输入确认密码！"), QStringLiteral("提示"), ui::Icon::Information,
                      Edtnewpass2);
    // On a mismatch, focus goes to the first new-password box.
    if (newPassword != confirmation)
        return refuse(QStringLiteral("两次输入的密码不一致！"), QStringLiteral("提示"), ui::Icon::Warning,
                      Edtnewpass1);
    if (!IsStorablePassword(newPassword))
        return refuse(UnstorablePasswordMessage(), QStringLiteral("提示"), ui::Icon::Warning, Edtnewpass1);

    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("update operator set pass=:pass "));
    q->addSql(QStringLiteral("where czy=:czy"));
    // Only the encrypted form is bound; the row is chosen by the trimmed name.
    q->bindValue(QStringLiteral("pass"), EncryptOperatorPassword(newPassword));
    q->bindValue(QStringLiteral("czy"), name);
    q->execSQL();
    ui::messageBox(QStringLiteral("操作员密码修改成功！请牢记新密码。"), QStringLiteral("提示"),
                   ui::Icon::Information);
    // accept closes the dialog with an accepted result, whereas cancel goes through close.
    accept();
}

void Tfrmsetquanxian_edit::BitBtn2Click()
{
    close();
}

void Tfrmsetquanxian_edit::FormClose()
{
    // Closes the scratch query left open by the update.
    DM->FDQuery9->close();
}
