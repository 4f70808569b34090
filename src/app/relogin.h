#pragma once
// Change of operator while the program runs.

#include "app/signinform.h"

class Tfrmrelogin : public SignInForm
{
    Q_OBJECT
public:
    explicit Tfrmrelogin(QWidget *parent = nullptr);

    void FormShow() override;
    void SureBtnClick() override;
    void BitBtn1Click() override;
    void FormClose() override;
};
