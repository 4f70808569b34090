#include "core/schemacheck.h"

#include "core/schemaupgrade.h"
#include "core/sqlrows.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <sqlcipher/sqlite3.h>

namespace
{

// A statement as the engine keeps it, compared without regard to comments, blanks, case or
// the quotes around a name: a CHECK or COLLATE that the columns do not show still differs.
QString normalised(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--")) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            // A literal is kept as it is; a quoted name plain, when it is one word.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype end = sql.indexOf(close, i + 1);
            while (end >= 0 && close != QLatin1Char(']') && sql.mid(end + 1, 1) == QString(close))
                end = sql.indexOf(close, end + 2);
            if (end < 0)
                end = sql.size() - 1;
            const QString quoted = sql.mid(i, end - i + 1);
            const QString inner = quoted.mid(1, quoted.size() - 2);
            static const QRegularExpression word(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            out += c != QLatin1Char('\'') && word.match(inner).hasMatch() ? inner.toLower() : quoted;
            i = end;
        } else {
            out += c.toLower();
        }
    }
    static const QRegularExpression aroundPunctuation(QStringLiteral("\\s*([(),])\\s*"));
    return out.simplified().replace(aroundPunctuation, QStringLiteral("\\1"));
}

// Name, declared type, not-null flag, default and key flag of each column, in order.
QStringList columnsOf(sqlite3 *db, const QString &table)
{
    QStringList columns;
    for (const QStringList &column :
         SqlRows(db, QStringLiteral("pragma table_info(%1)").arg(sqlQuoted(table))))
        columns << column.mid(1).join(QLatin1Char('|')).simplified().toLower();
    return columns;
}

QString columnName(const QString &column)
{
    return column.section(QLatin1Char('|'), 0, 0);
}

// Tables by their names as the program writes them: its statements and counters name them so,
// and a counter kept under another spelling is not the one the engine reads.
struct Schema {
    QMap<QString, QStringList> tables;  // by name
    QMap<QString, QString> definitions; // name to normalised statement
    QMap<QString, QString> indexes;     // lower-case name to normalised statement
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
         SqlRows(reference.db(), QStringLiteral("select type, name, sql from sqlite_master"))) {
        const QString &name = object[1];
        if (object[0] == QLatin1String("table")) {
            schema.tables.insert(name, columnsOf(reference.db(), name));
            schema.definitions.insert(name, normalised(object[2]));
        } else if (object[0] == QLatin1String("index"))
            schema.indexes.insert(name.toLower(), normalised(object[2]));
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
    for (const QStringList &object :
         SqlRows(db, QStringLiteral("select type, name, sql from sqlite_master"))) {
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
            if (!ours.tables.contains(name))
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
        // A CHECK or COLLATE of its own shows only in the statement.
        const QString definition =
            SqlRows(db, QStringLiteral("select sql from sqlite_master where type='table' and name=%1")
                            .arg(sqlQuoted(table.key())))
                .value(0)
                .value(0);
        if (normalised(definition) != ours.definitions.value(table.key()))
            throw DbError(QStringLiteral("数据表 %1 的定义与本系统的不同（含有本系统没有的约束或规则）")
                              .arg(table.key()));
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
            SqlRows(db, QStringLiteral("select lower(name) from sqlite_master where type='index'"));
        for (auto index = ours.indexes.begin(); index != ours.indexes.end(); ++index)
            if (!present.contains(QStringList{index.key()}))
                throw DbError(QStringLiteral("缺少索引 %1").arg(index.key()));
    }
    CheckSchemaVersion(SqlRows(db, QStringLiteral("pragma user_version")).value(0).value(0).toInt());
}
