#include "platform/decimal/units.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace decimal
{

namespace
{

constexpr int MaxPowerOfTen = 18; // the largest that fits a qint64

quint64 powerOfTen(int n)
{
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// digits * 10^exponent in units, rounded half away from zero; nothing when it overflows.
std::optional<qint64> scaled(bool negative, quint64 digits, int exponent)
{
    const int shift = exponent + Places;
    quint64 units = digits;
    if (shift >= 0) {
        if (shift > MaxPowerOfTen || __builtin_mul_overflow(units, powerOfTen(shift), &units))
            return std::nullopt;
    } else if (-shift > MaxPowerOfTen) {
        units = 0;
    } else {
        const quint64 divisor = powerOfTen(-shift);
        units = units / divisor + (units % divisor >= divisor - divisor / 2 ? 1 : 0);
    }
    if (units > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return negative ? -qint64(units) : qint64(units);
}

std::optional<qint64> fromText(const QString &text, Fault &fault)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0)) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok) {
            fault = Fault::NotANumber;
            return std::nullopt;
        }
        return fromDouble(d);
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

std::optional<qint64> fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // "-d.dddddddddddddde+xx": the digits the double holds of the decimal that was written.
    const QString text = QString::number(value, 'e', DoubleDigits - 1);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(e);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    return scaled(negative, digits.toULongLong(), text.mid(e + 1).toInt() - (DoubleDigits - 1));
}

std::optional<qint64> units(const QVariant &value, Fault *fault)
{
    Fault why = Fault::OutOfRange;
    std::optional<qint64> result;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        why = Fault::NotANumber;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        result = fromDouble(value.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        qint64 units;
        if (!__builtin_mul_overflow(value.toLongLong(), Scale, &units))
            result = units;
        break;
    }
    case QMetaType::ULongLong: {
        qint64 units;
        if (!__builtin_mul_overflow(value.toULongLong(), quint64(Scale), &units))
            result = units;
        break;
    }
    default:
        result = fromText(value.toString(), why);
        break;
    }
    if (fault)
        *fault = result ? Fault::None : why;
    return result;
}

} // namespace decimal
