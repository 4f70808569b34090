#pragma once
// The partner register: the partner-category tree on the left, the partners of the selected
// category in DM->FDQuery8 on the right, with add, modify, delete, search, export and print;
// opened by a form, it is that form's partner picker.

#include "frames/reportprint.h"
#include "platform/widgets/formdialog.h"

#include <QPointer>
#include <functional>

class DataGrid;
class QGroupBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The partner columns every statement of the list selects, before its filter and order.
extern const char PartnerColumns[];

class Tfrmwldwzl : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmwldwzl(QWidget *parent = nullptr);

    QGroupBox *GroupBox1, *GroupBox2;
    QLineEdit *Edtsearch;
    QTreeWidget *TreeView1;
    QToolButton *TBtnAdd, *TBtnModify, *TBtnDelete, *TBtnSearch, *TBtnRefresh, *TBtnPrint, *TBtnExcel,
        *TBtnInExcel, *TBtnChoice, *TBtnClose;
    DataGrid *DBGridEh1;

    void FormShow();
    void LoadTree();
    void TreeView1Expanding(QTreeWidgetItem *node);
    void TreeView1Change();
    void EdtsearchChange();
    void TBtnAddClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();
    void TBtnSearchClick();
    void TBtnRefreshClick();
    void TBtnExcelClick();
    void TBtnPrintClick();
    void TBtnInExcelClick();
    void TBtnChoiceClick();
    void TBtnCloseClick();
    void DBGridEh1DblClick();

    QTreeWidgetItem *root() const { return m_root; }

    // Where a chosen partner's name and contact go while a form picks.
    static void setPickTargets(QLineEdit *name, std::function<void(const QString &)> contact);

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool listHasRows() const;
    void loadList(const QString &filter, const QVariantMap &params = {});

    QTreeWidgetItem *m_root = nullptr;
    QIcon m_nodeIcon;
    bool m_showing = false;
    report::Report m_report;
    DataSetSource m_source;
    static QPointer<QLineEdit> s_pickName;
    static std::function<void(const QString &)> s_pickContact;
};

// From the main menu: maintenance, no form to choose for.
void OpenPartnerRegister();

// A form's partner picker: the caller has checked the right and set the picker flags; the
// chosen partner's name goes into name and its contact to contact.
void OpenPartnerPicker(QLineEdit *name, std::function<void(const QString &)> contact);
