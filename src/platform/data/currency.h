#pragma once
// Fixed-point amount with four decimals, as the register keeps money.

#include <QString>
#include <compare>
#include <optional>

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 units) { return Currency(units); }
    static Currency fromDouble(double value);
    // Accepts an optional sign, digits and at most four decimals ("12", "-3.5", ".25").
    static std::optional<Currency> parse(const QString &text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }

    // "###0.00": no grouping, two decimals, rounded half away from zero.
    QString format() const;
    // The shortest decimal text that reads back as the same value ("1234.5", "0").
    QString toShortestString() const;

    constexpr Currency operator+(Currency o) const { return Currency(m_units + o.m_units); }
    constexpr Currency operator-(Currency o) const { return Currency(m_units - o.m_units); }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    constexpr explicit Currency(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};
