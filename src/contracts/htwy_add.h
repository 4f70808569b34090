/*
 * Declares the breach form: public widget pointers created by the constructor, including two
 * DateEdit fields that may hold no date, and the protected RecordForm overrides that prepare,
 * show, check and save a breach row.
 */
#pragma once
// Breaches of a contract, numbered WY-yyyymmdd-nnnn.

#include "frames/recordform.h"

class DateEdit;
class QPlainTextEdit;

class Tfrmhtwy_add : public RecordForm
{
    Q_OBJECT
public:
    Tfrmhtwy_add();

    QLineEdit *Edtwybh;
    QCheckBox *Chkautoid;
    QLineEdit *Edtdfdsr;
    QComboBox *Cmbhtjd;
    QLineEdit *Edtwyje, *Edtwyyy, *Edtclcx;
    QPlainTextEdit *Edtcljg;
    DateEdit *DTStart, *DTEnd;
    QLineEdit *Edtbz;

protected:
    void setEntryDefaults() override;
    void clearEntries() override;
    void showFields() override;
    bool fieldsAccepted() override;
    void writeFields() override;
    QString savedMessage() const override;
};
