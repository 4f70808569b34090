#pragma once
// The cipher of the database files. Pages are 4 KB; SQLCipher 3's default of 1 KB pages is
// only read, to convert a file that still has them.

#include <QByteArray>

struct sqlite3;

inline constexpr int kCipherPageSize = 4096;
inline constexpr int kLegacyCipherPageSize = 1024;

// Sets the key and the cipher page size of a handle before its first statement; an engine
// result code.
int keyDatabase(sqlite3 *db, const QByteArray &key, int pageSize = kCipherPageSize);
