// mkdb schema.sql seed.sql out.mdb
// Builds the shipped database: a fresh file enciphered under the data module's
// password, holding the schema and the seed rows.

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>

#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "platform/data/cipher.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

namespace
{

bool readUtf8(const char *path, QString &text)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkdb: cannot read %s: %s\n", path, qPrintable(file.errorString()));
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

bool exec(sqlite3 *db, const QByteArray &sql, const char *what)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "mkdb: %s: %s\n", what, message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

bool build(sqlite3 *db, const QString &schema, const QString &seed)
{
    if (keyDatabase(db, QByteArray(kDatabasePassword)) != SQLITE_OK) {
        std::fprintf(stderr, "mkdb: cannot set the key: %s\n", sqlite3_errmsg(db));
        return false;
    }
    if (!exec(db, "BEGIN", "begin"))
        return false;
    if (exec(db, schema.toUtf8(), "schema") && exec(db, seed.toUtf8(), "seed") &&
        exec(db, "COMMIT", "commit"))
        return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Indexes and later additions come from the one list the program also runs on older files.
bool upgrade(const QString &path)
{
    Connection connection;
    try {
        OpenDatabase(connection, path);
        return true;
    } catch (const DbError &e) {
        std::fprintf(stderr, "mkdb: upgrade: %s\n", qPrintable(e.message()));
        return false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkdb schema.sql seed.sql out.mdb\n");
        return 2;
    }
    QString schema, seed;
    if (!readUtf8(argv[1], schema) || !readUtf8(argv[2], seed))
        return 1;

    // The seed cannot hold the stored password itself: it depends on the cipher.
    PassKeyPhrase = QStringLiteral("46153917");
    QString adminPass = EncryptOperatorPassword(QStringLiteral("946"));
    seed.replace(QStringLiteral("@ADMIN_PASS@"), adminPass.replace(QLatin1Char('\''), QStringLiteral("''")));

    const QString outPath = QString::fromLocal8Bit(argv[3]);
    if (QFile::exists(outPath) && !QFile::remove(outPath)) {
        std::fprintf(stderr, "mkdb: cannot delete %s\n", argv[3]);
        return 1;
    }

    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(outPath.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "mkdb: cannot create %s: %s\n", argv[3],
                     db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    else
        ok = build(db, schema, seed);
    sqlite3_close(db);
    if (ok)
        ok = upgrade(outPath);
    if (!ok) {
        // A half-built file must not pass for the shipped database.
        QFile::remove(outPath);
        return 1;
    }
    return 0;
}
