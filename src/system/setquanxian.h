#pragma once
// The rights window: the operators on the left, the rights of the one at the cursor as a
// check tree on the right, and 授权 to write the ticked rights.

#include "platform/widgets/formdialog.h"

class DataGrid;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Tfrmsetquanxian : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmsetquanxian(QWidget *parent = nullptr);

    DataGrid *DBGridEh1;
    QTreeWidget *RzCheckTree;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    // The tree item at a position counted over all items in display order.
    QTreeWidgetItem *CheckTreeItem(int index) const;

    void FormShow();
    void LoadOperatorRights();
    void DBGridEh1CellClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }

private:
    QList<QTreeWidgetItem *> m_items;
    QMetaObject::Connection m_follow;
};
