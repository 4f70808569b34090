#include "core/contentcheck.h"

#include "core/columns.h"
#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "core/rights.h"
#include "core/sqlrows.h"
#include "platform/data/cipher.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/data/dberror.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <tuple>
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
QString rowName(const QString &table, bool byId, qint64 key)
{
    return byId ? QStringLiteral("数据表 %1 中 id 为 %2 的行").arg(table).arg(key)
                : QStringLiteral("数据表 %1 的第 %2 行").arg(table).arg(key);
}

// A statement that finalizes itself; throws DbError when it cannot be prepared.
class Prepared
{
public:
    Prepared(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_st, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Prepared() { sqlite3_finalize(m_st); }
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;
    sqlite3_stmt *get() const { return m_st; }
    // Steps to the next row; false when there is none.
    bool step() const
    {
        const int rc = sqlite3_step(m_st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return rc == SQLITE_ROW;
    }
    QByteArray bytes(int i) const
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(m_st, i)),
                          sqlite3_column_bytes(m_st, i));
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

QString shown(const QString &value)
{
    return value.left(40);
}

// What a value breaks: the property and how the user is told.
struct Broken {
    ColumnProperty property;
    QString why;
};

// What is wrong with a text (null as the empty text) under the properties that need it read as
// text; nothing when nothing is.
std::optional<Broken> textFault(const ColumnRule &rule, const QString &value)
{
    using P = ColumnProperty;
    if (!KeepsText(rule, P::Required, value))
        return Broken{P::Required, value.isEmpty()
                                       ? QStringLiteral("为空，本系统要求填写")
                                       : QStringLiteral("“%1”为空白，本系统要求填写").arg(shown(value))};
    if (!KeepsText(rule, P::Trimmed, value))
        return Broken{P::Trimmed, QStringLiteral("“%1”前后有空白或含有空字符").arg(shown(value))};
    if (!KeepsText(rule, P::NulFree, value))
        return Broken{P::NulFree, QStringLiteral("“%1”含有空字符（NUL）").arg(shown(value))};
    if (!KeepsText(rule, P::QuoteFree, value))
        return Broken{P::QuoteFree, QStringLiteral("“%1”含有引号").arg(shown(value))};
    if (!KeepsText(rule, P::Password, value))
        return Broken{P::Password, QStringLiteral("口令不是本系统保存的口令，无法登录")};
    return std::nullopt;
}

// An amount as the user typed it: 0.00005, never 5e-05.
QString amountText(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Whether a rule asks more of a text than its bytes show.
bool readAsText(const ColumnRule &rule)
{
    return rule.required || rule.trimmed || rule.nulFree || rule.quoteFree || rule.password;
}

// What is wrong with the value in column i of the row st stands on; nothing when nothing is.
std::optional<Broken> fault(const ColumnRule &rule, sqlite3_stmt *st, int i)
{
    using P = ColumnProperty;
    const int type = sqlite3_column_type(st, i);
    const auto text = [st, i] {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_blob(st, i)),
                                 sqlite3_column_bytes(st, i));
    };
    switch (rule.kind) {
    case ColumnRule::Text: {
        if (type == SQLITE_NULL)
            return readAsText(rule) ? textFault(rule, QString()) : std::nullopt;
        if (type != SQLITE_TEXT)
            return Broken{P::StorageClass, QStringLiteral("不是文本")};
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_blob(st, i));
        const int bytes = sqlite3_column_bytes(st, i);
        qsizetype units = 0;
        // Bytes that are no UTF-8 read as replacement characters: two such values would look
        // alike and match neither.
        if (!IsValidUtf8(utf8, bytes, &units))
            return Broken{P::ValidText, QStringLiteral("含有无效的文字编码（不是有效的 UTF-8 文本）")};
        if (units > kStoredTextLength)
            return Broken{P::Length, TooLongMessage(QStringLiteral("内容"), kStoredTextLength)};
        if (!readAsText(rule))
            return std::nullopt;
        // A visible ASCII character at either end and no NUL or quote between: nothing to decode.
        const auto plain = [](char c) { return c > 0x20 && c < 0x7f && c != '\''; };
        if (bytes > 0 && !rule.password && plain(utf8[0]) && plain(utf8[bytes - 1]) &&
            !std::memchr(utf8, 0, size_t(bytes)) && !std::memchr(utf8, '\'', size_t(bytes)))
            return std::nullopt;
        return textFault(rule, text());
    }
    case ColumnRule::Amount: {
        if (type == SQLITE_NULL)
            return std::nullopt;
        // Searches compare amounts as numbers: a text or blob would match wrongly.
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
            return Broken{P::StorageClass, QStringLiteral("“%1”不是有效的金额").arg(shown(text()))};
        const double value = sqlite3_column_double(st, i);
        switch (Currency::storedFault(value)) {
        case Currency::StoredFault::None:
            return std::nullopt;
        case Currency::StoredFault::OutOfRange:
            return Broken{P::Range,
                          QStringLiteral("金额超出范围，整数部分最多%1位").arg(Currency::MaxWholeDigits)};
        case Currency::StoredFault::Finer: {
            const QString typed = amountText(value);
            const qsizetype point = typed.indexOf(QLatin1Char('.'));
            if (point >= 0 && typed.size() - point - 1 > Currency::Places)
                return Broken{P::Scale,
                              QStringLiteral("金额“%1”的小数超过了%2位").arg(typed).arg(Currency::Places)};
            return Broken{P::Scale,
                          QStringLiteral("金额“%1”超过了%2位有效数字").arg(typed).arg(Currency::MaxDigits)};
        }
        }
        Q_UNREACHABLE();
    }
    case ColumnRule::Integer: {
        // Null reads as 0.
        const qint64 number = type == SQLITE_INTEGER ? sqlite3_column_int64(st, i) : 0;
        if ((type == SQLITE_NULL || type == SQLITE_INTEGER) && number >= rule.minimum &&
            number <= rule.maximum)
            return std::nullopt;
        return Broken{type == SQLITE_NULL || type == SQLITE_INTEGER ? P::Range : P::StorageClass,
                      QStringLiteral("“%1”不是 %2 到 %3 之间的整数")
                          .arg(type == SQLITE_NULL ? QStringLiteral("空") : shown(text()))
                          .arg(rule.minimum)
                          .arg(rule.maximum)};
    }
    }
    Q_UNREACHABLE();
}

// The rows of a unique column's values met so far, by a hash of their bytes: 16 bytes a slot,
// at most half of them taken, whatever the values hold. Values whose hashes meet are compared as
// they are stored.
class SeenValues
{
public:
    SeenValues(sqlite3 *db, const QString &table, const QString &column)
        : m_read(db, QStringLiteral("select %1 from %2 where rowid=?").arg(column, table)), m_slots(64)
    {
    }
    // The earlier row holding the value of row, whose bytes hash to hash, or none; a row holding
    // none is noted for it.
    std::optional<qint64> earlier(size_t hash, qint64 row)
    {
        if (2 * (m_taken + 1) > m_slots.size())
            grow();
        for (size_t at = hash & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot &slot = m_slots[at];
            if (!slot.taken()) {
                slot = {hash, row};
                ++m_taken;
                return std::nullopt;
            }
            if (slot.hash == hash && valueOf(slot.row) == valueOf(row))
                return slot.row;
        }
    }
    QByteArray valueOf(qint64 row) const
    {
        sqlite3_reset(m_read.get());
        sqlite3_bind_int64(m_read.get(), 1, row);
        m_read.step();
        return m_read.bytes(0);
    }

private:
    struct Slot {
        size_t hash = 0;
        qint64 row = 0; // none: the ids checked before start at 1
        bool taken() const { return row != 0; }
    };
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot &slot : old)
            if (slot.taken()) {
                size_t at = slot.hash & (m_slots.size() - 1);
                while (m_slots[at].taken())
                    at = (at + 1) & (m_slots.size() - 1);
                m_slots[at] = slot;
            }
    }
    Prepared m_read;
    std::vector<Slot> m_slots;
    size_t m_taken = 0;
};

// Where the faults found go: the restore stops at the first, the start collects them all.
using Report = std::function<void(ContentFault)>;

ContentFault otherFault(const QString &message)
{
    ContentFault f;
    f.message = message;
    return f;
}

// A fault and where the rows put it: faults found apart are told in the order of one pass.
struct Found {
    qint64 row;
    int column; // of the table's rules
    ContentFault fault;
};

bool before(const Found &a, const Found &b)
{
    return std::tie(a.row, a.column) < std::tie(b.row, b.column);
}

// A value of a unique column met in a part of the table: its row and the hash of its bytes.
struct Key {
    qint64 row;
    size_t hash;
};

// What a part of a table holds: the faults of its values and the keys of its unique columns.
struct Part {
    std::vector<Found> found;
    std::vector<std::vector<Key>> keys; // by the table's rules; empty but for the unique ones
};

// Records no window reaches, whose faults the program keeps as they are, and so does every check.
class RecordReach
{
public:
    RecordReach(sqlite3 *db, const QString &table, const QList<ColumnRule> &rules) : m_db(db)
    {
        if (table == QLatin1String("pactinfo"))
            return;
        for (int i = 0; i < rules.size(); ++i)
            if (rules[i].column == QLatin1String("htbh"))
                m_number = i + 1;
    }

    // A record's contract number with blanks at its ends that names no contract, while the
    // trimmed number names one: no window shows the record, and trimming would hand it to that
    // contract.
    bool stranded(const ColumnRule &rule, sqlite3_stmt *st)
    {
        const int i = m_number;
        if (i == 0 || rule.column != QLatin1String("htbh"))
            return false;
        const QByteArray exact(static_cast<const char *>(sqlite3_column_blob(st, i)),
                               sqlite3_column_bytes(st, i));
        // A NUL is told all the same: searches would match the number wrongly.
        if (exact.contains('\0'))
            return false;
        const auto [exactHeld, trimmedHeld] = held(exact, QString::fromUtf8(exact).trimmed().toUtf8());
        return !exactHeld && trimmedHeld;
    }

    // A text of a record whose contract number names no contract (清除合同数据 leaves them
    // behind): no window shows it, so the check's refusal could never be mended, and would keep
    // every backup out. Its amounts are still checked, for sums read them.
    bool unreachable(const ColumnRule &rule, sqlite3_stmt *st)
    {
        const int i = m_number;
        if (i == 0 || rule.kind != ColumnRule::Text || rule.column == QLatin1String("htbh"))
            return false;
        const QByteArray number(static_cast<const char *>(sqlite3_column_blob(st, i)),
                                sqlite3_column_bytes(st, i));
        return !held(number, number).first;
    }

private:
    // Whether a contract holds each number.
    std::pair<bool, bool> held(const QByteArray &a, const QByteArray &b)
    {
        if (!m_held)
            m_held.emplace(m_db, QStringLiteral("select exists(select 1 from pactinfo where htbh=?1), "
                                                "exists(select 1 from pactinfo where htbh=?2)"));
        sqlite3_stmt *st = m_held->get();
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_STATIC);
        m_held->step();
        const std::pair result{sqlite3_column_int(st, 0) == 1, sqlite3_column_int(st, 1) == 1};
        sqlite3_reset(st);
        return result;
    }

    sqlite3 *m_db;
    int m_number = 0; // the contract number's column in the rows read, from 1
    std::optional<Prepared> m_held;
};

// Every value of table with rowid in [from, to] against its column's rule, in one pass, and
// the keys of its unique columns that keep their rules; stops at the first fault unless all.
Part checkRange(sqlite3 *db, const QString &table, const QList<ColumnRule> &rules, qint64 from, qint64 to,
                bool all)
{
    const bool byId = hasId(rules);
    QStringList selected{byId ? QStringLiteral("id") : QStringLiteral("rowid")};
    for (const ColumnRule &rule : rules)
        selected << rule.column; // the schema's own names, checked before
    const Prepared rows(db, QStringLiteral("select %1 from %2 not indexed where rowid between ?1 and ?2")
                                .arg(selected.join(QLatin1Char(',')), table));
    sqlite3_stmt *st = rows.get();
    sqlite3_bind_int64(st, 1, from);
    sqlite3_bind_int64(st, 2, to);
    Part part;
    part.keys.resize(rules.size());
    RecordReach reach(db, table, rules);
    while (rows.step()) {
        const qint64 row = sqlite3_column_int64(st, 0);
        for (int i = 0; i < rules.size(); ++i) {
            const auto broken = fault(rules[i], st, i + 1);
            if (!broken) {
                // Empty values aside: a partner imported without a number has none.
                if (const int bytes = sqlite3_column_bytes(st, i + 1); rules[i].unique && bytes > 0)
                    part.keys[i].push_back(
                        {row, qHash(QByteArrayView(static_cast<const char *>(sqlite3_column_blob(st, i + 1)),
                                                   bytes))});
                continue;
            }
            if ((broken->property == ColumnProperty::Trimmed && reach.stranded(rules[i], st)) ||
                reach.unreachable(rules[i], st))
                continue;
            const ContentFault::Kind kind = broken->property == ColumnProperty::Trimmed
                                                ? ContentFault::Untrimmed
                                            : broken->property == ColumnProperty::Scale ? ContentFault::Finer
                                                                                        : ContentFault::Value;
            part.found.push_back({row,
                                  i,
                                  {kind, table, row, rules[i].column,
                                   rowName(table, byId, row) + QStringLiteral("，字段 ") + rules[i].column +
                                       QStringLiteral("：") + broken->why,
                                   broken->why}});
            if (!all)
                return part;
        }
    }
    return part;
}

// The unique columns' keys of the parts, in the table's order, against each other: read from
// the table itself, where a damaged index cannot hide a repeated value.
void checkUnique(sqlite3 *db, const QString &table, const QList<ColumnRule> &rules,
                 const std::vector<Part> &parts, std::vector<Found> &found)
{
    for (int i = 0; i < rules.size(); ++i) {
        if (!rules[i].unique)
            continue;
        SeenValues seen(db, table, rules[i].column);
        for (const Part &part : parts)
            for (const Key &key : part.keys[i])
                if (const auto earlier = seen.earlier(key.hash, key.row))
                    found.push_back(
                        {key.row,
                         i,
                         {ContentFault::Repeated, table, key.row, rules[i].column,
                          QStringLiteral("数据表 %1 中字段 %2 的值“%3”重复（id 为 %4、%5 的行）")
                              .arg(table, rules[i].column, shown(QString::fromUtf8(seen.valueOf(key.row))))
                              .arg(*earlier)
                              .arg(key.row),
                          QStringLiteral("重复")}});
    }
}

// Rows a thread reads on its own at least: below, one pass is quicker than opening handles.
constexpr qint64 RowsApart = 20000;
constexpr int Readers = 4;

// Every value of table against its column's rule and its unique columns against each other.
// A large table is read in parts by threads of their own, each part on a handle of its own.
void checkValues(sqlite3 *db, const QString &table, const Report &report, bool all)
{
    const QList<ColumnRule> rules = ColumnRulesOf(table);
    const Prepared ends(db, QStringLiteral("select min(rowid), max(rowid) from %1").arg(table));
    ends.step();
    const qint64 first = sqlite3_column_int64(ends.get(), 0), last = sqlite3_column_int64(ends.get(), 1);
    // Counted without sign: a crafted file's row ids may span the whole of 64 bits.
    const quint64 span = quint64(last) - quint64(first);
    std::vector<std::unique_ptr<ReadHandle>> siblings;
    for (int i = 1; span >= quint64(RowsApart) && i < Readers; ++i) {
        siblings.push_back(std::make_unique<ReadHandle>(db));
        if (!siblings.back()->db()) {
            siblings.clear();
            break;
        }
    }
    // The first part is read here, on db, the others beside it.
    std::vector<std::future<Part>> beside;
    const quint64 step = span / (siblings.size() + 1) + 1;
    const auto partFrom = [&](size_t i) { return qint64(quint64(first) + i * step); };
    for (size_t i = 0; i < siblings.size(); ++i) {
        sqlite3 *reader = siblings[i]->db();
        const qint64 from = partFrom(i + 1);
        const qint64 to = i + 1 == siblings.size() ? last : qint64(quint64(from) + step - 1);
        beside.push_back(std::async(std::launch::async,
                                    [=, &rules] { return checkRange(reader, table, rules, from, to, all); }));
    }
    std::vector<Part> parts;
    parts.push_back(checkRange(db, table, rules,
                               siblings.empty() ? std::numeric_limits<qint64>::min() : first,
                               siblings.empty() ? std::numeric_limits<qint64>::max() : partFrom(1) - 1, all));
    for (auto &part : beside)
        parts.push_back(part.get());
    std::vector<Found> found;
    for (Part &part : parts)
        found.insert(found.end(), std::make_move_iterator(part.found.begin()),
                     std::make_move_iterator(part.found.end()));
    checkUnique(db, table, rules, parts, found);
    std::stable_sort(found.begin(), found.end(), before);
    for (Found &f : found)
        report(std::move(f.fault));
}

// Without them the contract form, copy-add, the reminder window and the contract grid fail
// on their first read.
void checkShippedRows(sqlite3 *db, const Report &report)
{
    // A row the program keeps for itself: missing (row 0) or one it has no use for.
    const auto kept = [&report](const QString &table, qint64 row, const QString &column,
                                const QString &message) {
        report({ContentFault::Kept, table, row, column, message, {}});
    };
    const qint64 settingRows = count(db, QStringLiteral("select count(*) from baseset"));
    if (settingRows == 0)
        kept(QStringLiteral("baseset"), 0, {}, QStringLiteral("缺少系统设置：数据表 baseset 没有数据行"));
    if (settingRows > 1)
        kept(QStringLiteral("baseset"), settingRows, {},
             QStringLiteral("数据表 baseset 有%1行系统设置，应只有一行").arg(settingRows));
    for (int i = 1; i <= 6; ++i) {
        const QString field = QStringLiteral("zdy%1").arg(i);
        if (count(db, QStringLiteral("select count(*) from zdsz where zd=%1").arg(sqlQuoted(field))) == 0)
            kept(QStringLiteral("zdsz"), 0, field,
                 QStringLiteral("数据表 zdsz 缺少自定义字段 %1 的行").arg(field));
    }
    QSet<QString> fields;
    for (const ColumnRule &rule : ColumnRulesOf(QStringLiteral("pactinfo")))
        if (rule.column != QLatin1String("id"))
            fields.insert(rule.column);
    QSet<QString> listed;
    for (const QStringList &row :
         SqlRows(db, QStringLiteral("select id, field_name, table_name from fieldshow order by id"))) {
        const QString fieldShow = QStringLiteral("fieldshow");
        if (row[2] != QLatin1String("pactinfo") || !fields.contains(row[1]))
            kept(fieldShow, row[0].toLongLong(), {},
                 QStringLiteral("数据表 fieldshow 中 id 为 %1 的行不属于任何合同字段").arg(row[0]));
        else if (listed.contains(row[1]))
            kept(fieldShow, row[0].toLongLong(), row[1],
                 QStringLiteral("数据表 fieldshow 中合同字段 %1 的行重复").arg(row[1]));
        listed.insert(row[1]);
    }
    for (const ColumnRule &rule : ColumnRulesOf(QStringLiteral("pactinfo")))
        if (rule.column != QLatin1String("id") && !listed.contains(rule.column))
            kept(QStringLiteral("fieldshow"), 0, rule.column,
                 QStringLiteral("数据表 fieldshow 缺少合同字段 %1 的行").arg(rule.column));
}

// Sign-in looks the chosen name up exactly, and the administrator's rights can be given back
// by no window: the restore window is behind both.
void checkAdministratorSignsIn(sqlite3 *db, const Report &report)
{
    const QList<QStringList> rows =
        SqlRows(db, QStringLiteral("select pass from operator where czy=%1").arg(sqlQuoted(Administrator)));
    // The operators window adds him again.
    if (rows.isEmpty())
        report({ContentFault::Other, QStringLiteral("operator"), 0, QStringLiteral("czy"),
                QStringLiteral("数据表 operator 中没有可以登录的操作员“%1”").arg(Administrator),
                QStringLiteral("没有可以登录的操作员“%1”").arg(Administrator)});
    else if (!KeepsText(ColumnRuleOf(QStringLiteral("operator"), QStringLiteral("pass")),
                        ColumnProperty::Password, rows[0][0]))
        report(otherFault(
            QStringLiteral("数据表 operator 中操作员“%1”的口令已损坏，无法登录").arg(Administrator)));
}

void checkAdministratorRights(sqlite3 *db, const Report &report)
{
    QStringList rights;
    for (const RightItem &item : RightItems)
        if (item.column)
            rights << QStringLiteral("coalesce(%1, 0) <> 1").arg(QLatin1String(item.column));
    if (const qint64 id = count(db, QStringLiteral("select id from operator where czy=%1 and (%2)")
                                        .arg(sqlQuoted(Administrator), rights.join(QStringLiteral(" or ")))))
        report({ContentFault::Kept,
                QStringLiteral("operator"),
                id,
                QStringLiteral("rights"),
                QStringLiteral("数据表 operator 中操作员“%1”缺少权限").arg(Administrator),
                {}});
}

// The next row of an AUTOINCREMENT table takes one more than its counter, which stays within
// what its id may hold. The engine and the program find a counter by the table's exact name
// and read the first of that name: any other row would be a counter nothing reads.
void checkCounters(sqlite3 *db, const Report &report)
{
    QSet<QString> met;
    const Prepared counters(db, QStringLiteral("select name, seq, rowid from sqlite_sequence"));
    const QString sequence = QStringLiteral("sqlite_sequence");
    while (counters.step()) {
        const QString table = QString::fromUtf8(counters.bytes(0));
        const qint64 rowid = sqlite3_column_int64(counters.get(), 2);
        const QList<ColumnRule> rules =
            ProgramTables().contains(table) ? ColumnRulesOf(table) : QList<ColumnRule>();
        const auto counted =
            std::find_if(rules.begin(), rules.end(), [](const ColumnRule &rule) { return rule.counter; });
        if (counted == rules.end() || met.contains(table)) {
            report({ContentFault::Kept,
                    sequence,
                    rowid,
                    QStringLiteral("name"),
                    QStringLiteral("数据表 sqlite_sequence 中的编号计数器“%1”不属于本系统的任何数据表")
                        .arg(shown(table)),
                    {}});
            continue;
        }
        met.insert(table);
        sqlite3_stmt *st = counters.get();
        const qint64 seq = sqlite3_column_int64(st, 1);
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER || seq < 0 || seq > counted->maximum)
            report({ContentFault::Kept,
                    sequence,
                    rowid,
                    QStringLiteral("seq"),
                    QStringLiteral("数据表 %1 的编号计数器“%2”超出范围")
                        .arg(table, shown(QString::fromUtf8(counters.bytes(1)))),
                    {}});
    }
}

// The views draw a tree by recursion from its top level: a row whose parent is no row is never
// drawn, nor is what lies below it, and a pid chain that runs in a circle or too deep would
// never end or overflow the stack. Ids and parents are held as numbers, some 30 bytes a row;
// a name is read only for the message.
void checkTree(sqlite3 *db, const QString &table, const QString &nameColumn, const Report &report)
{
    std::vector<std::pair<qint64, qint64>> rows; // id and pid, in id order
    {
        const Prepared read(db, QStringLiteral("select id, pid from %1 order by id").arg(table));
        while (read.step())
            rows.emplace_back(sqlite3_column_int64(read.get(), 0), sqlite3_column_int64(read.get(), 1));
    }
    const auto rowOf = [&rows](qint64 id) -> qsizetype {
        const auto at =
            std::lower_bound(rows.begin(), rows.end(), std::pair{id, std::numeric_limits<qint64>::min()});
        return at != rows.end() && at->first == id ? at - rows.begin() : -1;
    };
    // 0 is the top level, below it a root row that no view loads.
    const auto parentOf = [&](qsizetype row) { return rows[row].second > 0 ? rowOf(rows[row].second) : -1; };
    const auto fault = [&](ContentFault::Kind kind, qsizetype row, const QString &what) {
        const Prepared name(
            db, QStringLiteral("select %1 from %2 where id=%3").arg(nameColumn, table).arg(rows[row].first));
        name.step();
        report({kind, table, rows[row].first, QStringLiteral("pid"),
                QStringLiteral("数据表 %1 中 id 为 %2 的行（%3）%4")
                    .arg(table)
                    .arg(rows[row].first)
                    .arg(shown(QString::fromUtf8(name.bytes(0))), what),
                what});
    };
    for (qsizetype row = 0; row < qsizetype(rows.size()); ++row)
        if (rows[row].second > 0 && parentOf(row) < 0)
            fault(ContentFault::Orphan, row,
                  QStringLiteral("的上级（id 为 %1）不存在").arg(rows[row].second));
    std::vector<int> depth(rows.size(), 0); // 0: not known yet; -1: on the walk being made
    std::vector<qsizetype> walk;
    // A row in a circle or below the deepest level is told, then taken as on the top level, where
    // the start moves it: what is told is what the start mends.
    const auto cut = [&](qsizetype row) { rows[row].second = 0; };
    for (qsizetype start = 0; start < qsizetype(rows.size()); ++start) {
        walk.clear();
        qsizetype row = start;
        int known = 0;
        bool circle = false;
        while (row >= 0) {
            if (depth[row] > 0) {
                known = depth[row];
                break;
            }
            if (depth[row] < 0) {
                fault(ContentFault::Shape, row, QStringLiteral("的上级关系形成循环"));
                cut(row);
                circle = true;
                break;
            }
            depth[row] = -1;
            walk.push_back(row);
            row = parentOf(row);
        }
        if (circle) {
            for (const qsizetype walked : walk)
                depth[walked] = 0;
            --start;
            continue;
        }
        for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
            depth[*it] = ++known;
            if (known > kMaxTreeDepth) {
                fault(ContentFault::Shape, *it, QStringLiteral("的层次超过了%1级").arg(kMaxTreeDepth));
                cut(*it);
                depth[*it] = known = 1;
            }
        }
    }
}

// Only UTF-8 text reads back as it was written; the program makes no other database.
void checkEncoding(sqlite3 *db, const Report &report)
{
    const QString encoding = SqlRows(db, QStringLiteral("pragma encoding")).value(0).value(0);
    if (encoding != QLatin1String("UTF-8"))
        report(otherFault(QStringLiteral("数据库的文字编码是 %1，本系统的数据库只用 UTF-8").arg(encoding)));
}

void checkAll(sqlite3 *db, const Report &report, bool all)
{
    checkEncoding(db, report);
    for (const QString &table : ProgramTables()) {
        // Who cannot sign in is said before what is wrong in the rows of operators.
        if (table == QLatin1String("operator"))
            checkAdministratorSignsIn(db, report);
        checkValues(db, table, report, all);
    }
    checkShippedRows(db, report);
    checkAdministratorRights(db, report);
    checkCounters(db, report);
    for (const auto &[tree, name] : NamedTrees)
        checkTree(db, QLatin1String(tree), QLatin1String(name), report);
}

} // namespace

ReadHandle::ReadHandle(sqlite3 *db)
{
    const char *file = sqlite3_db_filename(db, "main");
    if (!file || !*file || sqlite3_get_autocommit(db) == 0)
        return;
    const int pageSize = int(count(db, QStringLiteral("pragma cipher_page_size")));
    if (sqlite3_open_v2(file, &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        keyDatabase(m_db, QByteArray(kDatabasePassword), pageSize) != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

ReadHandle::~ReadHandle()
{
    sqlite3_close_v2(m_db);
}

void CheckContents(sqlite3 *db)
{
    checkAll(
        db, [](ContentFault fault) { throw ContentRefused(std::move(fault)); }, false);
}

QList<ContentFault> FindContentFaults(sqlite3 *db)
{
    QList<ContentFault> faults;
    checkAll(
        db, [&faults](ContentFault fault) { faults.append(std::move(fault)); }, true);
    return faults;
}
