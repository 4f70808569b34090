#pragma once
// The lock screen: the main window stays hidden until the operator's password is given.

#include "platform/widgets/formdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Tfrmlikai : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmlikai(QWidget *parent = nullptr);

    QLineEdit *EdtUserName;
    QLineEdit *EdtPass;
    QLabel *LblHint;
    QPushButton *SureBtn;
    QPushButton *CloseBtn;

    void FormShow();
    void SureBtnClick();
    void CloseBtnClick();
    void FormClose();

    // Only the two buttons end the lock: Esc does nothing.
    void reject() override {}

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;
};
