/*
 * Builds the contract-change entry form on the RecordForm frame. A change names one item from the
 * Items table. Choosing an item shows one of four value panels (plain edit, list, picker edit,
 * date), each with a before and an after box. Both boxes are filled from the contract row in
 * DM->FDQuery1, and the length limits are moved to the contract's column. showFields reads an
 * existing change back from the change rows. Saving goes through the form's own BtnSaveClick
 * rather than the frame's save. changeItem and itemWrites are shared with the save code.
 */
#include "contracts/htbg_add.h"

#include "contracts/htbg_items.h"

#include "core/lzdata.h"
#include "frames/autonumber.h"
#include "frames/checkright.h"
#include "frames/codefill.h"
#include "frames/columnlimit.h"
#include "frames/pickers.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/memoedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

const QString Caption = QStringLiteral("提示");
const QString DateFormat = QLatin1String(DateEdit::Format);
// Shown in a before-date box when there is no stored date.
const QDate NoDate(1900, 1, 1);
// fillLists recognises this list by its address, not by its text. Any other list text is run as a
// query.
const char *const PaymentKinds = "收款|付款";

// Each row gives the item's name as offered in Cmbbgxm (in this order), its panel, the contract
// column it writes, an optional list source, and an optional contact column. Only the two partner
// items carry a contact column. That column makes their picker boxes typeable and has the
// partner's contact written with the change.
const ChangeItem Items[] = {
    {"合同名称", ChangeItem::Edit, "htmc"},
    {"合同分类", ChangeItem::BtnEdit, "htfl"},
    {"所属项目", ChangeItem::BtnEdit, "ssxm"},
    {"合同形式", ChangeItem::Cmb, "htxs", "select xsmc from htxsset order by id"},
    {"执行方式", ChangeItem::Cmb, "htzxfs", "select htzxfs from htzxfsset order by id"},
    {"收付类型", ChangeItem::Cmb, "sfklx", PaymentKinds},
    {"结算方式", ChangeItem::Cmb, "jsfs", "select jsfs from jsfsset order by id"},
    {"货币类型", ChangeItem::Cmb, "money_type", "select moneytype from moneytypeset order by id"},
    {"合同金额", ChangeItem::Edit, "htje"},
    {"责任部门", ChangeItem::Cmb, "zrbm", "select departname from departset order by id"},
    {"责任人", ChangeItem::Cmb, "zrr", "select zrr from zrrset order by id"},
    {"业务员", ChangeItem::Cmb, "ywy", "select ywy from ywyset order by id"},
    {"合同标的", ChangeItem::Edit, "htbd"},
    {"签订日期", ChangeItem::Date, "htqdrq"},
    {"开始日期", ChangeItem::Date, "start_date"},
    {"结束日期", ChangeItem::Date, "end_date"},
    {"合同甲方", ChangeItem::BtnEdit, "htjf", nullptr, "htjf_fzr"},
    {"合同乙方", ChangeItem::BtnEdit, "htyf", nullptr, "htyf_fzr"},
    {"合同主要内容", ChangeItem::Edit, "htzynr"},
};

} // namespace

// A linear search for an exact name match; callers trim the combo text first. The pointer refers
// to the static table, so it stays valid. Unknown names give nullptr.
const ChangeItem *changeItem(const QString &name)
{
    for (const ChangeItem &item : Items)
        if (name == QString::fromUtf8(item.name))
            return &item;
    return nullptr;
}

// Compares the column names by content, so callers can pass string literals.
bool itemWrites(const ChangeItem &item, const char *column)
{
    return qstrcmp(item.column, column) == 0;
}

namespace
{

// One row of a value panel: a caption, the before box, a caption, the after box. Both boxes have
// stretch 1, so they share the width equally. The names are set here so the boxes can be found by
// object name.
QWidget *panel(const char *name, const char *before, QWidget *bgq, const char *after, QWidget *bgh)
{
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(name));
    bgq->setObjectName(QLatin1String(before));
    bgh->setObjectName(QLatin1String(after));
    auto *line = new QHBoxLayout(w);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(QStringLiteral("变 更 前：")));
    line->addWidget(bgq, 1);
    line->addWidget(new QLabel(QStringLiteral("变 更 后：")));
    line->addWidget(bgh, 1);
    return w;
}

} // namespace

Tfrmhtbg_add::Tfrmhtbg_add()
    : RecordForm({.objectName = "frmhtbg_add",
                  .addMode = HtbgAddMode,
                  .records = DM->Fdqy_htbg,
                  .addCaption = "合同变更--新增",
                  .modifyCaption = "合同变更--修改",
                  .contractState = false,
                  .heldOnSave = true})
{
    Edtbgbh = lineEdit("Edtbgbh");
    Chkautoid = new QCheckBox(QStringLiteral("自动"));
    Chkautoid->setObjectName(QStringLiteral("Chkautoid"));
    Cmbbgxm = comboBox("Cmbbgxm");
    // The list follows the order of Items. With index -1 nothing is chosen, so no panel is filled
    // until the operator picks an item.
    for (const ChangeItem &item : Items)
        Cmbbgxm->addItem(QString::fromUtf8(item.name));
    Cmbbgxm->setCurrentIndex(-1);
    DTbgrq = datePicker("DTbgrq");
    // Must run before the layout below, which stacks the panels and the label it creates. It must
    // also run before tabOrder.
    buildPanels();
    Edtbgsm = new MemoEdit;
    Edtbgsm->setObjectName(QStringLiteral("Edtbgsm"));
    Cmbsqr = comboBox("Cmbsqr");
    DTsqrq = datePicker("DTsqrq");
    Cmbpzr = comboBox("Cmbpzr");
    DTpzrq = datePicker("DTpzrq");
    Edtbz = lineEdit("Edtbz");
    BindColumnLimit(Cmbbgxm, QStringLiteral("htbgqk"), QStringLiteral("bgxm"));
    textField(Edtbgsm, "htbgqk", "bgsm");
    textField(Cmbsqr, "htbgqk", "sqr");
    textField(Cmbpzr, "htbgqk", "pzr");
    textField(Edtbz, "htbgqk", "bz");

    auto *values = new QWidget;
    auto *stack = new QVBoxLayout(values);
    stack->setContentsMargins(0, 0, 0, 0);
    // All four panels and the hidden contact label share one stack; showPanel keeps only one panel
    // visible. The cast lets the initializer list deduce QWidget* alongside the QLabel.
    for (QWidget *w : {Pel_Edit, Pel_Cmb, Pel_BtnEdit, Pel_Date, static_cast<QWidget *>(Lbljforyf_lxr)})
        stack->addWidget(w);
    place(0, 0, QStringLiteral("变更编号："), {Edtbgbh, Chkautoid});
    place(0, 1, QStringLiteral("变更项目："), {Cmbbgxm});
    for (int column : {0, 2})
        fieldGrid()->itemAtPosition(0, column)->widget()->setStyleSheet(QStringLiteral("color: blue"));
    place(1, 0, QStringLiteral("变更日期："), {DTbgrq});
    // The value panels take a whole row, spanning two columns, with no caption.
    place(2, 0, QString(), {values}, 2);
    place(3, 0, QStringLiteral("变更说明："), {Edtbgsm}, 2);
    place(4, 0, QStringLiteral("申 请 人："), {Cmbsqr});
    place(4, 1, QStringLiteral("申请日期："), {DTsqrq});
    place(5, 0, QStringLiteral("批 准 人："), {Cmbpzr});
    place(5, 1, QStringLiteral("批准日期："), {DTpzrq});
    place(6, 0, QStringLiteral("备    注："), {Edtbz}, 2);

    setNumbering({.kind = ChangeNumbers,
                  .name = "变更编号",
                  .edit = Edtbgbh,
                  .box = Chkautoid,
                  .emptyMessage = "请填写变更编号！",
                  .quoteMessage = "变更编号中不能出现引号！",
                  .duplicateOnAdd = DuplicateOnAdd,
                  .duplicateOnModify = DuplicateOnModify},
                 Cmbbgxm);
    // All eight value boxes are in the chain. Qt skips hidden widgets when moving focus, so
    // tabbing only reaches the visible pair.
    tabOrder({Edtbgbh, Chkautoid, Cmbbgxm, DTbgrq, Pel_Edit_bgq, Pel_Edit_bgh, Pel_Cmb_bgq, Pel_Cmb_bgh,
              Pel_BtnEdit_bgq, Pel_BtnEdit_bgh, Pel_Date_bgq, Pel_Date_bgh, Edtbgsm, Cmbsqr, DTsqrq, Cmbpzr,
              DTpzrq, Edtbz});

    // The frame's save cannot write the contract back; this form saves by its own.
    BtnSave->disconnect(this);
    connect(BtnSave, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmhtbg_add::BtnSaveClick));
    // The operator's selection or typing raises the handlers; text set by code does not.
    connect(Cmbbgxm, &QComboBox::textActivated, this, ui::guardedCall(this, &Tfrmhtbg_add::CmbbgxmChange));
    // textActivated fires only on a choice from the list, so typed text is caught through the line
    // edit as well.
    connect(Cmbbgxm->lineEdit(), &QLineEdit::textEdited, this, ui::guardedCall(this, &Tfrmhtbg_add::CmbbgxmChange));
    // Choosing or typing an approver enables the approval date.
    connect(Cmbpzr, &QComboBox::textActivated, this, ui::guardedCall(this, &Tfrmhtbg_add::CmbpzrChange));
    connect(Cmbpzr->lineEdit(), &QLineEdit::textEdited, this, ui::guardedCall(this, &Tfrmhtbg_add::CmbpzrChange));
    connect(Pel_BtnEdit_bgq, &ButtonEdit::buttonClicked, this,
            ui::guardedCall(this, &Tfrmhtbg_add::Pel_BtnEdit_bgqButtonClick));
    connect(Pel_BtnEdit_bgh, &ButtonEdit::buttonClicked, this,
            ui::guardedCall(this, &Tfrmhtbg_add::Pel_BtnEdit_bghButtonClick));
}

void Tfrmhtbg_add::buildPanels()
{
    Pel_Edit_bgq = new QLineEdit;
    Pel_Edit_bgh = new QLineEdit;
    Pel_Edit = panel("Pel_Edit", "Pel_Edit_bgq", Pel_Edit_bgq, "Pel_Edit_bgh", Pel_Edit_bgh);
    Pel_Cmb_bgq = comboBox("Pel_Cmb_bgq");
    Pel_Cmb_bgh = comboBox("Pel_Cmb_bgh");
    // Values only from the lists: typed keys never reach the text.
    for (QComboBox *combo : {Pel_Cmb_bgq, Pel_Cmb_bgh})
        combo->lineEdit()->setReadOnly(true);
    Pel_Cmb = panel("Pel_Cmb", "Pel_Cmb_bgq", Pel_Cmb_bgq, "Pel_Cmb_bgh", Pel_Cmb_bgh);
    Pel_BtnEdit_bgq = new ButtonEdit;
    Pel_BtnEdit_bgh = new ButtonEdit;
    Pel_BtnEdit =
        panel("Pel_BtnEdit", "Pel_BtnEdit_bgq", Pel_BtnEdit_bgq, "Pel_BtnEdit_bgh", Pel_BtnEdit_bgh);
    Pel_Date_bgq = datePicker("Pel_Date_bgq");
    Pel_Date_bgh = datePicker("Pel_Date_bgh");
    Pel_Date = panel("Pel_Date", "Pel_Date_bgq", Pel_Date_bgq, "Pel_Date_bgh", Pel_Date_bgh);
    Lbljforyf_lxr = new QLabel;
    Lbljforyf_lxr->setObjectName(QStringLiteral("Lbljforyf_lxr"));
    // Hidden; it only carries the contact chosen in the partner picker to partnerContact.
    Lbljforyf_lxr->hide();
    // The plain edit panel is the one shown before any item is chosen.
    showPanel(Pel_Edit);
    // Until an item is chosen, the columns of the change row itself.
    const QList<QWidget *> boxes = valueBoxes();
    // valueBoxes alternates before and after boxes, so an odd index is an after box. For example,
    // i = 3 is Pel_BtnEdit_bgh, bound to bgh. The date pickers are not in the list.
    for (int i = 0; i < boxes.size(); ++i)
        BindColumnLimit(boxes[i], QStringLiteral("htbgqk"),
                        i % 2 ? QStringLiteral("bgh") : QStringLiteral("bgq"));
}

QList<QWidget *> Tfrmhtbg_add::valueBoxes() const
{
    // buildPanels relies on this before/after alternation for its i % 2 test.
    return {Pel_Edit_bgq, Pel_Edit_bgh, Pel_BtnEdit_bgq, Pel_BtnEdit_bgh, Pel_Cmb_bgq, Pel_Cmb_bgh};
}

QWidget *Tfrmhtbg_add::panelOf(const ChangeItem &item) const
{
    // Date, and any value outside the listed cases, falls through to the date panel.
    switch (item.panel) {
    case ChangeItem::Edit:
        return Pel_Edit;
    case ChangeItem::Cmb:
        return Pel_Cmb;
    case ChangeItem::BtnEdit:
        return Pel_BtnEdit;
    case ChangeItem::Date:
        break;
    }
    return Pel_Date;
}

void Tfrmhtbg_add::showPanel(QWidget *shown)
{
    // Exactly one panel stays visible. valueText and afterControl read visibility to know the
    // current kind, so this is the form's only record of which panel is active.
    for (QWidget *w : {Pel_Edit, Pel_Cmb, Pel_BtnEdit, Pel_Date})
        w->setHidden(w != shown);
}

void Tfrmhtbg_add::allowTyping(const ChangeItem &item)
{
    // Only partner items can be typed into. Category and project values come from the tree pickers
    // alone.
    const bool typed = item.contact != nullptr;
    Pel_BtnEdit_bgq->setReadOnly(!typed);
    Pel_BtnEdit_bgh->setReadOnly(!typed);
    // The after-value goes into the contract's column: no longer than that column holds. Set
    // before the values, which a shorter limit would cut.
    for (QWidget *value : valueBoxes())
        BindColumnLimit(value, QStringLiteral("pactinfo"), QLatin1String(item.column));
}

// Both lists are cleared even when the item has no list, so entries from a previous item never
// remain. The fixed payment kinds are added with nothing selected; any other list is filled by
// AppendCodes from its SQL.
void Tfrmhtbg_add::fillLists(const ChangeItem &item)
{
    for (QComboBox *combo : {Pel_Cmb_bgq, Pel_Cmb_bgh}) {
        combo->clear();
        if (!item.list)
            continue;
        if (item.list == PaymentKinds) {
            combo->addItems(QString::fromUtf8(PaymentKinds).split(QLatin1Char('|')));
            combo->setCurrentIndex(-1);
        } else {
            AppendCodes(combo, QString::fromUtf8(item.list));
        }
    }
}

void Tfrmhtbg_add::fillCodeLists()
{
    // Applicant and approver are both chosen from the same zrrset list.
    const QString sql = QStringLiteral("select zrr from zrrset order by id");
    AppendCodes(Cmbsqr, sql);
    AppendCodes(Cmbpzr, sql);
}

// When the text names no item, the warning is shown and the previous panel stays. Otherwise the
// item's panel is shown and the limits are moved to its contract column. The contract's current
// value is then put into both boxes, so only the after value needs editing.
void Tfrmhtbg_add::CmbbgxmChange()
{
    const ChangeItem *item = changeItem(Cmbbgxm->currentText().trimmed());
    if (!item) {
        warn(QString::fromUtf8(ChooseFromList), Cmbbgxm);
        return;
    }
    showPanel(panelOf(*item));
    allowTyping(*item);
    // The contract as it stands now: a change saved in this window has already moved it on.
    const Field field = DM->FDQuery1->field(QLatin1String(item->column));
    QString value;
    // The name is trimmed, and the amount is read as currency and shown in its shortest form.
    // Other columns are shown as stored.
    if (itemWrites(*item, "htmc"))
        value = field.asString().trimmed();
    else if (itemWrites(*item, "htje"))
        value = field.asCurrency().toShortestString();
    else
        value = field.asString();
    switch (item->panel) {
    case ChangeItem::Edit:
        m_values.show(Pel_Edit_bgq, value);
        m_values.show(Pel_Edit_bgh, value);
        break;
    case ChangeItem::Cmb:
        // The lists are refilled before the values are shown, since filling them clears the combo
        // text.
        fillLists(*item);
        m_values.show(Pel_Cmb_bgq, value);
        m_values.show(Pel_Cmb_bgh, value);
        break;
    case ChangeItem::BtnEdit:
        m_values.show(Pel_BtnEdit_bgq, value);
        m_values.show(Pel_BtnEdit_bgh, value);
        break;
    case ChangeItem::Date: {
        // Dates are stored as text in DateFormat. When the text is empty or does not parse, the
        // before box shows 1900-01-01 and the after box shows today.
        const QDate date = QDate::fromString(value, DateFormat);
        Pel_Date_bgq->setDate(date.isValid() ? date : NoDate);
        Pel_Date_bgh->setDate(date.isValid() ? date : ui::today());
        break;
    }
    }
}

void Tfrmhtbg_add::CmbpzrChange()
{
    // The approval date is enabled only while an approver is named. Each choice or edit resets it
    // to today, overwriting any date set earlier.
    const bool approved = !Cmbpzr->currentText().trimmed().isEmpty();
    DTpzrq->setEnabled(approved);
    if (approved)
        DTpzrq->setDate(ui::today());
}

// Refills the lists of a list item while keeping the texts already shown, which fillLists would
// otherwise clear. Other kinds of item are left untouched.
void Tfrmhtbg_add::LoadBgCmbItems()
{
    const ChangeItem *item = changeItem(Cmbbgxm->currentText().trimmed());
    if (!item || item->panel != ChangeItem::Cmb)
        return;
    const QString before = Pel_Cmb_bgq->currentText();
    const QString after = Pel_Cmb_bgh->currentText();
    fillLists(*item);
    Pel_Cmb_bgq->setEditText(before);
    Pel_Cmb_bgh->setEditText(after);
}

// Every picker item in Items falls into one of the three branches: category tree, project tree, or
// partner. A box is filled only when the operator holds the matching right.
void Tfrmhtbg_add::pick(bool after)
{
    const ChangeItem *item = changeItem(Cmbbgxm->currentText().trimmed());
    if (!item)
        return;
    // The picker windows read these flags to know which box of this form they serve.
    if (itemWrites(*item, "htfl")) {
        if (!CheckRight(QStringLiteral("base_htfl"), QStringLiteral("对不起，您没有选择合同分类这个权限！")))
            return;
        PickFromTree(NameTree::Htfl, after ? HtflPickForBgh : HtflPickForBgq,
                     after ? Pel_BtnEdit_bgh : Pel_BtnEdit_bgq);
    } else if (itemWrites(*item, "ssxm")) {
        if (!CheckRight(QStringLiteral("base_xmgl"),
                        QStringLiteral("对不起，您没有选择所属项目的这个权限！")))
            return;
        PickFromTree(NameTree::Xmgl, after ? XmglPickForBgh : XmglPickForBgq,
                     after ? Pel_BtnEdit_bgh : Pel_BtnEdit_bgq);
    } else if (item->contact) {
        if (!CheckRight(QStringLiteral("base_wldwzl"),
                        QStringLiteral("对不起，您没有选择合同往来单位的这个权限！")))
            return;
        // Global flags that tell the partner picker it is picking for this form, and for which
        // box. The callback stores the chosen contact in the hidden label.
        WldwzlPickMode = true;
        WldwzlPickForBgq = !after;
        WldwzlPickForHtgl = false;
        PickPartner(after ? Pel_BtnEdit_bgh : Pel_BtnEdit_bgq,
                    [this](const QString &lxr) { Lbljforyf_lxr->setText(lxr); });
    }
}

void Tfrmhtbg_add::Pel_BtnEdit_bgqButtonClick()
{
    pick(false);
}

void Tfrmhtbg_add::Pel_BtnEdit_bghButtonClick()
{
    pick(true);
}

// Defaults for a new change: today in all three dates. The approval date stays disabled until an
// approver is named.
void Tfrmhtbg_add::setEntryDefaults()
{
    DTbgrq->setDate(ui::today());
    DTsqrq->setDate(ui::today());
    DTpzrq->setDate(ui::today());
    DTpzrq->setEnabled(false);
}

void Tfrmhtbg_add::clearValues()
{
    m_values.clear();
    Pel_Edit_bgq->clear();
    Pel_Edit_bgh->clear();
    Pel_Cmb_bgq->setEditText(QString());
    Pel_Cmb_bgh->setEditText(QString());
    Pel_BtnEdit_bgq->clear();
    Pel_BtnEdit_bgh->clear();
    Pel_Date_bgq->setDate(NoDate);
    // The same before and after defaults that CmbbgxmChange uses when there is no date.
    Pel_Date_bgh->setDate(ui::today());
}

void Tfrmhtbg_add::clearEntries()
{
    Edtbgbh->clear();
    Cmbbgxm->setCurrentIndex(-1);
    Cmbbgxm->setEditText(QString());
    clearValues();
    Edtbgsm->clear();
    for (QComboBox *combo : {Cmbsqr, Cmbpzr}) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    Edtbz->clear();
}

// The approval date is enabled only when the stored pzrq parses. For example, an empty pzrq leaves
// it disabled and showing 1900-01-01, and writeFields then skips pzrq. The value panel changes
// only when bgxm names a known item.
void Tfrmhtbg_add::showFields()
{
    Query *row = records();
    auto text = [row](const char *column) { return row->field(QLatin1String(column)).asString(); };
    Cmbbgxm->setEditText(text("bgxm"));
    ShowStoredDate(DTbgrq, text("bgrq"));
    ShowStoredDate(DTsqrq, text("sqrq"));
    const QDate approved = QDate::fromString(text("pzrq"), DateFormat);
    DTpzrq->setEnabled(approved.isValid());
    DTpzrq->setDate(approved.isValid() ? approved : NoDate);

    const ChangeItem *item = changeItem(text("bgxm"));
    if (!item)
        return;
    showPanel(panelOf(*item));
    allowTyping(*item);
    const QString before = text("bgq");
    const QString after = text("bgh");
    switch (item->panel) {
    case ChangeItem::Edit:
        m_values.show(Pel_Edit_bgq, before);
        m_values.show(Pel_Edit_bgh, after);
        break;
    case ChangeItem::Cmb:
        m_values.show(Pel_Cmb_bgq, before);
        m_values.show(Pel_Cmb_bgh, after);
        break;
    case ChangeItem::BtnEdit:
        m_values.show(Pel_BtnEdit_bgq, before);
        m_values.show(Pel_BtnEdit_bgh, after);
        break;
    case ChangeItem::Date:
        ShowStoredDate(Pel_Date_bgq, before);
        ShowStoredDate(Pel_Date_bgh, after);
        break;
    }
    // Runs after the values are set, so the lists are filled and the shown texts are put back.
    LoadBgCmbItems();
}

// Reads the visible panel, checked in the order date, list, picker, plain edit. Dates go through
// dateText and the others through m_values.toSave, giving the text that is stored in bgq and bgh.
QString Tfrmhtbg_add::valueText(bool after) const
{
    if (!Pel_Date->isHidden())
        return dateText(after ? Pel_Date_bgh : Pel_Date_bgq);
    if (!Pel_Cmb->isHidden())
        return m_values.toSave(after ? Pel_Cmb_bgh : Pel_Cmb_bgq);
    if (!Pel_BtnEdit->isHidden())
        return m_values.toSave(after ? Pel_BtnEdit_bgh : Pel_BtnEdit_bgq);
    return m_values.toSave(after ? Pel_Edit_bgh : Pel_Edit_bgq);
}

// Uses the same visibility rule, to give the after box that should take the focus after a refusal.
QWidget *Tfrmhtbg_add::afterControl() const
{
    if (!Pel_Date->isHidden())
        return Pel_Date_bgh;
    if (!Pel_Cmb->isHidden())
        return Pel_Cmb_bgh;
    if (!Pel_BtnEdit->isHidden())
        return Pel_BtnEdit_bgh;
    return Pel_Edit_bgh;
}

// Always returns false, so a check can end with return warn(...).
bool Tfrmhtbg_add::warn(const QString &text, QWidget *focus)
{
    ui::messageBox(text, Caption, ui::Icon::Warning);
    focus->setFocus();
    return false;
}
