/*
 * Declares the change-password dialog, with the name box, the old and two new password boxes and
 * two buttons as public members, and a handler for each widget event. It overrides key presses,
 * the filtered events of watched objects and done, through which every closing of a QDialog
 * passes.
 */
#pragma once
// The change-password window: the signed-in operator, named in EdtName by the opener,
// changes his own password.

#include <QDialog>

class QKeyEvent;
class QLineEdit;
class QPushButton;

class Tfrmsetquanxian_edit : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsetquanxian_edit(QWidget *parent = nullptr);

    QLineEdit *EdtName;
    QLineEdit *Edtoldpass;
    QLineEdit *Edtnewpass1;
    QLineEdit *Edtnewpass2;
    QPushButton *BtnOk;
    QPushButton *BitBtn2;

    void BtnOkClick();
    void BitBtn2Click();
    void EdtoldpassKeyPress(QKeyEvent *event);
    void Edtnewpass1KeyPress(QKeyEvent *event);
    void Edtnewpass2KeyPress(QKeyEvent *event);
    void FormClose();
    void FormKeyDown(QKeyEvent *event);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
