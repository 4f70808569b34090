#pragma once
// Filling combo boxes from the code tables: a form's lists as it opens, and the contract
// form's box when a code table's list, open as its picker, hands back a choice.

#include <QStringList>

class QComboBox;
class QWidget;

// Appends the values a statement selects to a combo box, keeping the text it shows.
void AppendCodes(QComboBox *combo, const QString &sql);

// The form a code table's picker fills; the contract form registers itself while it lives.
void setCodePickForm(QWidget *form);
QWidget *codePickForm();

// Gives the pick form's combo box named comboName the values and shows chosen in it; nothing
// without a pick form.
void FillPickedCodes(const char *comboName, const QStringList &values, const QString &chosen);
