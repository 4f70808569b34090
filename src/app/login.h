#pragma once
// The sign-in window, and the single-instance check that runs before any window exists.

#include "app/signinform.h"

class Tfrmlogin : public SignInForm
{
    Q_OBJECT
public:
    explicit Tfrmlogin(QWidget *parent = nullptr);

    void FormCreate();
    void FormShow() override;
    void SureBtnClick() override;
    void BitBtn1Click() override;
    void FormClose() override;
};

// False once the operator has been accepted; closing the window while false ends the program.
extern bool LoginConfirmed;

// True when this process is the only running copy; otherwise the running copy has been
// brought to the front and this one should end.
bool CheckSingleInstance();
void ReleaseInstanceMutex();
