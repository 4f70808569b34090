#pragma once
// Brings a database made by an earlier version of the program (a user's file, a restored
// backup) up to the tables this version expects, when it is opened.

#include <span>

class Connection;

// The schema version this program writes into PRAGMA user_version.
constexpr int kSchemaVersion = 2;

// The idempotent statements that bring an older database up to this version.
std::span<const char *const> SchemaUpgrades();

// Throws DbError for a database of a version newer than the program.
void CheckSchemaVersion(int version);

// Runs the idempotent upgrade statements in one transaction and records the version;
// throws DbError for a database newer than the program, leaving it untouched.
void UpgradeSchema(Connection &connection);
