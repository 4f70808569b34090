#pragma once
// The window of a workbook import: choosing the file, checking and writing it with progress,
// and opening the description's template.

#include "core/excelimport.h"
#include "platform/widgets/formdialog.h"

class DataSet;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The import window; the contract and partner imports give it their description.
class ExcelImportWindow : public FormDialog
{
    Q_OBJECT
public:
    ExcelImportWindow(const ImportDescription &description, const QString &name, const QString &caption,
                      DataSet *list);

    QLineEdit *Edtexcelpath;
    QPushButton *BitBtn1, *Btnok, *Btnexit, *BtnOpen;
    QLabel *Lblhint, *Lblhint_1, *Lblcount;
    QProgressBar *ProgressBar1;

    void BitBtn1Click();
    void BtnokClick();
    void BtnexitClick();
    void BtnOpenClick();
    // The import running: a click that would start another or close the window waits.
    bool busy() const { return m_busy; }

protected:
    void reject() override;

private:
    void resetProgress();
    const ImportDescription &m_description;
    DataSet *m_list;
    bool m_busy = false;
};
