#pragma once
// The frame shared by the sign-in and change-of-operator windows.

#include "platform/widgets/formdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

class SignInForm : public FormDialog
{
    Q_OBJECT
public:
    QLabel *Image2;
    QComboBox *UserCmb;
    QLineEdit *PasswordEdt;
    QLabel *Lblhint;
    QPushButton *SureBtn;
    QPushButton *BitBtn1;

    void PasswordEdtKeyPress(QKeyEvent *event);
    virtual void SureBtnClick() = 0;
    virtual void BitBtn1Click() = 0;

protected:
    SignInForm(const QString &objectName, const QString &caption, QWidget *parent);
    // Lists the operators, selects the first and shows the hint when it still has the
    // initial password.
    void FillOperators();
    // Checks the typed password; refuses with a message and returns false when it differs.
    bool PasswordAccepted();
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    virtual void FormShow() = 0;
    virtual void FormClose() = 0;
};
