#pragma once
// The code tables that supply the contract form's value lists. Each is maintained in one
// list window and one add/edit dialog; what differs between the tables is described here,
// one row per table.

#include <QList>
#include <QSize>
#include <QString>

struct CodeTable {
    struct Column {
        const char *field;
        const char *title;
        int width;
    };

    const char *table;
    const char *valueColumn;
    const char *initialsColumn = nullptr; // "pyjm", or null when the table keeps no initials
    const char *right;          // read at the click by every opener

    // List window.
    const char *listName; // the window's objectName
    const char *listCaption;
    QSize listClientSize;
    QList<Column> columns; // the value column first
    const char *gridHint;
    bool singleColumnSort = false; // title clicks sort by one column only
    bool hourGlassOnLoad = false;
    const char *what; // "货币类型": in the delete question and the empty-choice message
    const char *exportFileName;

    // Dialog.
    const char *dialogName;
    const char *valueLabel;
    const char *valueEditName;
    const char *addCaption;
    const char *modifyCaption;
    const char *emptyMessage;
    const char *quoteMessage;
    const char *countAlias;
    const char *duplicateOnAdd;
    const char *duplicateOnModify;
    const char *duplicateCaption;
    const char *savedCaption;
    const char *modifiedCaption;

    // Flags of the data module: the dialog's mode, and the list's picker mode (null when
    // the list is no picker).
    bool *addMode;
    bool *pickMode = nullptr;
    // The objectName of the contract form's combo box that choosing fills; null when the list
    // is no picker.
    const char *combo = nullptr;
};

// The description of a table by its name; throws when there is none.
const CodeTable &codeTable(const QString &table);
const QList<CodeTable> &codeTables();

// Opens a table's list window modally: for maintenance, or as the contract form's picker.
// The caller has checked the right.
void OpenCodeTable(const QString &table, bool pickMode);

// The contract form's button beside a code-table combo box: the table's right at the click,
// then the list as a picker.
void OpenCodeTablePicker(const QString &table);
