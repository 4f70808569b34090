/*
 * Defines the three tree descriptions as constants and maps each NameTree value to its description
 * and its window class. OpenTreeWindow lowers every picker flag of the tree before it runs a new
 * window modally. OpenTreePicker raises only the flag it is passed, lowers the tree's other flags,
 * and registers the flag and target with TreeWindow before the window is created. Each window is
 * owned by a unique_ptr and is destroyed as soon as exec returns.
 */
#include "refdata/trees.h"

#include "core/lzdata.h"

#include <memory>

namespace
{

// The contract-category tree has a choose button and four picker flags. It sets no right.
const TreeDescription Htfl{
    .rows = {QStringLiteral("htfl"), QStringLiteral("htfl_name")},
    .rootCaption = QStringLiteral("合同分类"),
    .windowName = QStringLiteral("frmhtfl"),
    .caption = QStringLiteral("合同分类设置"),
    .groupCaption = QStringLiteral("合同分类"),
    .hint = QStringLiteral("(双击选择合同分类)"),
    .findLabel = QStringLiteral("查找合同分类："),
    .findHint = QStringLiteral("输入合同分类名称或名称拼音简码查找"),
    .popupNames = {QStringLiteral("N1"), QStringLiteral("N3"), QStringLiteral("N2")},
    .popupTexts = {QStringLiteral("新建合同分类"), QStringLiteral("修改合同分类"),
                   QStringLiteral("删除合同分类")},
    .chooseButton = true,
    .pickFlags = {&HtflPickForHtgl, &HtflPickForBatch, &HtflPickForBgq, &HtflPickForBgh},
    .addMode = &HtflAddMode,
    .sumAlias = QStringLiteral("htfl_Sum"),
    .childWord = QStringLiteral("子类别"),
    .findQuoteNoun = QStringLiteral("合同分类"),
    .dialogName = QStringLiteral("frmhtfl_add"),
    .nameEditName = QStringLiteral("Edthtflmc"),
    .parentLabelName = QStringLiteral("Lblhtflname"),
    .parentText = QStringLiteral("上级合同分类："),
    .nameText = QStringLiteral("合同分类名称："),
    .addCaption = QStringLiteral("新增合同分类名称"),
    .renameCaption = QStringLiteral("修改合同分类名称"),
};

// The project tree has a choose button and three picker flags.
const TreeDescription Xmgl{
    .rows = {QStringLiteral("xmgl"), QStringLiteral("xm_name")},
    .rootCaption = QStringLiteral("项目分类"),
    .windowName = QStringLiteral("frmxmgl"),
    .caption = QStringLiteral("项目管理"),
    .groupCaption = QStringLiteral("项目列表"),
    .hint = QStringLiteral("(双击选择项目)"),
    .findLabel = QStringLiteral("查找项目名称："),
    .findHint = QStringLiteral("输入项目类别名称或名称拼音简码查找"),
    .popupNames = {QStringLiteral("N1"), QStringLiteral("N3"), QStringLiteral("N2")},
    .popupTexts = {QStringLiteral("新建项目名称"), QStringLiteral("修改项目名称"),
                   QStringLiteral("删除项目名称")},
    .chooseButton = true,
    .pickFlags = {&XmglPickForHtgl, &XmglPickForBgq, &XmglPickForBgh},
    .addMode = &XmglAddMode,
    .sumAlias = QStringLiteral("xm_Sum"),
    .childWord = QStringLiteral("子类别"),
    .findQuoteNoun = QStringLiteral("项目分类"),
    .dialogName = QStringLiteral("frmxmgl_add"),
    .nameEditName = QStringLiteral("Edtxmflmc"),
    .parentLabelName = QStringLiteral("Lblxmflname"),
    .parentText = QStringLiteral("上级项目名称："),
    .nameText = QStringLiteral("项目分类名称："),
    .addCaption = QStringLiteral("新增项目分类名称"),
    .renameCaption = QStringLiteral("修改项目分类名称"),
};

// This is the only tree whose root can be chosen and the only one with a right. Its pop-up items
// have their own object names, and it has a single picker flag.
const TreeDescription Dwfl{
    .rows = {QStringLiteral("dwfl"), QStringLiteral("fl_name")},
    .rootCaption = QStringLiteral("往来单位分类"),
    .windowName = QStringLiteral("frmdwfl"),
    .caption = QStringLiteral("往来单位分类"),
    .groupCaption = QStringLiteral("单位分类"),
    .hint = QStringLiteral("鼠标左键双击选择"),
    .findLabel = QStringLiteral("查找分类名称："),
    .findHint = QStringLiteral("输入往来单位名称或名称拼音简码查找"),
    .popupNames = {QStringLiteral("pop_addlb"), QStringLiteral("pop_editlb"), QStringLiteral("pop_deletelb")},
    .popupTexts = {QStringLiteral("新建分类"), QStringLiteral("修改分类"), QStringLiteral("删除分类")},
    .rootChoosable = true,
    .right = QStringLiteral("base_wldwfl"),
    .pickFlags = {&DwflPickForDwzl},
    .addMode = &DwflAddMode,
    .sumAlias = QStringLiteral("fl_Sum"),
    .childWord = QStringLiteral("子分类"),
    .findQuoteNoun = QStringLiteral("往来单位"),
    .dialogName = QStringLiteral("frmdwfl_add"),
    .nameEditName = QStringLiteral("Edtdwflmc"),
    .parentLabelName = QStringLiteral("Lblflname"),
    .parentText = QStringLiteral("上级单位分类："),
    .nameText = QStringLiteral("单位分类名称："),
    .addCaption = QStringLiteral("新增往来单位分类"),
    .renameCaption = QStringLiteral("修改往来单位分类"),
};

// Dwfl, and any value outside the three named cases, falls through to Tfrmdwfl, so every path
// returns a window.
std::unique_ptr<TreeWindow> createWindow(NameTree tree)
{
    switch (tree) {
    case NameTree::Htfl:
        return std::make_unique<Tfrmhtfl>();
    case NameTree::Xmgl:
        return std::make_unique<Tfrmxmgl>();
    case NameTree::Dwfl:
        break;
    }
    return std::make_unique<Tfrmdwfl>();
}

} // namespace

// This uses the same fall-through as createWindow, so any value that is not Htfl or Xmgl gets the
// Dwfl description.
const TreeDescription &TreeDescriptionOf(NameTree tree)
{
    switch (tree) {
    case NameTree::Htfl:
        return Htfl;
    case NameTree::Xmgl:
        return Xmgl;
    case NameTree::Dwfl:
        break;
    }
    return Dwfl;
}

void OpenTreeWindow(NameTree tree)
{
    // Every flag is lowered, so the window treats the visit as maintenance and chooses for no
    // form.
    for (bool *flag : TreeDescriptionOf(tree).pickFlags)
        *flag = false;
    createWindow(tree)->exec();
}

void OpenTreePicker(NameTree tree, bool &flag, QLineEdit *target)
{
    // Flags are compared by address. For example, passing HtflPickForBatch for Htfl sets it true
    // and sets the other three false. A flag that is not in the list is not raised here.
    for (bool *other : TreeDescriptionOf(tree).pickFlags)
        *other = other == &flag;
    // This is called before createWindow, so the new window already has the flag and the target.
    TreeWindow::setPickTarget(&flag, target);
    createWindow(tree)->exec();
}
