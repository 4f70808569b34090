/*
 * The widgets are public. formShow forwards to FormShow, which resets the dialog each time it
 * appears, and TiaoJianCmbChange, run on each user pick, decides which condition input
 * SearchBtnClick reads.
 */
#pragma once
// Narrows the notices register to the notices that meet one chosen criterion.

#include "platform/widgets/formdialog.h"

#include <QVariantMap>

class DatePicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tfrmtzsjtx_search : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmtzsjtx_search(QWidget *parent = nullptr);

    QComboBox *TiaoJianCmb;
    QLineEdit *SearchStrEdt;
    QComboBox *Cmbdjlx;
    DatePicker *DTP1, *DTP2;
    QLabel *Label_to;
    QRadioButton *Opt1, *Opt2;
    QPushButton *SearchBtn, *CancelBtn;

    void FormShow();
    void TiaoJianCmbChange();
    void SearchBtnClick();

protected:
    void formShow() override { FormShow(); }
};
