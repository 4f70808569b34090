#include "core/contentcheck.h"

#include "core/columns.h"
#include "core/dbmaintenance.h"
#include "core/operatorpass.h"
#include "core/sqlrows.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/data/dberror.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

const QString Administrator = QStringLiteral("系统管理员");

qint64 count(sqlite3 *db, const QString &sql)
{
    return SqlRows(db, sql).value(0).value(0).toLongLong();
}

struct Column {
    QString name;
    bool amount;
};

QList<Column> columnsOf(sqlite3 *db, const QString &table)
{
    QList<Column> columns;
    for (const QStringList &column :
         SqlRows(db, QStringLiteral("pragma table_info(%1)").arg(sqlQuoted(table))))
        columns << Column{column[1],
                          column[2].trimmed().startsWith(QLatin1String("decimal"), Qt::CaseInsensitive)};
    return columns;
}

bool hasId(const QList<Column> &columns)
{
    return std::any_of(columns.begin(), columns.end(), [](const Column &c) {
        return c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
    });
}

// How a message names a row: by its id, or by its position where the table has none.
QString rowName(const QString &table, bool byId, const QString &key)
{
    return byId ? QStringLiteral("数据表 %1 中 id 为 %2 的行").arg(table, key)
                : QStringLiteral("数据表 %1 的第 %2 行").arg(table, key);
}

// Without them the contract form, copy-add and the reminder window fail on their first read.
void checkShippedRows(sqlite3 *db)
{
    if (count(db, QStringLiteral("select count(*) from baseset")) == 0)
        throw DbError(QStringLiteral("缺少系统设置：数据表 baseset 没有数据行"));
    for (int i = 1; i <= 6; ++i) {
        const QString field = QStringLiteral("zdy%1").arg(i);
        if (count(db, QStringLiteral("select count(*) from zdsz where zd=%1").arg(sqlQuoted(field))) == 0)
            throw DbError(QStringLiteral("数据表 zdsz 缺少自定义字段 %1 的行").arg(field));
    }
    for (const Column &column : columnsOf(db, QStringLiteral("pactinfo"))) {
        if (column.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        if (count(db, QStringLiteral(
                          "select count(*) from fieldshow where field_name=%1 and table_name='pactinfo'")
                          .arg(sqlQuoted(column.name))) == 0)
            throw DbError(QStringLiteral("数据表 fieldshow 缺少合同字段 %1 的行").arg(column.name));
    }
}

// Sign-in looks the chosen name up exactly; the restore window is behind sign-in.
void checkAdministrator(sqlite3 *db)
{
    const QList<QStringList> passwords =
        SqlRows(db, QStringLiteral("select pass from operator where czy=%1").arg(sqlQuoted(Administrator)));
    if (passwords.isEmpty())
        throw DbError(QStringLiteral("数据表 operator 中没有可以登录的操作员“%1”").arg(Administrator));
    // Sign-in compares the trimmed typed text, so only a password that reads back as such a
    // text can ever be typed.
    const bool typable = std::any_of(passwords.begin(), passwords.end(), [](const QStringList &row) {
        const QString password = DecryptOperatorPassword(row.value(0));
        return password == password.trimmed() && IsStorablePassword(password);
    });
    if (!typable)
        throw DbError(QStringLiteral("数据表 operator 中操作员“%1”的口令已损坏，无法登录").arg(Administrator));
}

// Records, deletions and batch changes find a contract by its number.
void checkContractNumbers(sqlite3 *db)
{
    const QStringList repeated =
        SqlRows(db, QStringLiteral("select htbh, group_concat(id, '、') from pactinfo where htbh is not null "
                                   "group by htbh having count(*) > 1 limit 1"))
            .value(0);
    if (!repeated.isEmpty())
        throw DbError(QStringLiteral("合同编号“%1”重复（数据表 pactinfo 中 id 为 %2 的行）")
                          .arg(repeated[0], repeated[1]));
}

// A text longer than its field (UTF-8 bytes are never fewer than UTF-16 units, so the engine
// picks the candidates) and an amount the program cannot keep. One pass over each table.
void checkValues(sqlite3 *db, const QString &table)
{
    const QList<Column> columns = columnsOf(db, table);
    const bool byId = hasId(columns);
    QStringList selected{byId ? QStringLiteral("id") : QStringLiteral("rowid")};
    QStringList conditions;
    for (const Column &column : columns) {
        const QString &name = column.name; // the schema's own names, checked before
        selected << QStringLiteral("typeof(%1)").arg(name) << name;
        if (column.amount)
            conditions
                << QStringLiteral(
                       "(%1 is not null and (typeof(%1) not in ('integer','real') or abs(%1) >= 1e14))")
                       .arg(name);
        else
            conditions << QStringLiteral("length(cast(%1 as blob)) > %2")
                              .arg(name)
                              .arg(TextLimit(table, column.name));
    }
    const QList<QStringList> candidates = SqlRows(
        db, QStringLiteral("select %1 from %2 where %3")
                .arg(selected.join(QLatin1Char(',')), table, conditions.join(QStringLiteral(" or "))));
    constexpr double Largest = 1e14; // 14 digits before the point
    for (const QStringList &row : candidates) {
        for (int i = 0; i < columns.size(); ++i) {
            const Column &column = columns[i];
            const QString &type = row[1 + 2 * i];
            const QString &value = row[2 + 2 * i];
            const QString where = rowName(table, byId, row[0]) + QStringLiteral("，字段 ") + column.name;
            if (!column.amount) {
                const int limit = TextLimit(table, column.name);
                if (value.size() > limit)
                    throw DbError(where + QStringLiteral("：") +
                                  TooLongMessage(QStringLiteral("内容"), limit));
                continue;
            }
            if (type == QLatin1String("null"))
                continue;
            bool fits = true;
            if (type == QLatin1String("integer") || type == QLatin1String("real")) {
                fits = std::fabs(value.toDouble()) < Largest;
            } else {
                try {
                    fits = std::fabs(Currency::fromValue(value).toDouble()) < Largest;
                } catch (const DbError &) {
                    throw DbError(where + QStringLiteral("：“%1”不是有效的金额").arg(value.left(40)));
                }
            }
            if (!fits)
                throw DbError(where + QStringLiteral("：金额超出范围，整数部分最多14位"));
        }
    }
}

// The views draw a tree by recursion: a pid chain that runs in a circle or too deep would
// never end or overflow the stack.
void checkTree(sqlite3 *db, const QString &table, const QString &nameColumn)
{
    const QList<QStringList> rows =
        SqlRows(db, QStringLiteral("select id, pid, %1 from %2").arg(nameColumn, table));
    QHash<qint64, int> at;
    for (int i = 0; i < rows.size(); ++i)
        at.insert(rows[i][0].toLongLong(), i);
    std::vector<int> depth(rows.size(), 0); // 0: not known yet; -1: on the walk being made
    for (int start = 0; start < rows.size(); ++start) {
        std::vector<int> walk;
        int row = start;
        int known = 0;
        while (true) {
            if (depth[row] > 0) {
                known = depth[row];
                break;
            }
            if (depth[row] < 0)
                throw DbError(QStringLiteral("数据表 %1 中 id 为 %2 的行（%3）的上级关系形成循环")
                                  .arg(table, rows[row][0], rows[row][2]));
            depth[row] = -1;
            walk.push_back(row);
            const qint64 pid = rows[row][1].toLongLong();
            const auto parent = at.constFind(pid);
            if (pid <= 0 || parent == at.cend())
                break;
            row = *parent;
        }
        for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
            depth[*it] = ++known;
            if (known > kMaxTreeDepth)
                throw DbError(QStringLiteral("数据表 %1 中 id 为 %2 的行（%3）的层次超过了%4级")
                                  .arg(table, rows[*it][0], rows[*it][2])
                                  .arg(kMaxTreeDepth));
        }
    }
}

} // namespace

void CheckContents(sqlite3 *db)
{
    checkShippedRows(db);
    checkAdministrator(db);
    checkContractNumbers(db);
    for (const QString &table : DatabaseTables())
        checkValues(db, table);
    checkTree(db, QStringLiteral("htfl"), QStringLiteral("htfl_name"));
    checkTree(db, QStringLiteral("xmgl"), QStringLiteral("xm_name"));
    checkTree(db, QStringLiteral("dwfl"), QStringLiteral("fl_name"));
}
