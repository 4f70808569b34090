#pragma once
// The add/edit dialog of a code table: the name box (and the initials box for the tables
// that keep pinyin initials), 保存 and 退出. It appends to or edits the list's current row
// of DM->FDQuery8; the mode comes from the table's add-mode flag.

#include "platform/widgets/formdialog.h"

struct CodeTable;
class CodeListWindow;
class QLineEdit;
class QPushButton;

class CodeEditDialog : public FormDialog
{
    Q_OBJECT
public:
    CodeEditDialog(const CodeTable &table, CodeListWindow *list);

    QLineEdit *EdtValue;          // named after the table, e.g. Edtmoneytype
    QLineEdit *Edtpyjm = nullptr; // tables with initials only
    QPushButton *BtnSave, *BtnExit;

    void BtnSaveClick();
    void BtnExitClick();

protected:
    void formShow() override;
    void formClose() override;

private:
    // Rows other than the one being modified that already hold the name.
    bool isDuplicate(const QString &name) const;
    void refuse(const QString &text, const char *caption, bool error);
    void store(const QString &name, bool append);

    const CodeTable &m_table;
    CodeListWindow *m_list;
};
