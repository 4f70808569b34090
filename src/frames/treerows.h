#pragma once
// Loading a name tree (htfl, xmgl, dwfl) into tree nodes one level at a time: a node's
// caption is its row's name, it keeps its row's id, and a row marked haschild shows an expand
// button before its children are loaded. Shared by the tree windows, the main window's category
// tree and the partner register's.

#include <QIcon>
#include <QSignalBlocker>
#include <QString>
#include <QTreeWidget>
#include <optional>

class QLineEdit;
class QTreeWidgetItem;

// Paints nothing and signals nothing while a tree is rebuilt, also when the rebuild throws.
class FrozenTree
{
public:
    explicit FrozenTree(QTreeWidget *tree) : m_tree(tree), m_blocker(tree) { tree->setUpdatesEnabled(false); }
    ~FrozenTree() { m_tree->setUpdatesEnabled(true); }

private:
    QTreeWidget *m_tree;
    QSignalBlocker m_blocker;
};

struct TreeTable {
    QString table;
    QString nameColumn;
};

// The rows with pid 0, in id order, as the children of root.
void LoadTreeTopLevel(const TreeTable &tree, QTreeWidgetItem *root, const QIcon &icon);

// Adds to node's children the rows under the row named like it that it does not show yet, each
// at its place in id order. Nodes that exist stay: the view may be working with them, as when
// it expands a parent itself to show a child being selected. A node whose row is gone, or that
// lies kMaxTreeDepth levels below the root, gets no children and no expand button.
void LoadTreeChildren(const TreeTable &tree, QTreeWidgetItem *node, const QIcon &icon);

// LoadTreeChildren on the node's first expansion only, for a window that keeps its nodes in
// step with the table itself or rebuilds the whole tree.
void LoadTreeChildrenOnce(const TreeTable &tree, QTreeWidgetItem *node, const QIcon &icon);

// A new node for one row, as the last child of parent.
QTreeWidgetItem *AddTreeNode(QTreeWidgetItem *parent, qint64 id, const QString &name, bool hasChild,
                             const QIcon &icon);

// The id of a node's row; none for a node that is no row, as a fixed root.
std::optional<qint64> TreeNodeId(const QTreeWidgetItem *node);

// Reads the tree under root again after its table changed elsewhere: every level that was
// expanded is expanded again, and the current node stays current, each found by its row's id.
// A current node whose row is gone leaves no node current. The view signals nothing meanwhile.
void ReloadTree(const TreeTable &tree, QTreeWidgetItem *root, const QIcon &icon);

// The quick find of the tree windows and the partner register: text with a single quote is
// refused with quoteNoun's warning; empty text collapses the tree; any other loads every level
// under root and selects the first node whose initials or name contain it. The tree signals
// nothing meanwhile.
void QuickFindInTree(const TreeTable &tree, QTreeWidgetItem *root, const QIcon &icon, QLineEdit *edit,
                     const QString &quoteNoun);
