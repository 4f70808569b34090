#pragma once
// The reminder window: what falls due within the horizon on five pages, and the two
// reminder settings. Reads contracts, receipts and payments and notices; writes only baseset.

#include "platform/widgets/formdialog.h"

class DataGrid;
class Query;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class Tfrmhttx : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmhttx(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    DataGrid *DBGridEh1, *DBGridEh2, *DBGridEh5, *DBGridEh3, *DBGridEh4;
    QWidget *Panel1;
    QCheckBox *Chkhttx;
    QLineEdit *Edthttxts;
    QPushButton *Btnrefresh, *Btnexportexcel, *BtnPrint, *Btnexit;

    void FormShow();
    void FormClose();
    void BtnrefreshClick();
    void BtnexportexcelClick();
    void BtnPrintClick();
    void EdthttxtsExit();

    static constexpr int PageCount = 5;
    // The grid and dataset of a page, by page index.
    DataGrid *pageGrid(int page) const;
    static Query *pageData(int page);

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    // Rebuilds and opens a page's statement for today and the horizon in the box.
    void loadPage(int page);
    bool m_exitRunning = false;
};

// The instance the program creates at start-up, hidden; the main window's start-up reminder
// shows it once and frees it.
extern Tfrmhttx *frmhttx;
