#pragma once
// The cipher of the database files. Pages are 4 KB; SQLCipher 3's default of 1 KB pages is
// only read, to convert a file that still has them.

#include <QByteArray>
#include <QString>
#include <functional>

struct sqlite3;

inline constexpr int kCipherPageSize = 4096;
inline constexpr int kLegacyCipherPageSize = 1024;

// The page that holds the engine's lock byte, at 1 GiB: the engine never writes it, so in a
// file past 1 GiB it holds whatever the file system put there.
constexpr qint64 lockBytePage(int pageSize)
{
    return 0x40000000 / pageSize + 1;
}

// Sets the key and the cipher page size of a handle before its first statement; an engine
// result code.
int keyDatabase(sqlite3 *db, const QByteArray &key, int pageSize = kCipherPageSize);

// The number of the first page of the file at path whose HMAC does not match under key (a
// cut last page counts; the lock-byte page is skipped), or 0 when every page is as the engine
// wrote it. Reads the file in large blocks without the engine, which has no way to check a
// page it does not need. progress gets the percent read; throws DbError when the file cannot
// be read.
qint64 firstDamagedPage(const QString &path, const QByteArray &key, int pageSize = kCipherPageSize,
                        const std::function<void(int percent)> &progress = {});

// The cipher page size (kCipherPageSize or kLegacyCipherPageSize) under which head, the start
// of a file, begins with a page the engine wrote under key; 0 when it begins with none. Tells
// a file that can be a database of the program from any other without reading the rest.
int firstPageSize(const QByteArray &head, const QByteArray &key);

// The number of pages the database header in head, a first page of pageSize that the engine
// wrote under key, gives the file; 0 where the header gives none that the engine trusts (an
// engine of long ago left it stale).
qint64 declaredPages(const QByteArray &head, const QByteArray &key, int pageSize);
