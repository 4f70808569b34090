/*
 * Each accessor reopens the data module's shared FDTable1 on baseset and reads or writes through
 * field. The scope guard closes the table when the accessor returns, so no call leaves it open.
 */
#include "core/settings.h"

#include "core/columns.h"
#include "core/lzdata.h"
#include "platform/data/dataset.h"

#include <QScopeGuard>
#include <algorithm>

namespace settings
{

namespace
{

// Opens the settings table on the row; the returned guard closes it again.
auto openRow()
{
    Table *row = DM->FDTable1;
    // Closed first so the table opens afresh on baseset, whatever it was last open on.
    row->close();
    row->tableName = QStringLiteral("baseset");
    row->open();
    return qScopeGuard([row] { row->close(); });
}

Field field(const QString &column)
{
    return DM->FDTable1->field(column);
}

} // namespace

QString text(const QString &column)
{
    const auto close = openRow();
    return field(column).asString();
}

qint64 integer(const QString &column)
{
    const auto close = openRow();
    const ColumnRule &rule = ColumnRuleOf(QStringLiteral("baseset"), column);
    // A stored value out of range is pulled to the nearest bound: with a rule of 1..365, a stored
    // 0 reads as 1.
    return std::clamp(field(column).asInteger(), rule.minimum, rule.maximum);
}

bool flag(const QString &column)
{
    const auto close = openRow();
    return field(column).asBoolean();
}

void write(const QList<std::pair<QString, QVariant>> &columns)
{
    const auto close = openRow();
    Table *row = DM->FDTable1;
    row->edit();
    try {
        for (const auto &[column, value] : columns)
            field(column).setValue(
                value.typeId() == QMetaType::Bool ? QVariant(qint64(value.toBool() ? 1 : 0)) : value);
        row->post();
    } catch (...) {
        // Cancel discards the columns already set before the failing one, and the error then goes
        // on to the caller.
        row->cancel();
        throw;
    }
}

QString programTitle()
{
    const auto close = openRow();
    return field(QStringLiteral("softname")).asString() + QStringLiteral("    [") +
           field(QStringLiteral("gs_name")).asString() + QStringLiteral("]");
}

} // namespace settings
