#pragma once
// Numbers printed as the decimals they stand for, in ten-thousandths (read as the grids read
// them, platform/decimal), so that a print rounds an amount as the grids show it and never as
// its binary fraction.

#include "platform/decimal/units.h"

#include <QString>

namespace report
{

// Ten-thousandths, wide enough for a total of amounts.
using Units = decimal::Wide;

// Units as a display format asks: "#,##0.00", "0", or empty for at most two decimals without
// trailing zeros; rounded half away from zero.
QString formatUnits(Units units, const QString &format);

} // namespace report
