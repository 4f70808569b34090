#pragma once
// Adds notices one after another, or modifies them stepping through the register's list.
// TzAddMode chooses the mode before the dialog is created.

#include "frames/textfields.h"
#include "platform/widgets/formdialog.h"

class AutoNumberBox;
class DatePicker;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class Tfrmtzsjtx_add : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmtzsjtx_add(QWidget *parent = nullptr);

    QLineEdit *Edttzbh, *Edttzmc, *Edttzry, *Edtbz, *Edtlrr, *Edtxgr;
    QCheckBox *Chkautoid;
    QPlainTextEdit *Edttznr;
    QComboBox *Cmbzycd, *Cmbtznb;
    DatePicker *DTkstx, *DTjstx, *DTlrrq, *DTxgrq;
    QPushButton *Btnok, *Btnclose;
    QToolButton *Btnfirst, *Btnpre, *Btnnext, *Btnlast;

    void FormShow();
    void FormClose();
    void BtnokClick();
    void BtnfirstClick();
    void BtnpreClick();
    void BtnnextClick();
    void BtnlastClick();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }

private:
    void build();
    void MakeTongzhiNumber();
    void Read_Tzzl();
    void setDefaults();
    bool inputAccepted();
    bool numberUsed(const QString &number);
    void addNotice();
    void modifyNotice();
    void writeFields();
    // The text controls that show a notice's columns, with their columns.
    QList<QPair<QWidget *, const char *>> textFields() const;

    AutoNumberBox *m_autoNumber;
    StoredTexts m_stored;
};
