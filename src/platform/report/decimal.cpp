#include "platform/report/decimal.h"

#include "platform/decimal/units.h"

#include <algorithm>

namespace report
{

namespace
{

constexpr int Places = decimal::Places;

using Magnitude = unsigned __int128;

Magnitude powerOfTen(int n)
{
    Magnitude p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

Magnitude magnitude(Units v)
{
    return v < 0 ? Magnitude(0) - Magnitude(v) : Magnitude(v);
}

QString digits(Magnitude v)
{
    QString text;
    do {
        text.prepend(QLatin1Char(char('0' + int(v % 10))));
        v /= 10;
    } while (v != 0);
    return text;
}

} // namespace

QString formatUnits(Units units, const QString &format)
{
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const int decimals = format.isEmpty() ? 2 : dot < 0 ? 0 : int(format.size() - dot - 1);
    const int kept = std::min(decimals, Places);
    const Magnitude step = powerOfTen(Places - kept);
    const Magnitude abs = magnitude(units);
    const Magnitude rounded = abs / step + (abs % step >= step - step / 2 ? 1 : 0);
    const Magnitude unit = powerOfTen(kept);
    QString whole = digits(rounded / unit);
    if (format.contains(QLatin1Char(',')))
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, QLatin1Char(','));
    QString fraction = kept ? digits(rounded % unit).rightJustified(kept, QLatin1Char('0')) : QString();
    fraction += QString(decimals - kept, QLatin1Char('0'));
    if (format.isEmpty())
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    const QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    return units < 0 && rounded != 0 ? QLatin1Char('-') + text : text;
}

} // namespace report
