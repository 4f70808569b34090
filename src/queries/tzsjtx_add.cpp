/*
 * A dialog that adds notice records one after another or modifies the current one, both in the
 * dataset DM->FDQuery8. The constructor builds the widgets, then ties each text control to its
 * column limit and creates the automatic-number helper, so build() has to run first. FormShow
 * picks the mode from TzAddMode. In add mode it fills in defaults and the operator; in modify mode
 * it shows the current row through Read_Tzzl. BtnokClick runs inputAccepted, then addNotice or
 * modifyNotice, and both write inside a PostRecord callback through writeFields. textFields is the
 * one control-to-column map shared by reading, writing and column limits, and m_stored converts
 * between shown and saved text.
 */
#include "queries/tzsjtx_add.h"

#include "core/lzdata.h"
#include "core/substrcount.h"
#include "frames/autonumber.h"
#include "frames/columnlimit.h"
#include "frames/recordform.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/memoedit.h"
#include "platform/widgets/recordsteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The title of every message box this dialog shows.
const QString Caption = QStringLiteral("提示");
// Every date written to the record goes through this one format, whether through dateText or
// directly in modifyNotice.
const QString DateFormat = QLatin1String(DateEdit::Format);

// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The combo accepts free text but never adds it to its list (NoInsert). The index of -1 makes it
// start blank instead of showing the first item.
QComboBox *valueList(const char *name, const QStringList &items)
{
    auto *combo = named(new QComboBox, name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    return combo;
}

QString dateText(const DatePicker *picker)
{
    return picker->date().toString(DateFormat);
}

} // namespace

// Edtlrr and Edtxgr are not in textFields, so they get their column limits separately.
Tfrmtzsjtx_add::Tfrmtzsjtx_add(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmtzsjtx_add"));
    setWindowFlags(FixedSize);
    build();
    for (const auto &[control, column] : textFields())
        BindColumnLimit(control, QStringLiteral("tongzhi"), QLatin1String(column));
    BindColumnLimit(Edtlrr, QStringLiteral("tongzhi"), QStringLiteral("lrr"));
    BindColumnLimit(Edtxgr, QStringLiteral("tongzhi"), QStringLiteral("xgr"));
    // The helper is given the check box, NoticeNumbers, TzAddMode and both the number and name
    // edits. FormShow, MakeTongzhiNumber and FormClose drive it later.
    m_autoNumber = new AutoNumberBox(Chkautoid, NoticeNumbers, TzAddMode, Edttzbh, Edttzmc);
    connect(Btnok, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmtzsjtx_add::BtnokClick));
    // Cancel closes directly; the other buttons go through ui::guardedCall.
    connect(Btnclose, &QPushButton::clicked, this, &QWidget::close);
    connect(Btnfirst, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmtzsjtx_add::BtnfirstClick));
    connect(Btnpre, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmtzsjtx_add::BtnpreClick));
    connect(Btnnext, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmtzsjtx_add::BtnnextClick));
    connect(Btnlast, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmtzsjtx_add::BtnlastClick));
}

void Tfrmtzsjtx_add::build()
{
    Edttzbh = named(new QLineEdit, "Edttzbh");
    Chkautoid = named(new QCheckBox(QStringLiteral("自动")), "Chkautoid");
    Edttzmc = named(new QLineEdit, "Edttzmc");
    Edttznr = named(new MemoEdit, "Edttznr");
    Edttznr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the content box instead of inserting a tab character, which keeps it in the tab
    // order built below.
    Edttznr->setTabChangesFocus(true);
    Edttznr->setFixedHeight(90);
    Edttzry = named(new QLineEdit, "Edttzry");
    // These levels match the values the search dialog offers for zycd, where they are always
    // matched exactly.
    Cmbzycd = valueList("Cmbzycd", {QStringLiteral("不重要"), QStringLiteral("重要"),
                                    QStringLiteral("最重要"), QStringLiteral("非常重要")});
    Cmbtznb = valueList("Cmbtznb", {QStringLiteral("会议通知"), QStringLiteral("劳动通知"),
                                    QStringLiteral("培训通知"), QStringLiteral("其它通知")});
    DTkstx = named(new DatePicker(ui::today()), "DTkstx");
    DTjstx = named(new DatePicker(ui::today()), "DTjstx");
    Edtbz = named(new QLineEdit, "Edtbz");
    DTlrrq = named(new DatePicker(ui::today()), "DTlrrq");
    Edtlrr = named(new QLineEdit, "Edtlrr");
    // Filled by the program: CurrentOperator in add mode, or the stored lrr in modify mode.
    Edtlrr->setReadOnly(true);
    DTxgrq = named(new DatePicker(ui::today()), "DTxgrq");
    Edtxgr = named(new QLineEdit, "Edtxgr");
    Edtxgr->setReadOnly(true);

    auto *fields = new QGridLayout;
    // Each logical column uses two grid columns: the label at column*2 and the field at
    // column*2+1. With span 2 the field covers three grid columns, so the content box at row 2
    // runs across grid columns 1 to 3. Labels in row 2 align to the top beside that tall box.
    auto put = [fields](int row, int column, const QString &label, QWidget *field, int span = 1) {
        auto *caption = new QLabel(label);
        caption->setBuddy(field);
        fields->addWidget(caption, row, column * 2,
                          Qt::AlignRight | (row == 2 ? Qt::AlignTop : Qt::AlignVCenter));
        fields->addWidget(field, row, column * 2 + 1, 1, span * 2 - 1);
    };
    // The number edit and the automatic check box share one grid cell, and the edit takes all the
    // spare width.
    auto *number = new QWidget;
    auto *numberLine = new QHBoxLayout(number);
    numberLine->setContentsMargins(0, 0, 0, 0);
    numberLine->addWidget(Edttzbh, 1);
    numberLine->addWidget(Chkautoid);
    put(0, 0, QStringLiteral("通知编号："), number);
    put(0, 1, QStringLiteral("通知名称："), Edttzmc);
    put(2, 0, QStringLiteral("通知内容："), Edttznr, 2);
    put(3, 0, QStringLiteral("通知人员："), Edttzry);
    put(3, 1, QStringLiteral("重要程度："), Cmbzycd);
    put(4, 0, QStringLiteral("通知类别："), Cmbtznb);
    put(4, 1, QStringLiteral("开始提醒："), DTkstx);
    put(5, 0, QStringLiteral("结束提醒："), DTjstx);
    put(5, 1, QStringLiteral("备    注："), Edtbz);
    put(6, 0, QStringLiteral("录入日期："), DTlrrq);
    put(6, 1, QStringLiteral("录 入 人："), Edtlrr);
    put(7, 0, QStringLiteral("修改日期："), DTxgrq);
    put(7, 1, QStringLiteral("修 改 人："), Edtxgr);
    // Grid columns 1 and 3 hold the fields of the two logical columns.
    fields->setColumnMinimumWidth(1, 200);
    fields->setColumnMinimumWidth(3, 200);

    Btnok = named(new QPushButton(QStringLiteral("确定(&O)")), "Btnok");
    Btnclose = named(new QPushButton(QStringLiteral("取消(&C)")), "Btnclose");
    // The four step-button pointers are passed by address and are used after this call, both in
    // the tab order and in the constructor's connects.
    auto *buttons = StepButtonRow(style(), {&Btnfirst, &Btnpre, &Btnnext, &Btnlast}, {Btnok, Btnclose});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter in the content starts a new line; the chain goes on from the persons.
    enterChain().add({Edttzbh, Edttzmc, Edttznr});
    // Edtlrr and Edtxgr stay in the chain even though they are read-only, and the chain ends on
    // OK.
    enterChain().add({Edttzry, Cmbzycd, Cmbtznb, DTkstx, DTjstx, Edtbz, DTlrrq, Edtlrr, DTxgrq, Btnok});
    // Tab reaches the controls the Enter chain skips: the check box, the modifier and the step
    // buttons. The loop links each widget to the next, so 20 widgets give 19 pairs.
    const QList<QWidget *> tabs = {Edttzbh,  Chkautoid, Edttzmc, Edttznr, Edttzry, Cmbzycd, Cmbtznb,
                                   DTkstx,   DTjstx,    Edtbz,   DTlrrq,  Edtlrr,  DTxgrq,  Edtxgr,
                                   Btnfirst, Btnpre,    Btnnext, Btnlast, Btnok,   Btnclose};
    for (int i = 0; i + 1 < tabs.size(); ++i)
        QWidget::setTabOrder(tabs[i], tabs[i + 1]);
}

// Reminding runs from today to seven days later, and the entry date is today.
void Tfrmtzsjtx_add::setDefaults()
{
    DTkstx->setDate(ui::today());
    DTjstx->setDate(ui::today().addDays(7));
    DTlrrq->setDate(ui::today());
}

void Tfrmtzsjtx_add::FormShow()
{
    // The switch is loaded before anything reads Chkautoid, because focus in add mode depends on
    // it.
    m_autoNumber->loadSwitch();
    ShowEntryMode(TzAddMode, {Btnfirst, Btnpre, Btnnext, Btnlast}, DTxgrq);
    if (TzAddMode) {
        setWindowTitle(QStringLiteral("新增通知记录"));
        setDefaults();
        Edtlrr->setText(CurrentOperator);
        (Chkautoid->isChecked() ? static_cast<QWidget *>(Edttzmc) : Edttzbh)->setFocus();
        return;
    }
    setWindowTitle(QStringLiteral("修改通知记录"));
    // The helper's untick is called before the row is read, so the number shown is the stored one.
    m_autoNumber->untick();
    Read_Tzzl();
    Edttzbh->setFocus();
}

void Tfrmtzsjtx_add::MakeTongzhiNumber()
{
    m_autoNumber->generate();
}

// Shows the current row of DM->FDQuery8. The modification date is enabled and filled only when xgr
// is non-empty. An empty modifier therefore also leaves Edtxgr empty, and modifyNotice reads that
// as a first modification.
void Tfrmtzsjtx_add::Read_Tzzl()
{
    Query *row = DM->FDQuery8;
    auto text = [row](const char *field) { return row->field(QLatin1String(field)).asString(); };
    for (const auto &[control, column] : textFields())
        m_stored.show(control, text(column));
    ShowStoredDate(DTkstx, text("kstx_date"));
    ShowStoredDate(DTjstx, text("jstx_date"));
    ShowStoredDate(DTlrrq, text("lrrq"));
    Edtlrr->setText(text("lrr"));
    const QString modifier = text("xgr");
    m_stored.show(Edtxgr, modifier);
    DTxgrq->setEnabled(!modifier.isEmpty());
    if (!modifier.isEmpty())
        ShowStoredDate(DTxgrq, text("xgrq"));
}

// Checks run in order, and the first failure shows its message, focuses the control and returns
// false. The order is: number present, number free of quotes, name not blank, dates accepted, end
// not before start.
bool Tfrmtzsjtx_add::inputAccepted()
{
    auto refuse = [](const QString &message, QWidget *focus) {
        ui::messageBox(message, Caption, ui::Icon::Information);
        focus->setFocus();
        return false;
    };
    const QString number = m_stored.toSave(Edttzbh);
    if (number.isEmpty())
        return refuse(QStringLiteral("请填写通知编号！"), Edttzbh);
    // Any single quote in the number refuses it.
    if (SubStrCount(number, QStringLiteral("'")) > 0)
        return refuse(QStringLiteral("通知编号中不能出现引号！"), Edttzbh);
    if (Edttzmc->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请填写通知名称！"), Edttzmc);
    // datesAccepted shows its own message, so this returns without calling refuse.
    if (!datesAccepted(this))
        return false;
    // Reminding ends on its last day; one before the first would never remind.
    if (DTjstx->date() < DTkstx->date())
        return refuse(QStringLiteral("结束提醒日期不能小于开始提醒日期！"), DTjstx);
    return true;
}

// True means the number is taken and the user has been told. Callers stop on true.
bool Tfrmtzsjtx_add::numberUsed(const QString &number)
{
    if (!NumberUsed(NoticeNumbers, number))
        return false;
    ui::messageBox(QStringLiteral("通知编号重复，请检查！"), Caption, ui::Icon::Error);
    Edttzbh->setFocus();
    return true;
}

// Writes the seven text columns and both reminder dates. The entry and modifier columns are left
// to the callers, and this runs only inside their PostRecord callbacks.
void Tfrmtzsjtx_add::writeFields()
{
    Query *row = DM->FDQuery8;
    auto set = [row](const char *field, const QString &value) {
        row->field(QLatin1String(field)).setAsString(value);
    };
    for (const auto &[control, column] : textFields())
        set(column, m_stored.toSave(control));
    set("kstx_date", dateText(DTkstx));
    set("jstx_date", dateText(DTjstx));
}

// lrr and xgr are absent; addNotice and modifyNotice write them separately.
QList<QPair<QWidget *, const char *>> Tfrmtzsjtx_add::textFields() const
{
    return {{Edttzbh, "tzbh"}, {Edttzmc, "tzmc"}, {Edttznr, "tznr"}, {Edttzry, "tzry"},
            {Cmbzycd, "zycd"}, {Cmbtznb, "tznb"}, {Edtbz, "bz"}};
}

void Tfrmtzsjtx_add::BtnokClick()
{
    if (!inputAccepted())
        return;
    if (TzAddMode)
        addNotice();
    else
        modifyNotice();
}

// The duplicate check comes before PostRecord, so a taken number writes nothing. After a save the
// form is cleared for the next notice. Edtlrr is not cleared, so the operator stays for the next
// entry.
void Tfrmtzsjtx_add::addNotice()
{
    const QString number = m_stored.toSave(Edttzbh);
    if (numberUsed(number))
        return;
    Query *row = DM->FDQuery8;
    PostRecord(row, true, [&] {
        writeFields();
        row->field(QStringLiteral("lrr")).setAsString(Edtlrr->text().trimmed());
        row->field(QStringLiteral("lrrq")).setAsString(dateText(DTlrrq));
    });
    ui::messageBox(QStringLiteral("通知〖%1〗记录录入成功！").arg(number), Caption, ui::Icon::Information);
    for (QLineEdit *edit : {Edttzbh, Edttzmc, Edttzry, Edtbz})
        edit->clear();
    Edttznr->clear();
    // The combos are editable, so clearing their edit text is what blanks them.
    Cmbzycd->setEditText({});
    Cmbtznb->setEditText({});
    // Clears m_stored's saved values so the next entry starts fresh.
    m_stored.clear();
    setDefaults();
    // With automatic numbering the next number is generated at once and the cursor goes to the
    // name.
    if (Chkautoid->isChecked()) {
        MakeTongzhiNumber();
        Edttzmc->setFocus();
    } else {
        Edttzbh->setFocus();
    }
}

// Overwrites the current row of DM->FDQuery8 with the form.
void Tfrmtzsjtx_add::modifyNotice()
{
    Query *row = DM->FDQuery8;
    const QString number = m_stored.toSave(Edttzbh);
    // The duplicate check runs only when the number differs from the stored tzbh, so keeping the
    // number cannot match the record itself.
    if (number != row->field(QStringLiteral("tzbh")).asString() && numberUsed(number))
        return;
    // A notice modified for the first time records who did it and when.
    const bool first = Edtxgr->text().isEmpty();
    // Later modifications keep the first modifier and date as shown, so xgr and xgrq change only
    // once.
    const QString modifier = first ? CurrentOperator : m_stored.toSave(Edtxgr);
    const QDate modified = first ? ui::today() : DTxgrq->date();
    PostRecord(row, false, [&] {
        writeFields();
        row->field(QStringLiteral("lrrq")).setAsString(dateText(DTlrrq));
        row->field(QStringLiteral("xgr")).setAsString(modifier);
        row->field(QStringLiteral("xgrq")).setAsString(modified.toString(DateFormat));
    });
    // Showing the new modifier makes a second OK in the same session count as not first.
    if (first) {
        Edtxgr->setText(modifier);
        DTxgrq->setDate(modified);
        DTxgrq->setEnabled(true);
    }
    ui::messageBox(QStringLiteral("通知〖%1〗记录修改成功！").arg(number), Caption, ui::Icon::Information);
}

// First and last always re-read the row. Prior and next re-read only when the step reports that it
// moved.
void Tfrmtzsjtx_add::BtnfirstClick()
{
    DM->FDQuery8->first();
    Read_Tzzl();
}

void Tfrmtzsjtx_add::BtnpreClick()
{
    if (StepToPrior(DM->FDQuery8))
        Read_Tzzl();
}

void Tfrmtzsjtx_add::BtnnextClick()
{
    if (StepToNext(DM->FDQuery8))
        Read_Tzzl();
}

void Tfrmtzsjtx_add::BtnlastClick()
{
    DM->FDQuery8->last();
    Read_Tzzl();
}

// saveSwitch pairs with loadSwitch in FormShow. FDQuery9 is closed here whether or not this dialog
// opened it.
void Tfrmtzsjtx_add::FormClose()
{
    DM->FDQuery9->close();
    m_autoNumber->saveSwitch();
}
