#include "core/schemacheck.h"

#include "core/schemaupgrade.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <sqlcipher/sqlite3.h>

namespace
{

// Every row of sql, each column as text (no value as the empty text).
QList<QStringList> rows(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    QList<QStringList> result;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        result << row;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw DbError(message);
    return result;
}

// A statement as the engine keeps it, compared without regard to blanks or case.
QString normalised(const QString &sql)
{
    return sql.simplified().toLower();
}

// Name, declared type, not-null flag, default and key flag of each column, in order.
QStringList columnsOf(sqlite3 *db, const QString &table)
{
    QStringList columns;
    for (const QStringList &column : rows(db, QStringLiteral("pragma table_info(%1)").arg(sqlQuoted(table))))
        columns << normalised(column.mid(1).join(QLatin1Char('|')));
    return columns;
}

QString columnName(const QString &column)
{
    return column.section(QLatin1Char('|'), 0, 0);
}

struct Schema {
    QMap<QString, QStringList> tables; // by lower-case name
    QMap<QString, QString> indexes;    // lower-case name to normalised statement
};

// A database in memory that closes itself.
class MemoryDatabase
{
public:
    MemoryDatabase() { sqlite3_open(":memory:", &m_db); }
    ~MemoryDatabase() { sqlite3_close(m_db); }
    MemoryDatabase(const MemoryDatabase &) = delete;
    MemoryDatabase &operator=(const MemoryDatabase &) = delete;
    sqlite3 *db() const { return m_db; }
    void exec(const QByteArray &sql) const
    {
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

private:
    sqlite3 *m_db = nullptr;
};

// What the program creates: the shipped schema, brought up to this version.
Schema buildProgramSchema()
{
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("本程序的数据库结构无法读取"));
    const MemoryDatabase reference;
    reference.exec(file.readAll());
    for (const char *sql : SchemaUpgrades())
        reference.exec(sql);
    Schema schema;
    for (const QStringList &object :
         rows(reference.db(), QStringLiteral("select type, name, sql from sqlite_master"))) {
        const QString name = object[1].toLower();
        if (object[0] == QLatin1String("table"))
            schema.tables.insert(name, columnsOf(reference.db(), name));
        else if (object[0] == QLatin1String("index"))
            schema.indexes.insert(name, normalised(object[2]));
    }
    return schema;
}

const Schema &programSchema()
{
    static const Schema schema = buildProgramSchema();
    return schema;
}

// Refuses whatever the program would not have created, before a table of it is read.
void checkObjects(sqlite3 *db, const Schema &ours)
{
    for (const QStringList &object : rows(db, QStringLiteral("select type, name, sql from sqlite_master"))) {
        const QString &type = object[0];
        const QString &name = object[1];
        const QString sql = normalised(object[2]);
        if (type == QLatin1String("trigger"))
            throw DbError(QStringLiteral("含有触发器 %1").arg(name));
        if (type == QLatin1String("view"))
            throw DbError(QStringLiteral("含有视图 %1").arg(name));
        if (type == QLatin1String("table")) {
            if (sql.startsWith(QLatin1String("create virtual table")))
                throw DbError(QStringLiteral("含有虚拟表 %1").arg(name));
            if (!ours.tables.contains(name.toLower()))
                throw DbError(QStringLiteral("含有本系统没有的数据表 %1").arg(name));
        } else {
            const auto index = ours.indexes.find(name.toLower());
            if (index == ours.indexes.end() || *index != sql)
                throw DbError(QStringLiteral("含有本系统没有的索引 %1").arg(name));
        }
    }
}

void checkColumns(sqlite3 *db, const Schema &ours)
{
    for (auto table = ours.tables.begin(); table != ours.tables.end(); ++table) {
        const QStringList theirs = columnsOf(db, table.key());
        if (theirs.isEmpty())
            throw DbError(QStringLiteral("缺少数据表 %1").arg(table.key()));
        for (const QString &column : *table) {
            const QString name = columnName(column);
            if (std::none_of(theirs.begin(), theirs.end(),
                             [&](const QString &their) { return columnName(their) == name; }))
                throw DbError(QStringLiteral("数据表 %1 缺少字段 %2").arg(table.key(), name));
        }
        if (theirs != *table)
            throw DbError(QStringLiteral("数据表 %1 的字段与本系统的不同").arg(table.key()));
    }
}

} // namespace

void CheckSchema(sqlite3 *db, bool complete)
{
    const Schema &ours = programSchema();
    checkObjects(db, ours);
    checkColumns(db, ours);
    if (complete) {
        const QList<QStringList> present =
            rows(db, QStringLiteral("select lower(name) from sqlite_master where type='index'"));
        for (auto index = ours.indexes.begin(); index != ours.indexes.end(); ++index)
            if (!present.contains(QStringList{index.key()}))
                throw DbError(QStringLiteral("缺少索引 %1").arg(index.key()));
    }
    CheckSchemaVersion(rows(db, QStringLiteral("pragma user_version")).value(0).value(0).toInt());
}
