#pragma once
// The record tabs under the contract list: the receipts and payments, execution records,
// changes, breaches and claims of the current contract, each with its buttons and grid.

#include <QTabWidget>

class DataGrid;

class RecordTabs : public QTabWidget
{
    Q_OBJECT
public:
    explicit RecordTabs(QWidget *parent = nullptr);

    DataGrid *RecordGrids[5]; // DBGridEh_Sfkjl, _Zxqk, _Htbg, _Htwy, _Htsp

    // The current tab read again for the list's current contract.
    void DataSource1DataChange();
    void PageControl1Change();
    // By tab index.
    void RecordTabAdd(int tab);
    void RecordTabEdit(int tab);
    void RecordTabDelete(int tab);
    void RecordTabExport(int tab);

private:
    // Per tab, the contract (its bookmark in the list) it last loaded and the record it stood on.
    struct Loaded {
        qint64 contract = -1;
        qint64 record = -1;
    };
    Loaded m_loaded[5];
};
