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

enum class Fault { None, NotANumber, OutOfRange };

// A double as the decimal of 15 significant digits it stands for, rounded half away from zero;
// nothing when it is not finite or lies beyond the units.
std::optional<qint64> fromDouble(double value);

// An integer as it is, a double as fromDouble reads it, decimal text as written, other text as
// the double it reads as; rounded half away from zero. Nothing, and why, for what is no number
// (empty text included) and for what lies beyond the units.
std::optional<qint64> units(const QVariant &value, Fault *fault = nullptr);

} // namespace decimal
