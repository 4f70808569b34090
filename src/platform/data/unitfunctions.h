#pragma once
// The functions the statements call on amounts, so that what the database adds up and takes
// away is exact: the engine's own sum and subtraction wrap into floating point past 2^63.

struct sqlite3;

// units(x): a stored amount in exact ten-thousandths, as the program reads it; null stays null.
// units_sum(u): the exact total of ten-thousandths, 0 over no rows.
// units_sub(u, v): u less v, exactly.
// A total or difference past what 64 bits hold is given as text, its ten-thousandths as an
// amount with all four places ("1000000000000000.0000"), which the lists and prints read back
// whole; units_sum and units_sub take back such text, and no other.
void registerUnitFunctions(sqlite3 *db);
