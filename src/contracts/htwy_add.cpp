/*
 * Builds the form that adds or modifies one breach-of-contract row in DM->Fdqy_htwy, through the
 * same RecordForm hooks as the claim form. The constructor creates the widgets and fills the
 * contract-stage combo with three fixed choices. It lays the widgets out in seven rows and gives
 * the breach number edit and its 自动 box to setNumbering. showFields fills only the amount and the
 * two breach dates from the row. writeFields writes every entry back, but leaves a stored date as
 * it is when its edit holds no date.
 */
#include "contracts/htwy_add.h"

#include "core/lzdata.h"
#include "frames/autonumber.h"
#include "platform/data/dataset.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/memoedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

Tfrmhtwy_add::Tfrmhtwy_add()
    : RecordForm({.objectName = "frmhtwy_add",
                  .addMode = HtwyAddMode,
                  .records = DM->Fdqy_htwy,
                  .addCaption = "合同违约--新增",
                  .modifyCaption = "合同违约--修改",
                  .contractState = true,
                  .heldOnSave = false})
{
    Edtwybh = lineEdit("Edtwybh");
    Chkautoid = new QCheckBox(QStringLiteral("自动"));
    Chkautoid->setObjectName(QStringLiteral("Chkautoid"));
    Edtdfdsr = lineEdit("Edtdfdsr");
    Cmbhtjd = comboBox("Cmbhtjd");
    Cmbhtjd->addItems({QStringLiteral("初期"), QStringLiteral("中期"), QStringLiteral("后期")});
    // Index -1 selects none of the three stages, so a new breach starts with an empty stage.
    Cmbhtjd->setCurrentIndex(-1);
    Edtwyje = lineEdit("Edtwyje");
    Edtwyyy = lineEdit("Edtwyyy");
    Edtclcx = lineEdit("Edtclcx");
    Edtcljg = new MemoEdit;
    Edtcljg->setObjectName(QStringLiteral("Edtcljg"));
    // The start and end use DateEdit rather than the date picker, and writeFields checks holdsDate
    // on each, so either may be left without a date.
    DTStart = new DateEdit;
    DTStart->setObjectName(QStringLiteral("DTStart"));
    DTEnd = new DateEdit;
    DTEnd->setObjectName(QStringLiteral("DTEnd"));
    Edtbz = lineEdit("Edtbz");
    // Each free-text widget, the stage combo included, is named with the htwyqk column that
    // writeFields saves it to.
    textField(Edtdfdsr, "htwyqk", "dfdsr");
    textField(Cmbhtjd, "htwyqk", "htjd");
    textField(Edtwyyy, "htwyqk", "wyyy");
    textField(Edtclcx, "htwyqk", "clcx");
    textField(Edtcljg, "htwyqk", "cljg");
    textField(Edtbz, "htwyqk", "bz");
    place(0, 0, QStringLiteral("违约编号："), {Edtwybh, Chkautoid});
    place(0, 1, QStringLiteral("对方当事人："), {Edtdfdsr});
    place(1, 0, QStringLiteral("合同阶段："), {Cmbhtjd});
    place(1, 1, QStringLiteral("违约金额："), {Edtwyje});
    place(2, 0, QStringLiteral("违约原因："), {Edtwyyy}, 2);
    place(3, 0, QStringLiteral("处理程序："), {Edtclcx}, 2);
    place(4, 0, QStringLiteral("处理结果："), {Edtcljg}, 2);
    place(5, 0, QStringLiteral("违约开始："), {DTStart});
    place(5, 1, QStringLiteral("违约结束："), {DTEnd});
    place(6, 0, QStringLiteral("备    注："), {Edtbz}, 2);

    // Numbering messages for the breach number; the duplicate message differs between adding and
    // modifying.
    setNumbering({.kind = BreachNumbers,
                  .name = "违约编号",
                  .edit = Edtwybh,
                  .box = Chkautoid,
                  .emptyMessage = "请填写违约编号！",
                  .quoteMessage = "违约编号中不能出现引号！",
                  .duplicateOnAdd = "合同违约编号重复，请检查！",
                  .duplicateOnModify = "违约编号重复，请检查！"},
                 Edtdfdsr);
    addAmountEdit(Edtwyje, true);
    chain({Edtwybh, Edtdfdsr, Cmbhtjd, Edtwyje, Edtwyyy, Edtclcx, Edtcljg});
    // The footer comes before the remark; a disabled 修改日期 is passed over to it.
    chain({DTStart, DTEnd, Edtlrr, Edtxgr, DTlrrq, DTxgrq, Edtbz, BtnSave});
    // Tab order follows the layout row by row and ends with the remark, without the footer fields.
    tabOrder(
        {Edtwybh, Chkautoid, Edtdfdsr, Cmbhtjd, Edtwyje, Edtwyyy, Edtclcx, Edtcljg, DTStart, DTEnd, Edtbz});
}

void Tfrmhtwy_add::setEntryDefaults()
{
    // Only the amount gets a default, 0; the start and end dates stay as clearEntries left them.
    Edtwyje->setText(QStringLiteral("0"));
}

void Tfrmhtwy_add::clearEntries()
{
    // The two DateEdits are cleared through their QLineEdit base along with the line edits; the
    // static_cast compiles only because DateEdit derives from QLineEdit.
    for (QLineEdit *edit : {Edtwybh, Edtdfdsr, Edtwyyy, Edtclcx, Edtbz, static_cast<QLineEdit *>(DTStart),
                            static_cast<QLineEdit *>(DTEnd)})
        edit->clear();
    // Setting empty edit text clears the stage shown while keeping the combo's three items.
    Cmbhtjd->setEditText(QString());
    Edtcljg->clear();
}

void Tfrmhtwy_add::showFields()
{
    Query *row = records();
    // Only the amount and the two dates come from the row here; each date goes through
    // ShowStoredDate.
    Edtwyje->setText(row->field(QStringLiteral("wyje")).asCurrency().toShortestString());
    ShowStoredDate(DTStart, row->field(QStringLiteral("wyksrq")).asString());
    ShowStoredDate(DTEnd, row->field(QStringLiteral("wyjsrq")).asString());
}

bool Tfrmhtwy_add::fieldsAccepted()
{
    // The reason is checked before the amount, the opposite order to the claim form, so an empty
    // reason is reported first; a reason of only blanks counts as empty.
    if (Edtwyyy->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请填写违约原因！"), Edtwyyy);
    return amountAccepted(Edtwyje, QStringLiteral("违约金额栏里输入的不是货币型数据！请检查。"));
}

void Tfrmhtwy_add::writeFields()
{
    Query *row = records();
    row->field(QStringLiteral("dfdsr")).setAsString(savedText(Edtdfdsr));
    // The stage is stored as the combo's text through savedText, not as its index.
    row->field(QStringLiteral("htjd")).setAsString(savedText(Cmbhtjd));
    row->field(QStringLiteral("wyje")).setAsCurrency(amountOf(Edtwyje));
    row->field(QStringLiteral("wyyy")).setAsString(savedText(Edtwyyy));
    row->field(QStringLiteral("clcx")).setAsString(savedText(Edtclcx));
    row->field(QStringLiteral("cljg")).setAsString(savedText(Edtcljg));
    // A date edit without a date leaves the stored date as it is.
    if (DTStart->holdsDate())
        row->field(QStringLiteral("wyksrq"))
            .setAsString(DTStart->date().toString(QLatin1String(DateEdit::Format)));
    // The end date is handled on its own, so a start date can be saved while the stored end date
    // is kept, or the other way round.
    if (DTEnd->holdsDate())
        row->field(QStringLiteral("wyjsrq"))
            .setAsString(DTEnd->date().toString(QLatin1String(DateEdit::Format)));
    row->field(QStringLiteral("bz")).setAsString(savedText(Edtbz));
}

QString Tfrmhtwy_add::savedMessage() const
{
    // The message depends only on whether the form is in add mode.
    return adding() ? QStringLiteral("该合同违约信息录入成功！") : QStringLiteral("该合同违约信息修改成功！");
}
