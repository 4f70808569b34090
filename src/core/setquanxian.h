#pragma once
// The rights window: the operators on the left, the rights of the one at the cursor as a
// check tree on the right, and 授权 to write the ticked rights.

#include <QDialog>

class DataGrid;
class QKeyEvent;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Tfrmsetquanxian : public QDialog {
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
    void FormKeyDown(QKeyEvent *event);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QTreeWidgetItem *> m_items;
    QMetaObject::Connection m_follow;
};
