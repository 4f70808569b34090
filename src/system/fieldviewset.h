#pragma once
// The visible grid fields window: which columns of the contract grid are shown.

#include "platform/widgets/formdialog.h"

class QListWidget;
class QMenu;
class QPushButton;

class Tfrmfieldviewset : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmfieldviewset(QWidget *parent = nullptr);

    // Each entry shows the column's caption and carries its field name (Qt::UserRole).
    QListWidget *ListBox1;
    QListWidget *CheckList;
    QMenu *PopupMenu1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *Btnok;
    QPushButton *Btnclose;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void ListBox1DblClick();
    void SubMenu_Select_allClick();
    void SubMenu_UnSelect_allClick();
    void BtnokClick();
    void BtncloseClick();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
};
