#include "frames/treerows.h"

#include "core/columns.h"
#include "core/lzdata.h"
#include "core/substrcount.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QLineEdit>
#include <QSet>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace
{

// Set on a node once its children have been read from the table.
constexpr int LoadedRole = Qt::UserRole;
// The id of the node's row.
constexpr int IdRole = Qt::UserRole + 1;

bool childrenLoaded(const QTreeWidgetItem *node)
{
    return node->data(0, LoadedRole).toBool();
}

void markLoaded(QTreeWidgetItem *node)
{
    node->setData(0, LoadedRole, true);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Levels below the fixed root. The view lays a tree out by recursion: a deeper one, which only
// a file from elsewhere can hold, would overflow the stack, so no level below the limit loads.
int depthOf(const QTreeWidgetItem *node)
{
    int depth = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

QTreeWidgetItem *newNode(qint64 id, const QString &name, bool hasChild, const QIcon &icon)
{
    auto *node = new QTreeWidgetItem({name});
    node->setData(0, IdRole, id);
    node->setIcon(0, icon);
    if (hasChild)
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

// Adds a parent's rows in id order. The parent may show some of them already (the window adds
// a node under a parent not yet loaded); those nodes are kept and the others placed around them.
// Under a parent that shows none, the new nodes wait in a batch, so the view takes them in one
// insert.
class ChildMerge
{
public:
    explicit ChildMerge(QTreeWidgetItem *parent) : m_parent(parent)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            m_shown.insert(parent->child(i)->text(0));
    }

    // The new node for a row; null when the parent shows the row already.
    QTreeWidgetItem *add(qint64 id, const QString &name, bool hasChild, const QIcon &icon)
    {
        if (m_shown.contains(name)) {
            for (int i = m_at; i < m_parent->childCount(); ++i)
                if (m_parent->child(i)->text(0) == name) {
                    m_at = i + 1;
                    break;
                }
            return nullptr;
        }
        QTreeWidgetItem *node = newNode(id, name, hasChild, icon);
        if (m_shown.isEmpty())
            m_batch << node;
        else
            m_parent->insertChild(m_at++, node);
        return node;
    }

    QList<QTreeWidgetItem *> takeBatch() { return std::exchange(m_batch, {}); }

private:
    QTreeWidgetItem *m_parent;
    QSet<QString> m_shown;
    int m_at = 0;
    QList<QTreeWidgetItem *> m_batch;
};

void addRows(const TreeTable &tree, QTreeWidgetItem *parent, Query &rows, const QIcon &icon)
{
    Field id = rows.field(QStringLiteral("id"));
    Field name = rows.field(tree.nameColumn);
    Field hasChild = rows.field(QStringLiteral("haschild"));
    ChildMerge merge(parent);
    for (rows.first(); !rows.eof(); rows.next())
        merge.add(id.asInteger(), name.asString(), hasChild.asBoolean(), icon);
    parent->addChildren(merge.takeBatch());
}

// The table read once: each row's children in id order, and the row whose children a node
// of that caption loads (the first row of that name, as a node expanding looks it up).
class TreeRows
{
public:
    explicit TreeRows(const TreeTable &tree)
    {
        Statement rows(
            *DM->FDCon1,
            QStringLiteral("select id,%1,pid from %2 order by id").arg(tree.nameColumn, tree.table));
        std::vector<qint64> pids;
        while (rows.step()) {
            m_ids.push_back(rows.columnInteger(0));
            m_names << rows.columnText(1);
            pids.push_back(rows.columnInteger(2));
        }
        const int count = int(m_ids.size());
        m_firstChild.assign(count, -1);
        m_nextSibling.assign(count, -1);
        m_loadedFrom.resize(count);
        m_firstNamed.reserve(count);
        // One hash operation a row: the slot holds the first row of the name plus one, so that
        // a new slot reads 0.
        for (int row = 0; row < count; ++row) {
            int &first = m_firstNamed[m_names.at(row)];
            if (first == 0)
                first = row + 1;
            m_loadedFrom[row] = first - 1;
        }
        // Backwards, so that each parent's list ends up in id order.
        for (int row = count - 1; row >= 0; --row) {
            const auto parent = std::lower_bound(m_ids.begin(), m_ids.end(), pids[row]);
            if (parent == m_ids.end() || *parent != pids[row])
                continue;
            const auto at = parent - m_ids.begin();
            m_nextSibling[row] = m_firstChild[at];
            m_firstChild[at] = row;
        }
    }

    int count() const { return int(m_names.size()); }
    qint64 id(int row) const { return m_ids[row]; }
    const QString &name(int row) const { return m_names.at(row); }
    int firstChild(int row) const { return m_firstChild[row]; }
    int nextSibling(int row) const { return m_nextSibling[row]; }
    // The row whose children a node loads; -1 when no row carries its caption.
    int loadedFrom(const QString &caption) const { return m_firstNamed.value(caption) - 1; }
    int loadedFrom(int row) const { return m_loadedFrom[row]; }

private:
    std::vector<qint64> m_ids;
    QStringList m_names;
    std::vector<int> m_firstChild, m_nextSibling, m_loadedFrom;
    QHash<QString, int> m_firstNamed; // first row + 1
};

QTreeWidgetItem *firstCaptioned(QTreeWidget *view, const QString &caption)
{
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if ((*it)->text(0) == caption)
            return *it;
    return nullptr;
}

// The nodes of one caption, noted while the tree is built, so that the whole tree is walked
// only when several carry it and tree order must decide.
struct Captioned {
    QString caption;
    QList<QTreeWidgetItem *> nodes;

    void offer(QTreeWidgetItem *node, const QString &text)
    {
        if (text == caption)
            nodes << node;
    }
    QTreeWidgetItem *first(QTreeWidget *view) const
    {
        return nodes.size() > 1 ? firstCaptioned(view, caption) : nodes.value(0);
    }
};

// Every level at once from one read of the table; the same nodes as expanding each one, and
// the nodes that exist stay. The nodes captioned like wanted are noted in it.
void expandWhole(const TreeTable &tree, QTreeWidgetItem *root, const QIcon &icon, Captioned &wanted)
{
    ui::HourGlass hourGlass;
    QTreeWidget *view = root->treeWidget();
    const TreeRows rows(tree);
    wanted.offer(root, root->text(0));
    struct Pending {
        QTreeWidgetItem *node;
        int row;
        int depth;
    };
    std::vector<Pending> pending;
    const auto shown = [&](QTreeWidgetItem *parent, int depth) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *node = parent->child(i);
            const QString text = node->text(0);
            wanted.offer(node, text);
            pending.push_back({node, rows.loadedFrom(text), depth + 1});
        }
    };
    shown(root, depthOf(root));
    std::vector<char> visited(rows.count());
    // New nodes join their parent only once their own children have joined them, so the view
    // takes each new subtree in one insert.
    std::vector<std::pair<QTreeWidgetItem *, QList<QTreeWidgetItem *>>> joins;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        // A pid chain that runs in a circle would otherwise load for ever.
        const bool seen = next.row >= 0 && visited[next.row];
        if (next.row >= 0)
            visited[next.row] = true;
        if (!seen)
            shown(next.node, next.depth);
        if (childrenLoaded(next.node))
            continue;
        markLoaded(next.node);
        if (next.row < 0 || seen || next.depth >= kMaxTreeDepth)
            continue;
        ChildMerge merge(next.node);
        for (int row = rows.firstChild(next.row); row >= 0; row = rows.nextSibling(row)) {
            if (QTreeWidgetItem *child = merge.add(rows.id(row), rows.name(row), false, icon)) {
                wanted.offer(child, rows.name(row));
                pending.push_back({child, rows.loadedFrom(row), next.depth + 1});
            }
        }
        joins.emplace_back(next.node, merge.takeBatch());
    }
    for (auto join = joins.rbegin(); join != joins.rend(); ++join)
        join->first->addChildren(join->second);
    view->expandAll();
}

// found: the first node in tree order captioned like the first match. A parent the whole tree
// expansion has just shown is left as it is: collapsing and expanding it again would lay it out
// anew for nothing.
void selectFound(QTreeWidgetItem *found)
{
    if (!found)
        return;
    QTreeWidgetItem *shown = found->parent() ? found->parent() : found;
    if (!shown->isExpanded())
        shown->setExpanded(true);
    found->treeWidget()->setCurrentItem(found);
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
    markLoaded(node);
    // Renamed or deleted meanwhile: its pid would be 0 and bring the top level in here.
    if (q->isEmpty() || depthOf(node) >= kMaxTreeDepth)
        return;
    Query *children = DM->Fdqy_temp;
    children->close();
    children->clearSql();
    children->addSql(QStringLiteral("select * from %1 where pid=:pid").arg(tree.table));
    children->addSql(QStringLiteral(" order by id"));
    children->bindValue(QStringLiteral("pid"), q->field(QStringLiteral("ID")).asInteger());
    children->open();
    addRows(tree, node, *children, icon);
}

void LoadTreeChildrenOnce(const TreeTable &tree, QTreeWidgetItem *node, const QIcon &icon)
{
    if (!childrenLoaded(node))
        LoadTreeChildren(tree, node, icon);
}

QTreeWidgetItem *AddTreeNode(QTreeWidgetItem *parent, qint64 id, const QString &name, bool hasChild,
                             const QIcon &icon)
{
    QTreeWidgetItem *node = newNode(id, name, hasChild, icon);
    parent->addChild(node);
    return node;
}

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
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select %1 from %2 where pyjm ").arg(tree.nameColumn, tree.table));
    q->addSql(QStringLiteral("like :text escape '\\' or %1 like :text escape '\\'").arg(tree.nameColumn));
    q->bindValue(QStringLiteral("text"), likeContaining(text));
    q->open();
    const bool matched = !q->isEmpty();
    Captioned found{matched ? q->field(tree.nameColumn).asString() : QString(), {}};
    if (text.isEmpty()) {
        view->collapseAll();
        if (matched)
            selectFound(firstCaptioned(view, found.caption));
        return;
    }
    expandWhole(tree, root, icon, found);
    if (matched)
        selectFound(found.first(view));
}

std::optional<qint64> TreeNodeId(const QTreeWidgetItem *node)
{
    const QVariant id = node ? node->data(0, IdRole) : QVariant();
    if (!id.isValid())
        return std::nullopt;
    return id.toLongLong();
}

void ReloadTree(const TreeTable &tree, QTreeWidgetItem *root, const QIcon &icon)
{
    ui::HourGlass hourGlass;
    QTreeWidget *view = root->treeWidget();
    FrozenTree frozen(view);
    QTreeWidgetItem *current = view->currentItem();
    const std::optional<qint64> currentId = TreeNodeId(current);
    QSet<qint64> expanded;
    for (QTreeWidgetItemIterator it(root); *it; ++it)
        if (const std::optional<qint64> id = TreeNodeId(*it); id && (*it)->isExpanded())
            expanded.insert(*id);
    // The current node's ancestors are read too, so that it is found where it was.
    QSet<qint64> opened = expanded;
    for (QTreeWidgetItem *up = current ? current->parent() : nullptr; up; up = up->parent())
        if (const std::optional<qint64> id = TreeNodeId(up))
            opened.insert(*id);

    qDeleteAll(root->takeChildren());
    LoadTreeTopLevel(tree, root, icon);
    QTreeWidgetItem *found = current == root ? root : nullptr;
    QList<QTreeWidgetItem *> pending = {root};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *parent = pending.takeLast();
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *node = parent->child(i);
            const qint64 id = *TreeNodeId(node);
            if (!found && id == currentId)
                found = node;
            // Each row is read once, also where a pid chain runs in a circle.
            if (!opened.remove(id))
                continue;
            LoadTreeChildren(tree, node, icon);
            node->setExpanded(expanded.contains(id));
            pending << node;
        }
    }
    view->setCurrentItem(found);
}
