#pragma once
// The lock screen: the main window stays hidden until the operator's password is given.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class Tfrmlikai : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlikai(QWidget *parent = nullptr);

    QLineEdit *EdtUserName;
    QLineEdit *EdtPass;
    QLabel *LblHint;
    QPushButton *SureBtn;
    QPushButton *CloseBtn;

    void FormShow();
    void SureBtnClick();
    void CloseBtnClick();
    void FormClose();

    void done(int result) override;
    // Only the two buttons end the lock: Esc does nothing.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
};
