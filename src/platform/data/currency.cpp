#include "platform/data/currency.h"

#include "platform/data/dberror.h"

#include <QRegularExpression>
#include <cmath>

namespace {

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
    return QStringLiteral("金额超出范围！整数部分最多14位，整数和小数合计最多15位数字。");
}

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        overflow();
    // Fifteen significant digits are what the double holds of the decimal that was written.
    const QString text = QString::number(value, 'e', MaxDigits - 1);
    const int e = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(e);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    // value = digits * 10^(exponent - 14); units = value * 10^4.
    const int shift = text.mid(e + 1).toInt() - (MaxDigits - 1) + 4;
    qint64 units = digits.toLongLong();
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i)
            if (__builtin_mul_overflow(units, qint64(10), &units))
                overflow();
    } else if (shift > -MaxDigits - 1) {
        qint64 divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        units = units / divisor + (units % divisor * 2 >= divisor ? 1 : 0);
    } else {
        units = 0;
    }
    return Currency(negative ? -units : units);
}

Currency Currency::fromValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
        return fromDouble(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int: {
        qint64 units;
        if (__builtin_mul_overflow(value.toLongLong(), Scale, &units))
            overflow();
        return Currency(units);
    }
    default: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        ParseError error;
        if (const auto amount = parse(text, &error))
            return *amount;
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (error == ParseError::Invalid && !ok)
            throw DbError(QStringLiteral("“%1”不是有效的数值").arg(text));
        return fromDouble(d);
    }
    }
}

QVariant Currency::toValue() const
{
    if (m_units % Scale == 0)
        return m_units / Scale;
    // The double nearest the decimal text, as the engine would convert the text itself; held
    // as a number, the row sorts and compares like the rows read from the file.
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
