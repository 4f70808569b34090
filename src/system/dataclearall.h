#pragma once
// The data initialisation window: deletes the chosen kinds of data in one transaction.

#include "platform/widgets/formdialog.h"

class QCheckBox;
class QDateEdit;
class QProgressBar;
class QPushButton;

class Tfrmdataclearall : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmdataclearall(QWidget *parent = nullptr);

    static constexpr int StepCount = 14;
    static constexpr int DatedCount = 7;

    // In the order of the steps: Chkhtsfk .. Chkywy.
    QCheckBox *Checks[StepCount];
    // The from and to pickers of the dated steps: Chksfk_DT1/_DT2 .. Chkhtinfo_DT1/_DT2.
    QDateEdit *From[DatedCount];
    QDateEdit *To[DatedCount];
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn3;
    QPushButton *BitBtn2;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
};
