/*
 * Builds the form for one contract execution row in DM->Fdqy_zxqk. Unlike the claim and breach
 * forms it has no number field and no amount, and it names DTrq as its first field. It fills the
 * responsible-person combo from the zrrset table through fillCodeLists. Its fieldsAccepted always
 * returns true, so saving only copies the date, progress, person and description into the row.
 */
#include "contracts/htzxqk_add.h"

#include "core/lzdata.h"
#include "frames/codefill.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/memoedit.h"

#include <QComboBox>
#include <QLineEdit>

Tfrmhtzxqk_add::Tfrmhtzxqk_add()
    : RecordForm({.objectName = "frmhtzxqk_add",
                  .addMode = ZxqkAddMode,
                  .records = DM->Fdqy_zxqk,
                  .addCaption = "新增合同执行情况",
                  .modifyCaption = "修改合同执行情况",
                  .contractState = false,
                  .heldOnSave = false})
{
    DTrq = datePicker("DTrq");
    Cmbzrr = comboBox("Cmbzrr");
    Meohtzxqksm = new MemoEdit;
    Meohtzxqksm->setObjectName(QStringLiteral("Meohtzxqksm"));
    Edtzxjd = lineEdit("Edtzxjd");
    // Each text widget is named with the htzxqk column that writeFields saves it to.
    textField(Cmbzrr, "htzxqk", "zrr");
    textField(Meohtzxqksm, "htzxqk", "htzxqksm");
    textField(Edtzxjd, "htzxqk", "zxjd");
    place(0, 0, QStringLiteral("执行日期："), {DTrq});
    place(0, 1, QStringLiteral("执行责任人："), {Cmbzrr});
    place(1, 0, QStringLiteral("合同执行情况说明："), {Meohtzxqksm}, 2);
    place(2, 0, QStringLiteral("执行进度："), {Edtzxjd});
    setFirstField(DTrq);
    // The chain stops at the description memo; Edtzxjd appears only in the tab order.
    chain({DTrq, Cmbzrr, Meohtzxqksm});
    tabOrder({DTrq, Cmbzrr, Meohtzxqksm, Edtzxjd});
}

void Tfrmhtzxqk_add::fillCodeLists()
{
    // The choices come from zrrset in id order, not sorted by name.
    AppendCodes(Cmbzrr, QStringLiteral("select zrr from zrrset order by id"));
}

void Tfrmhtzxqk_add::setEntryDefaults()
{
    // Only the date gets a default; the person, progress and description start empty from
    // clearEntries.
    DTrq->setDate(ui::today());
}

void Tfrmhtzxqk_add::clearEntries()
{
    Cmbzrr->setEditText(QString());
    Edtzxjd->clear();
    Meohtzxqksm->clear();
}

void Tfrmhtzxqk_add::showFields()
{
    Query *row = records();
    // Only the date is taken from the row here.
    ShowStoredDate(DTrq, row->field(QStringLiteral("rq")).asString());
}

void Tfrmhtzxqk_add::writeFields()
{
    Query *row = records();
    // All four columns are overwritten, each text through savedText and the date through dateText.
    row->field(QStringLiteral("rq")).setAsString(dateText(DTrq));
    row->field(QStringLiteral("zxjd")).setAsString(savedText(Edtzxjd));
    row->field(QStringLiteral("zrr")).setAsString(savedText(Cmbzrr));
    row->field(QStringLiteral("htzxqksm")).setAsString(savedText(Meohtzxqksm));
}

QString Tfrmhtzxqk_add::savedMessage() const
{
    return adding() ? QStringLiteral("该合同执行情况信息录入成功！")
                    : QStringLiteral("该合同执行情况信息修改成功！");
}
