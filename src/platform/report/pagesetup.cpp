/*
 * Builds a dialog that shows a given page layout as a paper choice from a fixed list, a portrait
 * or landscape pair of radio buttons and four margin boxes in millimetres, and reads them back as
 * a new layout. The constructor fills each control from the layout it is given, and pageLayout
 * builds a fresh QPageLayout from the controls' current state, so it is read once the dialog has
 * been accepted. Each paper item carries its QPageSize id as item data, and that id is how the two
 * directions meet.
 */
#include "platform/report/pagesetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace report
{

namespace
{
// The papers offered, in list order; a layout on any other paper opens with A4 chosen.
const QPageSize::PageSizeId Papers[] = {QPageSize::A3, QPageSize::A4,     QPageSize::A5,
                                        QPageSize::B5, QPageSize::Letter, QPageSize::Legal};
} // namespace

PageSetupDialog::PageSetupDialog(const QPageLayout &layout, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("PaperSize"));
    for (QPageSize::PageSizeId id : Papers) {
        const QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
        // Each item shows the paper's name and its size in whole millimetres, A4 as 210 × 297, and
        // keeps the size id as data for findData and pageLayout.
        m_paper->addItem(QStringLiteral("%1 (%2 × %3 毫米)")
                             .arg(QPageSize::name(id))
                             .arg(mm.width(), 0, 'f', 0)
                             .arg(mm.height(), 0, 'f', 0),
                         int(id));
    }
    const int current = m_paper->findData(int(layout.pageSize().id()));
    // A paper not in the list has no item, so findData returns -1 and the A4 item is chosen
    // instead.
    m_paper->setCurrentIndex(current >= 0 ? current : m_paper->findData(int(QPageSize::A4)));

    auto *orientation = new QGroupBox(QStringLiteral("方向"), this);
    m_portrait = new QRadioButton(QStringLiteral("纵向(&O)"), orientation);
    m_portrait->setObjectName(QStringLiteral("Portrait"));
    m_landscape = new QRadioButton(QStringLiteral("横向(&L)"), orientation);
    m_landscape->setObjectName(QStringLiteral("Landscape"));
    (layout.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto *turn = new QHBoxLayout(orientation);
    turn->addWidget(m_portrait);
    turn->addWidget(m_landscape);

    auto *margins = new QGroupBox(QStringLiteral("页边距（毫米）"), this);
    auto *grid = new QGridLayout(margins);
    const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
    // The four arrays run in one order, left, top, right, bottom, which is also the order of
    // m_margins and of the QMarginsF that pageLayout builds from them.
    const double values[] = {mm.left(), mm.top(), mm.right(), mm.bottom()};
    const char *names[] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
    const QString labels[] = {QStringLiteral("左(&F)："), QStringLiteral("上(&T)："),
                              QStringLiteral("右(&R)："), QStringLiteral("下(&B)：")};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox(margins);
        m_margins[i]->setObjectName(QLatin1String(names[i]));
        // Wide margins on A5 still leave room for a column.
        m_margins[i]->setRange(0, 50);
        m_margins[i]->setDecimals(1);
        // setValue keeps to the 0 to 50 range, so a wider margin in the given layout shows, and
        // comes back, as 50.
        m_margins[i]->setValue(values[i]);
        auto *label = new QLabel(labels[i], margins);
        label->setBuddy(m_margins[i]);
        // Left and top take rows 0 and 1 of columns 0 and 1, right and bottom rows 0 and 1 of
        // columns 2 and 3: i = 2 gives row 0, label in column 2, box in column 3.
        grid->addWidget(label, i % 2, i / 2 * 2);
        grid->addWidget(m_margins[i], i % 2, i / 2 * 2 + 1);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    auto *paperLabel = new QLabel(QStringLiteral("纸张(&P)："), this);
    paperLabel->setBuddy(m_paper);
    form->addRow(paperLabel, m_paper);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(orientation);
    main->addWidget(margins);
    main->addWidget(buttons);
}

QPageLayout PageSetupDialog::pageLayout() const
{
    // The margins are given back in millimetres, the unit the constructor read them in.
    return QPageLayout(
        QPageSize(QPageSize::PageSizeId(m_paper->currentData().toInt())),
        m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value()),
        QPageLayout::Millimeter);
}

} // namespace report
