#pragma once
// How a stored number reads as an amount, in ten-thousandths: one reading for the grids, the
// sums and the prints, so that an amount never shows one figure on screen and another on paper.

#include <QVariant>
#include <optional>

namespace decimal
{

inline constexpr int Places = 4;
inline constexpr qint64 Scale = 10000;
// What a double holds of the decimal that was written; a stored amount has no more.
inline constexpr int DoubleDigits = 15;

// Ten-thousandths wide enough for any total or difference of amounts: no list has the 2^64
// rows that would overflow it.
using Wide = __int128;

enum class Fault { None, NotANumber, OutOfRange };

// A double as the decimal of 15 significant digits it stands for, rounded half away from zero;
// nothing when it is not finite or lies beyond the units.
std::optional<qint64> fromDouble(double value);

// An integer as it is, a double as fromDouble reads it, decimal text as written, other text as
// the double it reads as; rounded half away from zero. Nothing, and why, for what is no number
// (empty text included) and for what lies beyond the units.
std::optional<qint64> units(const QVariant &value, Fault *fault = nullptr);
// The same reading without the bound of 64 bits: a figure past what one amount holds (a total,
// a difference) is given as its decimal text, and reads back whole.
std::optional<Wide> wideUnits(const QVariant &value, Fault *fault = nullptr);

// The shortest decimal text that wideUnits reads back as the same units ("-1234.5", "0").
QString text(Wide units);
// Units as a display format asks: "#,##0.00", "###0.00", "0", or empty for at most two
// decimals without trailing zeros; rounded half away from zero.
QString format(Wide units, const QString &format);

} // namespace decimal
