#pragma once
// The pickers a form opens in another subsystem's windows. The program registers the windows
// at start-up, so a form knows the picker only by what it asks for.

#include <QString>
#include <functional>

class QLineEdit;

enum class NameTree { Htfl, Xmgl, Dwfl };

struct Pickers {
    std::function<void(const QString &table)> codeTable;
    std::function<void(NameTree tree, bool &flag, QLineEdit *target)> tree;
    std::function<void(QLineEdit *name, std::function<void(const QString &)> contact)> partner;
    std::function<void()> fieldCaptions;
};

Pickers &pickers();

// The contract form's button beside a code-table combo box: the table's right at the click,
// then the list as a picker.
void PickFromCodeTable(const QString &table);

// A form's tree picker: raises flag (one of the tree's picker flags), lowers the tree's others
// and opens the window modally; a chosen node's name goes into target.
void PickFromTree(NameTree tree, bool &flag, QLineEdit *target);

// A form's partner picker: the caller has checked the right and set the picker flags; the
// chosen partner's name goes into name and its contact to contact.
void PickPartner(QLineEdit *name, std::function<void(const QString &)> contact);

// The window that names the contract form's custom fields; the caller has checked the right.
void EditFieldCaptions();
