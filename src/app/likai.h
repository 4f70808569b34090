#pragma once
// The lock screen: the main window stays hidden until the operator's password is given.

#include "app/passwordform.h"

class Tfrmlikai : public PasswordForm
{
    Q_OBJECT
public:
    explicit Tfrmlikai(QWidget *parent = nullptr);

    QLineEdit *EdtUserName;
    QLineEdit *EdtPass;
    QLabel *LblHint;
    QPushButton *CloseBtn;

    void FormShow();
    void SureBtnClick() override;
    void CloseBtnClick();
    void FormClose();

    // Only the two buttons end the lock: Esc does nothing.
    void reject() override {}

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
};
