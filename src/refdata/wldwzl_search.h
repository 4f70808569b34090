#pragma once
// The partner search: fuzzy or exact terms on ten fields, joined with "and", into the
// register's list.

#include "platform/widgets/formdialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tfrmwldwzl_search : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmwldwzl_search(QWidget *parent = nullptr);

    QLineEdit *Edtdwbh, *Edtdwmc, *Edtpyjm, *Edtlxdh, *Edtkhyh, *Edtlxr, *Edtlxdz, *Edtmobile, *Edtyhzh;
    QComboBox *Edtdwfl = nullptr;
    QRadioButton *Opt1, *Opt2;
    QPushButton *BtnSearch, *BtnCancel;

    void EdtdwflExit();
    void BtnSearchClick();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_dwflText = nullptr; // the category box's line edit
};
