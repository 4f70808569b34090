#pragma once
// What a database file must hold to be taken for one of this program's: the tables of its
// schema with their columns, no index but those of the schema and the upgrade list, nothing
// that runs statements of its own (triggers, views, virtual tables) and no newer version.

struct sqlite3;

// Compares the schema of db with the one this program creates. An older file may lack
// indexes that the upgrade adds; with complete, every index must be there too. Throws
// DbError saying what differs.
void CheckSchema(sqlite3 *db, bool complete = false);
