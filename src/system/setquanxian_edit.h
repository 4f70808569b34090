#pragma once
// The change-password window: the signed-in operator, named in EdtName by the opener,
// changes his own password.

#include "platform/widgets/formdialog.h"

class QLineEdit;
class QPushButton;

class Tfrmsetquanxian_edit : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmsetquanxian_edit(QWidget *parent = nullptr);

    QLineEdit *EdtName;
    QLineEdit *Edtoldpass;
    QLineEdit *Edtnewpass1;
    QLineEdit *Edtnewpass2;
    QPushButton *BtnOk;
    QPushButton *BitBtn2;

    void BtnOkClick();
    void BitBtn2Click();
    void FormClose();

protected:
    void formClose() override { FormClose(); }
};
