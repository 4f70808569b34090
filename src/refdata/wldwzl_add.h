#pragma once
// The partner form: adds partners one after another, or modifies the current partner of the
// register's list and walks through the list.

#include "frames/textfields.h"
#include "platform/widgets/formdialog.h"

#include <optional>

class ButtonEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class Tfrmwldwzl_add : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmwldwzl_add(QWidget *parent = nullptr);

    QLineEdit *Edtdwbh, *Edtdwmc, *Edtpyjm, *Edtlxr, *Edtlxdh, *Edtlxcz, *Edtmobile, *Edtlxdz, *Edtyzbm,
        *Edtdzyj, *Edtgsfr, *Edtkhyh, *Edtyhzh, *Edtsh;
    ButtonEdit *Edtdwfl;
    QPlainTextEdit *Edtbz;
    QToolButton *BitBtn1;
    QPushButton *BtnSave, *BtnExit, *Btnfirst, *Btnpre, *Btnnext, *Btnlast;

    void BitBtn1Click();
    void EdtdwflButtonClick();
    void EdtdwmcChange();
    void BtnSaveClick();
    void BtnfirstClick();
    void BtnpreClick();
    void BtnnextClick();
    void BtnlastClick();
    // Copies the current row of the register's list into the fields.
    void Read_Dwzl();
    // The next partner number into Edtdwbh, from the partner entered last.
    void WLDWID_Add();

protected:
    void formShow() override;
    void formClose() override;

private:
    bool refused(const QString &text, QWidget *focus);
    void writeRow(const QString &number, qint64 categoryId);
    void clearFields();

    QList<QPair<QWidget *, const char *>> m_fields; // text controls and their columns
    StoredTexts m_stored;
};

// The number proposed after last, the number of the partner entered last (none: the table
// is empty), for width digits; empty when nothing is proposed.
QString NextPartnerNumber(const std::optional<QString> &last, qint64 width);
