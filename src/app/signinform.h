#pragma once
// The frame shared by the sign-in and change-of-operator windows.

#include "app/passwordform.h"

class QComboBox;

class SignInForm : public PasswordForm
{
    Q_OBJECT
public:
    QLabel *Image2;
    QComboBox *UserCmb;
    QLineEdit *PasswordEdt;
    QLabel *Lblhint;
    QPushButton *BitBtn1;

    virtual void BitBtn1Click() = 0;

protected:
    SignInForm(const QString &objectName, const QString &caption, QWidget *parent);
    // Lists the operators, selects the first and shows the hint when it still has the
    // initial password.
    void FillOperators();
    // Checks the typed password; refuses with a message and returns false when it differs.
    bool PasswordAccepted();
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    virtual void FormShow() = 0;
    virtual void FormClose() = 0;
};
