#pragma once
// Receipts and payments of a contract. Modifying one may not raise the contract's actual
// amounts above its contract amount; the refusal proposes the amount still open.

#include "frames/recordform.h"
#include "platform/decimal/units.h"

class Tfrmsfkjl_add : public RecordForm
{
    Q_OBJECT
public:
    Tfrmsfkjl_add();

    QLineEdit *Edtsfbh;
    QCheckBox *Chkautoid;
    QLineEdit *Edtfpje, *Edtsjje;
    QComboBox *Cmbjsfs;
    DatePicker *DTsfrq;
    QLineEdit *Edtbz;

protected:
    void fillCodeLists() override;
    void setEntryDefaults() override;
    void clearEntries() override;
    void showFields() override;
    bool fieldsAccepted() override;
    void writeFields() override;
    QString savedMessage() const override;
    bool withinLimit() override;
    void refuseOverLimit() override;

private:
    decimal::Wide m_open = 0; // what the contract amount leaves for this row, exactly
};
