#pragma once
// How the summaries read a stored amount inside their statements.

#include <QString>

// The SQL expression of column's amount in exact ten-thousandths, as units() reads it, with a
// null amount as 0; the engine's own arithmetic does the work for all but the largest amounts.
QString AmountUnits(const QString &column);
