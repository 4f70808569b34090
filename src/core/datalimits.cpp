#include "core/datalimits.h"

#include <QSet>

namespace
{

// The columns that multi-line memos edit. The before and after values of a change may hold
// a contract's main content.
const QSet<QString> &longTextColumns()
{
    static const QSet<QString> columns = {
        QStringLiteral("pactinfo.htzynr"), QStringLiteral("pactinfo.htycqk"),
        QStringLiteral("htzxqk.htzxqksm"), QStringLiteral("htbgqk.bgsm"),
        QStringLiteral("htbgqk.bgq"),      QStringLiteral("htbgqk.bgh"),
        QStringLiteral("htwyqk.cljg"),     QStringLiteral("htspqk.spyy"),
        QStringLiteral("tongzhi.tznr"),    QStringLiteral("wldwzl.bz")};
    return columns;
}

} // namespace

int TextLimit(const QString &table, const QString &column)
{
    return longTextColumns().contains(table.toLower() + QLatin1Char('.') + column.toLower()) ? kLongTextLength
                                                                                             : kTextLength;
}

QString TooLongMessage(const QString &field, int limit)
{
    return QStringLiteral("%1超过了%2个字符").arg(field).arg(limit);
}
