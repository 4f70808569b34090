#include "platform/report/decimal.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace report
{

namespace
{

constexpr int Places = 4;         // of the units
constexpr int MaxPowerOfTen = 18; // the largest that fits a qint64

qint64 powerOfTen(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

quint64 magnitude(qint64 v)
{
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

// digits * 10^exponent in units, rounded half away from zero; nothing when it overflows.
std::optional<qint64> scaled(bool negative, quint64 digits, int exponent)
{
    const int shift = exponent + Places;
    quint64 units = digits;
    if (shift >= 0) {
        if (shift > MaxPowerOfTen || __builtin_mul_overflow(units, quint64(powerOfTen(shift)), &units))
            return std::nullopt;
    } else if (-shift > MaxPowerOfTen) {
        units = 0;
    } else {
        const quint64 divisor = quint64(powerOfTen(-shift));
        units = units / divisor + (units % divisor >= divisor - divisor / 2 ? 1 : 0);
    }
    if (units > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return negative ? -qint64(units) : qint64(units);
}

std::optional<qint64> fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The shortest decimal that reads back as the same double: the amount as it was written,
    // for a stored amount has at most 15 significant digits. "-d.ddde+xx".
    const QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(e);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    digits.remove(QLatin1Char('-'));
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(digits.size() - dot - 1);
    digits.remove(QLatin1Char('.'));
    return scaled(negative, digits.toULongLong(), text.mid(e + 1).toInt() - decimals);
}

std::optional<qint64> fromText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0)) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? fromDouble(d) : std::nullopt;
    }
    QString whole = m.captured(2);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // One digit past the units decides the rounding; later ones cannot change it.
    const QString fraction = m.captured(3).left(Places + 1);
    const QString all = whole + fraction;
    if (all.size() > MaxPowerOfTen)
        return std::nullopt;
    return scaled(m.captured(1) == QLatin1String("-"), all.toULongLong(), -int(fraction.size()));
}

} // namespace

std::optional<qint64> decimalUnits(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 whole = value.toLongLong(&ok);
        qint64 units;
        if (!ok || __builtin_mul_overflow(whole, powerOfTen(Places), &units))
            return std::nullopt;
        return units;
    }
    case QMetaType::QString:
        return fromText(value.toString());
    default:
        return std::nullopt;
    }
}

QString formatUnits(qint64 units, const QString &format)
{
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const int decimals = format.isEmpty() ? 2 : dot < 0 ? 0 : int(format.size() - dot - 1);
    const int kept = std::min(decimals, Places);
    const quint64 step = quint64(powerOfTen(Places - kept));
    const quint64 abs = magnitude(units);
    const quint64 rounded = abs / step + (abs % step >= step - step / 2 ? 1 : 0);
    const quint64 unit = quint64(powerOfTen(kept));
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
