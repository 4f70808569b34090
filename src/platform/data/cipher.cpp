#include "platform/data/cipher.h"

#include <sqlcipher/sqlite3.h>

int keyDatabase(sqlite3 *db, const QByteArray &key, int pageSize)
{
    const int rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK)
        return rc;
    const QByteArray pragma = "pragma cipher_page_size = " + QByteArray::number(pageSize);
    return sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}
