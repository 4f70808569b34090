/*
 * A dialog that adds or modifies one row of a code table described by a CodeTable. The mode comes
 * from the shared addMode flag that CodeListWindow::openDialog writes before creating the dialog.
 * Tables with an initials column get a second edit, refilled with PinyinInitials whenever the name
 * changes. Saving refuses an empty name, a quote or a duplicate, checking duplicates with a bound
 * count query on DM->FDQuery9. It then writes through PostRecord on DM->FDQuery8, the list's
 * dataset. An add clears the dialog for the next entry and refreshes the list's count; a modify
 * closes the dialog.
 */
#include "refdata/codelist_add.h"

#include "core/getpy.h"
#include "core/lzdata.h"
#include "core/substrcount.h"
#include "frames/columnlimit.h"
#include "frames/recordform.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "refdata/codelist.h"
#include "refdata/codetables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_list is kept so that a successful add can refresh the list's footer count.
CodeEditDialog::CodeEditDialog(const CodeTable &table, CodeListWindow *list)
    : FormDialog(list), m_table(table), m_list(list)
{
    setObjectName(QLatin1String(table.dialogName));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setVerticalSpacing(12);
    EdtValue = new QLineEdit(box);
    EdtValue->setObjectName(QLatin1String(table.valueEditName));
    BindColumnLimit(EdtValue, QLatin1String(table.table), QLatin1String(table.valueColumn));
    EdtValue->setMinimumWidth(200);
    grid->addWidget(new QLabel(QString::fromUtf8(table.valueLabel), box), 0, 0);
    grid->addWidget(EdtValue, 0, 1);
    // A null initialsColumn means the table has no initials, and the dialog shows only the value
    // row.
    if (table.initialsColumn) {
        Edtpyjm = new QLineEdit(box);
        Edtpyjm->setObjectName(QStringLiteral("Edtpyjm"));
        BindColumnLimit(Edtpyjm, QLatin1String(table.table), QLatin1String(table.initialsColumn));
        grid->addWidget(new QLabel(QStringLiteral("拼音简码："), box), 1, 0);
        grid->addWidget(Edtpyjm, 1, 1);
        // Programmatic text counts too: the modify mode's initials come from the name first.
        connect(EdtValue, &QLineEdit::textChanged, Edtpyjm,
                [this](const QString &name) { Edtpyjm->setText(PinyinInitials(name)); });
    }

    BtnSave = addButton(QStringLiteral("保存(&S)"), "BtnSave");
    BtnExit = addButton(QStringLiteral("退出(&X)"), "BtnExit");
    connect(BtnSave, &QPushButton::clicked, this, ui::guardedCall(this, &CodeEditDialog::BtnSaveClick));
    connect(BtnExit, &QPushButton::clicked, this, &CodeEditDialog::BtnExitClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab runs value, initials if present, Save, Exit. Without Exit, the same order is the Enter
    // chain, so Enter from the last field lands on Save.
    QList<QWidget *> order{EdtValue};
    if (Edtpyjm)
        order << Edtpyjm;
    order << BtnSave << BtnExit;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    order.removeLast();
    enterChain().add(order);
}

// In modify mode the name is set first, and through textChanged that computes initials. The stored
// initials then replace them, so swapping the two assignments would show computed initials instead
// of the stored ones.
void CodeEditDialog::formShow()
{
    if (*m_table.addMode) {
        setWindowTitle(QString::fromUtf8(m_table.addCaption));
        EdtValue->clear();
    } else {
        setWindowTitle(QString::fromUtf8(m_table.modifyCaption));
        Query *list = DM->FDQuery8;
        EdtValue->setText(list->field(QLatin1String(m_table.valueColumn)).asString());
        if (Edtpyjm)
            Edtpyjm->setText(list->field(QLatin1String(m_table.initialsColumn)).asString());
    }
    EdtValue->setFocus();
}

// Every refusal returns the cursor to the value edit; error picks the error icon over the
// information icon.
void CodeEditDialog::refuse(const QString &text, const char *caption, bool error)
{
    ui::messageBox(text, QString::fromUtf8(caption), error ? ui::Icon::Error : ui::Icon::Information);
    EdtValue->setFocus();
}

// Counts rows whose value column equals the name exactly, with the name bound rather than
// inserted. countAlias names the count column, and any count above zero is a duplicate. The query
// is left open and formClose closes it.
bool CodeEditDialog::isDuplicate(const QString &name) const
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select count(*) as %1 from %2 where ")
                  .arg(QLatin1String(m_table.countAlias), QLatin1String(m_table.table)));
    q->addSql(QStringLiteral("%1=:name").arg(QLatin1String(m_table.valueColumn)));
    q->bindValue(QStringLiteral("name"), name);
    q->open();
    return q->field(QLatin1String(m_table.countAlias)).asInteger() > 0;
}

// append true adds a new row and false overwrites the current one; the initials are stored
// trimmed.
void CodeEditDialog::store(const QString &name, bool append)
{
    Query *list = DM->FDQuery8;
    PostRecord(list, append, [&] {
        list->field(QLatin1String(m_table.valueColumn)).setAsString(name);
        if (Edtpyjm)
            list->field(QLatin1String(m_table.initialsColumn)).setAsString(Edtpyjm->text().trimmed());
    });
}

void CodeEditDialog::BtnSaveClick()
{
    const QString name = EdtValue->text().trimmed();
    if (name.isEmpty()) {
        refuse(QString::fromUtf8(m_table.emptyMessage), "提示", false);
        return;
    }
    // Any single quote refuses the name.
    if (SubStrCount(name, QStringLiteral("'")) > 0) {
        refuse(QString::fromUtf8(m_table.quoteMessage), "提示", false);
        return;
    }
    Query *list = DM->FDQuery8;
    if (*m_table.addMode) {
        if (isDuplicate(name)) {
            refuse(QString::fromUtf8(m_table.duplicateOnAdd), m_table.duplicateCaption, true);
            return;
        }
        store(name, true);
        // Only an add changes the row count, so only this path refreshes the footer.
        m_list->ShowCount();
        ui::messageBox(QStringLiteral("保存成功！"), QString::fromUtf8(m_table.savedCaption),
                       ui::Icon::Information);
        // The dialog stays open with empty fields for the next entry.
        EdtValue->clear();
        if (Edtpyjm)
            Edtpyjm->clear();
        EdtValue->setFocus();
        return;
    }
    // The duplicate check runs only when the name changed, so saving an unchanged name cannot
    // match its own row.
    if (name != list->field(QLatin1String(m_table.valueColumn)).asString() && isDuplicate(name)) {
        refuse(QString::fromUtf8(m_table.duplicateOnModify), m_table.duplicateCaption, true);
        return;
    }
    store(name, false);
    ui::messageBox(QStringLiteral("修改成功！"), QString::fromUtf8(m_table.modifiedCaption),
                   ui::Icon::Information);
    close();
}

void CodeEditDialog::BtnExitClick()
{
    close();
}

void CodeEditDialog::formClose()
{
    // FDQuery9 is open only if a duplicate check ran during this showing.
    if (DM->FDQuery9->active())
        DM->FDQuery9->close();
}
