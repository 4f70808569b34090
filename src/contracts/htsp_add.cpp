/*
 * Builds the form that adds or modifies one contract claim row in DM->Fdqy_htsp, on top of
 * RecordForm, which calls the overrides below. The constructor creates and places the widgets and
 * hands the claim number edit and its 自动 box to setNumbering. setEntryDefaults and clearEntries
 * prepare a blank entry. showFields fills the date and amount from the current row, and
 * fieldsAccepted checks the amount and the reason. writeFields then copies every entry back into
 * that row's fields.
 */
#include "contracts/htsp_add.h"

#include "core/lzdata.h"
#include "frames/autonumber.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/memoedit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

Tfrmhtsp_add::Tfrmhtsp_add()
    : RecordForm({.objectName = "frmhtsp_add",
                  .addMode = HtspAddMode,
                  .records = DM->Fdqy_htsp,
                  .addCaption = "合同索赔--新增",
                  .modifyCaption = "合同索赔--修改",
                  .contractState = true,
                  .heldOnSave = false})
{
    Edtspbh = lineEdit("Edtspbh");
    Chkautoid = new QCheckBox(QStringLiteral("自动"));
    Chkautoid->setObjectName(QStringLiteral("Chkautoid"));
    DTsprq = datePicker("DTsprq");
    Edtspyj = lineEdit("Edtspyj");
    Edtspfs = lineEdit("Edtspfs");
    Edtspje = lineEdit("Edtspje");
    Edtspyy = new MemoEdit;
    Edtspyy->setObjectName(QStringLiteral("Edtspyy"));
    Edtbz = lineEdit("Edtbz");
    // Each free-text widget is named together with the htspqk column that writeFields saves it to.
    textField(Edtspyj, "htspqk", "spyj");
    textField(Edtspfs, "htspqk", "spfs");
    textField(Edtspyy, "htspqk", "spyy");
    textField(Edtbz, "htspqk", "bz");
    place(0, 0, QStringLiteral("索赔编号："), {Edtspbh, Chkautoid});
    place(0, 1, QStringLiteral("索赔日期："), {DTsprq});
    place(1, 0, QStringLiteral("索赔依据："), {Edtspyj}, 2);
    place(2, 0, QStringLiteral("索赔方式："), {Edtspfs});
    place(2, 1, QStringLiteral("索赔金额："), {Edtspje});
    place(3, 0, QStringLiteral("索赔原因："), {Edtspyy}, 2);
    place(4, 0, QStringLiteral("备    注："), {Edtbz}, 2);

    // The numbering gets its own messages for an empty number, a quote in it and a duplicate; the
    // duplicate message differs between adding and modifying.
    setNumbering({.kind = ClaimNumbers,
                  .name = "索赔编号",
                  .edit = Edtspbh,
                  .box = Chkautoid,
                  .emptyMessage = "请填写索赔编号！",
                  .quoteMessage = "索赔编号中不能出现引号！",
                  .duplicateOnAdd = "合同索赔编号重复，请检查！",
                  .duplicateOnModify = "索赔编号重复，请检查！"},
                 DTsprq);
    addAmountEdit(Edtspje, true);
    chain({Edtspbh, DTsprq, Edtspyj, Edtspfs, Edtspje, Edtspyy});
    // The footer comes before the remark; a disabled 修改日期 is passed over to it.
    chain({Edtlrr, Edtxgr, DTlrrq, DTxgrq, Edtbz, BtnSave});
    // tabOrder lists only this form's own widgets, while the second chain also runs through the
    // footer fields and the save button.
    tabOrder({Edtspbh, Chkautoid, DTsprq, Edtspyj, Edtspfs, Edtspje, Edtspyy, Edtbz});
}

void Tfrmhtsp_add::setEntryDefaults()
{
    // A new claim starts dated today with an amount of 0.
    DTsprq->setDate(ui::today());
    Edtspje->setText(QStringLiteral("0"));
}

void Tfrmhtsp_add::clearEntries()
{
    // The date and amount are not cleared here; setEntryDefaults gives them their starting values.
    for (QLineEdit *edit : {Edtspbh, Edtspyj, Edtspfs, Edtbz})
        edit->clear();
    Edtspyy->clear();
}

void Tfrmhtsp_add::showFields()
{
    // Only the stored date and the amount are put into widgets here; the amount passes through
    // asCurrency and toShortestString before it is shown.
    Query *row = records();
    ShowStoredDate(DTsprq, row->field(QStringLiteral("sprq")).asString());
    Edtspje->setText(row->field(QStringLiteral("spje")).asCurrency().toShortestString());
}

bool Tfrmhtsp_add::fieldsAccepted()
{
    // The amount is checked before the reason, so a bad amount is reported first even when the
    // reason is empty too; a reason of only blanks counts as empty once trimmed.
    if (!amountAccepted(Edtspje, QStringLiteral("索赔金额栏里输入的不是货币型数据！请检查。")))
        return false;
    if (Edtspyy->toPlainText().trimmed().isEmpty())
        return refuse(QStringLiteral("请填写索赔原因！"), Edtspyy);
    return true;
}

void Tfrmhtsp_add::writeFields()
{
    Query *row = records();
    // Every column of the row is overwritten: the date through dateText, texts through savedText
    // and the amount through amountOf.
    row->field(QStringLiteral("sprq")).setAsString(dateText(DTsprq));
    row->field(QStringLiteral("spyj")).setAsString(savedText(Edtspyj));
    row->field(QStringLiteral("spyy")).setAsString(savedText(Edtspyy));
    row->field(QStringLiteral("spfs")).setAsString(savedText(Edtspfs));
    row->field(QStringLiteral("spje")).setAsCurrency(amountOf(Edtspje));
    row->field(QStringLiteral("bz")).setAsString(savedText(Edtbz));
}

QString Tfrmhtsp_add::savedMessage() const
{
    // The message depends only on whether the form is in add mode.
    return adding() ? QStringLiteral("该合同索赔信息录入成功！") : QStringLiteral("该合同索赔信息修改成功！");
}
