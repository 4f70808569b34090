/*
 * Edits the new_name of the row DM->FDQuery8 is currently on. FormShow copies that row's old and
 * new names into the dialog. Confirming writes the trimmed name to fieldshow.f_name for the row's
 * zd, and into the row itself, in one transaction. Tfrmzdsz opens it only when that list is open
 * and not empty.
 */
#include "refdata/zdsz_edit.h"

#include "core/lzdata.h"
#include "core/substrcount.h"
#include "frames/columnlimit.h"
#include "frames/recordform.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfrmzdsz_edit::Tfrmzdsz_edit(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmzdsz_edit"));
    setWindowTitle(QStringLiteral("自定义字段名称修改"));
    setWindowFlags(FixedSize);
    Lbloldname = new QLabel(this);
    Lbloldname->setObjectName(QStringLiteral("Lbloldname"));
    NewNameEdt = new QLineEdit(this);
    // BindColumnLimit ties the editor to the zdsz.new_name column.
    BindColumnLimit(NewNameEdt, QStringLiteral("zdsz"), QStringLiteral("new_name"));
    NewNameEdt->setObjectName(QStringLiteral("NewNameEdt"));
    NewNameEdt->setMinimumWidth(200);
    SureBtn = addButton(QStringLiteral("确定(&O)"), "SureBtn");
    CancelBtn = addButton(QStringLiteral("取消(&C)"), "CancelBtn");
    connect(SureBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmzdsz_edit::SureBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmzdsz_edit::CancelBtnClick);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("原字段名称："), this), 0, 0);
    grid->addWidget(Lbloldname, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("现字段名称："), this), 1, 0);
    grid->addWidget(NewNameEdt, 1, 1);
    layOutAboveButtons(grid, {SureBtn, CancelBtn});
    // Enter moves from the name field to the confirm button.
    enterChain().add({NewNameEdt, SureBtn});
}

void Tfrmzdsz_edit::FormShow()
{
    Query *list = DM->FDQuery8;
    NewNameEdt->setText(list->field(QStringLiteral("new_name")).asString());
    Lbloldname->setText(list->field(QStringLiteral("old_name")).asString());
}

void Tfrmzdsz_edit::SureBtnClick()
{
    const QString caption = NewNameEdt->text().trimmed();
    auto refuse = [this](const QString &text) {
        ui::messageBox(text, QStringLiteral("提示"), ui::Icon::Information);
        NewNameEdt->setFocus();
    };
    // Both refusals keep the dialog open with focus back in the name field.
    if (caption.isEmpty())
        return refuse(QStringLiteral("请输入现字段名称！"));
    if (SubStrCount(caption, QStringLiteral("'")) > 0)
        return refuse(QStringLiteral("现字段名称中不能出现引号！"));

    Query *list = DM->FDQuery8;
    {
        Transaction transaction(*DM->FDCon1);
        DM->FDCon1->exec(QStringLiteral("update fieldshow set f_name=? where field_name=?"),
                         {caption, list->field(QStringLiteral("zd")).asString()});
        // PostRecord sets new_name inside its callback and posts the list row, so the grid matches
        // fieldshow.
        PostRecord(list, false, [&] { list->field(QStringLiteral("new_name")).setAsString(caption); });
        transaction.commit();
    }
    ui::messageBox(QStringLiteral("新字段名称修改成功！"), QStringLiteral("提示"), ui::Icon::Information);
    accept();
}

void Tfrmzdsz_edit::FormClose()
{
    if (DM->FDQuery9->active())
        DM->FDQuery9->close();
}
