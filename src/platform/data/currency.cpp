#include "platform/data/currency.h"

#include "platform/data/dberror.h"
#include "platform/decimal/units.h"

#include <QRegularExpression>

#include <cmath>

namespace
{

[[noreturn]] void overflow()
{
    throw DbError(QStringLiteral("金额超出范围，无法计算"));
}

// |units| without overflowing on the most negative value.
quint64 magnitude(qint64 units)
{
    return units < 0 ? quint64(0) - quint64(units) : quint64(units);
}

} // namespace

std::optional<Currency> Currency::parse(const QString &text, ParseError *error)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d{0,4}))?\\s*$"));
    const auto fail = [error](ParseError why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return fail(ParseError::Invalid);
    QString whole = m.captured(2);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    QString frac = m.captured(3);
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString fracDigits = frac;
    if (whole.isEmpty())
        while (fracDigits.startsWith(QLatin1Char('0')))
            fracDigits.remove(0, 1);
    if (whole.size() > MaxWholeDigits || whole.size() + fracDigits.size() > MaxDigits)
        return fail(ParseError::OutOfRange);
    const qint64 units = whole.toLongLong() * Scale + (frac + QStringLiteral("0000")).left(4).toLongLong();
    if (error)
        *error = ParseError::None;
    return Currency(m.captured(1) == QLatin1String("-") ? -units : units);
}

QString Currency::rangeMessage()
{
    return QStringLiteral("金额超出范围！整数部分最多%1位，整数和小数合计最多%2位数字。")
        .arg(MaxWholeDigits)
        .arg(MaxDigits);
}

Currency::StoredFault Currency::storedFault(double value)
{
    if (!(std::fabs(value) < Limit))
        return StoredFault::OutOfRange;
    // Below 10^11 the units fit in 15 digits and the product is off them by far less than a
    // half; an amount's double is the quotient of its units, rounded once.
    if (std::fabs(value) < 1e11) {
        const double units = std::round(value * Scale);
        return units / Scale == value ? StoredFault::None : StoredFault::Finer;
    }
    // The decimal of MaxDigits digits it stands for, as the nearest double of its digits without
    // their trailing zeros (below 2^53, so exact) over the power of ten left.
    const auto units = decimal::fromDouble(value);
    if (!units)
        return StoredFault::OutOfRange;
    qint64 digits = *units;
    qint64 divisor = Scale;
    while (divisor > 1 && digits % 10 == 0) {
        digits /= 10;
        divisor /= 10;
    }
    return double(digits) / double(divisor) == value ? StoredFault::None : StoredFault::Finer;
}

Currency Currency::fromDouble(double value)
{
    const auto units = decimal::fromDouble(value);
    if (!units)
        overflow();
    return Currency(*units);
}

Currency Currency::fromValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    if (!value.isValid())
        return {};
    decimal::Fault fault;
    if (const auto units = decimal::units(value, &fault))
        return Currency(*units);
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    if (fault == decimal::Fault::NotANumber)
        throw DbError(QStringLiteral("“%1”不是有效的数值").arg(text));
    overflow();
}

std::optional<decimal::Wide> Currency::wideUnits(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().units();
    if (!value.isValid())
        return 0;
    if (const auto units = decimal::wideUnits(value))
        return units;
    if (value.toString().trimmed().isEmpty())
        return 0;
    return std::nullopt;
}

QVariant Currency::toValue() const
{
    if (m_units % Scale == 0)
        return m_units / Scale;
    // The double nearest the decimal text, as the engine would convert the text itself; held
    // as a number, the row sorts and compares like the rows read from the file. Below 2^53 both
    // terms are exact and the division rounds once, to that same double.
    constexpr qint64 Exact = qint64(1) << 53;
    if (m_units > -Exact && m_units < Exact)
        return double(m_units) / Scale;
    return toShortestString().toDouble();
}

Currency Currency::operator+(Currency o) const
{
    qint64 units;
    if (__builtin_add_overflow(m_units, o.m_units, &units))
        overflow();
    return Currency(units);
}

Currency Currency::operator-(Currency o) const
{
    qint64 units;
    if (__builtin_sub_overflow(m_units, o.m_units, &units))
        overflow();
    return Currency(units);
}

QString Currency::format() const
{
    const quint64 abs = magnitude(m_units);
    const quint64 cents = abs / 100 + (abs % 100 >= 50 ? 1 : 0);
    const QString text = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    return m_units < 0 && cents != 0 ? QLatin1Char('-') + text : text;
}

QString Currency::toShortestString() const
{
    const quint64 abs = magnitude(m_units);
    QString text = QString::number(abs / Scale);
    if (const quint64 frac = abs % Scale) {
        QString digits = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return m_units < 0 ? QLatin1Char('-') + text : text;
}
