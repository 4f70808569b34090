#pragma once
// The caption of one custom contract field: the current row of the custom-field list.

#include "platform/widgets/formdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Tfrmzdsz_edit : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmzdsz_edit(QWidget *parent = nullptr);

    QLabel *Lbloldname;
    QLineEdit *NewNameEdt;
    QPushButton *SureBtn, *CancelBtn;

    void FormShow();
    void SureBtnClick();
    void CancelBtnClick() { reject(); }
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
};
