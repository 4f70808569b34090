#pragma once
// The responsible department of every contract selected in the main grid, set at once.

#include "contracts/batchchange.h"

class QComboBox;

class Tfrmeditzrbmbatch : public BatchChangeWindow
{
    Q_OBJECT
public:
    Tfrmeditzrbmbatch();

    QComboBox *Cmbzrbm;

    void FormShow();
    void CmbzrbmExit();

protected:
    void formShow() override { FormShow(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString value() const override;
    bool refused(const QString &value) override;
    QString question(const QString &value) const override;
    QString doneMessage() const override { return QStringLiteral("责任部门批量修改成功！"); }
};
