#pragma once
// The restore window: replaces the database by a checked backup and ends the program.

#include "platform/widgets/formdialog.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class Tfrmdatarestore : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmdatarestore(QWidget *parent = nullptr);

    QLineEdit *RestorePathEdt;
    QToolButton *PathSearchBtn;
    QProgressBar *ProgressBar1;
    QPushButton *BackBtn;
    QPushButton *CancelBtn;

    void PathSearchBtnClick();
    void BackBtnClick();
};
