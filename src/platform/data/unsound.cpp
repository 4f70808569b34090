/*
 * Words for an engine result code as the user is told them; four codes get their own wording.
 */
#include "platform/data/unsound.h"

#include <sqlcipher/sqlite3.h>

namespace snapshot
{

QString reason(int rc)
{
    // The low byte is the primary code, so extended codes share its words.
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("不是数据库文件、已损坏或加密密码不同");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开或创建文件（文件夹不存在或没有权限）");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    default:
        return QString::fromUtf8(sqlite3_errstr(rc));
    }
}

} // namespace snapshot
