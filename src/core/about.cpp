/*
 * Builds the fixed-size about dialog: a banner image, the product title in a larger bold font, the
 * maker's web address, contact lines, a notice and a close button. The banner and the address
 * label have no click signal of their own, so the dialog installs itself as their event filter. A
 * mouse button release on either one becomes Image1Click or Label3Click, and both open
 * kMakerWebPage.
 */
#include "core/about.h"

#include "core/brand.h"
#include "platform/ui/ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmabout::Tfrmabout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(QStringLiteral("关于本软件"));
    // The flags give a fixed-size dialog frame whose title bar offers only the close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ProductBanner(420, 90));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);
    auto *product = new QLabel(kProductTitle, this);
    QFont bold = product->font();
    bold.setBold(true);
    // The title is shown two points larger than the label's default font.
    bold.setPointSize(bold.pointSize() + 2);
    product->setFont(bold);
    Label3 = new QLabel(QStringLiteral("网址：") + kMakerWebPage, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->installEventFilter(this);
    auto *contact = new QLabel(QStringLiteral("电子邮件：service@example.com\n电话：000-00000000\nQQ：00000000"), this);
    auto *notice = new QLabel(QStringLiteral("本软件受著作权法保护，未经许可不得复制或传播。"), this);
    BitBtn2 = new QPushButton(QStringLiteral("关  闭(&X)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With autoDefault off, the close button does not become the default button when it takes
    // focus.
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrmabout::BitBtn2Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(product);
    layout->addWidget(Label3);
    layout->addWidget(contact);
    layout->addWidget(notice);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrmabout::BitBtn2Click()
{
    close();
}

void Tfrmabout::Image1Click()
{
    ui::shellOpen(kMakerWebPage);
}

void Tfrmabout::Label3Click()
{
    ui::shellOpen(kMakerWebPage);
}

bool Tfrmabout::eventFilter(QObject *watched, QEvent *event)
{
    // A release of any mouse button counts, and the event is still passed to QDialog::eventFilter,
    // whose result is returned, so it is not consumed here.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Image1)
            Image1Click();
        else if (watched == Label3)
            Label3Click();
    }
    return QDialog::eventFilter(watched, event);
}
