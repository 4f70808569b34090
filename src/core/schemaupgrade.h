#pragma once
// Brings a database made by an earlier version of the program (a user's file, a restored
// backup) up to the tables this version expects, when it is opened.

class Connection;

// The schema version this program writes into PRAGMA user_version.
constexpr int kSchemaVersion = 2;

// Runs the idempotent upgrade statements in one transaction and records the version;
// throws DbError for a database newer than the program, leaving it untouched.
void UpgradeSchema(Connection &connection);
