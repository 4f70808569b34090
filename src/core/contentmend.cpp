#include "core/contentmend.h"

#include "core/columns.h"
#include "core/faultwords.h"
#include "core/keptmend.h"
#include "core/namemend.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"

#include <sqlcipher/sqlite3.h>

namespace
{

// The rows of a message named in a list, at most this many: the rest is counted.
constexpr int ShownRows = 20;

const QString ContractNumber = QStringLiteral("htbh");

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
        const bool contract = fault.table == QLatin1String("pactinfo") && fault.column == ContractNumber;
        if (contract) {
            if (m_contractHeld(trimmed))
                return {};
            write(m_db, fault, trimmed);
            // Its records follow it, as they are found by its number.
            for (const QString &table : recordTables())
                m_db.exec(QStringLiteral("update %1 set htbh=? where htbh=?").arg(table), {trimmed, value});
            return QStringLiteral("，已去掉前后的空白（它的收付款、执行、变更、违约和索赔记录随之改正）");
        }
        if (ColumnRuleOf(fault.table, fault.column).unique)
            return {};
        // A record's contract number that no contract holds either way stays as the user left
        // it: trimmed, it would name another contract, or the one that keeps the blanks.
        if (fault.column == ContractNumber && (m_contractHeld(value) || m_contractHeld(trimmed)))
            return {};
        write(m_db, fault, trimmed);
        return QStringLiteral("，已去掉前后的空白");
    }

    Connection &m_db;
    HeldElsewhere m_contractHeld; // a contract's number held by a contract
};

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
    if (found.isEmpty())
        return result;
    Transaction transaction(db);
    Mender mender(db);
    // Only the lines a message shows are put in a clerk's words, each read from its row; the
    // rest are counted.
    const auto words = [&db](const QList<QString> &lines, const ContentFault &fault, auto told) {
        return lines.size() < ShownRows ? told(db, fault) : fault.message;
    };
    for (const ContentFault &fault : found) {
        // A value, or what is no one row: the clerk chooses.
        if (fault.kind == ContentFault::Value || fault.kind == ContentFault::Other)
            continue;
        // Named as the row was before it is mended.
        const QString before = words(result.mended, fault, FaultInWords);
        const QString how = mender.mend(fault);
        if (!how.isEmpty())
            result.mended << before + how;
    }
    transaction.commit();
    result.remaining = result.mended.isEmpty() ? found : FindContentFaults(db.handle());
    for (const ContentFault &fault : result.remaining)
        result.toMend << words(result.toMend, fault, FaultToMend);
    return result;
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
