/*
 * Fills a QTreeWidget from a self-referencing table that has id, a name column, pid and haschild,
 * and finds nodes in it. Nodes hold only their caption, so each load goes back to the table by
 * name. LoadTreeTopLevel reads the rows with pid=0. LoadTreeChildren looks up a node's id from its
 * caption and reads the rows with that pid. QuickFindInTree either collapses the tree or rebuilds
 * every level through expandWhole, then selects the first row that matches by initials or by name,
 * using selectFound. The shared DM->FDQuery9 and DM->Fdqy_temp are closed and refilled on each
 * use, so callers cannot keep their contents across these calls.
 */
#include "refdata/treerows.h"

#include "core/lzdata.h"
#include "core/substrcount.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QLineEdit>
#include <QSet>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace
{

// Adds one child per row, in the query's order, and adds them all with one addChildren call. Rows
// with haschild get an expand arrow even though their own children are not loaded yet.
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

// Every level at once from one read of the table; the same nodes as expanding each one.
void expandWhole(const TreeTable &tree, QTreeWidgetItem *root, const QIcon &icon)
{
    // The whole table is read in one query, then the tree is rebuilt from memory with no further
    // queries.
    ui::HourGlass hourGlass;
    QTreeWidget *view = root->treeWidget();
    Query *q = DM->Fdqy_temp;
    q->close();
    q->clearSql();
    q->addSql(
        QStringLiteral("select id,%1,pid,haschild from %2 order by id").arg(tree.nameColumn, tree.table));
    q->open();
    struct Row {
        QString name;
        bool hasChild;
    };
    QHash<QString, qint64> idByName;
    QHash<qint64, QList<Row>> childrenOf;
    for (q->first(); !q->eof(); q->next()) {
        const QString name = q->field(1).asString();
        // With duplicate names, the first id seen is kept. Since the rows come ordered by id, that
        // is the lowest one. For example, two rows named "A" with ids 3 and 7 map "A" to 3.
        idByName.insert(name, idByName.value(name, q->field(0).asInteger()));
        // Rows are grouped under their pid in id order. Top-level rows collect under pid 0.
        childrenOf[q->field(2).asInteger()].append({name, q->field(3).asBoolean()});
    }
    q->close();
    // Every node is made anew; the selected one stays selected by its caption.
    const QString selected = view->currentItem() ? view->currentItem()->text(0) : QString();
    QSet<qint64> loaded;
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < root->childCount(); ++i)
        pending << root->child(i);
    while (!pending.isEmpty()) {
        // Taking from the end makes the walk depth-first. Each node's children are still added in
        // id order, so the walk order does not change the result.
        QTreeWidgetItem *node = pending.takeLast();
        qDeleteAll(node->takeChildren());
        // Old children are dropped and the indicator is reset, so a node whose id has no rows ends
        // up without an arrow.
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        // A caption that is no longer in the table is left childless.
        const auto id = idByName.constFind(node->text(0));
        // A pid chain that runs in a circle would otherwise load for ever.
        if (id == idByName.constEnd() || loaded.contains(*id))
            continue;
        loaded.insert(*id);
        QList<QTreeWidgetItem *> children;
        for (const Row &row : childrenOf.value(*id)) {
            auto *child = new QTreeWidgetItem({row.name});
            child->setIcon(0, icon);
            if (row.hasChild)
                child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            children << child;
        }
        node->addChildren(children);
        pending += children;
    }
    // The previous selection is found again by caption. The first item in iteration order with
    // that caption wins.
    view->expandAll();
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if ((*it)->text(0) == selected) {
            view->setCurrentItem(*it);
            break;
        }
}

// Finds the first item in view order whose caption is name, and then selects it.
void selectFound(const TreeTable &tree, QTreeWidgetItem *root, const QIcon &icon, const QString &name)
{
    QTreeWidget *view = root->treeWidget();
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItemIterator it(view); *it && !found; ++it)
        if ((*it)->text(0) == name)
            found = *it;
    if (!found)
        return;
    QTreeWidgetItem *parent = found->parent();
    if (!parent) {
        // The top-level node is collapsed first, so the following setExpanded(true) is a real
        // change even when the node was already open.
        found->setExpanded(false);
        found->setExpanded(true);
    } else {
        parent->setExpanded(false);
        // Nodes carry nothing but their caption.
        if (parent->text(0) != root->text(0)) {
            // Expanding reloads the parent's children, the found node among them.
            LoadTreeChildren(tree, parent, icon);
            // The node is searched for again among the reloaded children, by caption.
            found = nullptr;
            for (int i = 0; i < parent->childCount() && !found; ++i)
                if (parent->child(i)->text(0) == name)
                    found = parent->child(i);
        }
        parent->setExpanded(true);
    }
    // If the reload no longer holds the name, for example after a rename, nothing is selected.
    if (found)
        view->setCurrentItem(found);
}

} // namespace

// The root gets the rows with pid=0, in id order.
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
    // The old children are removed before the empty check, so a node that has vanished from the
    // table also loses its stale children.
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
    // After loading, the arrow shows only when at least one child was added.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// The node is appended at once as the last child of parent. The caller gets it back to select or
// edit.
QTreeWidgetItem *AddTreeNode(QTreeWidgetItem *parent, const QString &name, bool hasChild, const QIcon &icon)
{
    auto *node = new QTreeWidgetItem(parent, {name});
    node->setIcon(0, icon);
    if (hasChild)
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

// Any single quote in the text refuses the search, and the message names quoteNoun.
void QuickFindInTree(const TreeTable &tree, QTreeWidgetItem *root, const QIcon &icon, QLineEdit *edit,
                     const QString &quoteNoun)
{
    const QString text = edit->text().trimmed();
    if (SubStrCount(text, QStringLiteral("'")) > 0) {
        ui::messageBox(QStringLiteral("%1名称栏内不能出现引号，否则无法快速查找！").arg(quoteNoun),
                       QStringLiteral("失败"), ui::Icon::Warning);
        edit->setFocus();
        return;
    }
    QTreeWidget *view = root->treeWidget();
    FrozenTree frozen(view);
    // With empty text the tree is only collapsed. The pattern then becomes '%%', which matches any
    // row whose name or pyjm is not null, and the first row returned is selected.
    if (text.isEmpty())
        view->collapseAll();
    else
        expandWhole(tree, root, icon);
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    // The pyjm column is searched by that fixed name, whatever the tree's name column is.
    q->addSql(QStringLiteral("select %1 from %2 where pyjm ").arg(tree.nameColumn, tree.table));
    q->addSql(QStringLiteral("like :text or %1 like :text").arg(tree.nameColumn));
    q->bindValue(QStringLiteral("text"), QLatin1Char('%') + text + QLatin1Char('%'));
    q->open();
    // Only the first matching row is used. The query has no order by, so which match comes first
    // is left to the database.
    if (!q->isEmpty())
        selectFound(tree, root, icon, q->field(tree.nameColumn).asString());
}
