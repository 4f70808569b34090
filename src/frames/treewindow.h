#pragma once
// The tree-window frame: one name tree under a fixed root, its children loaded when a node
// expands, a quick find by name or pinyin initials, add, rename and delete through a small
// node dialog, and choosing a node for the form whose picker flag is raised. Each tree is a
// description; the windows differ in nothing else. Each change it writes is announced with a
// TreeNotice, so that the trees on show in other windows follow.

#include "frames/treerows.h"
#include "platform/widgets/formdialog.h"

#include <QList>
#include <QPointer>

struct ColumnRule;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

struct TreeDescription {
    TreeTable rows;
    QString rootCaption; // also the noun of most messages
    QString windowName, caption, groupCaption, hint, findLabel, findHint;
    QStringList popupNames, popupTexts; // add, rename, delete
    bool chooseButton = false;          // false: choosing is a double-click only
    bool rootChoosable = false;
    QString right = {};      // checked by the window itself for its maintenance commands; empty: none
    QList<bool *> pickFlags; // in the order the chosen name is written out
    bool *addMode;
    QString sumAlias;
    QString childWord;     // "子类别" or "子分类" in the refusal to delete
    QString findQuoteNoun; // noun of the quick find's quote warning
    QString dialogName, nameEditName, parentLabelName;
    QString parentText, nameText, addCaption, renameCaption;
};

class TreeWindow : public FormDialog
{
    Q_OBJECT
public:
    explicit TreeWindow(const TreeDescription &description, QWidget *parent = nullptr);

    const TreeDescription &description() const { return m_d; }

    QGroupBox *GroupBox1;
    QLabel *Lblhint;
    QTreeWidget *TreeView1;
    QLineEdit *Edtsearch;
    QPushButton *BtnAddlb, *BtnEdtlb, *BtnDeletelb, *BtnSelect, *BtnExit;
    QList<QAction *> popupItems; // add, rename, delete

    void LoadTree();
    void TreeView1Expanding(QTreeWidgetItem *node);
    void BtnAddlbClick();
    void BtnEdtlbClick();
    void BtnDeletelbClick();
    void EdtsearchChange();
    void BtnSelectClick();
    void TreeView1DblClick();

    // The control that receives the chosen name while flag is raised.
    static void setPickTarget(bool *flag, QLineEdit *target);

    QTreeWidgetItem *root() const { return m_root; }
    QTreeWidgetItem *selectedNode() const;
    QIcon nodeIcon() const { return m_nodeIcon; }

protected:
    void formShow() override;
    void formClose() override;
    // Enter on a node chooses it as a double-click does.
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isRoot(const QTreeWidgetItem *node) const;
    bool picking() const;
    int rowCount(const QString &alias);

    TreeDescription m_d;
    QTreeWidgetItem *m_root = nullptr;
    QIcon m_nodeIcon, m_rootIcon;
    static QHash<bool *, QPointer<QLineEdit>> s_pickTargets;
};

// The node dialog of a tree window: adds children under the window's selected node, or
// renames it, as the tree's add-mode flag says.
class TreeNodeDialog : public FormDialog
{
    Q_OBJECT
public:
    explicit TreeNodeDialog(TreeWindow *window);

    QLabel *Lblparent;
    QLineEdit *Edtname, *Edtpyjm;
    QPushButton *BtnSave, *BtnExit;

    void BtnSaveClick();

protected:
    void formShow() override;
    void formClose() override;

private:
    bool addMode() const { return *m_window->description().addMode; }
    QString noun() const { return m_window->description().rootCaption; }
    bool refuseInput(const QString &name);
    const ColumnRule &nameRule() const;
    // The new row's id.
    qint64 add(const QString &name, const QString &initials);
    void rename(const QString &name, const QString &initials);

    TreeWindow *m_window;
};
