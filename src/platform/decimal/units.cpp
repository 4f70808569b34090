/*
 * Reads stored numbers as amounts in ten-thousandths and writes units back as decimals. wideUnits
 * sorts a value by type: integers are multiplied by Scale, doubles go through their 15-digit
 * decimal text to scaled(), and plain decimal text is read digit by digit in 128 bits, other text
 * falling back to the double reading. units() narrows that reading to 64 bits; text() and format()
 * turn units back into decimals. Rounding works on the magnitude before the sign is put back,
 * which makes it half away from zero.
 */
#include "platform/decimal/units.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace decimal
{

namespace
{

using Magnitude = unsigned __int128;

constexpr Magnitude WideMax = (Magnitude(1) << 127) - 1;
constexpr int MaxPowerOfTen = 38; // the largest that fits the magnitude

// Callers keep n at most MaxPowerOfTen, so the product never wraps.
Magnitude powerOfTen(int n)
{
    Magnitude p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// |units| without overflowing on the most negative value.
Magnitude magnitude(Wide units)
{
    return units < 0 ? Magnitude(0) - Magnitude(units) : Magnitude(units);
}

// The do-while writes one digit even for zero, so 0 gives "0".
QString digits(Magnitude v)
{
    QString text;
    do {
        text.prepend(QLatin1Char(char('0' + int(v % 10))));
        v /= 10;
    } while (v != 0);
    return text;
}

// The units of a magnitude and its sign; nothing past what a Wide holds.
std::optional<Wide> signedUnits(bool negative, Magnitude units)
{
    // A negative value may reach WideMax + 1, that is 2^127, the most negative Wide.
    if (units > WideMax + (negative ? 1 : 0))
        return std::nullopt;
    return negative ? Wide(Magnitude(0) - units) : Wide(units);
}

// digits * 10^exponent in units, rounded half away from zero; nothing when it overflows.
std::optional<Wide> scaled(bool negative, Magnitude digits, int exponent)
{
    // Example: 1.23456789012345 arrives as digits 123456789012345 with exponent -14, so shift is
    // -10; dividing by 10^10 leaves 12345 with remainder 6789012345, at least half, giving 12346
    // units.
    const int shift = exponent + Places;
    Magnitude units = digits;
    if (shift >= 0) {
        if (shift > MaxPowerOfTen || __builtin_mul_overflow(units, powerOfTen(shift), &units))
            return std::nullopt;
    } else if (-shift > MaxPowerOfTen) {
        // A 15-digit mantissa divided by more than 10^38 rounds to zero.
        units = 0;
    } else {
        const Magnitude divisor = powerOfTen(-shift);
        // The remainder counts as half once it reaches divisor minus its floor half: 5 for a
        // divisor of 10.
        units = units / divisor + (units % divisor >= divisor - divisor / 2 ? 1 : 0);
    }
    return signedUnits(negative, units);
}

std::optional<Wide> fromDoubleWide(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // "-d.dddddddddddddde+xx": the digits the double holds of the decimal that was written.
    const QString text = QString::number(value, 'e', DoubleDigits - 1);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(e);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    // The mantissa has 14 places after its point, taken off the exponent: 0.1 gives
    // 100000000000000 with exponent -15 and ends as 1000 units.
    return scaled(negative, digits.toULongLong(), text.mid(e + 1).toInt() - (DoubleDigits - 1));
}

std::optional<Wide> fromText(const QString &text, Fault &fault)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = re.match(text);
    // Text without that shape, or with no digit, takes the double reading: empty text fails as
    // NotANumber, while "inf" reads but is not finite and leaves the caller's OutOfRange.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0)) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok) {
            fault = Fault::NotANumber;
            return std::nullopt;
        }
        return fromDoubleWide(d);
    }
    // The whole ten-thousandths, then one digit past them that decides the rounding; later ones
    // cannot change it. Read up to what 128 bits hold, as a total may.
    const QString fraction = m.captured(3);
    Magnitude value = 0;
    // "12.5" reads as the digits 12 then 5000, that is 125000.
    for (QChar c : m.captured(2) + fraction.left(Places).leftJustified(Places, QLatin1Char('0')))
        if (__builtin_mul_overflow(value, Magnitude(10), &value) ||
            __builtin_add_overflow(value, Magnitude(c.digitValue()), &value))
            return std::nullopt;
    // Only the fifth decimal matters: "0.00015" gives 2 units, "0.000149" gives 1.
    if (fraction.size() > Places && fraction[Places].digitValue() >= 5 &&
        __builtin_add_overflow(value, Magnitude(1), &value))
        return std::nullopt;
    return signedUnits(m.captured(1) == QLatin1String("-"), value);
}

} // namespace

std::optional<qint64> fromDouble(double value)
{
    const auto units = fromDoubleWide(value);
    if (!units || *units > std::numeric_limits<qint64>::max() || *units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(*units);
}

std::optional<Wide> wideUnits(const QVariant &value, Fault *fault)
{
    // Stays OutOfRange for every failure not named otherwise, a non-finite double included.
    Fault why = Fault::OutOfRange;
    std::optional<Wide> result;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        why = Fault::NotANumber;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        result = fromDoubleWide(value.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        result = Wide(value.toLongLong()) * Scale;
        break;
    case QMetaType::ULongLong:
        result = Wide(value.toULongLong()) * Scale;
        break;
    default:
        result = fromText(value.toString(), why);
        break;
    }
    if (fault)
        *fault = result ? Fault::None : why;
    return result;
}

std::optional<qint64> units(const QVariant &value, Fault *fault)
{
    auto wide = wideUnits(value, fault);
    if (wide && (*wide > std::numeric_limits<qint64>::max() || *wide < std::numeric_limits<qint64>::min())) {
        wide.reset();
        if (fault)
            *fault = Fault::OutOfRange;
    }
    if (!wide)
        return std::nullopt;
    return qint64(*wide);
}

QString text(Wide units)
{
    const Magnitude abs = magnitude(units);
    // -12345 units give "1" and the fraction 2345, hence "-1.2345"; 15000 gives "1.5" once
    // trailing zeros go.
    QString result = digits(abs / Scale);
    if (const Magnitude fraction = abs % Scale) {
        QString decimals = digits(fraction).rightJustified(Places, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        result += QLatin1Char('.') + decimals;
    }
    return units < 0 ? QLatin1Char('-') + result : result;
}

QString format(Wide units, const QString &format)
{
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    // Decimals are the characters after the format's point: "#,##0.00" gives 2, "0" gives 0, empty
    // gives 2.
    const int decimals = format.isEmpty() ? 2 : dot < 0 ? 0 : int(format.size() - dot - 1);
    const int kept = std::min(decimals, Places);
    const Magnitude step = powerOfTen(Places - kept);
    const Magnitude abs = magnitude(units);
    // With two decimals step is 100: 12345 becomes 123 (remainder 45) and 12350 becomes 124.
    const Magnitude rounded = abs / step + (abs % step >= step - step / 2 ? 1 : 0);
    const Magnitude unit = powerOfTen(kept);
    QString whole = digits(rounded / unit);
    // Commas every three digits from the right: 1234567 becomes 1,234,567.
    if (format.contains(QLatin1Char(',')))
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, QLatin1Char(','));
    QString fraction = kept ? digits(rounded % unit).rightJustified(kept, QLatin1Char('0')) : QString();
    fraction += QString(decimals - kept, QLatin1Char('0'));
    if (format.isEmpty())
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    const QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    // A value that rounds to zero gets no minus sign: -10 units with two decimals show "0.00".
    return units < 0 && rounded != 0 ? QLatin1Char('-') + text : text;
}

} // namespace decimal
