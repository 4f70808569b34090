#include "core/keptmend.h"

#include "core/rights.h"
#include "core/sqlrows.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QFile>
#include <QScopeGuard>
#include <sqlcipher/sqlite3.h>

namespace
{

// The rows of table that the shipped database holds where condition: the column names and each
// row's values as SQL literals of their own types.
struct Shipped {
    QStringList columns;
    QList<QStringList> rows;
};

Shipped shipped(const QString &table, const QString &condition)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    const auto closer = qScopeGuard([db] { sqlite3_close(db); });
    for (const char *file : {":/db/schema.sql", ":/db/seed.sql"}) {
        QFile sql(QString::fromLatin1(file));
        if (!sql.open(QIODevice::ReadOnly) ||
            sqlite3_exec(db, sql.readAll().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("本程序的初始数据无法读取"));
    }
    Shipped result;
    QStringList quoted;
    for (const QStringList &column : SqlRows(db, QStringLiteral("pragma table_info(%1)").arg(table)))
        if (column[1] != QLatin1String("id")) {
            result.columns << column[1];
            quoted << QStringLiteral("quote(%1)").arg(column[1]);
        }
    result.rows = SqlRows(
        db,
        QStringLiteral("select %1 from %2 where %3").arg(quoted.join(QLatin1Char(',')), table, condition));
    return result;
}

// Puts the rows in table, the value of column given as an SQL literal where one is.
void insert(Connection &db, const QString &table, Shipped rows, const QString &column = {},
            const QString &literal = {})
{
    const qsizetype at = rows.columns.indexOf(column);
    for (QStringList &row : rows.rows) {
        if (at >= 0)
            row[at] = literal;
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table, rows.columns.join(QLatin1Char(',')), row.join(QLatin1Char(','))));
    }
}

QString text(Connection &db, const QString &sql, const QVariantList &params)
{
    Statement read(db, sql);
    read.bindAll(params);
    return read.step() ? read.columnText(0) : QString();
}

// The settings a window shows and writes back, where the clerk mends them.
const QStringList SettingsOfWindows = {
    QStringLiteral("softname"), QStringLiteral("gs_name"), QStringLiteral("gs_fr"),
    QStringLiteral("gs_dh"),    QStringLiteral("gs_dz"),   QStringLiteral("wldwid_length"),
};

// The value of fault's column as the program ships its row: a grid's column by its field, a
// custom field's by the field, which a row of no shipped field lacks.
QString restoreShipped(Connection &db, const ContentFault &fault)
{
    QString condition = QStringLiteral("1");
    if (fault.table != QLatin1String("baseset")) {
        const QString key =
            fault.table == QLatin1String("zdsz") ? QStringLiteral("zd") : QStringLiteral("field_name");
        condition = key + QLatin1Char('=') +
                    sqlQuoted(text(db, QStringLiteral("select %1 from %2 where id=?").arg(key, fault.table),
                                   {fault.row}));
    }
    const Shipped row = shipped(fault.table, condition);
    const qsizetype at = row.columns.indexOf(fault.column);
    if (row.rows.isEmpty() || at < 0)
        return {};
    db.exec(
        QStringLiteral("update %1 set %2=%3 where rowid=?").arg(fault.table, fault.column, row.rows[0][at]),
        {fault.row});
    return QStringLiteral("，已恢复为本系统原来的设置");
}

} // namespace

bool KeptValue(const ContentFault &fault)
{
    if (fault.kind != ContentFault::Value)
        return false;
    if (fault.table == QLatin1String("baseset"))
        return !SettingsOfWindows.contains(fault.column);
    // The custom fields window shows the field and its first caption but writes only the one given.
    return fault.table == QLatin1String("fieldshow") ||
           (fault.table == QLatin1String("zdsz") && fault.column != QLatin1String("new_name"));
}

QString MendKeptRow(Connection &db, const ContentFault &fault)
{
    // A custom field's row of no field, whose field is put back as shipped with the caption the
    // grid shows, which is the one the clerk gave.
    if (KeptValue(fault) && fault.column == QLatin1String("zd")) {
        db.exec(QStringLiteral("delete from zdsz where id=?"), {fault.row});
        return QStringLiteral("，已删除（它不属于任何自定义字段）");
    }
    if (KeptValue(fault))
        return restoreShipped(db, fault);
    if (fault.kind != ContentFault::Kept)
        return {};
    if (fault.table == QLatin1String("sqlite_sequence")) {
        if (fault.column == QLatin1String("name")) {
            db.exec(QStringLiteral("delete from sqlite_sequence where rowid=?"), {fault.row});
            return QStringLiteral("，已删除（没有数据表使用它）");
        }
        const QString table =
            text(db, QStringLiteral("select name from sqlite_sequence where rowid=?"), {fault.row});
        db.exec(
            QStringLiteral("update sqlite_sequence set seq=(select ifnull(max(id), 0) from %1) where rowid=?")
                .arg(table),
            {fault.row});
        return QStringLiteral("，已改为现有的最大编号");
    }
    // The administrator holds every right, which no window gives back.
    if (fault.table == QLatin1String("operator")) {
        QStringList rights;
        for (const RightItem &item : RightItems)
            if (item.column)
                rights << QLatin1String(item.column) + QStringLiteral("=1");
        db.exec(QStringLiteral("update operator set %1 where id=?").arg(rights.join(QLatin1Char(','))),
                {fault.row});
        return QStringLiteral("，已恢复其全部权限");
    }
    // A grid column of no field, or a second of one field: the grid would show it twice or fail.
    if (fault.table == QLatin1String("fieldshow") && fault.row > 0) {
        db.exec(QStringLiteral("delete from %1 where id=?").arg(fault.table), {fault.row});
        return QStringLiteral("，已删除");
    }
    const QString kept = QStringLiteral("，已按本系统初始的设置补上");
    // Every window reads and writes the first settings row alone.
    if (fault.table == QLatin1String("baseset") && fault.row > 0) {
        db.exec(QStringLiteral("delete from baseset where rowid<>(select min(rowid) from baseset)"));
        return QStringLiteral("，已删除不用的另外%1份").arg(fault.row - 1);
    }
    if (fault.table == QLatin1String("baseset")) {
        insert(db, fault.table, shipped(fault.table, QStringLiteral("1")));
        return kept;
    }
    const QString field = sqlQuoted(fault.column);
    if (fault.table == QLatin1String("zdsz")) {
        // The grid's caption of the field is the one the clerk gave it.
        const QString caption =
            text(db, QStringLiteral("select f_name from fieldshow where field_name=?"), {fault.column});
        const Shipped row = shipped(fault.table, QStringLiteral("zd=") + field);
        if (caption.isEmpty())
            insert(db, fault.table, row);
        else
            insert(db, fault.table, row, QStringLiteral("new_name"), sqlQuoted(caption));
        return kept;
    }
    // Put at the end of the grid, behind the columns the clerk has placed.
    insert(db, fault.table, shipped(fault.table, QStringLiteral("field_name=") + field),
           QStringLiteral("index_id"),
           text(db, QStringLiteral("select ifnull(max(index_id) + 1, 0) from fieldshow"), {}));
    return kept;
}
