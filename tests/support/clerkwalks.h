#pragma once
// What a clerk does in the windows after the start has named a row to mend there: each opens
// its window as the menu does, reaches the row and saves a value the program keeps.

#include "frames/pickers.h"

#include <QString>
#include <functional>

// One path through a window.
using Walk = std::function<void()>;

// The tree window renames the node of caption to 土建.
Walk renameNode(NameTree tree, const QString &caption);
// The contract form, opened from the main window on the current contract, gives the field
// control the text.
Walk editContract(const QString &control, const QString &text);
// The main window's record tab (of name, at tab) of the first contract opens its first record,
// whose field control is given the text 甲.
Walk editRecord(int tab, const QString &name, const QString &control);
// The partner window's form, opened on the first partner, gives the field control the text.
Walk editPartner(const QString &control, const QString &text);
// The code table's list window gives its first value the text 甲.
Walk renameCode(const QString &table);
// The settings window sets the partner numbers' width to 4.
void setNumberWidth();
// The settings window names the software 合同台账.
void nameSoftware();
// The company window names the company 岚舟.
void nameCompany();
// The notices window, listing every notice, names the first 会议.
void nameNotice();
// The custom fields window gives the first custom field the caption 工期.
void nameCustomField();
// The area codes window gives the first city the area code 0755.
void setAreaCode();
// The operators window deletes the operator listed second and adds him again with a password.
void addOperatorAgain();
// The operators window adds the administrator with a password.
void addAdministrator();
// The rights window grants the second operator the rights it shows ticked.
void grantRights();
// The operators window deletes the operator listed second.
void deleteOperator();
