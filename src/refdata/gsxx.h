#pragma once
// The company's name, legal representative, telephone and address in the settings row.

#include "platform/widgets/formdialog.h"

class QLineEdit;
class QPushButton;

class Tfrmgsxx : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmgsxx(QWidget *parent = nullptr);

    QLineEdit *GsNameEdt, *FrEdt, *PhoneEdt, *AddressEdt;
    QPushButton *SureBtn, *CancelBtn;

    void FormShow();
    void SureBtnClick();
    void CancelBtnClick() { reject(); }

protected:
    void formShow() override { FormShow(); }
};
