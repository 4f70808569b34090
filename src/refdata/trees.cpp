#include "refdata/trees.h"

#include "core/lzdata.h"

#include <memory>

namespace
{

const TreeDescription Htfl{
    {QStringLiteral("htfl"), QStringLiteral("htfl_name")},
    QStringLiteral("合同分类"),
    QStringLiteral("frmhtfl"),
    QStringLiteral("合同分类设置"),
    QStringLiteral("合同分类"),
    QStringLiteral("(双击选择合同分类)"),
    QStringLiteral("查找合同分类："),
    QStringLiteral("输入合同分类名称或名称拼音简码查找"),
    {QStringLiteral("N1"), QStringLiteral("N3"), QStringLiteral("N2")},
    {QStringLiteral("新建合同分类"), QStringLiteral("修改合同分类"), QStringLiteral("删除合同分类")},
    true,
    false,
    {},
    {&HtflPickForHtgl, &HtflPickForBatch, &HtflPickForBgq, &HtflPickForBgh},
    &HtflAddMode,
    QStringLiteral("htfl_Sum"),
    QStringLiteral("LBCount"),
    QStringLiteral("子类别"),
    QStringLiteral("合同分类"),
    QStringLiteral("frmhtfl_add"),
    QStringLiteral("Edthtflmc"),
    QStringLiteral("Lblhtflname"),
    QStringLiteral("上级合同分类："),
    QStringLiteral("合同分类名称："),
    QStringLiteral("新增合同分类名称"),
    QStringLiteral("修改合同分类名称"),
};

const TreeDescription Xmgl{
    {QStringLiteral("xmgl"), QStringLiteral("xm_name")},
    QStringLiteral("项目分类"),
    QStringLiteral("frmxmgl"),
    QStringLiteral("项目管理"),
    QStringLiteral("项目列表"),
    QStringLiteral("(双击选择项目)"),
    QStringLiteral("查找项目名称："),
    QStringLiteral("输入项目类别名称或名称拼音简码查找"),
    {QStringLiteral("N1"), QStringLiteral("N3"), QStringLiteral("N2")},
    {QStringLiteral("新建项目名称"), QStringLiteral("修改项目名称"), QStringLiteral("删除项目名称")},
    true,
    false,
    {},
    {&XmglPickForHtgl, &XmglPickForBgq, &XmglPickForBgh},
    &XmglAddMode,
    QStringLiteral("xm_Sum"),
    QStringLiteral("XMCount"),
    QStringLiteral("子类别"),
    QStringLiteral("项目分类"),
    QStringLiteral("frmxmgl_add"),
    QStringLiteral("Edtxmflmc"),
    QStringLiteral("Lblxmflname"),
    QStringLiteral("上级项目名称："),
    QStringLiteral("项目分类名称："),
    QStringLiteral("新增项目分类名称"),
    QStringLiteral("修改项目分类名称"),
};

const TreeDescription Dwfl{
    {QStringLiteral("dwfl"), QStringLiteral("fl_name")},
    QStringLiteral("往来单位分类"),
    QStringLiteral("frmdwfl"),
    QStringLiteral("往来单位分类"),
    QStringLiteral("单位分类"),
    QStringLiteral("鼠标左键双击选择"),
    QStringLiteral("查找分类名称："),
    QStringLiteral("输入往来单位名称或名称拼音简码查找"),
    {QStringLiteral("pop_addlb"), QStringLiteral("pop_editlb"), QStringLiteral("pop_deletelb")},
    {QStringLiteral("新建分类"), QStringLiteral("修改分类"), QStringLiteral("删除分类")},
    false,
    true,
    QStringLiteral("base_wldwfl"),
    {&DwflPickForDwzl},
    &DwflAddMode,
    QStringLiteral("fl_Sum"),
    QStringLiteral("FLCount"),
    QStringLiteral("子分类"),
    QStringLiteral("往来单位"),
    QStringLiteral("frmdwfl_add"),
    QStringLiteral("Edtdwflmc"),
    QStringLiteral("Lblflname"),
    QStringLiteral("上级单位分类："),
    QStringLiteral("单位分类名称："),
    QStringLiteral("新增往来单位分类"),
    QStringLiteral("修改往来单位分类"),
};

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
    for (bool *flag : TreeDescriptionOf(tree).pickFlags)
        *flag = false;
    createWindow(tree)->exec();
}

void OpenTreePicker(NameTree tree, bool &flag, QLineEdit *target)
{
    for (bool *other : TreeDescriptionOf(tree).pickFlags)
        *other = other == &flag;
    TreeWindow::setPickTarget(&flag, target);
    createWindow(tree)->exec();
}
