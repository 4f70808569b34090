#pragma once
// The contract-category, project and partner-category trees: their descriptions, windows
// and openers.

#include "frames/pickers.h"
#include "frames/treewindow.h"

class QLineEdit;

const TreeDescription &TreeDescriptionOf(NameTree tree);

class Tfrmhtfl : public TreeWindow
{
    Q_OBJECT
public:
    Tfrmhtfl() : TreeWindow(TreeDescriptionOf(NameTree::Htfl)) {}
};

class Tfrmxmgl : public TreeWindow
{
    Q_OBJECT
public:
    Tfrmxmgl() : TreeWindow(TreeDescriptionOf(NameTree::Xmgl)) {}
};

class Tfrmdwfl : public TreeWindow
{
    Q_OBJECT
public:
    Tfrmdwfl() : TreeWindow(TreeDescriptionOf(NameTree::Dwfl)) {}
};

// For maintenance: every picker flag of the tree lowered, so the window chooses for no form.
void OpenTreeWindow(NameTree tree);

// A form's picker: raises flag (one of the tree's picker flags), lowers the tree's others and
// opens the window modally; a chosen node's name goes into target.
void OpenTreePicker(NameTree tree, bool &flag, QLineEdit *target);
