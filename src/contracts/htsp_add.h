/*
 * Declares the claim form. Its widgets are public pointers set up by the constructor, and its
 * protected overrides are the hooks through which RecordForm prepares, shows, checks and saves a
 * claim row.
 */
#pragma once
// Claims under a contract, numbered SP-yyyymmdd-nnnn.

#include "frames/recordform.h"

class QPlainTextEdit;

class Tfrmhtsp_add : public RecordForm
{
    Q_OBJECT
public:
    Tfrmhtsp_add();

    QLineEdit *Edtspbh;
    QCheckBox *Chkautoid;
    DatePicker *DTsprq;
    QLineEdit *Edtspyj, *Edtspfs, *Edtspje;
    QPlainTextEdit *Edtspyy;
    QLineEdit *Edtbz;

protected:
    void setEntryDefaults() override;
    void clearEntries() override;
    void showFields() override;
    bool fieldsAccepted() override;
    void writeFields() override;
    QString savedMessage() const override;
};
