#include "core/rights.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"

#include <QRegularExpression>

bool HasRight(const QString &column)
{
    // The column name comes from the program, never from the user; refuse anything else.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(column).hasMatch())
        throw DbError(QStringLiteral("权限列名无效：%1").arg(column));
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select %1 from operator where czy=:czy").arg(column));
    q->bindValue(QStringLiteral("czy"), CurrentOperator);
    q->open();
    return q->field(column).asBoolean();
}

bool CheckRight(const QString &column, const QString &refusal)
{
    if (HasRight(column))
        return true;
    ui::messageBox(refusal, QStringLiteral("提示"), ui::Icon::Information);
    return false;
}
