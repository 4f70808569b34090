/*
 * FormShow and FormClose are reached through FormDialog's formShow and formClose overrides, and
 * the constructor wires each click handler to its button.
 */
#pragma once
// The operators window: adds an operator with a first password, deletes one.

#include "platform/widgets/formdialog.h"

class DataGrid;
class QLineEdit;
class QPushButton;

class Tfrmsetquanxian_add : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmsetquanxian_add(QWidget *parent = nullptr);

    DataGrid *DBGrid1;
    QLineEdit *UserEdt;
    QLineEdit *PassEdt;
    QPushButton *AddBtn;
    QPushButton *DeleteBtn;
    QPushButton *CancelBtn;

    void FormShow();
    void AddBtnClick();
    void DeleteBtnClick();
    void CancelBtnClick();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
};
