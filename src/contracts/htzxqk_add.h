#pragma once
// Execution records of a contract: when, by whom, how far, and what happened.

#include "frames/recordform.h"

class QPlainTextEdit;

class Tfrmhtzxqk_add : public RecordForm
{
    Q_OBJECT
public:
    Tfrmhtzxqk_add();

    DatePicker *DTrq;
    QComboBox *Cmbzrr;
    QPlainTextEdit *Meohtzxqksm;
    QLineEdit *Edtzxjd;

protected:
    void fillCodeLists() override;
    void setEntryDefaults() override;
    void clearEntries() override;
    void showFields() override;
    bool fieldsAccepted() override { return true; }
    void writeFields() override;
    QString savedMessage() const override;
};
