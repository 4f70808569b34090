// Saving a change: its checks, the change record and the contract's write-back together.

#include "contracts/htbg_add.h"

#include "contracts/htbg_items.h"
#include "core/lzdata.h"
#include "frames/autonumber.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"
#include "platform/widgets/dateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>

namespace
{

// Each file keeps its own copy of these constants in its unnamed namespace.
const QString Caption = QStringLiteral("提示");
const QString DateFormat = QLatin1String(DateEdit::Format);

} // namespace

// Checks in order: an item is named, the name matches an item, and for an amount item both values
// are present and parse as currency. Last, the before and after texts must differ. For example, a
// name item with "A" before and "A" after is refused.
bool Tfrmhtbg_add::fieldsAccepted()
{
    const QString name = Cmbbgxm->currentText().trimmed();
    if (name.isEmpty())
        return refuse(QStringLiteral("请填写变更项目！"), Cmbbgxm);
    const ChangeItem *item = changeItem(name);
    if (!item)
        return warn(QString::fromUtf8(ChooseFromList), Cmbbgxm);
    if (itemWrites(*item, "htje")) {
        const QString before = Pel_Edit_bgq->text().trimmed();
        if (before.isEmpty())
            return warn(QStringLiteral("请输入变更前的合同金额！"), Pel_Edit_bgq);
        // parse reports whether the text was out of range or malformed, and the message depends on
        // which.
        Currency::ParseError error;
        if (!Currency::parse(before, &error))
            return refuse(error == Currency::ParseError::OutOfRange
                              ? Currency::rangeMessage()
                              : QStringLiteral("合同金额变更前栏里输入的不是货币型数据！请检查。"),
                          Pel_Edit_bgq, true);
        const QString after = Pel_Edit_bgh->text().trimmed();
        if (after.isEmpty())
            return warn(QStringLiteral("请输入变更后的合同金额！"), Pel_Edit_bgh);
        if (!Currency::parse(after, &error))
            return refuse(error == Currency::ParseError::OutOfRange
                              ? Currency::rangeMessage()
                              : QStringLiteral("合同金额变更后栏里输入的不是货币型数据！请检查。"),
                          Pel_Edit_bgh, true);
    }
    // Compares the texts that would be stored in bgq and bgh. The message wording depends on
    // whether the date panel is showing.
    if (valueText(false) == valueText(true))
        return refuse(Pel_Date->isHidden() ? QStringLiteral("变更前和变更后的内容不能相同！")
                                           : QStringLiteral("变更前和变更后的日期不能相同！"),
                      afterControl());
    return true;
}

// Copies the boxes into the change row. htbh, lrr, xgr and xgrq are set by saveRecord. pzrq is
// written only while the approval date is enabled, so an unapproved change leaves that field as
// the row already had it.
void Tfrmhtbg_add::writeFields()
{
    Query *row = records();
    auto set = [row](const char *column, const QString &value) {
        row->field(QLatin1String(column)).setAsString(value);
    };
    set("bgbh", savedText(Edtbgbh));
    set("sqrq", dateText(DTsqrq));
    set("bgxm", Cmbbgxm->currentText().trimmed());
    set("bgq", valueText(false));
    set("bgh", valueText(true));
    set("bgsm", savedText(Edtbgsm));
    set("sqr", savedText(Cmbsqr));
    set("bgrq", dateText(DTbgrq));
    set("pzr", savedText(Cmbpzr));
    if (DTpzrq->isEnabled())
        set("pzrq", dateText(DTpzrq));
    set("lrrq", dateText(DTlrrq));
    set("bz", savedText(Edtbz));
}

QString Tfrmhtbg_add::savedMessage() const
{
    return adding() ? QStringLiteral("该合同变更信息录入成功！") : QStringLiteral("该合同变更信息修改成功！");
}

// Gives the first contact of the partner in id order, unless one of the partner's contacts equals
// the one picked in this window. For example, with contacts "A" and "B" and "B" picked, the result
// is "B"; with "C" picked, it is "A". FDQuery9 is shared, so it is closed and its SQL replaced
// first.
QString Tfrmhtbg_add::partnerContact(const QString &partner)
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select lxr from wldwzl where dwmc=:dwmc order by id"));
    q->bindValue(QStringLiteral("dwmc"), partner);
    q->open();
    const QString picked = Lbljforyf_lxr->text();
    QString contact = q->field(QStringLiteral("lxr")).asString();
    for (q->first(); !q->eof(); q->next())
        if (q->field(QStringLiteral("lxr")).asString() == picked)
            contact = picked;
    return contact;
}

// Writes the after value into the contract row in DM->FDQuery1, and for partner items the matching
// contact as well. An amount is parsed again, and when it fails to parse, DbError is thrown. On
// any exception the edit is cancelled and the exception rethrown, leaving the transaction open in
// saveRecord to unwind.
void Tfrmhtbg_add::Apply_Htbg()
{
    const ChangeItem *item = changeItem(Cmbbgxm->currentText().trimmed());
    if (!item)
        return;
    const QString after = valueText(true);
    // A contact of another partner than the one written would be wrong in the contract.
    const QString contact = item->contact ? partnerContact(after) : QString();
    Query *contract = DM->FDQuery1;
    contract->edit();
    try {
        Field field = contract->field(QLatin1String(item->column));
        if (itemWrites(*item, "htje")) {
            const auto amount = Currency::parse(after);
            if (!amount)
                throw DbError(QStringLiteral("“%1”不是有效的货币数值").arg(after));
            field.setAsCurrency(*amount);
        } else {
            field.setAsString(after);
        }
        if (item->contact)
            contract->field(QLatin1String(item->contact)).setAsString(contact);
        contract->post();
    } catch (...) {
        contract->cancel();
        throw;
    }
}

// Checks run in order: dates, then the number, then the fields. When modifying, only the editor is
// updated and the form stays as it is. When adding, the form is cleared for the next change, and
// with the automatic box checked, the next number is filled in.
void Tfrmhtbg_add::BtnSaveClick()
{
    if (!datesAccepted(this))
        return;
    if (!numberAccepted() || !fieldsAccepted())
        return;
    if (!saveRecord())
        return;
    // The header shows the contract with the change applied.
    fillHeaderFromContract();
    ui::messageBox(savedMessage(), Caption, ui::Icon::Information);
    if (!adding()) {
        Edtxgr->setText(CurrentOperator);
        return;
    }
    clearEntries();
    setEntryDefaults();
    DTlrrq->setDate(ui::today());
    if (Chkautoid->isChecked()) {
        if (const auto next = NextNumber(ChangeNumbers))
            Edtbgbh->setText(*next);
        Cmbbgxm->setFocus();
    } else {
        Edtbgbh->setFocus();
    }
}

// The number is checked only when adding or when it was changed, so keeping the row's own number
// is not a duplicate. The hourglass and the transaction live in optionals so both can end before
// the refusal box is shown.
bool Tfrmhtbg_add::saveRecord()
{
    // When modifying, this is the change row being edited.
    Query *row = adding() ? records() : shownRecord();
    const QString number = savedText(Edtbgbh);
    std::optional<ui::HourGlass> hourGlass(std::in_place);
    std::optional<Transaction> transaction(std::in_place, *DM->FDCon1);
    if ((adding() || number != row->field(QStringLiteral("bgbh")).asString()) &&
        NumberUsed(ChangeNumbers, number)) {
        transaction.reset();
        hourGlass.reset();
        return refuse(QString::fromUtf8(adding() ? DuplicateOnAdd : DuplicateOnModify), Edtbgbh, true);
    }
    try {
        if (adding()) {
            row->append();
            row->field(QStringLiteral("htbh")).setAsString(Edthtbh->text().trimmed());
            row->field(QStringLiteral("lrr")).setAsString(Edtlrr->text().trimmed());
        } else {
            row->edit();
            row->field(QStringLiteral("xgr")).setAsString(CurrentOperator);
            const QDate modified = DTxgrq->isEnabled() ? DTxgrq->date() : ui::today();
            row->field(QStringLiteral("xgrq")).setAsString(modified.toString(DateFormat));
        }
        writeFields();
        row->post();
        // Held before the contract is posted, since that post reloads the change rows.
        holdCurrentRecord();
        // The contract's post reloads the change tab under the form.
        Apply_Htbg();
        transaction->commit();
        shownRecord();
        return true;
    } catch (...) {
        // A row left unposted would be stored by the tab's next move; the rollback takes
        // the posted ones out of the rows as well.
        if (row->state() != DataSet::State::Browse)
            row->cancel();
        throw;
    }
}
