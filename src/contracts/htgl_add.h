#pragma once
// The contract form: add, copy-add, modify and view one contract of the main list. It
// writes through DM->FDQuery1, so the main grid shows the saved row at once. The mode
// comes from HtglAddMode, HtglCopyMode and HtglViewMode, set by the opener.

#include "frames/textfields.h"
#include "platform/widgets/formdialog.h"

#include <QList>

class AutoNumberBox;
class ButtonEdit;
class DateEdit;
class DatePicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

class Tfrmhtgl_add : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmhtgl_add(QWidget *parent = nullptr);
    ~Tfrmhtgl_add() override;

    QLineEdit *Edthtbh;
    QCheckBox *Chkautoid;
    QLineEdit *Edthtmc;
    ButtonEdit *Edthtfl, *Edtssxm;
    QComboBox *Cmbhtxs, *Cmbzxfs, *Cmbsflx;
    QLineEdit *Edthtje;
    QComboBox *Cmbjsfs, *Cmbmoneytype, *Cmbzrbm, *Cmbzrr;
    QToolButton *Btnhtxs_set, *Btnzxfs_set, *Btnjsfs_set, *Btnmoneytype_set, *Btnzrbm_set, *Btnfzr_set,
        *Btnywy_set;
    QLineEdit *Edthtbd;
    DateEdit *DTqdrq, *DTStartDate, *DTEndDate;
    QTabWidget *PageControl1;
    QPlainTextEdit *MeoZynr, *MeoYcqk;
    QLabel *lblzdy[6];
    QLineEdit *Edtzdy[6];
    QPushButton *BtnEditzdy;
    ButtonEdit *Edthtjf, *Edthtyf;
    QLineEdit *Edthtjffzr, *Edthtyffzr;
    QComboBox *Cmbhtzt;
    QLineEdit *Edtdzht;
    QToolButton *Btnaddfile, *Btnviewfile;
    QCheckBox *Chkhtgd;
    QLineEdit *Edtswht;
    QComboBox *Cmbywy;
    QLineEdit *Edtbz, *Edtlrr, *Edtxgr;
    DatePicker *DTlrrq, *DTxgrq;
    QToolButton *Btnfirst, *Btnpre, *Btnnext, *Btnlast;
    QPushButton *BtnSave, *BtnExit;

    // The next contract number into Edthtbh, when there is one.
    void HTID_Add();
    void LoadZdyName();
    // The current row of DM->FDQuery1 into the controls. The whole row is read even when a
    // value does not convert; the first such value is reported afterwards.
    void Read_Htzl();
    // Copy-add: the controls from the current row of DM->FDQuery1, before the form shows.
    void FillFromCurrentContract();

    void FormShow();
    void FormClose();
    void BtnSaveClick();
    void EdthtjeExit();
    void BtnaddfileClick();
    void BtnviewfileClick();
    void BtnfirstClick();
    void BtnpreClick();
    void BtnnextClick();
    void BtnlastClick();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { Text, Amount, ContractDate, Archived, EntryDate };
    struct Binding {
        const char *column;
        QWidget *control;
        Kind kind;
    };
    // A quick look-up: the first row whose initials or name contain the typed text.
    struct Lookup {
        QWidget *control;
        const char *table;
        const char *column;
        const char *quoteMessage;
        QLineEdit *contact; // receives the partner's lxr; null for the code tables
    };

    void buildForm();
    void connectPickers();
    QString showRow(); // the first value that did not convert, or nothing
    bool inputAccepted();
    void writeRow();
    void addContract();
    void modifyContract();
    void clearForNext();
    void refuseDuplicate();
    void quickLookUp(QWidget *control);

    QList<Binding> m_bindings;
    StoredTexts m_stored;
    QList<Lookup> m_lookups;
    AutoNumberBox *m_autoNumber = nullptr;
    bool m_exitRunning = false;
};

extern Tfrmhtgl_add *frmhtgl_add;
