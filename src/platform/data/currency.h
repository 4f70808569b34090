#pragma once
// Fixed-point amount with four decimals, as the register keeps money.

#include "platform/decimal/units.h"

#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

class Currency
{
public:
    static constexpr qint64 Scale = decimal::Scale;
    static constexpr int Places = decimal::Places;
    // DECIMAL(18,4) leaves 14 digits before the point. The engine keeps a fraction as a
    // double, which holds 15 significant digits exactly; more would come back changed.
    static constexpr int MaxWholeDigits = 14;
    static constexpr int MaxDigits = decimal::DoubleDigits;
    // The least magnitude beyond every amount: 10^MaxWholeDigits.
    static constexpr double Limit = 1e14;
    static_assert(Limit == 100'000'000'000'000.0 && Limit < (qint64(1) << 53));

    enum class ParseError { None, Invalid, OutOfRange };
    // What is wrong with a number stored as an amount: Finer where it is no double an amount
    // of Places decimals and MaxDigits digits is written as (0.00005, 1234567890.12345).
    enum class StoredFault { None, OutOfRange, Finer };
    static StoredFault storedFault(double value);

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 units) { return Currency(units); }
    // Accepts an optional sign, digits and at most four decimals ("12", "-3.5", ".25"); a value
    // the database cannot keep exactly is refused as OutOfRange.
    static std::optional<Currency> parse(const QString &text, ParseError *error = nullptr);
    // What the user is told about an amount refused as OutOfRange.
    static QString rangeMessage();

    // A stored value (integer, double as the engine keeps it, or text), or an amount a dataset
    // read as Currency; null reads as 0.
    // Throws DbError for text that is not a number and for a value beyond what the units hold.
    static Currency fromValue(const QVariant &value);
    static Currency fromDouble(double value);
    // A cell of a list as fromValue reads it, without its bound: a figure a statement gives past
    // what one amount holds reads whole. Nothing for what is no number.
    static std::optional<decimal::Wide> wideUnits(const QVariant &value);
    // What is written to the database: whole amounts as integers, others as the double nearest
    // their exact decimal text (never a quotient of the units, which rounds twice).
    QVariant toValue() const;

    constexpr qint64 units() const { return m_units; }
    // The double nearest the amount: the whole part converts exactly, so only the sum rounds (the
    // units of a large amount would round once on their own and again in the quotient).
    double toDouble() const { return double(m_units / Scale) + double(m_units % Scale) / Scale; }

    // "###0.00": no grouping, two decimals, rounded half away from zero.
    QString format() const;
    // The shortest decimal text that reads back as the same value ("1234.5", "0").
    QString toShortestString() const;

    // Throw DbError instead of wrapping around.
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    constexpr auto operator<=>(const Currency &) const = default;

private:
    constexpr explicit Currency(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};
