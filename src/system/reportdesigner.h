#pragma once
// The report-design window: the nine contract templates, to design or to preview.

#include "platform/widgets/formdialog.h"

class MainReport;
class QLabel;
class QListWidget;
class QPushButton;

class Tfrmreportdesigner : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmreportdesigner(MainReport *prints, QWidget *parent = nullptr);

    QLabel *Label1;
    QListWidget *ListBox1;
    QPushButton *BtnDesigner;
    QPushButton *BtnPreview;
    QPushButton *BtnExit;

    void BtnDesignerClick();
    void BtnPreviewClick();
    void BtnExitClick();

private:
    MainReport *m_prints;
};
