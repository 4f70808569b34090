/*
 * Manages operator rights. FDQuery8 lists the operators, and the check tree holds one item per
 * RightItems entry: an entry without a column becomes a group, and an entry with a column becomes
 * a child of the latest group. m_items keeps the tree items in RightItems order, so position i
 * links a tree item to RightItems[i]. Each cursor move on FDQuery8 reloads that operator's row
 * through openOperatorRow on FDQuery9 and ticks the children from its boolean columns, and BitBtn1
 * writes the ticks back to the same row. FormShow sets up the cursor-following connection, and
 * FormClose removes it.
 */
#include "system/setquanxian.h"

#include "core/lzdata.h"
#include "core/rights.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The operator with this name is never given rights by BitBtn1.
const QString Superuser = QStringLiteral("系统管理员");

// The operator's row with all its rights, on the scratch query.
Query *openOperatorRow(const QString &czy)
{
    // DM->FDQuery9 is shared, so each call closes whatever was open on it and leaves it positioned
    // on this operator's row.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from operator"));
    q->addSql(QStringLiteral("where czy=:czy"));
    q->bindValue(QStringLiteral("czy"), czy);
    q->open();
    return q;
}
} // namespace

Tfrmsetquanxian::Tfrmsetquanxian(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmsetquanxian"));
    setWindowTitle(QStringLiteral("操作员及权限设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    resize(620, 560);

    auto *listBox = new QGroupBox(QStringLiteral("操作员列表"), this);
    DBGridEh1 = new DataGrid(listBox);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(DM->FDQuery8);
    DBGridEh1->setColumns({ColumnBinding(QStringLiteral("czy"), QStringLiteral("操作员列表"))});
    DBGridEh1->view()->horizontalHeader()->setStretchLastSection(true);
    connect(DBGridEh1->view(), &QTableView::clicked, this,
            [this] { ui::guarded([this] { DBGridEh1CellClick(); }); });
    auto *listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(DBGridEh1);

    auto *rightsBox = new QGroupBox(QStringLiteral("操作员权限列表"), this);
    RzCheckTree = new QTreeWidget(rightsBox);
    RzCheckTree->setObjectName(QStringLiteral("RzCheckTree"));
    RzCheckTree->setHeaderHidden(true);
    QTreeWidgetItem *group = nullptr;
    // Children attach to the group created most recently before them in RightItems.
    for (const RightItem &right : RightItems) {
        const QString caption = QString::fromUtf8(right.caption);
        QTreeWidgetItem *item;
        if (right.column) {
            item = new QTreeWidgetItem(group, {caption});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        } else {
            group = item = new QTreeWidgetItem(RzCheckTree, {caption});
            // Auto-tristate makes a group's check derive from its children, so only the children
            // are set when loading.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        }
        item->setCheckState(0, Qt::Unchecked);
        // m_items[i] corresponds to RightItems[i]; LoadOperatorRights and BitBtn1Click both rely
        // on that pairing.
        m_items << item;
    }
    RzCheckTree->expandAll();
    auto *rightsLayout = new QVBoxLayout(rightsBox);
    rightsLayout->addWidget(RzCheckTree);

    BitBtn1 = addButton(QStringLiteral("授权(&S)"), "BitBtn1");
    BitBtn2 = addButton(QStringLiteral("退出(&X)"), "BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrmsetquanxian::BitBtn2Click);

    auto *panes = new QHBoxLayout;
    panes->addWidget(listBox, 2);
    panes->addWidget(rightsBox, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    layout->addLayout(buttons);
}

QTreeWidgetItem *Tfrmsetquanxian::CheckTreeItem(int index) const
{
    // QList::value returns nullptr for an index outside the list, rather than failing.
    return m_items.value(index);
}

void Tfrmsetquanxian::FormShow()
{
    Query *list = DM->FDQuery8;
    // Dropping the earlier connection first keeps a repeated show from connecting the handler
    // twice.
    disconnect(m_follow);
    list->close();
    list->clearSql();
    list->addSql(QStringLiteral("select czy from operator order by id"));
    list->open();
    DBGridEh1->setFooter(
        0, {DataGrid::Footer::Text,
            QStringLiteral("  共 ") + QString::number(list->recordCount()) + QStringLiteral(" 人")});
    // Whatever moves the cursor (keys, clicks, a title sort) shows that operator's rights.
    m_follow = connect(list, &DataSet::currentChanged, this,
                       [this] { ui::guarded([this] { LoadOperatorRights(); }); });
    // Loads the rights for the row the cursor starts on, since opening the query alone may not
    // emit currentChanged after the connection is made.
    LoadOperatorRights();
}

void Tfrmsetquanxian::LoadOperatorRights()
{
    ui::HourGlass hourGlass;
    Query *list = DM->FDQuery8;
    // With the list closed, an empty name is looked up.
    const QString czy = list->active() ? list->field(QStringLiteral("czy")).asString() : QString();
    Query *q = openOperatorRow(czy);
    // Only entries with a column are set from the row; groups follow their children.
    for (int i = 0; i < RightItemCount; ++i)
        if (const char *column = RightItems[i].column)
            m_items[i]->setCheckState(0, q->field(QString::fromLatin1(column)).asBoolean() ? Qt::Checked
                                                                                           : Qt::Unchecked);
}

void Tfrmsetquanxian::DBGridEh1CellClick()
{
    // An empty or closed list is skipped, so a click then leaves the tree as it is.
    if (DM->FDQuery8->active() && !DM->FDQuery8->isEmpty())
        LoadOperatorRights();
}

void Tfrmsetquanxian::BitBtn1Click()
{
    Query *list = DM->FDQuery8;
    if (!list->active() || list->isEmpty()) {
        ui::messageBox(QStringLiteral("表格内没有要授权的操作员！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    const QString czy = list->field(QStringLiteral("czy")).asString();
    // The name is compared exactly, so only this exact spelling is refused.
    if (czy == Superuser) {
        ui::messageBox(QStringLiteral("不能给超级用户——系统管理员授权！"), QStringLiteral("提示"),
                       ui::Icon::Warning);
        return;
    }
    if (ui::messageBox(QStringLiteral("确实要给操作员【") + czy + QStringLiteral("】授权吗？"),
                       QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    ui::HourGlass hourGlass;
    // Read the row again, so that what is written is the row of the operator named in the question.
    Query *q = openOperatorRow(czy);
    // The edit goes to the reopened row on FDQuery9, not to the list query.
    q->edit();
    // Each right column is set from its tree item's tick; group entries have no column and are
    // skipped.
    for (int i = 0; i < RightItemCount; ++i)
        if (const char *column = RightItems[i].column)
            q->field(QString::fromLatin1(column)).setAsBoolean(m_items[i]->checkState(0) == Qt::Checked);
    q->post();
    ui::messageBox(QStringLiteral("该操作员授权成功！"), QStringLiteral("提醒"), ui::Icon::Information);
}

void Tfrmsetquanxian::BitBtn2Click()
{
    close();
}

void Tfrmsetquanxian::FormClose()
{
    // Disconnecting first stops later cursor moves on FDQuery8 from reaching this window. Clearing
    // the index field names drops any ordering, such as a title sort, before the shared query is
    // closed.
    disconnect(m_follow);
    DM->FDQuery9->close();
    DM->FDQuery8->setIndexFieldNames(QString());
    DM->FDQuery8->close();
}
