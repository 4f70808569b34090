#pragma once
// The main window: the contract register and the hub from which every other window opens.

#include <QMainWindow>

class QLabel;
class QSplitter;
class QTableView;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class DataSetModel;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QTreeWidget *TreeView1;
    QSplitter *Splitter1;
    QTableView *DBGridEh1;
    QTabWidget *PageControl1;
    QLabel *StatusPanels[6];
    QTimer *Timer1;

    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void Menu_system_likaiClick();
    void Menu_system_reloginClick();
    void Menu_system_exitClick();
    void Timer1Timer();

    // Shows the operator in the first status-bar panel.
    void ShowOperator();
    // A second start asked for this window: restore it or bring it to the top.
    void BringToFront();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void addCommand(QMenu *menu, const QString &name, const QString &text, void (TfrmMain::*handler)());
    void addToolButton(const QString &name, const QString &text, const QString &hint, void (TfrmMain::*handler)());
    DataSetModel *m_gridModel;
    bool m_closing = false;
};

extern TfrmMain *frmMain;
