#pragma once
// The category of every contract selected in the main grid, set at once.

#include "contracts/batchchange.h"

class ButtonEdit;

class Tfrmedithtflbatch : public BatchChangeWindow
{
    Q_OBJECT
public:
    Tfrmedithtflbatch();

    ButtonEdit *Edthtfl;

    void EdthtflButtonClick();

protected:
    QString value() const override;
    bool refused(const QString &value) override;
    QString question(const QString &value) const override;
    QString doneMessage() const override { return QStringLiteral("合同分类批量修改成功！"); }
};
