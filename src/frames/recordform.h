#pragma once
// The frame of the entry forms for a contract's records (payments, execution records,
// breaches, claims): the contract header, the entry footer, navigation, the Enter chain,
// the "自动" box and the save sequence. A form writes through its record tab's dataset,
// so the tab shows a saved row at once; the forms add only their fields and rules.

#include "frames/textfields.h"
#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/widgets/formdialog.h"

#include <QHash>
#include <QList>
#include <functional>

class AutoNumberBox;
class Query;
class DateEdit;
class DatePicker;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
struct NumberKind;

class RecordForm : public FormDialog
{
    Q_OBJECT
public:
    ~RecordForm() override;

    QLineEdit *Edthtbh, *Edthtmc, *Edthtje, *Edtmoneytype;
    QLineEdit *Edthtzt = nullptr, *Edtzrr = nullptr; // breach and claim forms only
    QLineEdit *Edtlrr, *Edtxgr;
    DatePicker *DTlrrq, *DTxgrq;
    QToolButton *Btnfirst, *Btnpre, *Btnnext, *Btnlast;
    QPushButton *BtnSave, *BtnExit;

    // Add mode: the header from the current row of the main list, before the form shows.
    void fillHeaderFromContract();

    void FormShow();
    void FormClose();
    void BtnSaveClick();
    void BtnfirstClick();
    void BtnpreClick();
    void BtnnextClick();
    void BtnlastClick();
    // The current row of the record dataset into the form.
    void showRecord();

protected:
    struct Setup {
        const char *objectName;
        bool addMode; // the opener's flag as it stands when the form is created
        Query *records;
        const char *addCaption;
        const char *modifyCaption;
        bool contractState; // the header also shows 合同状态 and 责 任 人
        bool heldOnSave;    // hour-glass while saving; a modify runs in one transaction
    };
    struct Numbering {
        const NumberKind &kind;
        const char *name; // "收付编号": the field in the messages
        QLineEdit *edit;
        QCheckBox *box;
        const char *emptyMessage;
        const char *quoteMessage;
        const char *duplicateOnAdd;
        const char *duplicateOnModify;
    };

    explicit RecordForm(const Setup &setup);

    // Where a form lays out its fields: two label/field column pairs.
    QGridLayout *fieldGrid() const { return m_fields; }
    void place(int row, int column, const QString &label, const QList<QWidget *> &widgets, int span = 1);
    // Calls of the form's constructor.
    void setNumbering(const Numbering &numbering, QWidget *firstAfterNumber);
    void setFirstField(QWidget *field) { m_firstField = field; }
    void chain(const QList<QWidget *> &order);
    // Tab goes from the header through the form's fields, in this order, to the footer.
    void tabOrder(const QList<QWidget *> &fields);
    // Typed characters other than digits and the decimal point are dropped; leaving the
    // edit with something that is no amount is refused. zeroWhenEmpty: leaving it empty gives "0".
    void addAmountEdit(QLineEdit *edit, bool zeroWhenEmpty);
    // A text field of the record, column of table: typing stops at the column's limit, the frame
    // shows the stored text, and savedText() gives what a save writes.
    void textField(QWidget *control, const char *table, const char *column);
    // The field's trimmed text, or the stored text whole while the field still shows the part
    // of it that it could hold (a database from before the limits).
    QString savedText(QWidget *control) const { return m_texts.toSave(control); }

    static QLineEdit *lineEdit(const char *name);
    static DatePicker *datePicker(const char *name);
    static QComboBox *comboBox(const char *name);
    // The picker's date as it is stored, "yyyy-MM-dd".
    static QString dateText(const DatePicker *picker);
    // The trimmed text as an amount, empty as 0; an error when it is no amount.
    static Currency amountOf(const QLineEdit *edit);

    // Refuses with an information box (or the given icon), focusing the field; false.
    bool refuse(const QString &text, QWidget *focus, bool error = false);
    // The number is given, without quotes and NUL; else refused.
    bool numberAccepted();
    // Empty or an amount; else refused with `invalid`, or with the range message when too large.
    bool amountAccepted(QLineEdit *edit, const QString &invalid);
    Query *records() const { return m_setup.records; }
    bool adding() const { return m_setup.addMode; }
    // The record dataset back on the record the form shows, wherever a reload has put it;
    // an error when the record is no longer there.
    Query *shownRecord();
    // The form shows the dataset's current row from now on.
    void holdCurrentRecord() { m_shown = records()->bookmark(); }

    virtual void fillCodeLists() {}
    // The record's own date, amounts at "0": on show in add mode and after each add.
    virtual void setEntryDefaults() = 0;
    virtual void clearEntries() = 0;
    virtual void showFields() = 0;
    // Checks after the number's, in the form's order.
    virtual bool fieldsAccepted() = 0;
    virtual void writeFields() = 0;
    virtual QString savedMessage() const = 0;
    // A modify that the form refuses inside the save, after the duplicate check.
    virtual bool withinLimit() { return true; }
    virtual void refuseOverLimit() {}

    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void addRecord();
    void modifyRecord();
    void amountExit(QLineEdit *edit);

    Setup m_setup;
    QGridLayout *m_fields = nullptr;
    const NumberKind *m_kind = nullptr;
    QLineEdit *m_numberEdit = nullptr;
    QCheckBox *m_numberBox = nullptr;
    const char *m_numberName = nullptr;
    const char *m_numberMessages[4] = {};
    AutoNumberBox *m_autoNumber = nullptr;
    QWidget *m_firstField = nullptr;
    QWidget *m_firstAfterNumber = nullptr;
    QHash<QLineEdit *, bool> m_amounts;                 // edit, and whether empty turns into "0"
    QList<QPair<QWidget *, const char *>> m_textFields; // control, column
    StoredTexts m_texts;
    bool m_exitRunning = false;
    DataSet::Bookmark m_shown = -1;
};

// A stored "yyyy-MM-dd" text into a date box. A text that is no date stays as stored, so the
// record is shown whole and the box refuses the save until a date is entered.
void ShowStoredDate(DateEdit *box, const QString &stored);

// Writes a record through write into a new row (append) or the current one, and posts it; a
// failure cancels the row and is thrown on.
void PostRecord(Query *row, bool append, const std::function<void()> &write);
