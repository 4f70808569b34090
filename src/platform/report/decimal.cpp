/*
 * Formats report units through the shared decimal formatting.
 */
#include "platform/report/decimal.h"

namespace report
{

QString formatUnits(Units units, const QString &format)
{
    return decimal::format(units, format);
}

} // namespace report
