#pragma once
// The ID-card number tool: decodes a 15- or 18-character number into its kind, region,
// birth date, sex and check result.

#include "platform/widgets/formdialog.h"

class QLineEdit;
class QPushButton;

class Tfrmshengfenidsearch : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmshengfenidsearch(QWidget *parent = nullptr);

    QLineEdit *leIDNum;
    QLineEdit *leIDNumType, *leRegionCode, *leRegionStr, *leBirthday, *leSex, *leChecksum;
    QPushButton *Btnok, *Btnclose;

    void FormCreate();
    void BtnokClick();
    void BtncloseClick();

protected:
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;

private:
    void clearResults();
};
