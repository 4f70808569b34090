#pragma once
// The list window of a code table: a tool bar over a read-only grid of the table in
// DM->FDQuery8, the add/edit dialog, delete, export, and choosing a value for the contract
// form when it is open as a picker.

#include "platform/widgets/formdialog.h"

struct CodeTable;
class DataGrid;
class QToolButton;

class CodeListWindow : public FormDialog
{
    Q_OBJECT
public:
    explicit CodeListWindow(const CodeTable &table, QWidget *parent = nullptr);

    const CodeTable &table() const { return m_table; }

    QToolButton *TBtnAdd, *TBtnModify, *TBtnDelete, *TBtnExport;
    QToolButton *TBtnChoice = nullptr; // null when the table is no picker
    QToolButton *TBtnClose;
    DataGrid *DBGridEh1;

    // The footer of the first column: "共" + rows + "条记录".
    void ShowCount();

    void TBtnAddClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();
    void TBtnExportClick();
    void TBtnChoiceClick();
    void TBtnCloseClick();
    void DBGridEh1DblClick();

protected:
    void formShow() override;
    void formClose() override;

private:
    void openDialog(bool addMode);
    bool listHasRows() const;
    const CodeTable &m_table;
};
