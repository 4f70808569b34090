#pragma once
// What windows below the main window ask of it. The main window implements it and registers
// itself while it lives; without one, nobody is asked.

#include <QList>
#include <QString>

class MainHost
{
public:
    // The rows selected in the contract list.
    virtual QList<int> selectedContractRows() const = 0;
    virtual void setMainTitle(const QString &title) = 0;
    // The contract list read again.
    virtual void pop_RefreshClick() = 0;
    // The contract list's columns as the visible-field settings give them.
    virtual void LoadGirdView() = 0;

protected:
    ~MainHost() = default;
};

MainHost *mainHost();
void setMainHost(MainHost *host);
