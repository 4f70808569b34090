#pragma once
// The contract register of the main window: the category tree, the search bar, the contract
// grid with its columns and the contract commands that act on the list.

#include <QVariantMap>
#include <QWidget>
#include <functional>

class DataGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class ContractList : public QWidget
{
    Q_OBJECT
public:
    // The window's command actions by name: the pop-up menu, buttons and double-click run them,
    // so that every command checks its right in one place. The record tabs go under the grid.
    using CommandLookup = std::function<QAction *(const QString &name)>;
    ContractList(const CommandLookup &command, QWidget *recordTabs, QWidget *parent = nullptr);

    QWidget *Panel1;
    QComboBox *Cmbfield;
    QWidget *Pel_Edt, *Pel_Number, *Pel_Date, *Pel_sfgd;
    QLineEdit *Edtsearch;
    QComboBox *Cmbtj;
    QLineEdit *Edttj_value;
    QDateEdit *DT_Date1, *DT_Date2;
    QComboBox *Cmbsfgd;
    QPushButton *BtnSearch, *Btnzuhe_search, *BtnHt_In_Excel, *BtnAll;
    QTreeWidget *TreeView1;
    QSplitter *Splitter1;
    DataGrid *DBGridEh1;
    QMenu *PopupMenu1;

    // After sign-in: the tree, its saved width and every contract.
    void loadAtSignIn();

    void LoadHtflTree();
    void TreeView1Change();
    void TreeView1Expanding(QTreeWidgetItem *node);
    void LoadGirdView();
    void pop_GridViewSetClick();
    void pop_GridViewSaveClick();
    void pop_savetreeviewwidthClick();
    void CmbfieldChange();
    void BtnSearchClick();
    bool Edttj_valueExit();
    void EdtsearchExit();
    void pop_RefreshClick();
    void Menu_htgl_addClick();
    void Menu_htgl_copyClick();
    void Menu_htgl_modifyClick();
    void Menu_htgl_viewClick();
    void Menu_htgl_deleteClick();
    void Menu_htgl_edithtflClick();
    void Menu_htgl_editzrbmClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSearchBar(const CommandLookup &command);
    void buildRegister(const CommandLookup &command, QWidget *recordTabs);
    void showPanel(QWidget *panel);
    // The category tree read again after its table changed in another window.
    void reloadHtflTree();
    void loadContracts(const QString &lastLine, const QString &condition = {},
                       const QVariantMap &params = {});
    QString chosenField() const;
    QTreeWidgetItem *m_root = nullptr;
};
