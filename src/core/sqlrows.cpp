/*
 * Prepares sql on the raw handle and steps it to the end, turning each row into a list of column
 * texts. It finalizes the statement before it throws or returns.
 */
#include "core/sqlrows.h"

#include "platform/data/dberror.h"

#include <sqlcipher/sqlite3.h>

QList<QStringList> SqlRows(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    // Only the first statement of sql is prepared; the tail is ignored.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    QList<QStringList> result;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // By its length: a NUL inside a text must not hide the rest of it.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
            row << QString::fromUtf8(text, sqlite3_column_bytes(st, i));
        }
        result << row;
    }
    // Read while the statement still exists, so the message is that of the step that stopped.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw DbError(message);
    return result;
}
