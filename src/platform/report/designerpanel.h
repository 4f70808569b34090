#pragma once
// The designer's property panel: text, expression, format, font, alignment, frame and wrapping
// of the selected object, each change one edit of the designer.

#include "platform/report/template.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace report
{

class DesignerWindow;

class PropertyPanel : public QGroupBox
{
public:
    // links: the data links whose rows the expression list offers to count.
    PropertyPanel(DesignerWindow *w, const QStringList &links);

    // Shows what o holds; only what applies to its kind can be changed. o may be null.
    void showObject(const ReportObject *o);

private:
    void applyFont();
    void applyAlign();
    void applyFrame();

    DesignerWindow *m_w;
    QLineEdit *m_text;
    QComboBox *m_expression;
    QLineEdit *m_format;
    QComboBox *m_fontFamily;
    QDoubleSpinBox *m_fontSize;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QComboBox *m_hAlign;
    QComboBox *m_vAlign;
    QCheckBox *m_frame[4];
    QCheckBox *m_wrap;
    QCheckBox *m_stretch;
};

} // namespace report
