#pragma once
// What the rows of a database file must be for the program to work on it, beyond its schema
// (CheckSchema): one contract per number, an administrator who can sign in, the rows the
// shipped database holds, texts and amounts within the program's limits, and category and
// project trees the views can draw.

struct sqlite3;

// Throws DbError naming the first fault found: the table, the row and the column, or the
// repeated contract number.
void CheckContents(sqlite3 *db);
