#include "core/passwordcheck.h"

#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "platform/data/dataset.h"

std::optional<QString> OperatorPassword(const QString &name)
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select pass from operator where czy=:czy"));
    q->bindValue(QStringLiteral("czy"), name);
    q->open();
    if (q->isEmpty())
        return std::nullopt;
    return DecryptOperatorPassword(q->field(QStringLiteral("pass")).asString());
}

bool OperatorPasswordMatches(const QString &name, const QString &typed)
{
    const auto password = OperatorPassword(name);
    return password && *password == typed.trimmed();
}
