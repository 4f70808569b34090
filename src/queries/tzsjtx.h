#pragma once
// The notices register: every notice newest first, with add, modify, delete, search, export
// and print. The list is DM->FDQuery8, which the entry and search dialogs also act on.

#include "frames/reportprint.h"
#include "platform/widgets/formdialog.h"

class DataGrid;
class QAction;
class QToolBar;

class Tfrmtzsjtx : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmtzsjtx(QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QAction *TBtnAdd_tx, *TBtnEdit_tx, *TBtnDelete_tx, *TBtnSearch, *TBtnAlltx, *TBtnExport, *TBtnPrint,
        *TBtnClose;
    DataGrid *DBGridEh1;
    report::Report RMReport1;
    DataSetSource RMDBDataSet1;

    void FormShow();
    void FormClose();
    void TBtnAdd_txClick();
    void TBtnEdit_txClick();
    void TBtnDelete_txClick();
    void TBtnSearchClick();
    void TBtnAlltxClick();
    void TBtnExportClick();
    void TBtnPrintClick();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
};
