/*
 * Lists each entry of ContractPrints by caption and passes the chosen row's index to the
 * MainReport given at construction, either to design that report or to print it with true. The row
 * index is used directly as the report index, so the list must keep ContractPrints' order. Both
 * actions refuse to run when no row is selected.
 */
#include "system/reportdesigner.h"

#include "frames/reportprint.h"
#include "platform/ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmreportdesigner::Tfrmreportdesigner(MainReport *prints, QWidget *parent)
    : FormDialog(parent), m_prints(prints)
{
    setObjectName(QStringLiteral("frmreportdesigner"));
    setWindowTitle(QStringLiteral("报表设计"));
    setWindowFlags(FixedSize);

    Label1 = new QLabel(QStringLiteral("可设计的报表："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Row i of the list is ContractPrints[i], which is the index that design and print receive
    // below.
    for (const ContractPrint &p : ContractPrints)
        ListBox1->addItem(QString::fromUtf8(p.caption));
    ListBox1->setMinimumSize(260, 200);
    Label1->setBuddy(ListBox1);

    // Builds one named button wired through ui::guardedCall, so an exception from a handler is
    // handled by the guard instead of escaping the slot.
    auto button = [this](const char *name, const QString &text, void (Tfrmreportdesigner::*handler)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, ui::guardedCall(this, handler));
        return b;
    };
    BtnDesigner =
        button("BtnDesigner", QStringLiteral("设计报表(&D)"), &Tfrmreportdesigner::BtnDesignerClick);
    BtnPreview = button("BtnPreview", QStringLiteral("报表预览(&P)"), &Tfrmreportdesigner::BtnPreviewClick);
    BtnExit = button("BtnExit", QStringLiteral("退出(&X)"), &Tfrmreportdesigner::BtnExitClick);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BtnDesigner);
    buttons->addWidget(BtnPreview);
    buttons->addStretch();
    buttons->addWidget(BtnExit);
    auto *list = new QVBoxLayout;
    list->addWidget(Label1);
    list->addWidget(ListBox1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(list);
    layout->addLayout(buttons);
    // The fixed size constraint pins the window to its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrmreportdesigner::BtnDesignerClick()
{
    // The selection is checked because currentRow alone can point at a row that is not selected;
    // currentRow then gives the index.
    if (ListBox1->selectedItems().isEmpty()) {
        ui::messageBox(QStringLiteral("请在列表内选择要设计的报表！"), QStringLiteral("提醒"));
        return;
    }
    m_prints->design(ListBox1->currentRow());
}

void Tfrmreportdesigner::BtnPreviewClick()
{
    if (ListBox1->selectedItems().isEmpty()) {
        ui::messageBox(QStringLiteral("请在列表内选择要预览的报表！"), QStringLiteral("提醒"));
        return;
    }
    // The preview button calls print with true for the selected row.
    m_prints->print(ListBox1->currentRow(), true);
}

void Tfrmreportdesigner::BtnExitClick()
{
    close();
}
