#pragma once
// Adds a postal and area code row or modifies the list's current row, by YbqhAddMode.

#include "platform/widgets/formdialog.h"

class QLineEdit;
class QPushButton;

class Tfrmybqhinfo_add : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmybqhinfo_add(QWidget *parent = nullptr);

    QLineEdit *ShengEdt, *CityEdt, *QuhaoEdt, *YoubianEdt;
    QPushButton *SaveBtn, *BitBtn2;

    void SaveBtnClick();
    void BitBtn2Click();

protected:
    void formShow() override;
    void formClose() override;

private:
    bool isDuplicate(const QString &province, const QString &city) const;
    void store(const QString &province, const QString &city, bool append);
    void refuse(const QString &text, const QString &caption, bool warning);
};
