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
    const QString key = table.toLower() + QLatin1Char('.') + column.toLower();
    // The Base64 of the longest password the password edits take: 32,767 characters of two
    // bytes each in code page 936, with room to spare.
    if (key == QLatin1String("operator.pass"))
        return 100000;
    return longTextColumns().contains(key) ? kLongTextLength : kTextLength;
}

QString TooLongMessage(const QString &field, int limit)
{
    return QStringLiteral("%1超过了%2个字符").arg(field).arg(limit);
}
