#include "core/contentcheck.h"

#include "core/columns.h"
#include "core/dbmaintenance.h"
#include "core/operatorpass.h"
#include "core/rights.h"
#include "core/sqlrows.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/data/dberror.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace
{

const QString Administrator = QStringLiteral("系统管理员");

qint64 count(sqlite3 *db, const QString &sql)
{
    return SqlRows(db, sql).value(0).value(0).toLongLong();
}

bool hasId(const QList<ColumnRule> &rules)
{
    return std::any_of(rules.begin(), rules.end(),
                       [](const ColumnRule &rule) { return rule.column == QLatin1String("id"); });
}

// How a message names a row: by its id, or by its position where the table has none.
QString rowName(const QString &table, bool byId, const QString &key)
{
    return byId ? QStringLiteral("数据表 %1 中 id 为 %2 的行").arg(table, key)
                : QStringLiteral("数据表 %1 的第 %2 行").arg(table, key);
}

// What is wrong with the value in column i of the row st stands on; empty when nothing is.
QString fault(const ColumnRule &rule, sqlite3_stmt *st, int i)
{
    const int type = sqlite3_column_type(st, i);
    const auto text = [st, i] {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                 sqlite3_column_bytes(st, i));
    };
    switch (rule.kind) {
    case ColumnRule::Text: {
        if (type == SQLITE_NULL)
            return {};
        if (type != SQLITE_TEXT)
            return QStringLiteral("不是文本");
        // By its whole length, which a NUL inside does not hide. UTF-8 bytes are never fewer
        // than UTF-16 units, so only a long one is counted.
        const int bytes = sqlite3_column_bytes(st, i);
        if (bytes > kStoredTextLength && text().size() > kStoredTextLength)
            return TooLongMessage(QStringLiteral("内容"), kStoredTextLength);
        if (!rule.trimmed || bytes == 0)
            return {};
        const auto *utf8 = reinterpret_cast<const unsigned char *>(sqlite3_column_text(st, i));
        // Blanks are ASCII or lie beyond it; an ASCII letter at either end needs no decoding.
        const auto plain = [](unsigned char c) { return c > 0x20 && c < 0x7f; };
        if (plain(utf8[0]) && plain(utf8[bytes - 1]) && !std::memchr(utf8, 0, size_t(bytes)))
            return {};
        const QString value = text();
        if (value != value.trimmed() || value.contains(QChar(0)))
            return QStringLiteral("“%1”前后有空白或含有空字符").arg(value.left(40));
        return {};
    }
    case ColumnRule::Amount: {
        constexpr double Largest = 1e14; // 14 digits before the point
        if (type == SQLITE_NULL)
            return {};
        bool fits = true;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            fits = std::fabs(sqlite3_column_double(st, i)) < Largest;
        } else {
            try {
                fits = std::fabs(Currency::fromValue(text()).toDouble()) < Largest;
            } catch (const DbError &) {
                return QStringLiteral("“%1”不是有效的金额").arg(text().left(40));
            }
        }
        return fits ? QString() : QStringLiteral("金额超出范围，整数部分最多14位");
    }
    case ColumnRule::Integer: {
        // Null reads as 0.
        const qint64 number = type == SQLITE_INTEGER ? sqlite3_column_int64(st, i) : 0;
        if ((type == SQLITE_NULL || type == SQLITE_INTEGER) && number >= rule.minimum &&
            number <= rule.maximum)
            return {};
        return QStringLiteral("“%1”不是 %2 到 %3 之间的整数")
            .arg(type == SQLITE_NULL ? QStringLiteral("空") : text().left(40))
            .arg(rule.minimum)
            .arg(rule.maximum);
    }
    }
    Q_UNREACHABLE();
}

// Every value of table against its column's rule, and the unique columns read from the table
// itself, where a damaged index cannot hide a repeated value: one pass over the rows.
void checkValues(sqlite3 *db, const QString &table)
{
    const QList<ColumnRule> rules = ColumnRulesOf(table);
    const bool byId = hasId(rules);
    QStringList selected{byId ? QStringLiteral("id") : QStringLiteral("rowid")};
    for (const ColumnRule &rule : rules)
        selected << rule.column; // the schema's own names, checked before
    const QByteArray sql =
        QStringLiteral("select %1 from %2 not indexed").arg(selected.join(QLatin1Char(',')), table).toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    const auto finalize = qScopeGuard([st] { sqlite3_finalize(st); });
    // Of each unique column: the row of each value met so far.
    std::vector<QHash<QByteArray, qint64>> seen(rules.size());
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const qint64 row = sqlite3_column_int64(st, 0);
        for (int i = 0; i < rules.size(); ++i) {
            const ColumnRule &rule = rules[i];
            const QString wrong = fault(rule, st, i + 1);
            if (!wrong.isEmpty())
                throw DbError(rowName(table, byId, QString::number(row)) + QStringLiteral("，字段 ") +
                              rule.column + QStringLiteral("：") + wrong);
            if (!rule.unique || sqlite3_column_type(st, i + 1) == SQLITE_NULL)
                continue;
            const QByteArray value(reinterpret_cast<const char *>(sqlite3_column_text(st, i + 1)),
                                   sqlite3_column_bytes(st, i + 1));
            const auto earlier = seen[i].constFind(value);
            if (earlier != seen[i].cend())
                throw DbError(QStringLiteral("数据表 %1 中字段 %2 的值“%3”重复（id 为 %4、%5 的行）")
                                  .arg(table, rule.column, QString::fromUtf8(value).left(40))
                                  .arg(*earlier)
                                  .arg(row));
            seen[i].insert(value, row);
        }
    }
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// Without them the contract form, copy-add, the reminder window and the contract grid fail
// on their first read.
void checkShippedRows(sqlite3 *db)
{
    const qint64 settingRows = count(db, QStringLiteral("select count(*) from baseset"));
    if (settingRows == 0)
        throw DbError(QStringLiteral("缺少系统设置：数据表 baseset 没有数据行"));
    if (settingRows > 1)
        throw DbError(QStringLiteral("数据表 baseset 有%1行系统设置，应只有一行").arg(settingRows));
    for (int i = 1; i <= 6; ++i) {
        const QString field = QStringLiteral("zdy%1").arg(i);
        if (count(db, QStringLiteral("select count(*) from zdsz where zd=%1").arg(sqlQuoted(field))) == 0)
            throw DbError(QStringLiteral("数据表 zdsz 缺少自定义字段 %1 的行").arg(field));
    }
    QSet<QString> fields;
    for (const ColumnRule &rule : ColumnRulesOf(QStringLiteral("pactinfo")))
        if (rule.column != QLatin1String("id"))
            fields.insert(rule.column);
    QSet<QString> listed;
    for (const QStringList &row :
         SqlRows(db, QStringLiteral("select id, field_name, table_name from fieldshow order by id"))) {
        if (row[2] != QLatin1String("pactinfo") || !fields.contains(row[1]))
            throw DbError(QStringLiteral("数据表 fieldshow 中 id 为 %1 的行不属于任何合同字段").arg(row[0]));
        if (listed.contains(row[1]))
            throw DbError(QStringLiteral("数据表 fieldshow 中合同字段 %1 的行重复").arg(row[1]));
        listed.insert(row[1]);
    }
    for (const ColumnRule &rule : ColumnRulesOf(QStringLiteral("pactinfo")))
        if (rule.column != QLatin1String("id") && !listed.contains(rule.column))
            throw DbError(QStringLiteral("数据表 fieldshow 缺少合同字段 %1 的行").arg(rule.column));
}

// Sign-in looks the chosen name up exactly, and the administrator's rights can be given back
// by no window: the restore window is behind both.
void checkAdministrator(sqlite3 *db)
{
    QStringList rights;
    for (const RightItem &item : RightItems)
        if (item.column)
            rights << QStringLiteral("coalesce(%1, 0) <> 1").arg(QLatin1String(item.column));
    const QList<QStringList> rows =
        SqlRows(db, QStringLiteral("select pass, %1 from operator where czy=%2")
                        .arg(rights.join(QStringLiteral(" or ")), sqlQuoted(Administrator)));
    if (rows.isEmpty())
        throw DbError(QStringLiteral("数据表 operator 中没有可以登录的操作员“%1”").arg(Administrator));
    // Sign-in compares the trimmed typed text, so only a password that reads back as such a
    // text can ever be typed.
    const QString password = DecryptOperatorPassword(rows[0][0]);
    if (password != password.trimmed() || !IsStorablePassword(password))
        throw DbError(
            QStringLiteral("数据表 operator 中操作员“%1”的口令已损坏，无法登录").arg(Administrator));
    if (rows[0][1] != QLatin1String("0"))
        throw DbError(QStringLiteral("数据表 operator 中操作员“%1”缺少权限").arg(Administrator));
}

// The next row of an AUTOINCREMENT table takes one more than its counter.
void checkCounters(sqlite3 *db)
{
    const QStringList spent =
        SqlRows(db, QStringLiteral("select name, seq from sqlite_sequence where typeof(seq) <> 'integer' or "
                                   "seq < 0 or seq > %1 limit 1")
                        .arg(kLargestId))
            .value(0);
    if (!spent.isEmpty())
        throw DbError(QStringLiteral("数据表 %1 的编号计数器“%2”超出范围").arg(spent[0], spent[1].left(40)));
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
    for (const QString &table : DatabaseTables())
        checkValues(db, table);
    checkAdministrator(db);
    checkCounters(db);
    checkTree(db, QStringLiteral("htfl"), QStringLiteral("htfl_name"));
    checkTree(db, QStringLiteral("xmgl"), QStringLiteral("xm_name"));
    checkTree(db, QStringLiteral("dwfl"), QStringLiteral("fl_name"));
}
