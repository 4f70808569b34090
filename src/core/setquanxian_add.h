/*
 * Declares the operators dialog, with its grid, name and password boxes and three buttons as
 * public members and a public handler for each widget event. Qt reaches the class through the
 * protected overrides, and eventFilter sees events only of objects the filter is installed on.
 */
#pragma once
// The operators window: adds an operator with a first password, deletes one.

#include <QDialog>

class DataGrid;
class QKeyEvent;
class QLineEdit;
class QPushButton;

class Tfrmsetquanxian_add : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsetquanxian_add(QWidget *parent = nullptr);

    DataGrid *DBGrid1;
    QLineEdit *UserEdt;
    QLineEdit *PassEdt;
    QPushButton *AddBtn;
    QPushButton *DeleteBtn;
    QPushButton *CancelBtn;

    void FormShow();
    void AddBtnClick();
    void DeleteBtnClick();
    void CancelBtnClick();
    void UserEdtKeyPress(QKeyEvent *event);
    void PassEdtKeyPress(QKeyEvent *event);
    void FormClose();
    void FormKeyDown(QKeyEvent *event);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
