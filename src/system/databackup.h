#pragma once
// The backup window: a checked snapshot of the open database into a chosen folder.

#include "platform/widgets/formdialog.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class Tfrmdatabackup : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmdatabackup(QWidget *parent = nullptr);

    QLineEdit *BackPathEdt;
    QToolButton *PathSearchBtn;
    QLabel *Lbllastback;
    QProgressBar *ProgressBar1;
    QPushButton *BackBtn;
    QPushButton *CancelBtn;

    void FormShow();
    void PathSearchBtnClick();
    void BackBtnClick();
    void CancelBtnClick();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }

private:
    // A folder longer than its setting holds is refused with a message: true.
    bool pathRefused(const QString &path);
};
