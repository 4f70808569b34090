#include "core/schemaupgrade.h"

#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <sqlcipher/sqlite3.h>

namespace {

// Each statement may run on a database that already has what it adds.
const char *const Upgrades[] = {
    "CREATE INDEX IF NOT EXISTS pactinfo_htbh ON pactinfo (htbh)",
    "CREATE INDEX IF NOT EXISTS pactinfo_htfl ON pactinfo (htfl)",
    "CREATE INDEX IF NOT EXISTS pactinfo_start_date ON pactinfo (start_date)",
    "CREATE INDEX IF NOT EXISTS pactinfo_end_date ON pactinfo (end_date)",
    "CREATE INDEX IF NOT EXISTS sfkjl_htbh ON sfkjl (htbh)",
    "CREATE INDEX IF NOT EXISTS htzxqk_htbh ON htzxqk (htbh)",
    "CREATE INDEX IF NOT EXISTS htbgqk_htbh ON htbgqk (htbh)",
    "CREATE INDEX IF NOT EXISTS htwyqk_htbh ON htwyqk (htbh)",
    "CREATE INDEX IF NOT EXISTS htspqk_htbh ON htspqk (htbh)",
    "CREATE INDEX IF NOT EXISTS tongzhi_kstx_date ON tongzhi (kstx_date)",
    "CREATE INDEX IF NOT EXISTS tongzhi_jstx_date ON tongzhi (jstx_date)",
    // The summaries total each contract's records from this index alone.
    "CREATE INDEX IF NOT EXISTS sfkjl_htbh_amounts ON sfkjl (htbh, sjje, fpje)",
};

int userVersion(Connection &connection)
{
    Statement version(connection, QStringLiteral("PRAGMA user_version"));
    return version.step() ? sqlite3_column_int(version.handle(), 0) : 0;
}

} // namespace

std::span<const char *const> SchemaUpgrades()
{
    return Upgrades;
}

void CheckSchemaVersion(int version)
{
    if (version > kSchemaVersion)
        throw DbError(QStringLiteral("数据库文件由较新版本的程序建立（版本%1），本程序只能使用版本%2以下的数据库，"
                                     "请安装新版本的程序。")
                          .arg(version)
                          .arg(kSchemaVersion));
}

void UpgradeSchema(Connection &connection)
{
    const int version = userVersion(connection);
    CheckSchemaVersion(version);
    // There is no per-version step: a file at 0 or 1 runs all twelve statements, and their IF NOT
    // EXISTS clauses skip what the file already holds.
    if (version == kSchemaVersion)
        return;
    Transaction upgrade(connection);
    for (const char *sql : Upgrades)
        connection.exec(QString::fromLatin1(sql));
    // Set inside the same transaction as the indexes, so the new version is committed together
    // with them.
    connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    upgrade.commit();
}
