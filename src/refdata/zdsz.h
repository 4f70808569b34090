/*
 * Declares the custom-field dialog, whose grid shows the zdsz rows held in DM->FDQuery8; its
 * protected show and close hooks forward to FormShow and FormClose.
 */
#pragma once
// The captions of the six custom contract fields.

#include "platform/widgets/formdialog.h"

class DataGrid;
class QPushButton;

class Tfrmzdsz : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmzdsz(QWidget *parent = nullptr);

    QPushButton *ModifyBtn, *MorenBtn, *CancelBtn;
    DataGrid *DBGridEh1;

    void FormShow();
    void ModifyBtnClick();
    void DBGridEh1DblClick();
    void MorenBtnClick();
    void CancelBtnClick() { reject(); }
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
};
