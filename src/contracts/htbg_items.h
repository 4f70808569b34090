#pragma once
// The change items of the change form: the panel that edits each and the contract's column
// that its after-value is written to.

#include <QString>

struct ChangeItem {
    enum Panel { Edit, Cmb, BtnEdit, Date };
    const char *name;
    Panel panel;
    const char *column;            // of pactinfo, written with the after-value
    const char *list = nullptr;    // statement filling the combo panel
    const char *contact = nullptr; // partner items: the contact person's column
};

inline constexpr char ChooseFromList[] = "请在下拉列表里选择变更项目！";
inline constexpr char DuplicateOnAdd[] = "合同变更编号重复，请检查！";
inline constexpr char DuplicateOnModify[] = "变更编号重复，请检查！";

// Nothing when the name is none of the items.
const ChangeItem *changeItem(const QString &name);
// Whether the item writes to that column of the contract.
bool itemWrites(const ChangeItem &item, const char *column);
