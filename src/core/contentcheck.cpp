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
#include <QSet>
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

// The white space QString::trimmed() takes away, which the engine's trim() leaves.
const QString WhiteSpace = QStringLiteral("9,10,11,12,13,32,133,160,5760,8192,8193,8194,8195,8196,8197,8198,"
                                          "8199,8200,8201,8202,8232,8233,8239,8287,12288");

// What picks the rows that may break a column's rule; the rows are then looked at one by one.
QString suspect(const ColumnRule &rule)
{
    const QString &c = rule.column; // the schema's own names, checked before
    switch (rule.kind) {
    case ColumnRule::Text: {
        // UTF-8 bytes are never fewer than UTF-16 units, and a blob's length is its whole.
        QString condition = QStringLiteral("(%1 is not null and (typeof(%1) <> 'text' or "
                                           "length(cast(%1 as blob)) > %2")
                                .arg(c)
                                .arg(kStoredTextLength);
        if (rule.trimmed)
            condition += QStringLiteral(" or unicode(%1) in (%2) or unicode(substr(%1, -1)) in (%2) or "
                                        "instr(cast(%1 as blob), x'00') > 0")
                             .arg(c, WhiteSpace);
        return condition + QStringLiteral("))");
    }
    case ColumnRule::Amount:
        return QStringLiteral(
                   "(%1 is not null and (typeof(%1) not in ('integer','real') or abs(%1) >= 1e14))")
            .arg(c);
    case ColumnRule::Integer:
        return QStringLiteral("(%1 is null and %2 or %1 is not null and (typeof(%1) <> 'integer' or "
                              "%1 < %3 or %1 > %4))")
            .arg(c, rule.minimum <= 0 && rule.maximum >= 0 ? QStringLiteral("0") : QStringLiteral("1"))
            .arg(rule.minimum)
            .arg(rule.maximum);
    }
    Q_UNREACHABLE();
}

// What is wrong with one value of a suspect row; empty when nothing is.
QString fault(const ColumnRule &rule, const QString &type, const QString &value)
{
    const bool null = type == QLatin1String("null");
    switch (rule.kind) {
    case ColumnRule::Text:
        if (null)
            return {};
        if (type != QLatin1String("text"))
            return QStringLiteral("不是文本");
        if (value.size() > kStoredTextLength)
            return TooLongMessage(QStringLiteral("内容"), kStoredTextLength);
        if (rule.trimmed && (value != value.trimmed() || value.contains(QChar(0))))
            return QStringLiteral("“%1”前后有空白或含有空字符").arg(value.left(40));
        return {};
    case ColumnRule::Amount: {
        if (null)
            return {};
        constexpr double Largest = 1e14; // 14 digits before the point
        bool fits = true;
        if (type == QLatin1String("integer") || type == QLatin1String("real")) {
            fits = std::fabs(value.toDouble()) < Largest;
        } else {
            try {
                fits = std::fabs(Currency::fromValue(value).toDouble()) < Largest;
            } catch (const DbError &) {
                return QStringLiteral("“%1”不是有效的金额").arg(value.left(40));
            }
        }
        return fits ? QString() : QStringLiteral("金额超出范围，整数部分最多14位");
    }
    case ColumnRule::Integer: {
        const qint64 number = null ? 0 : value.toLongLong();
        if ((null || type == QLatin1String("integer")) && number >= rule.minimum && number <= rule.maximum)
            return {};
        return QStringLiteral("“%1”不是 %2 到 %3 之间的整数")
            .arg(null ? QStringLiteral("空") : value.left(40))
            .arg(rule.minimum)
            .arg(rule.maximum);
    }
    }
    Q_UNREACHABLE();
}

// Every value of table against its column's rule, in one pass that lets the engine pick the
// suspect rows.
void checkValues(sqlite3 *db, const QString &table)
{
    const QList<ColumnRule> rules = ColumnRulesOf(table);
    const bool byId = hasId(rules);
    QStringList selected{byId ? QStringLiteral("id") : QStringLiteral("rowid")};
    QStringList conditions;
    for (const ColumnRule &rule : rules) {
        selected << QStringLiteral("typeof(%1)").arg(rule.column) << rule.column;
        conditions << suspect(rule);
    }
    const QList<QStringList> candidates = SqlRows(
        db, QStringLiteral("select %1 from %2 where %3")
                .arg(selected.join(QLatin1Char(',')), table, conditions.join(QStringLiteral(" or "))));
    for (const QStringList &row : candidates) {
        for (int i = 0; i < rules.size(); ++i) {
            const QString wrong = fault(rules[i], row[1 + 2 * i], row[2 + 2 * i]);
            if (!wrong.isEmpty())
                throw DbError(rowName(table, byId, row[0]) + QStringLiteral("，字段 ") + rules[i].column +
                              QStringLiteral("：") + wrong);
        }
    }
}

// Read from the table itself: a damaged index would hide a repeated value.
void checkUnique(sqlite3 *db, const ColumnRule &rule)
{
    const QStringList repeated =
        SqlRows(db,
                QStringLiteral("select %1, group_concat(id, '、') from %2 not indexed where %1 is not null "
                               "group by %1 having count(*) > 1 limit 1")
                    .arg(rule.column, rule.table))
            .value(0);
    if (!repeated.isEmpty())
        throw DbError(QStringLiteral("数据表 %1 中字段 %2 的值“%3”重复（id 为 %4 的行）")
                          .arg(rule.table, rule.column, repeated[0].left(40), repeated[1]));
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
    for (const ColumnRule &rule : ColumnRules())
        if (rule.unique && rule.column != QLatin1String("id"))
            checkUnique(db, rule);
    checkAdministrator(db);
    checkCounters(db);
    checkTree(db, QStringLiteral("htfl"), QStringLiteral("htfl_name"));
    checkTree(db, QStringLiteral("xmgl"), QStringLiteral("xm_name"));
    checkTree(db, QStringLiteral("dwfl"), QStringLiteral("fl_name"));
}
