#pragma once
// Changes of a contract, numbered BG-yyyymmdd-nnnn. Saving a change also writes its
// after-value into the contract, in the same transaction as the change record.

#include "frames/recordform.h"

class ButtonEdit;
class QLabel;
class QPlainTextEdit;
struct ChangeItem;

class Tfrmhtbg_add : public RecordForm
{
    Q_OBJECT
public:
    Tfrmhtbg_add();

    QLineEdit *Edtbgbh;
    QCheckBox *Chkautoid;
    QComboBox *Cmbbgxm;
    DatePicker *DTbgrq;
    QWidget *Pel_Edit, *Pel_Cmb, *Pel_BtnEdit, *Pel_Date;
    QLineEdit *Pel_Edit_bgq, *Pel_Edit_bgh;
    QComboBox *Pel_Cmb_bgq, *Pel_Cmb_bgh;
    ButtonEdit *Pel_BtnEdit_bgq, *Pel_BtnEdit_bgh;
    DatePicker *Pel_Date_bgq, *Pel_Date_bgh;
    QPlainTextEdit *Edtbgsm;
    QComboBox *Cmbsqr;
    DatePicker *DTsqrq;
    QComboBox *Cmbpzr;
    DatePicker *DTpzrq;
    QLineEdit *Edtbz;
    QLabel *Lbljforyf_lxr;

    // The frame's save has no place for the contract's write-back, so the form has its own.
    void BtnSaveClick();
    void CmbbgxmChange();
    void CmbpzrChange();
    void Pel_BtnEdit_bgqButtonClick();
    void Pel_BtnEdit_bghButtonClick();
    void LoadBgCmbItems();
    void Apply_Htbg();

protected:
    void fillCodeLists() override;
    void setEntryDefaults() override;
    void clearEntries() override;
    void showFields() override;
    bool fieldsAccepted() override;
    void writeFields() override;
    QString savedMessage() const override;

private:
    // A warning box that puts the focus back; false.
    bool warn(const QString &text, QWidget *focus);
    void buildPanels();
    QWidget *panelOf(const ChangeItem &item) const;
    void showPanel(QWidget *panel);
    void allowTyping(const ChangeItem &item);
    // The text boxes of the before and after values, before first.
    QList<QWidget *> valueBoxes() const;
    void fillLists(const ChangeItem &item);
    void clearValues();
    QString valueText(bool after) const;
    QWidget *afterControl() const;
    // False when the number is taken; nothing is written then.
    bool saveRecord();
    void pick(bool after);
    // The contact of the partner named, preferring the one picked in this window.
    QString partnerContact(const QString &partner);

    StoredTexts m_values; // the before and after values, stored before the limits
};
