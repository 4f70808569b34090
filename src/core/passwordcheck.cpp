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
    const QString password = typed.trimmed();
    // No stored password holds such a text; it could only equal a damaged one that decoded
    // to a replacement character.
    if (!IsStorablePassword(password))
        return false;
    const auto stored = OperatorPassword(name);
    return stored && *stored == password;
}
