/*
 * Builds the form for one receipt or payment row of a contract in DM->Fdqy_sfkjl, with a number
 * edit and 自动 box handed to setNumbering, invoice and actual amounts, a settlement method from
 * jsfsset and a date. Besides the usual RecordForm hooks it overrides withinLimit and
 * refuseOverLimit. withinLimit works out how much of the contract amount is still open for this
 * row and keeps it in m_open. refuseOverLimit reports that amount and writes it into both amount
 * edits. Because it reads m_open, withinLimit must run first.
 */
#include "contracts/sfkjl_add.h"

#include "core/lzdata.h"
#include "frames/autonumber.h"
#include "frames/codefill.h"
#include "platform/data/dataset.h"
#include "platform/decimal/units.h"
#include "platform/ui/ui.h"
#include "platform/widgets/dateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

Tfrmsfkjl_add::Tfrmsfkjl_add()
    : RecordForm({.objectName = "frmsfkjl_add",
                  .addMode = SfkjlAddMode,
                  .records = DM->Fdqy_sfkjl,
                  .addCaption = "新增收付款记录",
                  .modifyCaption = "修改收付款记录",
                  .contractState = false,
                  .heldOnSave = true})
{
    Edtsfbh = lineEdit("Edtsfbh");
    Chkautoid = new QCheckBox(QStringLiteral("自动"));
    Chkautoid->setObjectName(QStringLiteral("Chkautoid"));
    Edtfpje = lineEdit("Edtfpje");
    Edtsjje = lineEdit("Edtsjje");
    Cmbjsfs = comboBox("Cmbjsfs");
    DTsfrq = datePicker("DTsfrq");
    Edtbz = lineEdit("Edtbz");
    textField(Cmbjsfs, "sfkjl", "jsfs");
    textField(Edtbz, "sfkjl", "bz");
    place(0, 0, QStringLiteral("收付编号："), {Edtsfbh, Chkautoid});
    place(0, 1, QStringLiteral("发票金额："), {Edtfpje});
    place(1, 0, QStringLiteral("实际金额："), {Edtsjje});
    place(1, 1, QStringLiteral("结算方式："), {Cmbjsfs});
    place(2, 0, QStringLiteral("收付日期："), {DTsfrq});
    place(3, 0, QStringLiteral("备    注："), {Edtbz}, 2);

    setNumbering({.kind = ReceiptNumbers,
                  .name = "收付编号",
                  .edit = Edtsfbh,
                  .box = Chkautoid,
                  .emptyMessage = "请填写收付编号！",
                  .quoteMessage = "收付编号中不能出现引号！",
                  .duplicateOnAdd = "收付编号重复，请检查！",
                  .duplicateOnModify = "收付编号重复，请检查！"},
                 Edtfpje);
    addAmountEdit(Edtfpje, false);
    addAmountEdit(Edtsjje, false);
    // Here a single chain runs from the number through the remark and the footer fields to the
    // save button.
    chain({Edtsfbh, Edtfpje, Edtsjje, Cmbjsfs, DTsfrq, Edtbz, Edtlrr, DTlrrq, Edtxgr, DTxgrq, BtnSave});
    tabOrder({Edtsfbh, Chkautoid, Edtfpje, Edtsjje, Cmbjsfs, DTsfrq, Edtbz});
}

void Tfrmsfkjl_add::fillCodeLists()
{
    // The settlement methods come from jsfsset in id order.
    AppendCodes(Cmbjsfs, QStringLiteral("select jsfs from jsfsset order by id"));
}

void Tfrmsfkjl_add::setEntryDefaults()
{
    // Only the date gets a default; the amounts start empty, not 0.
    DTsfrq->setDate(ui::today());
}

void Tfrmsfkjl_add::clearEntries()
{
    // The settlement combo is not cleared here, so it keeps whatever text it last showed.
    for (QLineEdit *edit : {Edtsfbh, Edtfpje, Edtsjje, Edtbz})
        edit->clear();
}

void Tfrmsfkjl_add::showFields()
{
    Query *row = records();
    // Both amounts pass through asCurrency and toShortestString before they are shown.
    Edtfpje->setText(row->field(QStringLiteral("fpje")).asCurrency().toShortestString());
    Edtsjje->setText(row->field(QStringLiteral("sjje")).asCurrency().toShortestString());
    ShowStoredDate(DTsfrq, row->field(QStringLiteral("sfrq")).asString());
}

bool Tfrmsfkjl_add::fieldsAccepted()
{
    // Both amounts must be non-blank; whether they hold valid amounts is not checked in this
    // method.
    if (Edtfpje->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请填写发票金额！"), Edtfpje);
    if (Edtsjje->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请填写实际金额！"), Edtsjje);
    return true;
}

void Tfrmsfkjl_add::writeFields()
{
    Query *row = records();
    row->field(QStringLiteral("fpje")).setAsCurrency(amountOf(Edtfpje));
    row->field(QStringLiteral("sjje")).setAsCurrency(amountOf(Edtsjje));
    row->field(QStringLiteral("jsfs")).setAsString(savedText(Cmbjsfs));
    row->field(QStringLiteral("sfrq")).setAsString(dateText(DTsfrq));
    row->field(QStringLiteral("bz")).setAsString(savedText(Edtbz));
}

QString Tfrmsfkjl_add::savedMessage() const
{
    // The message carries the trimmed receipt number, so a number typed as " SF01 " appears as
    // 〖SF01〗.
    return (adding() ? QStringLiteral("收付款〖%1〗记录录入成功！")
                     : QStringLiteral("收付款〖%1〗记录修改成功！"))
        .arg(Edtsfbh->text().trimmed());
}

bool Tfrmsfkjl_add::withinLimit()
{
    // DM->FDQuery9 is shared, so it is closed and its SQL cleared before this query is built.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    // Added exactly: the engine's own sum turns into floating point past 2^63 ten-thousandths.
    q->addSql(QStringLiteral("select units_sum(units(sjje)) as sjzje from sfkjl where "));
    // The contract number from Edthtbh is trimmed and bound as a parameter rather than spliced
    // into the SQL.
    q->addSql(QStringLiteral("htbh=:htbh"));
    q->bindValue(QStringLiteral("htbh"), Edthtbh->text().trimmed());
    q->setUnitFields({QStringLiteral("sjzje")});
    q->open();
    // When wideUnits yields no value, paid counts as 0.
    const decimal::Wide paid = Currency::wideUnits(q->field(QStringLiteral("sjzje")).value()).value_or(0);
    const decimal::Wide stored = records()->field(QStringLiteral("sjje")).asCurrency().units();
    // The sum already includes this row's stored actual amount, so it is added back to avoid
    // counting it twice. For example, a contract of 10000 with 7000 paid, 2000 of it this row's:
    // open = 10000 − 7000 + 2000 = 5000, so 5000 is accepted and anything above is refused. All
    // figures are in Wide units, so nothing is rounded.
    m_open = amountOf(Edthtje).units() - paid + stored;
    return amountOf(Edtsjje).units() <= m_open;
}

void Tfrmsfkjl_add::refuseOverLimit()
{
    // The same text of m_open goes into the message and into both amount edits, so the proposed
    // amount matches the limit exactly.
    const QString open = decimal::text(m_open);
    ui::messageBox(QStringLiteral("实际金额不能超过未收(未付)金额，未收(未付)金额为：") + open,
                   QStringLiteral("提醒"), ui::Icon::Information);
    Edtfpje->setText(open);
    Edtsjje->setText(open);
}
