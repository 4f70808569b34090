/*
 * Declares the about dialog, whose banner and address label act as links through its event filter,
 * together with the three handlers for the close button and the two links.
 */
#pragma once
// The about box.

#include <QDialog>

class QLabel;
class QPushButton;

class Tfrmabout : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmabout(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label3; // the maker's web address
    QPushButton *BitBtn2;

    void BitBtn2Click();
    void Image1Click();
    void Label3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
