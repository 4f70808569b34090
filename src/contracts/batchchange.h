#pragma once
// What the two batch dialogs share: the count of contracts selected in the main grid, the
// confirm and cancel buttons, and the one-transaction update of a column of those contracts.

#include "platform/widgets/formdialog.h"

class QLabel;
class QPushButton;
class QWidget;

class BatchChangeWindow : public FormDialog
{
    Q_OBJECT
public:
    QLabel *Lblhtcount;
    QPushButton *BtnSave;
    QPushButton *BtnExit;

    void BtnSaveClick();
    void BtnExitClick() { reject(); }

protected:
    // column is the pactinfo column changed.
    BatchChangeWindow(const QString &name, const QString &caption, const char *column);
    // Lays the window out with the value control under the count.
    void build(const QString &valueLabel, QWidget *value);
    virtual QString value() const = 0;
    // Tells the user why the value cannot be saved; false when it can.
    virtual bool refused(const QString &value) = 0;
    virtual QString question(const QString &value) const = 0;
    virtual QString doneMessage() const = 0;

private:
    void update(const QString &value);
    QWidget *m_value = nullptr;
    const char *m_column;
};
