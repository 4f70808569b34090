/*
 * Repairs two kinds of tree-table faults found by the content check, without asking the user.
 * Duplicate names get a numbered suffix; partner rows that name a category by id and old name are
 * updated to match. Broken parent or has-children values are recalculated. Each repair returns a
 * short phrase to append to the fault's report; an empty result means nothing was changed.
 */
#include "core/namemend.h"

#include "core/columns.h"
#include "platform/data/connection.h"

#include <algorithm>

QString MendRepeatedTreeName(Connection &db, const ContentFault &fault)
{
    if (fault.kind != ContentFault::Repeated)
        return {};
    // Only the columns listed in NamedTrees are handled; table and column names in the SQL come
    // from that list.
    const auto tree = std::find_if(std::begin(NamedTrees), std::end(NamedTrees), [&](const NamedTree &t) {
        return fault.table == QLatin1String(t.table) && fault.column == QLatin1String(t.name);
    });
    if (tree == std::end(NamedTrees))
        return {};
    Statement read(db, QStringLiteral("select %1 from %2 where id=?")
                           .arg(QLatin1String(tree->name), QLatin1String(tree->table)));
    read.bind(1, fault.row);
    // A row that no longer exists is left alone.
    if (!read.step())
        return {};
    const QString name = read.columnText(0);
    QString renamed;
    HeldElsewhere held(db, ColumnRuleOf(fault.table, fault.column));
    // The first pass always runs because renamed starts empty. Example: "甲" becomes "甲（2）"; if
    // another row already holds that name, the next pass tries "甲（3）".
    for (int n = 2; renamed.isEmpty() || held(renamed); ++n)
        renamed = name + QStringLiteral("（%1）").arg(n);
    // If the suffixed name exceeds the field's text limit, nothing is written.
    if (renamed.size() > TextLimit(fault.table, fault.column))
        return {};
    db.exec(QStringLiteral("update %1 set %2=? where id=?")
                .arg(QLatin1String(tree->table), QLatin1String(tree->name)),
            {renamed, fault.row});
    // A partner names its category by id as well as by name; contracts name theirs by name
    // alone, and keep the row that kept it.
    if (fault.table == QLatin1String("dwfl")) {
        db.exec(QStringLiteral("update wldwzl set flmc=? where lbid=? and flmc=?"),
                {renamed, fault.row, name});
        return QStringLiteral("，已改名为“%1”（属于它的往来单位随之改正）").arg(renamed);
    }
    return QStringLiteral("，已改名为“%1”").arg(renamed);
}

bool TreeLinkValue(const ContentFault &fault)
{
    return fault.kind == ContentFault::Value &&
           (fault.column == QLatin1String("pid") || fault.column == QLatin1String("haschild")) &&
           std::any_of(std::begin(NamedTrees), std::end(NamedTrees),
                       [&](const NamedTree &t) { return fault.table == QLatin1String(t.table); });
}

QString MendTreeLink(Connection &db, const ContentFault &fault)
{
    if (!TreeLinkValue(fault))
        return {};
    if (fault.column == QLatin1String("haschild")) {
        // The flag is recalculated from whether any row of the same table has this row as its
        // parent.
        db.exec(
            QStringLiteral("update %1 set haschild=exists(select 1 from %1 c where c.pid=%1.id) where id=?")
                .arg(fault.table),
            {fault.row});
        return QStringLiteral("，已按它有无下级改正");
    }
    Statement read(db, QStringLiteral("select cast(pid as text) from %1 where id=?").arg(fault.table));
    read.bind(1, fault.row);
    bool whole = false;
    // The parent is read as text so that other forms can be parsed. Example: " 5 " trims to "5"
    // and parses as 5; "5.0" or "abc" sets whole to false.
    const qint64 parent = read.step() ? read.columnText(0).trimmed().toLongLong(&whole) : 0;
    Statement named(db, QStringLiteral("select 1 from %1 where id=?").arg(fault.table));
    named.bind(1, parent);
    // The parent is kept only if it is a whole number, is not the row itself, and names an
    // existing row.
    if (whole && parent != fault.row && named.step()) {
        db.exec(QStringLiteral("update %1 set pid=? where id=?").arg(fault.table), {parent, fault.row});
        return QStringLiteral("，已改为整数%1").arg(parent);
    }
    db.exec(QStringLiteral("update %1 set pid=0 where id=?").arg(fault.table), {fault.row});
    return QStringLiteral("，已移到最上一级");
}
