/*
 * Holds what the batch dialogs share: a subclass supplies the value control, through build, and
 * the texts and value check. Saving reads the value, lets refused() stop it, asks the user, writes
 * the value into m_column for every contract selected in the main grid within one transaction,
 * then reports and closes.
 */
#include "contracts/batchchange.h"

#include "core/lzdata.h"
#include "frames/mainhost.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// Only the pointer is kept, so the column text must outlive the window; it is later put into the
// SQL text.
BatchChangeWindow::BatchChangeWindow(const QString &name, const QString &caption, const char *column)
    : m_column(column)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(FixedSize);
    Lblhtcount = new QLabel(QStringLiteral("0"), this);
    Lblhtcount->setObjectName(QStringLiteral("Lblhtcount"));
    Lblhtcount->setStyleSheet(QStringLiteral("color: blue"));
    BtnSave = addButton(QStringLiteral("确定(&O)"), "BtnSave");
    BtnExit = addButton(QStringLiteral("取消(&C)"), "BtnExit");
    connect(BtnSave, &QPushButton::clicked, this, ui::guardedCall(this, &BatchChangeWindow::BtnSaveClick));
    connect(BtnExit, &QPushButton::clicked, this, &BatchChangeWindow::BtnExitClick);
}

// Places the count in row 0 and the subclass's value control in row 1; the Enter chain runs from
// the value control to the confirm button.
void BatchChangeWindow::build(const QString &valueLabel, QWidget *value)
{
    m_value = value;
    value->setMinimumWidth(220);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("当前选中的合同数："), this), 0, 0);
    grid->addWidget(Lblhtcount, 0, 1);
    grid->addWidget(new QLabel(valueLabel, this), 1, 0);
    grid->addWidget(value, 1, 1);
    layOutAboveButtons(grid, {BtnSave, BtnExit});
    enterChain().add({value, BtnSave});
}

void BatchChangeWindow::BtnSaveClick()
{
    const QString v = value();
    // When refused() returns true, focus goes back to the value control and nothing is written.
    if (refused(v)) {
        m_value->setFocus();
        return;
    }
    if (ui::messageBox(question(v), QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    update(v);
    ui::messageBox(doneMessage(), QStringLiteral("提醒"), ui::Icon::Information);
    accept();
}

void BatchChangeWindow::update(const QString &value)
{
    Query *list = DM->FDQuery1;
    QStringList numbers;
    // The numbers are read before the transaction starts, from the rows selected in the main grid,
    // using FDQuery1's htbh column.
    for (int row : mainHost()->selectedContractRows())
        numbers << list->cellText(row, list->fieldIndex(QStringLiteral("htbh"))).trimmed();
    Transaction transaction(*DM->FDCon1);
    Statement statement(*DM->FDCon1,
                        QStringLiteral("update pactinfo set %1=? where htbh=?").arg(QLatin1String(m_column)));
    for (const QString &number : std::as_const(numbers)) {
        // The one statement is reset before each row's values are bound again.
        statement.reset();
        statement.bind(1, value);
        statement.bind(2, number);
        statement.step();
    }
    // The list is refreshed before the commit, so it is read again inside the same transaction.
    list->refresh();
    transaction.commit();
}
