#pragma once
// The contract statistics window: contracts counted by one chosen column within a range of
// signing dates, shown as a pie chart, a bar chart and a table with each group's share.

#include "platform/widgets/formdialog.h"
#include "queries/contractstats.h"

class DataGrid;
class DateEdit;
class QChartView;
class QComboBox;
class QListWidget;
class QPieSeries;
class QPushButton;
class QBarSeries;
class QTabWidget;

class Tfrmhttjfx : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmhttjfx(QWidget *parent = nullptr);

    QComboBox *Cmbsflx;
    QComboBox *Cmbsfgd;
    DateEdit *DTStartDate;
    DateEdit *DTEndDate;
    QListWidget *ListBox;
    QPushButton *CmdExport;
    QPushButton *ExcelBtn;
    QPushButton *ExitBtn;
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    QChartView *DBChart1;
    QChartView *DBChart2;
    QPieSeries *Series1;
    // One bar set per group, in row order, so each bar takes a colour and a legend entry of its own.
    QBarSeries *Series2;
    DataGrid *DBGridEh1;

    // The statement of the last recount, with its values as bound parameters.
    QString SqlString;
    qint64 hj_htsl = 0;

    void FormShow();
    void ListBoxClick();
    void PageControl1Change();
    void CmdExportClick();
    void ExcelBtnClick();
    void ExitBtnClick();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillCharts();
    void loadTable();
    stats::Request m_request;
};
