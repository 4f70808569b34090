/*
 * Sets the responsible department of all selected contracts through BatchChangeWindow, using an
 * editable list of departments. FormShow fills the list from departset in id order. When the
 * operator moves focus away from the box, CmbzrbmExit rejects quotes and replaces the typed text
 * with the department QuickLocate finds. refused checks for empty text and quotes again before the
 * base window runs the change, since the exit check only warns and leaves the text in place.
 */
#include "contracts/editzrbmbatch.h"

#include "core/getpy.h"
#include "core/lzdata.h"
#include "core/substrcount.h"
#include "frames/columnlimit.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/codebox.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

Tfrmeditzrbmbatch::Tfrmeditzrbmbatch()
    : BatchChangeWindow(QStringLiteral("frmeditzrbmbatch"), QStringLiteral("批量修改责任部门"), "zrbm")
{
    Cmbzrbm = new CodeBox(true, this);
    Cmbzrbm->setObjectName(QStringLiteral("Cmbzrbm"));
    // The value goes into every selected contract.
    BindColumnLimit(Cmbzrbm, QStringLiteral("pactinfo"), QStringLiteral("zrbm"), QStringLiteral("责任部门"));
    Cmbzrbm->setToolTip(QStringLiteral("输入责任部门的首拼快速定位"));
    // The window's eventFilter watches this box for focus-out, which triggers CmbzrbmExit.
    Cmbzrbm->installEventFilter(this);
    build(QStringLiteral("修改成的责任部门："), Cmbzrbm);
}

void Tfrmeditzrbmbatch::FormShow()
{
    // FDQuery9 is a shared query, so it is closed and given new SQL here. It is closed again once
    // the list is read.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select departname from departset order by id"));
    q->open();
    for (q->first(); !q->eof(); q->next())
        Cmbzrbm->addItem(q->field(QStringLiteral("departname")).asString());
    q->close();
    // No department is chosen at first, so value() stays empty until the operator picks or types
    // one.
    Cmbzrbm->setCurrentIndex(-1);
}

void Tfrmeditzrbmbatch::CmbzrbmExit()
{
    const QString text = Cmbzrbm->currentText().trimmed();
    // Empty text is left for refused to reject at save time.
    if (text.isEmpty())
        return;
    if (SubStrCount(text, QStringLiteral("'")) > 0) {
        ui::messageBox(QStringLiteral("输入的责任部门名称中不能带有引号！"), QStringLiteral("提示"),
                       ui::Icon::Warning);
        Cmbzrbm->setFocus();
        return;
    }
    // When QuickLocate finds a match in departset.departname, the first value of that match
    // replaces the typed text. When it finds none, the typed text stays as it is.
    if (const auto found = QuickLocate({QStringLiteral("departset"), QStringLiteral("departname")}, text))
        Cmbzrbm->setEditText(found->value(0));
}

bool Tfrmeditzrbmbatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Cmbzrbm && event->type() == QEvent::FocusOut) {
        // Focus lost because another window was activated, or because the box's own popup opened,
        // does not count as leaving the box. Only moves within the window run the check.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ui::guarded([this] { CmbzrbmExit(); });
    }
    // The event is always passed on, so the base class still sees it and nothing is swallowed.
    return BatchChangeWindow::eventFilter(watched, event);
}

QString Tfrmeditzrbmbatch::value() const
{
    return Cmbzrbm->currentText().trimmed();
}

bool Tfrmeditzrbmbatch::refused(const QString &value)
{
    if (value.isEmpty()) {
        ui::messageBox(QStringLiteral("请选择要修改成的责任部门！"), QStringLiteral("提醒"),
                       ui::Icon::Information);
        return true;
    }
    // Repeated here because the exit check leaves a quoted name in the box after its warning.
    if (SubStrCount(value, QStringLiteral("'")) > 0) {
        ui::messageBox(QStringLiteral("输入的责任部门名称中不能出现引号！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return true;
    }
    return false;
}

QString Tfrmeditzrbmbatch::question(const QString &value) const
{
    return QStringLiteral("确实要将选择的") + Lblhtcount->text() +
           QStringLiteral("个合同的责任部门全部修改成新的责任部门：") + value + QStringLiteral(" 吗？");
}
