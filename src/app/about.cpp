/*
 * Shows a fixed-size dialog with the product banner, the product title in bold two points larger,
 * and a right-aligned close button that closes the dialog.
 */
#include "app/about.h"

#include "app/brand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmabout::Tfrmabout(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(QStringLiteral("关于本软件"));
    setWindowFlags(FixedSize);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ProductBanner(420, 90));
    auto *product = new QLabel(kProductTitle, this);
    product->setObjectName(QStringLiteral("Label1"));
    product->setAlignment(Qt::AlignCenter);
    QFont bold = product->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    product->setFont(bold);
    BitBtn2 = addButton(QStringLiteral("关  闭(&X)"), "BitBtn2");
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrmabout::BitBtn2Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(product);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    // The dialog's size follows the layout's size hint, so the 420-pixel banner sets its width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrmabout::BitBtn2Click()
{
    close();
}
