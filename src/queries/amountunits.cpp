#include "queries/amountunits.h"

QString AmountUnits(const QString &column)
{
    // units() rounds a double to 15 significant digits, then to ten-thousandths. Up to 10^11 the
    // engine's x*10000 (below 2^50) is within 1/16 of the exact product, and the first rounding
    // moves that by at most 0.05, or from 10^10 on makes it its nearest whole number: so when
    // the engine's product lies within 0.4 of a whole number, units() gives that number. Halves,
    // larger amounts and text take units(), a call per row that costs a third of a summary.
    return QStringLiteral("(case when %1 between -1e11 and 1e11 and abs(%1*10000-round(%1*10000))<=0.4 "
                          "then cast(round(%1*10000) as integer) when %1 is null then 0 else units(%1) end)")
        .arg(column);
}
