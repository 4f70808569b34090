/*
 * Forwards each picker request to the function registered in the single Pickers instance, which is
 * created on first use.
 */
#include "frames/pickers.h"

Pickers &pickers()
{
    static Pickers registered;
    return registered;
}

void PickFromCodeTable(const QString &table)
{
    pickers().codeTable(table);
}

void PickFromTree(NameTree tree, bool &flag, QLineEdit *target)
{
    pickers().tree(tree, flag, target);
}

void PickPartner(QLineEdit *name, std::function<void(const QString &)> contact)
{
    // The contact callback is taken by value and moved on to the registered function.
    pickers().partner(name, std::move(contact));
}

void EditFieldCaptions()
{
    pickers().fieldCaptions();
}
