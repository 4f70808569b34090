/*
 * Sets the category of all selected contracts through BatchChangeWindow, which runs the change and
 * calls back value, refused, question and doneMessage. This window only supplies a read-only box
 * that the category tree picker fills.
 */
#include "contracts/edithtflbatch.h"

#include "core/lzdata.h"
#include "frames/checkright.h"
#include "frames/pickers.h"
#include "platform/ui/ui.h"
#include "platform/widgets/buttonedit.h"

#include <QLabel>

Tfrmedithtflbatch::Tfrmedithtflbatch()
    : BatchChangeWindow(QStringLiteral("frmedithtflbatch"), QStringLiteral("批量修改合同分类"), "htfl")
{
    Edthtfl = new ButtonEdit(this);
    Edthtfl->setObjectName(QStringLiteral("Edthtfl"));
    // Read-only, so a category can only come from the picker, never from typing.
    Edthtfl->setReadOnly(true);
    connect(Edthtfl, &ButtonEdit::buttonClicked, this,
            ui::guardedCall(this, &Tfrmedithtflbatch::EdthtflButtonClick));
    build(QStringLiteral("修改成的合同分类："), Edthtfl);
}

void Tfrmedithtflbatch::EdthtflButtonClick()
{
    // Without the base_htfl right, the picker is not opened.
    if (!CheckRight(QStringLiteral("base_htfl")))
        return;
    PickFromTree(NameTree::Htfl, HtflPickForBatch, Edthtfl);
}

QString Tfrmedithtflbatch::value() const
{
    return Edthtfl->text().trimmed();
}

// Only an empty value is refused. Returning true after the message stops the batch change.
bool Tfrmedithtflbatch::refused(const QString &value)
{
    if (!value.isEmpty())
        return false;
    ui::messageBox(QStringLiteral("请选择要修改成的合同分类！"), QStringLiteral("提醒"),
                   ui::Icon::Information);
    return true;
}

// Lblhtcount holds the count of selected contracts, as shown by the base window.
QString Tfrmedithtflbatch::question(const QString &value) const
{
    return QStringLiteral("确实要将选择的") + Lblhtcount->text() +
           QStringLiteral("个合同分类全部修改成新的合同分类：") + value + QStringLiteral(" 吗？");
}
