#pragma once
// Numbers printed as the decimals they stand for, in ten-thousandths, so that a print rounds
// an amount as the grids show it and never as its binary fraction.

#include <QString>
#include <QVariant>
#include <optional>

namespace report
{

// A number's value in ten-thousandths, rounded half away from zero: integers and decimal text
// as written, a double as the shortest decimal it stands for.
// Nothing for what is no number or lies beyond the units.
std::optional<qint64> decimalUnits(const QVariant &value);

// Units as a display format asks: "#,##0.00", "0", or empty for at most two decimals without
// trailing zeros; rounded half away from zero.
QString formatUnits(qint64 units, const QString &format);

} // namespace report
