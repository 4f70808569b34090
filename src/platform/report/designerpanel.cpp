/*
 * A panel of widgets that show and edit the selected object's text, format, font, alignment, frame
 * and wrapping. Each widget sends its value to one of the designer window's setters when the
 * operator commits it: editing finished, an item activated, or a box toggled. showObject fills
 * every widget from an object, or from default values when there is none. It blocks their signals
 * while doing so, so that filling the panel never records an edit. It also enables only the
 * widgets that apply to the object's kind.
 */
#include "platform/report/designerpanel.h"

#include "platform/report/designer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace report
{

// The links passed in each add a COUNT entry to the expression list.
PropertyPanel::PropertyPanel(DesignerWindow *w, const QStringList &links)
    : QGroupBox(QStringLiteral("属性"), w), m_w(w)
{
    auto *form = new QFormLayout(this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("PropText"));
    // editingFinished, not textChanged, so typing sends one edit when the field is left or Return
    // is pressed, not one per key.
    connect(m_text, &QLineEdit::editingFinished, this, [this] { m_w->setText(m_text->text()); });
    form->addRow(QStringLiteral("文本："), m_text);
    m_expression = new QComboBox(this);
    m_expression->setObjectName(QStringLiteral("PropExpression"));
    // The first item is a prompt and never inserts anything.
    m_expression->addItem(QStringLiteral("（插入表达式）"));
    m_expression->addItems(
        {QStringLiteral("[PAGE#]"), QStringLiteral("[TOTALPAGES]"), QStringLiteral("[DATE]")});
    for (const QString &link : links)
        m_expression->addItem(QStringLiteral("[COUNT(%1)]").arg(link));
    // activated fires only on operator choice. The chosen expression is appended to the object's
    // current text, so a text of "Page " becomes "Page [PAGE#]". The list then returns to the
    // prompt, so the same entry can be chosen again.
    connect(m_expression, &QComboBox::activated, this, [this](int i) {
        if (i > 0 && m_w->selected())
            m_w->setText(m_w->selected()->text + m_expression->itemText(i));
        m_expression->setCurrentIndex(0);
    });
    form->addRow(QStringLiteral("表达式："), m_expression);
    m_format = new QLineEdit(this);
    m_format->setObjectName(QStringLiteral("PropFormat"));
    m_format->setPlaceholderText(QStringLiteral("#,##0.00 或 yyyy-MM-dd"));
    connect(m_format, &QLineEdit::editingFinished, this, [this] { m_w->setFormat(m_format->text()); });
    form->addRow(QStringLiteral("格式："), m_format);
    m_fontFamily = new QComboBox(this);
    m_fontFamily->setObjectName(QStringLiteral("PropFont"));
    // Editable, so any family name can be typed. currentTextChanged then fires on each change, and
    // applyFont skips the name while it is empty.
    m_fontFamily->setEditable(true);
    m_fontFamily->addItems(
        {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("仿宋")});
    connect(m_fontFamily, &QComboBox::currentTextChanged, this, [this] { applyFont(); });
    form->addRow(QStringLiteral("字体："), m_fontFamily);
    auto *fontRow = new QHBoxLayout;
    m_fontSize = new QDoubleSpinBox(this);
    m_fontSize->setObjectName(QStringLiteral("PropFontSize"));
    // Sizes are limited to 4 through 72, with one decimal.
    m_fontSize->setRange(4, 72);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" 磅"));
    connect(m_fontSize, &QDoubleSpinBox::editingFinished, this, [this] { applyFont(); });
    m_bold = new QCheckBox(QStringLiteral("粗体"), this);
    m_bold->setObjectName(QStringLiteral("PropBold"));
    m_italic = new QCheckBox(QStringLiteral("斜体"), this);
    m_italic->setObjectName(QStringLiteral("PropItalic"));
    connect(m_bold, &QCheckBox::toggled, this, [this] { applyFont(); });
    connect(m_italic, &QCheckBox::toggled, this, [this] { applyFont(); });
    fontRow->addWidget(m_fontSize);
    fontRow->addWidget(m_bold);
    fontRow->addWidget(m_italic);
    form->addRow(QStringLiteral("字号："), fontRow);
    m_hAlign = new QComboBox(this);
    m_hAlign->setObjectName(QStringLiteral("PropHAlign"));
    // Each item carries its Qt alignment flag as data. applyAlign combines the two boxes' data,
    // and showObject finds items by it.
    m_hAlign->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    m_hAlign->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    m_hAlign->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    m_vAlign = new QComboBox(this);
    m_vAlign->setObjectName(QStringLiteral("PropVAlign"));
    m_vAlign->addItem(QStringLiteral("顶端"), int(Qt::AlignTop));
    m_vAlign->addItem(QStringLiteral("居中"), int(Qt::AlignVCenter));
    m_vAlign->addItem(QStringLiteral("底端"), int(Qt::AlignBottom));
    connect(m_hAlign, &QComboBox::activated, this, [this] { applyAlign(); });
    connect(m_vAlign, &QComboBox::activated, this, [this] { applyAlign(); });
    auto *alignRow = new QHBoxLayout;
    alignRow->addWidget(m_hAlign);
    alignRow->addWidget(m_vAlign);
    form->addRow(QStringLiteral("对齐："), alignRow);
    auto *frameRow = new QHBoxLayout;
    const char *sides[] = {"左", "上", "右", "下"};
    // The four boxes are in left, top, right, bottom order. This must match the sides arrays in
    // showObject and applyFrame.
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(QString::fromUtf8(sides[i]), this);
        m_frame[i]->setObjectName(QStringLiteral("PropFrame%1").arg(i));
        connect(m_frame[i], &QCheckBox::toggled, this, [this] { applyFrame(); });
        frameRow->addWidget(m_frame[i]);
    }
    form->addRow(QStringLiteral("边框："), frameRow);
    auto *wrapRow = new QHBoxLayout;
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), this);
    m_wrap->setObjectName(QStringLiteral("PropWrap"));
    m_stretch = new QCheckBox(QStringLiteral("随内容伸展"), this);
    m_stretch->setObjectName(QStringLiteral("PropStretch"));
    // Both boxes send both states together, so either toggle writes wrap and stretch as one edit.
    auto wrapChanged = [this] { m_w->setWordWrap(m_wrap->isChecked(), m_stretch->isChecked()); };
    connect(m_wrap, &QCheckBox::toggled, this, wrapChanged);
    connect(m_stretch, &QCheckBox::toggled, this, wrapChanged);
    wrapRow->addWidget(m_wrap);
    wrapRow->addWidget(m_stretch);
    form->addRow(QString(), wrapRow);
}

void PropertyPanel::showObject(const ReportObject *o)
{
    const bool memo = o && o->kind == ObjectKind::Memo;
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QSignalBlocker block(w);
        // A memo enables every widget. A picture enables only the frame boxes. Lines, rectangles
        // and no selection leave everything disabled.
        w->setEnabled(memo || (o && w->objectName().startsWith(QLatin1String("PropFrame")) &&
                               o->kind == ObjectKind::Picture));
    }
    const ReportObject none;
    // With no object, a default ReportObject supplies the values shown.
    const ReportObject &v = o ? *o : none;
    // Blocked so that setting values here does not call the setters and record edits.
    const QSignalBlocker b1(m_text), b2(m_format), b3(m_fontFamily), b4(m_fontSize), b5(m_bold), b6(m_italic),
        b7(m_hAlign), b8(m_vAlign), b9(m_wrap), b10(m_stretch);
    // Text is shown only for memos.
    m_text->setText(memo ? v.text : QString());
    m_format->setText(v.format);
    m_fontFamily->setCurrentText(v.font.family);
    m_fontSize->setValue(v.font.size);
    m_bold->setChecked(v.font.bold);
    m_italic->setChecked(v.font.italic);
    // Only the alignment bits for each box are looked up. A flag that no item carries gives -1,
    // which is raised to the first item.
    m_hAlign->setCurrentIndex(std::max(0, m_hAlign->findData(int(v.align & Qt::AlignHorizontal_Mask))));
    m_vAlign->setCurrentIndex(std::max(0, m_vAlign->findData(int(v.align & Qt::AlignVertical_Mask))));
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i) {
        // The frame boxes are not among the blockers above, so each is blocked here on its own.
        const QSignalBlocker b(m_frame[i]);
        m_frame[i]->setChecked(v.frame & sides[i]);
    }
    m_wrap->setChecked(v.wordWrap);
    m_stretch->setChecked(v.stretch);
}

void PropertyPanel::applyFont()
{
    FontSpec f;
    // All four font controls are read each time, so changing one sends the whole font with the
    // others' current values. Leading and trailing spaces are trimmed from the family.
    f.family = m_fontFamily->currentText().trimmed();
    f.size = m_fontSize->value();
    f.bold = m_bold->isChecked();
    f.italic = m_italic->isChecked();
    if (!f.family.isEmpty())
        m_w->setFont(f);
}

void PropertyPanel::applyAlign()
{
    // The horizontal and vertical data are OR-ed into one alignment, for example AlignRight with
    // AlignBottom.
    m_w->setAlign(Qt::Alignment(m_hAlign->currentData().toInt() | m_vAlign->currentData().toInt()));
}

void PropertyPanel::applyFrame()
{
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    int frame = 0;
    // Each checked box adds its side's bit, so left and bottom checked give FrameLeft |
    // FrameBottom, and none checked gives 0.
    for (int i = 0; i < 4; ++i)
        if (m_frame[i]->isChecked())
            frame |= sides[i];
    m_w->setFrame(frame);
}

} // namespace report
