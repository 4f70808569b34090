#pragma once
// Postal and telephone area codes by province and city: search by one column, add, modify
// and delete through the editor. The rows are those of DM->FDQuery8 while the window is open.

#include "platform/widgets/formdialog.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

class Tfrmybqhinfo : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmybqhinfo(QWidget *parent = nullptr);

    QComboBox *CmbTiaoJian;
    QLineEdit *TxtSearch;
    QPushButton *SearchBtn;
    DataGrid *DBGrid1;
    QPushButton *AddBtn, *EditBtn, *DeleteBtn, *ExitBtn;

    void SearchBtnClick();
    void AddBtnClick();
    void EditBtnClick();
    void DBGrid1DblClick();
    void DeleteBtnClick();
    void ExitBtnClick();

protected:
    void formShow() override;
    void formClose() override;
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;

private:
    bool listHasRows() const;
};
