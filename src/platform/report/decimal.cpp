#include "platform/report/decimal.h"

#include "platform/decimal/units.h"

#include <algorithm>

namespace report
{

namespace
{

constexpr int Places = decimal::Places;

quint64 powerOfTen(int n)
{
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

quint64 magnitude(qint64 v)
{
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

} // namespace

QString formatUnits(qint64 units, const QString &format)
{
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const int decimals = format.isEmpty() ? 2 : dot < 0 ? 0 : int(format.size() - dot - 1);
    const int kept = std::min(decimals, Places);
    const quint64 step = powerOfTen(Places - kept);
    const quint64 abs = magnitude(units);
    const quint64 rounded = abs / step + (abs % step >= step - step / 2 ? 1 : 0);
    const quint64 unit = powerOfTen(kept);
    QString whole = QString::number(rounded / unit);
    if (format.contains(QLatin1Char(',')))
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, QLatin1Char(','));
    QString fraction =
        kept ? QStringLiteral("%1").arg(rounded % unit, kept, 10, QLatin1Char('0')) : QString();
    fraction += QString(decimals - kept, QLatin1Char('0'));
    if (format.isEmpty())
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    const QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    return units < 0 && rounded != 0 ? QLatin1Char('-') + text : text;
}

} // namespace report
