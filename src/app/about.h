#pragma once
// The about box: the program's name and version.

#include "platform/widgets/formdialog.h"

class QLabel;
class QPushButton;

class Tfrmabout : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmabout(QWidget *parent = nullptr);

    QLabel *Image1;
    QPushButton *BitBtn2;

    void BitBtn2Click();
};
