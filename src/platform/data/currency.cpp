#include "platform/data/currency.h"

#include <QRegularExpression>
#include <cmath>

Currency Currency::fromDouble(double value)
{
    return Currency(std::llround(value * Scale));
}

std::optional<Currency> Currency::parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d{0,4}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    if (m.capturedLength(2) > 14)
        return std::nullopt;
    const qint64 whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    const QString frac = (m.captured(3) + QStringLiteral("0000")).left(4);
    const qint64 units = whole * Scale + frac.toLongLong();
    return Currency(m.captured(1) == QLatin1String("-") ? -units : units);
}

QString Currency::format() const
{
    const qint64 abs = m_units < 0 ? -m_units : m_units;
    const qint64 cents = (abs + 50) / 100;
    const QString text = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    return m_units < 0 && cents != 0 ? QLatin1Char('-') + text : text;
}

QString Currency::toShortestString() const
{
    const qint64 abs = m_units < 0 ? -m_units : m_units;
    QString text = QString::number(abs / Scale);
    if (const qint64 frac = abs % Scale) {
        QString digits = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return m_units < 0 ? QLatin1Char('-') + text : text;
}
