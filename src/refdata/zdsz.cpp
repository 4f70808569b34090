/*
 * Lists the zdsz rows in a grid bound to the shared query DM->FDQuery8. The user can rename the
 * current row through Tfrmzdsz_edit or set every row back to its old_name. The editor works on
 * whatever row FDQuery8 is on, so the grid's selection chooses the record edited. Resetting writes
 * each old name both to fieldshow.f_name, matched by the row's zd value, and to the row's
 * new_name; the fieldshow updates are committed as one transaction.
 */
#include "refdata/zdsz.h"

#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "refdata/zdsz_edit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmzdsz::Tfrmzdsz(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmzdsz"));
    setWindowTitle(QStringLiteral("自定义字段设置"));
    setWindowFlags(FixedSize);
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ModifyBtn = button("ModifyBtn", QStringLiteral("修改(&E)"));
    MorenBtn = button("MorenBtn", QStringLiteral(" 恢复默认值 "));
    CancelBtn = button("CancelBtn", QStringLiteral("  关闭(&X)  "));
    connect(ModifyBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmzdsz::ModifyBtnClick));
    connect(MorenBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmzdsz::MorenBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmzdsz::CancelBtnClick);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid shows FDQuery8, which FormShow fills; the editor dialog reads the same query's
    // current row.
    DBGridEh1->setDataSet(DM->FDQuery8);
    DBGridEh1->setColumns({{QStringLiteral("old_name"), QStringLiteral("原字段名称"), Qt::AlignCenter},
                           {QStringLiteral("new_name"), QStringLiteral("现字段名称"), Qt::AlignCenter}});
    DBGridEh1->setColumnWidth(0, 150);
    DBGridEh1->setColumnWidth(1, 150);
    DBGridEh1->setFooter(0, {DataGrid::Footer::Text, QStringLiteral("合计："), {}, Qt::AlignCenter});
    // The second column's footer shows the row count beside the first column's text label.
    DBGridEh1->setFooter(1, {DataGrid::Footer::Count, {}, {}, Qt::AlignCenter});
    DBGridEh1->setMinimumSize(420, 230);
    connect(DBGridEh1, &DataGrid::rowDoubleClicked, this,
            ui::guardedCall(this, &Tfrmzdsz::DBGridEh1DblClick));
    // A double click on the footer also opens the editor.
    connect(DBGridEh1, &DataGrid::footerDoubleClicked, this,
            ui::guardedCall(this, &Tfrmzdsz::DBGridEh1DblClick));

    auto *tools = new QHBoxLayout;
    tools->addWidget(ModifyBtn);
    tools->addWidget(MorenBtn);
    tools->addWidget(CancelBtn);
    tools->addStretch();
    auto *box = new QGroupBox(QStringLiteral("自定义字段名称"), this);
    (new QVBoxLayout(box))->addWidget(DBGridEh1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrmzdsz::FormShow()
{
    Query *list = DM->FDQuery8;
    list->close();
    list->clearSql();
    // The grid uses old_name and new_name; MorenBtnClick also reads zd from these rows.
    list->addSql(QStringLiteral("select * from zdsz order by id"));
    list->open();
}

void Tfrmzdsz::ModifyBtnClick()
{
    Query *list = DM->FDQuery8;
    // The editor needs a current row to read, so an unopened or empty list gets a notice instead.
    if (!list->active() || list->isEmpty()) {
        ui::messageBox(QStringLiteral("表格内没有要修改的数据！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    Tfrmzdsz_edit editor;
    editor.exec();
}

void Tfrmzdsz::DBGridEh1DblClick()
{
    ModifyBtnClick();
}

void Tfrmzdsz::MorenBtnClick()
{
    Query *list = DM->FDQuery8;
    Transaction transaction(*DM->FDCon1);
    // The statement is prepared once and reset before each row's binds. Parameter 1 is the caption
    // to write and parameter 2 is the field_name to match.
    Statement caption(*DM->FDCon1, QStringLiteral("update fieldshow set f_name=? where field_name=?"));
    for (list->first(); !list->eof(); list->next()) {
        const QString old = list->field(QStringLiteral("old_name")).asString();
        caption.reset();
        caption.bind(1, old);
        caption.bind(2, list->field(QStringLiteral("zd")).asString());
        caption.step();
        // The list row is edited and posted too, so the grid shows the restored names without a
        // reload.
        list->edit();
        list->field(QStringLiteral("new_name")).setAsString(old);
        list->post();
    }
    // With an empty list the loop does nothing and the success message still appears.
    transaction.commit();
    ui::messageBox(QStringLiteral("所有的字段名称已恢复为默认值！"), QStringLiteral("提示"),
                   ui::Icon::Information);
}

void Tfrmzdsz::FormClose()
{
    // Any index ordering set on FDQuery8 is cleared before it is closed, so the next user of the
    // shared query starts without it.
    DM->FDQuery8->setIndexFieldNames(QString());
    DM->FDQuery8->close();
    if (DM->FDQuery9->active())
        DM->FDQuery9->close();
}
