#include "refdata/treerows.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"

#include <QTreeWidgetItem>

namespace
{

void addRows(const TreeTable &tree, QTreeWidgetItem *parent, Query &rows, const QIcon &icon)
{
    Field name = rows.field(tree.nameColumn);
    Field hasChild = rows.field(QStringLiteral("haschild"));
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(rows.recordCount());
    for (rows.first(); !rows.eof(); rows.next()) {
        auto *node = new QTreeWidgetItem({name.asString()});
        node->setIcon(0, icon);
        if (hasChild.asBoolean())
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        nodes << node;
    }
    parent->addChildren(nodes);
}

} // namespace

void LoadTreeTopLevel(const TreeTable &tree, QTreeWidgetItem *root, const QIcon &icon)
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from %1 where pid=0 order by id").arg(tree.table));
    q->open();
    addRows(tree, root, *q, icon);
}

void LoadTreeChildren(const TreeTable &tree, QTreeWidgetItem *node, const QIcon &icon)
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select ID from %1 where %2=:name").arg(tree.table, tree.nameColumn));
    q->bindValue(QStringLiteral("name"), node->text(0));
    q->open();
    qDeleteAll(node->takeChildren());
    // Renamed or deleted meanwhile: its pid would be 0 and bring the top level in here.
    if (q->isEmpty()) {
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        return;
    }
    Query *children = DM->Fdqy_temp;
    children->close();
    children->clearSql();
    children->addSql(QStringLiteral("select * from %1 where pid=:pid").arg(tree.table));
    children->addSql(QStringLiteral(" order by id"));
    children->bindValue(QStringLiteral("pid"), q->field(QStringLiteral("ID")).asInteger());
    children->open();
    addRows(tree, node, *children, icon);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem *AddTreeNode(QTreeWidgetItem *parent, const QString &name, bool hasChild, const QIcon &icon)
{
    auto *node = new QTreeWidgetItem(parent, {name});
    node->setIcon(0, icon);
    if (hasChild)
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}
