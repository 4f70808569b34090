#pragma once
// Paper, orientation and margins of one print: the page setup the preview offers when the
// platform's own dialog has no printer to work with.

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace report
{

class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const QPageLayout &layout, QWidget *parent = nullptr);

    QPageLayout pageLayout() const;

private:
    QComboBox *m_paper;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QDoubleSpinBox *m_margins[4]; // left, top, right, bottom
};

} // namespace report
