#pragma once
// The system settings window: software name, partner-number width, reminder at start-up.

#include "platform/widgets/formdialog.h"

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

class Tfrmsystemset : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmsystemset(QWidget *parent = nullptr);

    QLineEdit *Edtsoftname;
    QLineEdit *wldwid_len_Edt;
    QCheckBox *Chkhttx_alert;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    // True when the key is dropped.
    bool wldwid_len_EdtKeyPress(QKeyEvent *event);
    void wldwid_len_EdtExit();

protected:
    void formShow() override { FormShow(); }
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
