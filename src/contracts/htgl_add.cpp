// The contract form: showing, reading and saving a contract, look-ups, keys and navigation.

#include "contracts/htgl_add.h"

#include "contracts/contractfile.h"
#include "core/columns.h"
#include "core/getpy.h"
#include "core/lzdata.h"
#include "core/substrcount.h"
#include "frames/autonumber.h"
#include "frames/codefill.h"
#include "frames/columnlimit.h"
#include "frames/recordform.h"
#include "frames/textfields.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/keys.h"
#include "platform/widgets/recordsteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <optional>

// Drives the contract form. The constructor ties each pactinfo column to a control and a Kind in
// m_bindings, and showRow and writeRow walk that one list in opposite directions, so a column
// added there is both shown and saved. FormShow fills the code combos and sets up the form from
// HtglAddMode, HtglCopyMode and HtglViewMode. BtnSaveClick runs inputAccepted and then either adds
// a row or modifies the current row of DM->FDQuery1; a changed number also renumbers the dependent
// record tables in the same transaction. frmhtgl_add points at the live form from the end of the
// constructor until its destructor.
Tfrmhtgl_add *frmhtgl_add = nullptr;

namespace
{

// Used both when reading stored dates and when writing them, so a saved date reads back unchanged.
const QString DateFormat = QLatin1String(DateEdit::Format);
const QString Caption = QStringLiteral("提示");
// Index i matches Edtzdy[i] and lblzdy[i]; LoadZdyName compares zdsz.zd against these names.
const char *const CustomColumns[] = {"zdy1", "zdy2", "zdy3", "zdy4", "zdy5", "zdy6"};
// Records that name their contract by number, in the order a new number is written to them.
const char *const RecordTables[] = {"htbgqk", "htspqk", "htwyqk", "htzxqk", "sfkjl"};

// A stored entry or modification date into its picker. No date shows today; a text that
// is no date also shows today and is reported.
void showStoredDate(DatePicker *picker, const QString &text, QString &problem)
{
    // With text "" the date is invalid, so today shows and nothing is reported; with text "abc"
    // today shows and the message is kept only if no earlier fault was recorded, so the first
    // fault wins.
    const QDate date = QDate::fromString(text, DateFormat);
    picker->setDate(date.isValid() ? date : ui::today());
    if (!date.isValid() && !text.isEmpty() && problem.isEmpty())
        problem = QStringLiteral("“%1”不是有效的日期").arg(text);
}

// Asks HeldElsewhere, built from the htbh column rule of pactinfo on the main connection, about
// the number; addContract and modifyContract refuse the save when it answers true.
bool contractNumberUsed(const QString &number)
{
    return HeldElsewhere(*DM->FDCon1,
                         ColumnRuleOf(QStringLiteral("pactinfo"), QStringLiteral("htbh")))(number);
}

} // namespace

Tfrmhtgl_add::Tfrmhtgl_add(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmhtgl_add"));
    setWindowFlags(FixedSize);
    // Must come before the bindings, look-ups and chains below, which all take pointers to
    // controls that buildForm creates.
    buildForm();

    // The order of this list is the order in which showRow reads and reports its first fault and
    // writeRow fills fields.
    m_bindings = {{"htbh", Edthtbh, Kind::Text},
                  {"htmc", Edthtmc, Kind::Text},
                  {"htfl", Edthtfl, Kind::Text},
                  {"ssxm", Edtssxm, Kind::Text},
                  {"htxs", Cmbhtxs, Kind::Text},
                  {"htzxfs", Cmbzxfs, Kind::Text},
                  {"sfklx", Cmbsflx, Kind::Text},
                  {"htje", Edthtje, Kind::Amount},
                  {"jsfs", Cmbjsfs, Kind::Text},
                  {"money_type", Cmbmoneytype, Kind::Text},
                  {"zrbm", Cmbzrbm, Kind::Text},
                  {"zrr", Cmbzrr, Kind::Text},
                  {"htbd", Edthtbd, Kind::Text},
                  {"htqdrq", DTqdrq, Kind::ContractDate},
                  {"start_date", DTStartDate, Kind::ContractDate},
                  {"end_date", DTEndDate, Kind::ContractDate},
                  {"htzynr", MeoZynr, Kind::Text},
                  {"htycqk", MeoYcqk, Kind::Text}};
    // The six custom columns come between the contract texts and the party fields.
    for (int i = 0; i < 6; ++i)
        m_bindings.append({CustomColumns[i], Edtzdy[i], Kind::Text});
    m_bindings += QList<Binding>{{"htjf", Edthtjf, Kind::Text},       {"htjf_fzr", Edthtjffzr, Kind::Text},
                                 {"htyf", Edthtyf, Kind::Text},       {"htyf_fzr", Edthtyffzr, Kind::Text},
                                 {"htzt", Cmbhtzt, Kind::Text},       {"dzhtlj", Edtdzht, Kind::Text},
                                 {"htsfgd", Chkhtgd, Kind::Archived}, {"swhtwz", Edtswht, Kind::Text},
                                 {"htlrrq", DTlrrq, Kind::EntryDate}, {"bz", Edtbz, Kind::Text},
                                 {"ywy", Cmbywy, Kind::Text},         {"lrr", Edtlrr, Kind::Text}};
    // Only Text bindings get a length limit from the column; the amount, dates and the archive box
    // are left unlimited.
    for (const Binding &b : std::as_const(m_bindings))
        if (b.kind == Kind::Text)
            BindColumnLimit(b.control, QStringLiteral("pactinfo"), QLatin1String(b.column));
    MarkNotStored(Edthtje);

    const QList<QWidget *> custom(std::begin(Edtzdy), std::end(Edtzdy));
    // Two separate chains: the upper fields ending at the main-content memo, and the custom fields
    // on through the lower fields to BtnSave.
    const QList<QList<QWidget *>> chains = {
        {Edthtbh, Edthtmc, Edthtfl, Edtssxm, Cmbhtxs, Cmbzxfs, Cmbsflx, Edthtje, Cmbjsfs, Cmbmoneytype,
         Cmbzrbm, Cmbzrr, Edthtbd, DTqdrq, DTStartDate, DTEndDate, MeoZynr},
        custom + QList<QWidget *>{Edthtjf, Edthtjffzr, Edthtyf, Edthtyffzr, Cmbhtzt, Edtdzht, Chkhtgd,
                                  Edtswht, Cmbywy, Edtbz, Edtlrr, DTlrrq, Edtxgr, DTxgrq, BtnSave}};
    for (const QList<QWidget *> &chain : chains)
        enterChain().add(chain);
    // MeoZynr lives on the first tab, so that tab is shown before it takes focus; otherwise focus
    // would go to a hidden control.
    enterChain().beforeFocus = [this](QWidget *target) {
        if (target == MeoZynr)
            PageControl1->setCurrentIndex(0);
    };

    // Partner entries also fill their contact box from the found row's lxr; code-table entries
    // pass null and fill only the control itself.
    m_lookups = {{Cmbzrbm, "departset", "departname", "输入的责任部门名称中不能带有引号！", nullptr},
                 {Cmbzrr, "zrrset", "zrr", "输入的责任人名称中不能带有引号！", nullptr},
                 {Cmbywy, "ywyset", "ywy", "输入的业务员名称中不能带有引号！", nullptr},
                 {Edthtjf, "wldwzl", "dwmc", "输入的单位名称中不能带有引号！", Edthtjffzr},
                 {Edthtyf, "wldwzl", "dwmc", "输入的单位名称中不能带有引号！", Edthtyffzr}};

    // Takes Chkautoid, Edthtbh and Edthtmc, so it is built after buildForm.
    m_autoNumber = new AutoNumberBox(Chkautoid, ContractNumbers, HtglAddMode, Edthtbh, Edthtmc);
    connectPickers();
    connect(BtnSave, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmhtgl_add::BtnSaveClick));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(Btnaddfile, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmhtgl_add::BtnaddfileClick));
    connect(Btnviewfile, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmhtgl_add::BtnviewfileClick));
    connect(Btnfirst, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmhtgl_add::BtnfirstClick));
    connect(Btnpre, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmhtgl_add::BtnpreClick));
    connect(Btnnext, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmhtgl_add::BtnnextClick));
    connect(Btnlast, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmhtgl_add::BtnlastClick));
    // Registered last, after every control and connection exists.
    frmhtgl_add = this;
    setCodePickForm(this);
}

Tfrmhtgl_add::~Tfrmhtgl_add()
{
    // Cleared only when still this form, so a newer form that registered itself keeps its
    // registration.
    if (frmhtgl_add == this)
        frmhtgl_add = nullptr;
    if (codePickForm() == this)
        setCodePickForm(nullptr);
}

void Tfrmhtgl_add::FormShow()
{
    // Each showing starts on the main-content tab.
    PageControl1->setCurrentIndex(0);
    LoadZdyName();
    // Paired with saveSwitch in FormClose.
    m_autoNumber->loadSwitch();
    // Each combo is filled from its code table in id order.
    AppendCodes(Cmbhtxs, QStringLiteral("select xsmc from htxsset order by id"));
    AppendCodes(Cmbzxfs, QStringLiteral("select htzxfs from htzxfsset order by id"));
    AppendCodes(Cmbjsfs, QStringLiteral("select jsfs from jsfsset order by id"));
    AppendCodes(Cmbmoneytype, QStringLiteral("select moneytype from moneytypeset order by id"));
    AppendCodes(Cmbzrbm, QStringLiteral("select departname from departset order by id"));
    AppendCodes(Cmbzrr, QStringLiteral("select zrr from zrrset order by id"));
    AppendCodes(Cmbhtzt, QStringLiteral("select htzt from htztset order by id"));
    AppendCodes(Cmbywy, QStringLiteral("select ywy from ywyset order by id"));

    ShowEntryMode(HtglAddMode, {Btnfirst, Btnpre, Btnnext, Btnlast}, DTxgrq);
    if (HtglAddMode) {
        // Copy-add keeps what FillFromCurrentContract put in before showing; only a plain add
        // resets the dates, the entrant, the amount to 0 and the status to the first entry.
        if (HtglCopyMode) {
            setWindowTitle(QStringLiteral("复制--新增合同信息"));
        } else {
            setWindowTitle(QStringLiteral("新增合同信息"));
            DTlrrq->setDate(ui::today());
            DTqdrq->setDate(ui::today());
            Edtlrr->setText(CurrentOperator);
            Edthtje->setText(QStringLiteral("0"));
            if (Cmbhtzt->count() > 0)
                Cmbhtzt->setCurrentIndex(0);
        }
        Edtxgr->setEnabled(false);
        // Add modes read no row.
        return;
    }
    // Mode settings come before the reading, so that a row that cannot be read in full
    // still leaves view mode unable to save.
    setWindowTitle(HtglViewMode ? QStringLiteral("查看合同信息") : QStringLiteral("修改合同信息"));
    // Unticked so an existing contract's number is never replaced by a generated one.
    m_autoNumber->untick();
    BtnSave->setEnabled(!HtglViewMode);
    Read_Htzl();
    if (!HtglViewMode)
        focusFirstEditable();
}

void Tfrmhtgl_add::LoadZdyName()
{
    // FDQuery9 is a scratch query also used by the renumbering in modifyContract and closed in
    // FormClose.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from zdsz order by id"));
    q->open();
    // Each zdsz row whose zd names a custom column renames its label; other rows are skipped, and
    // labels with no row keep the text buildForm gave them.
    for (q->first(); !q->eof(); q->next()) {
        const QString column = q->field(QStringLiteral("zd")).asString();
        for (int i = 0; i < 6; ++i)
            if (column == QLatin1String(CustomColumns[i]))
                lblzdy[i]->setText(q->field(QStringLiteral("new_name")).asString());
    }
}

void Tfrmhtgl_add::HTID_Add()
{
    m_autoNumber->generate();
}

// Each binding is read in its own try block, so one value that fails to convert leaves the rest of
// the row shown. If htje holds "abc" and htlrrq holds "x", both show, and the amount's message is
// returned because Amount comes earlier in m_bindings.
QString Tfrmhtgl_add::showRow()
{
    Query *list = DM->FDQuery1;
    QString problem;
    for (const Binding &b : std::as_const(m_bindings)) {
        const Field field = list->field(QLatin1String(b.column));
        const QString text = field.asString();
        try {
            switch (b.kind) {
            case Kind::Text:
                m_stored.show(b.control, text);
                break;
            case Kind::ContractDate:
                // Contract dates go in as text, so an empty stored value leaves the date blank.
                SetControlText(b.control, text);
                break;
            case Kind::Amount:
                // A stored text that is no amount stays visible as it is, for the operator to correct.
                Edthtje->setText(text);
                Edthtje->setText(field.asCurrency().toShortestString());
                break;
            case Kind::Archived:
                // Cleared first so a value that throws in asInteger leaves the box unticked
                // instead of keeping the previous row's state.
                Chkhtgd->setChecked(false);
                Chkhtgd->setChecked(field.asInteger() == 1);
                break;
            case Kind::EntryDate:
                showStoredDate(DTlrrq, text, problem);
                break;
            }
        } catch (const std::exception &e) {
            if (problem.isEmpty())
                problem = QString::fromUtf8(e.what());
        }
    }
    return problem;
}

void Tfrmhtgl_add::FillFromCurrentContract()
{
    // Unlike Read_Htzl, copy-add leaves the modifier and modification date alone.
    if (const QString problem = showRow(); !problem.isEmpty())
        throw DbError(problem);
}

void Tfrmhtgl_add::Read_Htzl()
{
    // Faults from the row and from the modification date collect in one message, raised only after
    // every control is filled.
    QString problem = showRow();
    Query *list = DM->FDQuery1;
    const QString modifier = list->field(QStringLiteral("xgr")).asString();
    Edtxgr->setText(modifier);
    // With no modifier the date shows 1900-01-01 and is disabled; modifyContract then stamps today
    // instead of this date.
    if (modifier.isEmpty()) {
        DTxgrq->setDate(QDate(1900, 1, 1));
        DTxgrq->setEnabled(false);
    } else {
        showStoredDate(DTxgrq, list->field(QStringLiteral("htxgrq")).asString(), problem);
        DTxgrq->setEnabled(true);
    }
    if (!problem.isEmpty())
        throw DbError(problem);
}

bool Tfrmhtgl_add::inputAccepted()
{
    // Date checks run before the field checks below.
    if (!datesAccepted(this))
        return false;
    // Checked as it will be saved, through m_stored, so validation and writing see the same text.
    const QString number = m_stored.toSave(Edthtbh);
    const bool hasStart = DTStartDate->holdsDate();
    const bool hasEnd = DTEndDate->holdsDate();
    const ColumnRule &numberRule = ColumnRuleOf(QStringLiteral("pactinfo"), QStringLiteral("htbh"));
    const ColumnRule &nameRule = ColumnRuleOf(QStringLiteral("pactinfo"), QStringLiteral("htmc"));
    const QString name = Edthtmc->text();
    // Checks run in table order and only the first refused one is reported, with focus sent to its
    // control.
    const struct {
        bool refused;
        QString message;
        QWidget *focus;
    } checks[] = {
        {!KeepsText(numberRule, ColumnProperty::Required, number), "请填写合同编号！", Edthtbh},
        {!KeepsText(numberRule, ColumnProperty::QuoteFree, number), "合同编号中不能出现引号！", Edthtbh},
        {!KeepsText(numberRule, ColumnProperty::NulFree, number),
         NulFault(QStringLiteral("合同编号"), number), Edthtbh},
        {!KeepsText(nameRule, ColumnProperty::Required, name), "请填写合同名称！", Edthtmc},
        {!KeepsText(nameRule, ColumnProperty::NulFree, name), NulFault(QStringLiteral("合同名称"), name),
         Edthtmc},
        {Cmbsflx->currentText().trimmed().isEmpty(), "请填写收付类型！", Cmbsflx},
        {Edthtjf->text().trimmed().isEmpty(), "请填写合同甲方！", Edthtjf},
        {Edthtyf->text().trimmed().isEmpty(), "请填写合同乙方！", Edthtyf},
        {Cmbhtzt->currentText().trimmed().isEmpty(), "请填写合同状态！", Cmbhtzt},
        {hasStart != hasEnd, "合同的开始日期和结束日期不能只填其中的一个！", nullptr},
        {hasStart && hasEnd && DTEndDate->date() < DTStartDate->date(), "结束日期不能小于开始日期！",
         DTEndDate},
    };
    for (const auto &check : checks) {
        if (!check.refused)
            continue;
        ui::messageBox(check.message, Caption, ui::Icon::Information);
        if (check.focus)
            check.focus->setFocus();
        return false;
    }
    return true;
}

void Tfrmhtgl_add::refuseDuplicate()
{
    ui::messageBox(QStringLiteral("合同编号重复，请检查！"), Caption, ui::Icon::Error);
    Edthtbh->setFocus();
}

void Tfrmhtgl_add::writeRow()
{
    Query *list = DM->FDQuery1;
    for (const Binding &b : std::as_const(m_bindings)) {
        Field field = list->field(QLatin1String(b.column));
        switch (b.kind) {
        case Kind::Text:
            field.setAsString(m_stored.toSave(b.control));
            break;
        case Kind::Amount: {
            // An empty box counts as 0, as it would once left.
            const QString text = Edthtje->text().trimmed();
            Currency::ParseError error = Currency::ParseError::None;
            const auto amount = text.isEmpty() ? std::optional(Currency()) : Currency::parse(text, &error);
            if (!amount)
                throw DbError(error == Currency::ParseError::OutOfRange
                                  ? Currency::rangeMessage()
                                  : QStringLiteral("“%1”不是有效的货币数值").arg(text));
            field.setAsCurrency(*amount);
            break;
        }
        case Kind::ContractDate: {
            const auto *edit = static_cast<DateEdit *>(b.control);
            field.setAsString(edit->holdsDate() ? edit->date().toString(DateFormat) : QString());
            break;
        }
        case Kind::Archived:
            field.setAsInteger(Chkhtgd->isChecked() ? 1 : 0);
            break;
        case Kind::EntryDate:
            field.setAsString(DTlrrq->date().toString(DateFormat));
            break;
        }
    }
}

void Tfrmhtgl_add::BtnSaveClick()
{
    // The enabled test stops a save reached other than by the click while view mode has the button
    // disabled.
    if (!BtnSave->isEnabled() || !inputAccepted())
        return;
    if (HtglAddMode)
        addContract();
    else
        modifyContract();
}

void Tfrmhtgl_add::addContract()
{
    // Held in an optional so the wait cursor can be dropped before any message box.
    std::optional<ui::HourGlass> hourGlass(std::in_place);
    if (contractNumberUsed(m_stored.toSave(Edthtbh))) {
        hourGlass.reset();
        refuseDuplicate();
        return;
    }
    Query *list = DM->FDQuery1;
    // true here against false in modifyContract; the writing itself is writeRow's.
    PostRecord(list, true, [this] { writeRow(); });
    hourGlass.reset();
    ui::messageBox(QStringLiteral("合同〖%1〗信息录入成功！").arg(Edthtmc->text().trimmed()), Caption,
                   ui::Icon::Information);
    // After a successful add the form clears for the next contract; the entrant and entry date
    // stay.
    clearForNext();
    // With auto numbering on, the next number is filled in and focus skips to the name.
    if (Chkautoid->isChecked()) {
        HTID_Add();
        Edthtmc->setFocus();
    } else {
        Edthtbh->setFocus();
    }
}

void Tfrmhtgl_add::clearForNext()
{
    // The stored texts are dropped before the controls, so toSave on the next contract cannot
    // return the last one's text.
    m_stored.clear();
    for (const Binding &b : std::as_const(m_bindings)) {
        switch (b.kind) {
        case Kind::Text:
        case Kind::ContractDate:
            // The entrant box keeps the current operator for the next contract.
            if (b.control != Edtlrr)
                SetControlText(b.control, QString());
            break;
        case Kind::Amount:
            Edthtje->setText(QStringLiteral("0"));
            break;
        case Kind::Archived:
            Chkhtgd->setChecked(false);
            break;
        case Kind::EntryDate:
            break;
        }
    }
}

void Tfrmhtgl_add::modifyContract()
{
    Query *list = DM->FDQuery1;
    // The number the row gets: the records must follow exactly that one.
    const QString number = m_stored.toSave(Edthtbh);
    // The old number is read before PostRecord overwrites the row.
    const QString old = list->field(QStringLiteral("htbh")).asString();
    std::optional<ui::HourGlass> hourGlass(std::in_place);
    // The records follow the contract's number in the same transaction as the row.
    std::optional<Transaction> transaction(std::in_place, *DM->FDCon1);
    // Only a changed number is checked and renumbered, so saving under the same number does not
    // find the row itself as a duplicate.
    if (number != old) {
        if (contractNumberUsed(number)) {
            hourGlass.reset();
            // On a duplicate the transaction is dropped without commit, before the message.
            transaction.reset();
            refuseDuplicate();
            return;
        }
        Query *q = DM->FDQuery9;
        // Every table in RecordTables, in its order, has its rows moved from the old number to the
        // new one.
        for (const char *table : RecordTables) {
            q->close();
            q->clearSql();
            q->addSql(QStringLiteral("update %1 set htbh=:new where ").arg(QLatin1String(table)));
            q->addSql(QStringLiteral("htbh=:old"));
            q->bindValue(QStringLiteral("new"), number);
            q->bindValue(QStringLiteral("old"), old);
            q->execSQL();
        }
    }
    PostRecord(list, false, [&] {
        writeRow();
        list->field(QStringLiteral("xgr")).setAsString(CurrentOperator);
        // The modification date is the enabled picker's value, or today when there was no earlier
        // modifier.
        const QDate modified = DTxgrq->isEnabled() ? DTxgrq->date() : ui::today();
        list->field(QStringLiteral("htxgrq")).setAsString(modified.toString(DateFormat));
    });
    // Committed only after the renumbering and the posted row both succeed.
    transaction->commit();
    hourGlass.reset();
    ui::messageBox(QStringLiteral("合同〖%1〗信息修改成功！").arg(Edthtmc->text().trimmed()), Caption,
                   ui::Icon::Information);
}

// An empty box becomes "0" first, so leaving it empty is never reported. A text such as "12x"
// fails to parse, is reported, and the focus returns here.
void Tfrmhtgl_add::EdthtjeExit()
{
    if (Edthtje->text().trimmed().isEmpty())
        Edthtje->setText(QStringLiteral("0"));
    // error is read only after parse has failed.
    Currency::ParseError error;
    if (Currency::parse(Edthtje->text().trimmed(), &error))
        return;
    ui::messageBox(error == Currency::ParseError::OutOfRange
                       ? Currency::rangeMessage()
                       : QStringLiteral("输入的不是货币型数据！请检查。"),
                   Caption, ui::Icon::Error);
    Edthtje->setFocus();
}

// Runs only for a control listed in m_lookups; empty text does nothing, and text with a single
// quote is refused before any search.
void Tfrmhtgl_add::quickLookUp(QWidget *control)
{
    for (const Lookup &lookup : std::as_const(m_lookups)) {
        if (lookup.control != control)
            continue;
        const QString text = ControlText(control).trimmed();
        if (text.isEmpty())
            return;
        if (SubStrCount(text, QStringLiteral("'")) > 0) {
            ui::messageBox(QString::fromUtf8(lookup.quoteMessage), Caption, ui::Icon::Warning);
            control->setFocus();
            return;
        }
        // The partner search asks for lxr too, which the found row then gives as value 1.
        const QStringList extra = lookup.contact ? QStringList{QStringLiteral("lxr")} : QStringList();
        const auto found =
            QuickLocate({QLatin1String(lookup.table), QLatin1String(lookup.column), extra}, text);
        if (!found)
            return;
        SetControlText(control, found->value(0));
        if (lookup.contact)
            lookup.contact->setText(found->value(1));
        return;
    }
}

void Tfrmhtgl_add::BtnaddfileClick()
{
    // An empty path means the dialog was cancelled, and the box keeps its text.
    const QString path = ui::getOpenFileName(QString(), QString(), QString());
    if (!path.isEmpty())
        SetChosenText(Edtdzht, path);
}

void Tfrmhtgl_add::BtnviewfileClick()
{
    const QString path = Edtdzht->text().trimmed();
    if (path.isEmpty()) {
        ui::messageBox(QStringLiteral("没有填写电子合同文件！"), Caption, ui::Icon::Information);
        return;
    }
    // A non-empty refusal stops the open and is shown as it stands.
    if (const QString refusal = ContractFileRefusal(path); !refusal.isEmpty()) {
        ui::messageBox(refusal, Caption, ui::Icon::Warning);
        return;
    }
    bool opened;
    {
        // The wait cursor covers only the shell call and is gone before any message.
        ui::HourGlass hourGlass;
        opened = ui::shellOpen(path);
    }
    if (!opened)
        ui::messageBox(QStringLiteral("无法打开电子合同文件“") + path +
                           QStringLiteral("”，请检查本机是否装有打开这类文件的程序。"),
                       Caption, ui::Icon::Warning);
}

void Tfrmhtgl_add::BtnfirstClick()
{
    // First and last always move and re-read; prior and next re-read only when the step moved.
    DM->FDQuery1->first();
    Read_Htzl();
}

void Tfrmhtgl_add::BtnpreClick()
{
    if (StepToPrior(DM->FDQuery1))
        Read_Htzl();
}

void Tfrmhtgl_add::BtnnextClick()
{
    if (StepToNext(DM->FDQuery1))
        Read_Htzl();
}

void Tfrmhtgl_add::BtnlastClick()
{
    DM->FDQuery1->last();
    Read_Htzl();
}

bool Tfrmhtgl_add::formKeyDown(QWidget *control, QKeyEvent *event)
{
    // The base handles the key first; afterwards the amount box swallows any key typesIntoAmount
    // refuses.
    if (FormDialog::formKeyDown(control, event))
        return true;
    return control == Edthtje && !typesIntoAmount(*event);
}

bool Tfrmhtgl_add::eventFilter(QObject *watched, QEvent *event)
{
    if (isUserExit(event) && !m_exitRunning && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // A check that takes the focus back makes the control the focus was going to
        // lose it again without ever having had it; that is no exit.
        const QScopedValueRollback<bool> running(m_exitRunning, true);
        // The amount box gets its parse check; every other control goes to quickLookUp, which
        // ignores controls without a look-up.
        if (widget == Edthtje)
            ui::guarded([this] { EdthtjeExit(); });
        else
            ui::guarded([&] { quickLookUp(widget); });
    }
    // Exit handling never consumes the event; the base filter always sees it.
    return FormDialog::eventFilter(watched, event);
}

void Tfrmhtgl_add::FormClose()
{
    // Closes the shared scratch query and keeps the auto-number switch for the next showing.
    DM->FDQuery9->close();
    m_autoNumber->saveSwitch();
}
