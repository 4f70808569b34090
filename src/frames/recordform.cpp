// The frame of the record entry forms: header, footer, show, save, navigation and keys.

#include "frames/recordform.h"

#include "core/lzdata.h"
#include "core/substrcount.h"
#include "frames/autonumber.h"
#include "frames/columnlimit.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"
#include "platform/widgets/codebox.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/enterchain.h"
#include "platform/widgets/keys.h"
#include "platform/widgets/recordsteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace
{

// dateText and modifyRecord both format with this, so the stored lrrq and xgrq texts share one
// shape.
const QString DateFormat = QLatin1String(DateEdit::Format);
const QString Caption = QStringLiteral("提示");

// Hands the same edit back, so creating an edit and making it read-only fit in one assignment in
// build.
QLineEdit *readOnly(QLineEdit *edit)
{
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// The stored text goes into the box as it is, unparsed, so a value that is no date still shows.
void ShowStoredDate(DateEdit *box, const QString &stored)
{
    box->setText(stored);
}

// build() runs before the connects, because the buttons connected below exist only once build has
// made them. Save and the four step buttons run through ui::guardedCall, while Exit closes the
// window directly.
RecordForm::RecordForm(const Setup &setup) : m_setup(setup)
{
    setObjectName(QLatin1String(setup.objectName));
    setWindowFlags(FixedSize);
    build();
    connect(BtnSave, &QPushButton::clicked, this, ui::guardedCall(this, &RecordForm::BtnSaveClick));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(Btnfirst, &QToolButton::clicked, this, ui::guardedCall(this, &RecordForm::BtnfirstClick));
    connect(Btnpre, &QToolButton::clicked, this, ui::guardedCall(this, &RecordForm::BtnpreClick));
    connect(Btnnext, &QToolButton::clicked, this, ui::guardedCall(this, &RecordForm::BtnnextClick));
    connect(Btnlast, &QToolButton::clicked, this, ui::guardedCall(this, &RecordForm::BtnlastClick));
}

RecordForm::~RecordForm() = default;

QLineEdit *RecordForm::lineEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Each picker starts at ui::today(); in modify mode showRecord then writes the stored date over
// it.
DatePicker *RecordForm::datePicker(const char *name)
{
    auto *picker = new DatePicker(ui::today());
    picker->setObjectName(QLatin1String(name));
    return picker;
}

QComboBox *RecordForm::comboBox(const char *name)
{
    // The box is a CodeBox, handed out through its QComboBox base.
    auto *combo = new CodeBox;
    combo->setObjectName(QLatin1String(name));
    return combo;
}

QString RecordForm::dateText(const DatePicker *picker)
{
    return picker->date().toString(DateFormat);
}

// Blank text gives a default-constructed Currency. A text that does not parse throws DbError: with
// Currency::rangeMessage() when the parse reports OutOfRange, otherwise with a message quoting the
// text, so "12a" comes back quoted.
Currency RecordForm::amountOf(const QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return {};
    Currency::ParseError error;
    const auto amount = Currency::parse(text, &error);
    if (!amount)
        throw DbError(error == Currency::ParseError::OutOfRange
                          ? Currency::rangeMessage()
                          : QStringLiteral("“%1”不是有效的货币数值").arg(text));
    return *amount;
}

// The header grid, the empty m_fields grid that the forms fill through place(), the footer and the
// button row are stacked in one vertical layout.
void RecordForm::build()
{
    Edthtbh = readOnly(lineEdit("Edthtbh"));
    Edthtmc = readOnly(lineEdit("Edthtmc"));
    Edthtje = readOnly(lineEdit("Edthtje"));
    Edtmoneytype = readOnly(lineEdit("Edtmoneytype"));
    auto *header = new QGridLayout;
    // A label goes in grid column column*2 and its widget in column*2+1, so column 1 lands in grid
    // columns 2 and 3. The buddy lets the label's mnemonic focus the widget.
    auto put = [](QGridLayout *grid, int row, int column, const QString &label, QWidget *w) {
        auto *caption = new QLabel(label);
        caption->setBuddy(w);
        grid->addWidget(caption, row, column * 2);
        grid->addWidget(w, row, column * 2 + 1);
    };
    put(header, 0, 0, QStringLiteral("合同编号："), Edthtbh);
    put(header, 0, 1, QStringLiteral("合同名称："), Edthtmc);
    put(header, 1, 0, QStringLiteral("合同金额："), Edthtje);
    put(header, 1, 1, QStringLiteral("货币种类："), Edtmoneytype);
    // Without contractState, Edthtzt and Edtzrr stay nullptr, and each later use tests
    // contractState before touching them.
    if (m_setup.contractState) {
        Edthtzt = readOnly(lineEdit("Edthtzt"));
        Edtzrr = readOnly(lineEdit("Edtzrr"));
        put(header, 2, 0, QStringLiteral("合同状态："), Edthtzt);
        put(header, 2, 1, QStringLiteral("责 任 人："), Edtzrr);
    }

    m_fields = new QGridLayout;

    Edtlrr = readOnly(lineEdit("Edtlrr"));
    DTlrrq = datePicker("DTlrrq");
    Edtxgr = readOnly(lineEdit("Edtxgr"));
    DTxgrq = datePicker("DTxgrq");
    auto *footer = new QGridLayout;
    put(footer, 0, 0, QStringLiteral("录 入 人："), Edtlrr);
    put(footer, 0, 1, QStringLiteral("录入日期："), DTlrrq);
    put(footer, 1, 0, QStringLiteral("修 改 人："), Edtxgr);
    put(footer, 1, 1, QStringLiteral("修改日期："), DTxgrq);

    BtnSave = new QPushButton(QStringLiteral("保存(&S)"));
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"));
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    // StepButtonRow receives the addresses of the four step-button pointers, and that is where
    // Btnfirst to Btnlast get their widgets.
    auto *buttons = StepButtonRow(style(), {&Btnfirst, &Btnpre, &Btnnext, &Btnlast}, {BtnSave, BtnExit});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(m_fields);
    layout->addLayout(footer);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint, so it neither grows nor shrinks.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The first widget takes stretch 1 and the rest 0, so trailing widgets keep their natural width.
// The row covers span*2-1 grid columns: span 1 gives one column, span 2 gives three, taking in the
// next pair's label column. widgets must not be empty, because first() is read.
void RecordForm::place(int row, int column, const QString &label, const QList<QWidget *> &widgets, int span)
{
    auto *line = new QHBoxLayout;
    for (QWidget *w : widgets)
        line->addWidget(w, w == widgets.first() ? 1 : 0);
    auto *caption = new QLabel(label);
    caption->setBuddy(widgets.first());
    m_fields->addWidget(caption, row, column * 2);
    m_fields->addLayout(line, row, column * 2 + 1, 1, span * 2 - 1);
}

// m_numberMessages holds the empty, quote, duplicate-on-add and duplicate-on-modify texts, at
// indexes 0 to 3, for numberAccepted, addRecord and modifyRecord. This call makes the number edit
// the first field, so a later setFirstField overrides it.
void RecordForm::setNumbering(const Numbering &numbering, QWidget *firstAfterNumber)
{
    m_kind = &numbering.kind;
    m_numberEdit = numbering.edit;
    m_numberBox = numbering.box;
    m_numberName = numbering.name;
    BindColumnLimit(numbering.edit, QLatin1String(numbering.kind.table),
                    QLatin1String(numbering.kind.column));
    m_numberMessages[0] = numbering.emptyMessage;
    m_numberMessages[1] = numbering.quoteMessage;
    m_numberMessages[2] = numbering.duplicateOnAdd;
    m_numberMessages[3] = numbering.duplicateOnModify;
    m_autoNumber =
        new AutoNumberBox(numbering.box, numbering.kind, m_setup.addMode, numbering.edit, firstAfterNumber);
    m_firstField = numbering.edit;
    m_firstAfterNumber = firstAfterNumber;
}

void RecordForm::chain(const QList<QWidget *> &order)
{
    enterChain().add(order);
}

void RecordForm::tabOrder(const QList<QWidget *> &fields)
{
    // The list runs from the header (with the state fields when contractState is set), through the
    // form's fields, to the footer and the buttons. Each neighbouring pair is linked, so n widgets
    // take n-1 setTabOrder calls.
    QList<QWidget *> order = {Edthtbh, Edthtmc, Edthtje, Edtmoneytype};
    if (m_setup.contractState)
        order << Edthtzt << Edtzrr;
    order << fields << QList<QWidget *>{Edtlrr, DTlrrq,  Edtxgr,  DTxgrq,  Btnfirst,
                                        Btnpre, Btnnext, Btnlast, BtnSave, BtnExit};
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void RecordForm::addAmountEdit(QLineEdit *edit, bool zeroWhenEmpty)
{
    // Being in m_amounts is what eventFilter and formKeyDown test; the flag is read only by
    // amountExit.
    m_amounts.insert(edit, zeroWhenEmpty);
    MarkNotStored(edit);
}

void RecordForm::textField(QWidget *control, const char *table, const char *column)
{
    BindColumnLimit(control, QLatin1String(table), QLatin1String(column));
    // The pair is kept so that showRecord can put each column's stored text through m_texts.
    m_textFields.append({control, column});
}

// It always returns false, so a check can refuse and return in one statement; error picks the
// Error icon over Information.
bool RecordForm::refuse(const QString &text, QWidget *focus, bool error)
{
    ui::messageBox(text, Caption, error ? ui::Icon::Error : ui::Icon::Information);
    if (focus)
        focus->setFocus();
    return false;
}

void RecordForm::fillHeaderFromContract()
{
    // The header comes from the current row of DM->FDQuery1, so the main list must already be on
    // the contract.
    Query *list = DM->FDQuery1;
    Edthtbh->setText(list->field(QStringLiteral("htbh")).asString());
    Edthtmc->setText(list->field(QStringLiteral("htmc")).asString());
    // A long name shows from its start, as it is read.
    Edthtmc->setCursorPosition(0);
    Edthtje->setText(list->field(QStringLiteral("htje")).asCurrency().toShortestString());
    Edtmoneytype->setText(list->field(QStringLiteral("money_type")).asString());
    if (m_setup.contractState) {
        Edthtzt->setText(list->field(QStringLiteral("htzt")).asString());
        Edtzrr->setText(list->field(QStringLiteral("zrr")).asString());
    }
}

void RecordForm::FormShow()
{
    fillCodeLists();
    if (m_autoNumber)
        m_autoNumber->loadSwitch();
    // In add mode, the lines below set the title, the entry date, the operator and the defaults.
    // The first field takes the focus only when there is no 自动 box or the box is unticked.
    ShowEntryMode(adding(), {Btnfirst, Btnpre, Btnnext, Btnlast}, DTxgrq);
    if (adding()) {
        setWindowTitle(QString::fromUtf8(m_setup.addCaption));
        DTlrrq->setDate(ui::today());
        Edtlrr->setText(CurrentOperator);
        setEntryDefaults();
        if (!m_numberBox || !m_numberBox->isChecked())
            m_firstField->setFocus();
        return;
    }
    setWindowTitle(QString::fromUtf8(m_setup.modifyCaption));
    // Modify mode unticks the 自动 box before the stored number is shown.
    if (m_autoNumber)
        m_autoNumber->untick();
    showRecord();
    focusFirstEditable();
}

void RecordForm::showRecord()
{
    // The record row holds only the contract number, so the rest of the header is read from
    // pactinfo through FDQuery9.
    Query *row = records();
    const QString contract = row->field(QStringLiteral("htbh")).asString();
    Edthtbh->setText(contract);
    Query *q = DM->FDQuery9;
    // Closing and clearing first rebuilds the SQL from nothing each time, because addSql adds to
    // what is already there.
    q->close();
    q->clearSql();
    q->addSql(m_setup.contractState
                  ? QStringLiteral("select htmc,htje,money_type,htzt,zrr from pactinfo where ")
                  : QStringLiteral("select htmc,htje,money_type from pactinfo where "));
    q->addSql(QStringLiteral("htbh=:htbh"));
    q->bindValue(QStringLiteral("htbh"), contract);
    q->open();
    Edthtmc->setText(q->field(QStringLiteral("htmc")).asString());
    // A long name shows from its start, as it is read.
    Edthtmc->setCursorPosition(0);
    Edthtje->setText(q->field(QStringLiteral("htje")).asCurrency().toShortestString());
    Edtmoneytype->setText(q->field(QStringLiteral("money_type")).asString());
    if (m_setup.contractState) {
        Edthtzt->setText(q->field(QStringLiteral("htzt")).asString());
        Edtzrr->setText(q->field(QStringLiteral("zrr")).asString());
    }
    if (m_numberEdit)
        m_texts.show(m_numberEdit, row->field(QLatin1String(m_kind->column)).asString());
    // showFields runs after the number and before the textField columns, which m_texts shows from
    // the same row.
    showFields();
    for (const auto &[control, column] : std::as_const(m_textFields))
        m_texts.show(control, row->field(QLatin1String(column)).asString());
    Edtlrr->setText(row->field(QStringLiteral("lrr")).asString());
    ShowStoredDate(DTlrrq, row->field(QStringLiteral("lrrq")).asString());
    const QString modifier = row->field(QStringLiteral("xgr")).asString();
    Edtxgr->setText(modifier);
    // Only a record that already has a modifier enables DTxgrq. With an empty xgr the box stays
    // disabled and keeps its old date, and modifyRecord then uses today.
    DTxgrq->setEnabled(!modifier.isEmpty());
    if (!modifier.isEmpty())
        ShowStoredDate(DTxgrq, row->field(QStringLiteral("xgrq")).asString());
    // This last step fixes the bookmark that save and stepping return to through shownRecord.
    holdCurrentRecord();
}

Query *RecordForm::shownRecord()
{
    Query *row = records();
    // When the dataset is still on the shown row, it comes back at once. Otherwise the bookmark
    // set by holdCurrentRecord is sought, and a closed dataset or a lost row throws.
    if (row->active() && row->bookmark() == m_shown)
        return row;
    if (!row->active() || !row->gotoBookmark(m_shown))
        throw DbError(QStringLiteral("这条记录已不在列表中，请关闭窗口后重新打开。"));
    return row;
}

bool RecordForm::numberAccepted()
{
    if (!m_numberEdit)
        return true;
    // The checks run on m_texts.toSave, the text a save would write, in this order: empty, then
    // any quote, then NulFault.
    const QString number = m_texts.toSave(m_numberEdit);
    if (number.isEmpty())
        return refuse(QString::fromUtf8(m_numberMessages[0]), m_numberEdit);
    if (SubStrCount(number, QStringLiteral("'")) > 0)
        return refuse(QString::fromUtf8(m_numberMessages[1]), m_numberEdit);
    if (const QString fault = NulFault(QString::fromUtf8(m_numberName), number); !fault.isEmpty())
        return refuse(fault, m_numberEdit);
    return true;
}

void RecordForm::BtnSaveClick()
{
    // || stops at the first failing check, so at most one refusal is shown.
    if (!numberAccepted() || !datesAccepted(this) || !fieldsAccepted())
        return;
    if (adding())
        addRecord();
    else
        modifyRecord();
}

void RecordForm::addRecord()
{
    std::optional<ui::HourGlass> hourGlass;
    if (m_setup.heldOnSave)
        hourGlass.emplace();
    const QString number = m_numberEdit ? m_texts.toSave(m_numberEdit) : QString();
    if (m_numberEdit && NumberUsed(*m_kind, number)) {
        // The hour-glass ends before the message box, so the box shows with the normal cursor.
        hourGlass.reset();
        refuse(QString::fromUtf8(m_numberMessages[2]), m_numberEdit, true);
        return;
    }
    Query *row = records();
    // PostRecord rethrows any failure after cancelling the row, so the message and the reset below
    // run only after a successful post.
    PostRecord(row, true, [&] {
        row->field(QStringLiteral("htbh")).setAsString(Edthtbh->text().trimmed());
        if (m_numberEdit)
            row->field(QLatin1String(m_kind->column)).setAsString(number);
        writeFields();
        row->field(QStringLiteral("lrr")).setAsString(Edtlrr->text().trimmed());
        row->field(QStringLiteral("lrrq")).setAsString(dateText(DTlrrq));
    });
    hourGlass.reset();
    ui::messageBox(savedMessage(), Caption, ui::Icon::Information);
    clearEntries();
    // Clearing m_texts keeps the stored texts of earlier rows out of the next entry's saves.
    m_texts.clear();
    setEntryDefaults();
    DTlrrq->setDate(ui::today());
    // With 自动 ticked, the next number is generated and the focus skips past the number edit.
    if (m_numberBox && m_numberBox->isChecked()) {
        m_autoNumber->generate();
        m_firstAfterNumber->setFocus();
    } else {
        m_firstField->setFocus();
    }
}

void RecordForm::modifyRecord()
{
    // shownRecord runs before the hour-glass or the transaction exists, so a lost record throws
    // with neither in place.
    Query *row = shownRecord();
    std::optional<ui::HourGlass> hourGlass;
    std::optional<Transaction> transaction;
    if (m_setup.heldOnSave) {
        hourGlass.emplace();
        transaction.emplace(*DM->FDCon1);
    }
    const QString number = m_numberEdit ? m_texts.toSave(m_numberEdit) : QString();
    // NumberUsed runs only when the number has changed. An unchanged "A1" skips the check, which
    // would otherwise find the record itself.
    if (m_numberEdit && number != row->field(QLatin1String(m_kind->column)).asString() &&
        NumberUsed(*m_kind, number)) {
        hourGlass.reset();
        // The transaction is released without a commit before the message box shows.
        transaction.reset();
        refuse(QString::fromUtf8(m_numberMessages[3]), m_numberEdit, true);
        return;
    }
    // The form's limit runs only after the duplicate check has passed.
    if (!withinLimit()) {
        transaction.reset();
        hourGlass.reset();
        refuseOverLimit();
        return;
    }
    // A record with a modifier keeps the date shown in DTxgrq; otherwise today is used.
    const QDate modified = DTxgrq->isEnabled() ? DTxgrq->date() : ui::today();
    PostRecord(row, false, [&] {
        if (m_numberEdit)
            row->field(QLatin1String(m_kind->column)).setAsString(number);
        writeFields();
        // lrr is never rewritten on modify, but lrrq is taken from the picker. xgr always becomes
        // the current operator.
        row->field(QStringLiteral("lrrq")).setAsString(dateText(DTlrrq));
        row->field(QStringLiteral("xgr")).setAsString(CurrentOperator);
        row->field(QStringLiteral("xgrq")).setAsString(modified.toString(DateFormat));
    });
    // Commit follows only a successful post. An exception from PostRecord unwinds past this line
    // with the transaction uncommitted.
    if (transaction)
        transaction->commit();
    hourGlass.reset();
    Edtxgr->setText(CurrentOperator);
    ui::messageBox(savedMessage(), Caption, ui::Icon::Information);
}

void RecordForm::BtnfirstClick()
{
    // First and Last move absolutely and need no shownRecord. Prior and Next step from the shown
    // record and redraw only when StepToPrior or StepToNext report a move.
    records()->first();
    showRecord();
}

void RecordForm::BtnpreClick()
{
    if (StepToPrior(shownRecord()))
        showRecord();
}

void RecordForm::BtnnextClick()
{
    if (StepToNext(shownRecord()))
        showRecord();
}

void RecordForm::BtnlastClick()
{
    records()->last();
    showRecord();
}

void RecordForm::amountExit(QLineEdit *edit)
{
    // The "0" fill happens before the check, so an empty zero-when-empty edit always passes. A
    // refusal puts the focus back on the edit.
    if (m_amounts.value(edit) && edit->text().trimmed().isEmpty())
        edit->setText(QStringLiteral("0"));
    amountAccepted(edit, QStringLiteral("输入的不是货币型数据！请检查。"));
}

bool RecordForm::amountAccepted(QLineEdit *edit, const QString &invalid)
{
    const QString text = edit->text().trimmed();
    Currency::ParseError error;
    // error is read only when the parse has failed, and empty text is accepted.
    if (text.isEmpty() || Currency::parse(text, &error))
        return true;
    return refuse(error == Currency::ParseError::OutOfRange ? Currency::rangeMessage() : invalid, edit, true);
}

bool RecordForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = static_cast<QWidget *>(watched);
    auto *amount = qobject_cast<QLineEdit *>(widget);
    // Only edits registered through addAmountEdit get the select-all and exit handling; every
    // other event is passed on unchanged.
    if (amount && !m_amounts.contains(amount))
        amount = nullptr;
    if (amount && event->type() == QEvent::MouseButtonRelease) {
        amount->selectAll();
    } else if (amount && isUserExit(event) && !m_exitRunning) {
        // A check that takes the focus back makes the next control lose a focus it never had.
        const QScopedValueRollback<bool> running(m_exitRunning, true);
        ui::guarded([&] { amountExit(amount); });
    }
    // The base filter still runs for every event, including those handled above.
    return FormDialog::eventFilter(watched, event);
}

bool RecordForm::formKeyDown(QWidget *control, QKeyEvent *event)
{
    if (FormDialog::formKeyDown(control, event))
        return true;
    auto *amount = qobject_cast<QLineEdit *>(control);
    // For an amount edit, a key that typesIntoAmount rejects is reported as handled, so it never
    // reaches the edit.
    return amount && m_amounts.contains(amount) && !typesIntoAmount(*event);
}

void RecordForm::FormClose()
{
    // This closes the header query that showRecord opened.
    DM->FDQuery9->close();
    if (m_autoNumber)
        m_autoNumber->saveSwitch();
}

void PostRecord(Query *row, bool append, const std::function<void()> &write)
{
    if (append)
        row->append();
    else
        row->edit();
    // A failure in write or post cancels the row, then rethrows it to the caller.
    try {
        write();
        row->post();
    } catch (...) {
        // A row left unposted would block the next add and be stored by the list's next move.
        row->cancel();
        throw;
    }
}
