#include "core/contentmend.h"

#include "core/columns.h"
#include "core/faultwords.h"
#include "core/keptmend.h"
#include "core/namemend.h"
#include "core/schemaupgrade.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"

#include <algorithm>
#include <sqlcipher/sqlite3.h>

namespace
{

// The rows of a message named in a list, at most this many: the rest is counted.
constexpr int ShownRows = 20;

const QString ContractNumber = QStringLiteral("htbh");

// Raise it when the check comes to refuse what it admitted before: every register is then read
// once more at its next start.
constexpr int CheckRevision = 1;

// The file's application id in its header, which its backups and restores keep: the check's
// revision and the schema version it passed under.
int checkedMark()
{
    return 0x43480000 | CheckRevision << 8 | kSchemaVersion;
}

QVariant valueAt(Connection &db, const ContentFault &fault)
{
    Statement read(db, QStringLiteral("select %1 from %2 where rowid=?").arg(fault.column, fault.table));
    read.bind(1, fault.row);
    if (!read.step())
        return {};
    sqlite3_stmt *st = read.handle();
    if (sqlite3_column_type(st, 0) == SQLITE_FLOAT)
        return sqlite3_column_double(st, 0);
    return read.columnText(0);
}

void write(Connection &db, const ContentFault &fault, const QVariant &value)
{
    db.exec(QStringLiteral("update %1 set %2=? where rowid=?").arg(fault.table, fault.column),
            {value, fault.row});
}

// The record tables, which name their contract by its number.
QStringList recordTables()
{
    QStringList tables;
    for (const ColumnRule &rule : ColumnRules())
        if (rule.column == ContractNumber && rule.table != QLatin1String("pactinfo"))
            tables << rule.table;
    return tables;
}

class Mender
{
public:
    explicit Mender(Connection &db)
        : m_db(db), m_contractHeld(db, ColumnRuleOf(QStringLiteral("pactinfo"), ContractNumber))
    {
    }

    // How the fault was mended; empty where it needs the user.
    QString mend(const ContentFault &fault)
    {
        switch (fault.kind) {
        case ContentFault::Orphan:
        case ContentFault::Shape:
            write(m_db, fault, 0);
            return QStringLiteral("，已移到最上一级");
        case ContentFault::Finer: {
            const Currency amount = Currency::fromDouble(valueAt(m_db, fault).toDouble());
            // Rounded up to 10^14, it is no amount either: the user decides.
            if (Currency::storedFault(amount.toValue().toDouble()) != Currency::StoredFault::None)
                return {};
            write(m_db, fault, amount.toValue());
            return QStringLiteral("，已改为本系统显示和计算所用的“%1”").arg(amount.toShortestString());
        }
        case ContentFault::Untrimmed:
            return trim(fault);
        case ContentFault::Repeated:
            return MendRepeatedTreeName(m_db, fault);
        case ContentFault::Kept:
            return MendKeptRow(m_db, fault);
        case ContentFault::Value:
            return TreeLinkValue(fault) ? MendTreeLink(m_db, fault) : MendKeptRow(m_db, fault);
        default:
            return {};
        }
    }

private:
    QString trim(const ContentFault &fault)
    {
        const QString value = valueAt(m_db, fault).toString();
        const QString trimmed = value.trimmed();
        // A record's number mended with its contract's already.
        if (value == trimmed)
            return QStringLiteral("，已去掉前后的空白");
        if (fault.table == QLatin1String("pactinfo") && fault.column == ContractNumber) {
            // Trimmed, it would be another contract's number, or take in the records that a
            // deleted contract of that number left behind.
            if (m_contractHeld(trimmed) || recordsName(trimmed))
                return {};
            write(m_db, fault, trimmed);
            // Its records follow it, as they are found by its number.
            for (const QString &table : recordTables())
                m_db.exec(QStringLiteral("update %1 set htbh=? where htbh=?").arg(table), {trimmed, value});
            return QStringLiteral("，已去掉前后的空白（它的收付款、执行、变更、违约和索赔记录随之改正）");
        }
        // Other keys are named by their text elsewhere (a category, a partner, an operator).
        if (ColumnRuleOf(fault.table, fault.column).unique)
            return {};
        if (fault.column == ContractNumber) {
            // A record's contract number is trimmed only where no contract holds it either way:
            // trimmed, it would move the record to another contract or away from its own. One
            // that no contract holds stays in no contract's list.
            if (m_contractHeld(value) || m_contractHeld(trimmed))
                return {};
        } else if (held(fault.table, fault.column, trimmed)) {
            // A record's own number, which its form keeps apart from every other in its table.
            return {};
        }
        write(m_db, fault, trimmed);
        return QStringLiteral("，已去掉前后的空白");
    }

    bool held(const QString &table, const QString &column, const QString &value)
    {
        Statement find(m_db, QStringLiteral("select 1 from %1 where %2=? limit 1").arg(table, column));
        find.bind(1, value);
        return find.step();
    }

    // Whether a record of any kind names the contract number.
    bool recordsName(const QString &number)
    {
        const QStringList tables = recordTables();
        return std::any_of(tables.begin(), tables.end(),
                           [&](const QString &table) { return held(table, ContractNumber, number); });
    }

    Connection &m_db;
    HeldElsewhere m_contractHeld; // a contract's number held by a contract
};

void markChecked(Connection &db)
{
    if (!ContentsChecked(db))
        db.exec(QStringLiteral("pragma application_id = %1").arg(checkedMark()));
}

// Lines of a list, the ones past ShownRows counted.
QString listed(const QStringList &lines)
{
    QStringList shown = lines.mid(0, ShownRows);
    if (lines.size() > ShownRows)
        shown << QStringLiteral("……另有%1处").arg(lines.size() - ShownRows);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

ContentMends MendContents(Connection &db)
{
    ContentMends result;
    const QList<ContentFault> found = FindContentFaults(db.handle());
    if (found.isEmpty()) {
        markChecked(db);
        return result;
    }
    Transaction transaction(db);
    Mender mender(db);
    // Only the lines a message shows are put in a clerk's words, each read from its row; the
    // rest are counted.
    const auto words = [&db](const QList<QString> &lines, const ContentFault &fault, auto told) {
        return lines.size() < ShownRows ? told(db, fault) : fault.message;
    };
    for (const ContentFault &fault : found) {
        // A value, or what is no one row: the clerk chooses, but for the program's own settings and
        // the links of a tree that no window shows.
        if ((fault.kind == ContentFault::Value && !KeptValue(fault) && !TreeLinkValue(fault)) ||
            fault.kind == ContentFault::Other)
            continue;
        // Named as the row was before it is mended.
        const QString before = words(result.mended, fault, FaultInWords);
        const QString how = mender.mend(fault);
        if (!how.isEmpty())
            result.mended << before + how;
    }
    transaction.commit();
    result.remaining = result.mended.isEmpty() ? found : FindContentFaults(db.handle());
    if (result.remaining.isEmpty())
        markChecked(db);
    for (const ContentFault &fault : result.remaining)
        result.toMend << words(result.toMend, fault, FaultToMend);
    return result;
}

bool ContentsChecked(Connection &db)
{
    Statement mark(db, QStringLiteral("pragma application_id"));
    return mark.step() && mark.columnText(0).toInt() == checkedMark();
}

QString ContentMendsMessage(const ContentMends &mends)
{
    QStringList parts;
    if (!mends.mended.isEmpty())
        parts << QStringLiteral("以下数据不符合本系统的要求，已自动改正：\n") + listed(mends.mended);
    if (!mends.remaining.isEmpty()) {
        parts << QStringLiteral(
                     "以下数据不符合本系统的要求，改正之前无法备份数据，请在相应的窗口中改正：\n") +
                     listed(mends.toMend);
    }
    return parts.join(QStringLiteral("\n\n"));
}
