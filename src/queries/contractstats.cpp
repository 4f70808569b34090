/*
 * Builds the single grouped count statement for the contract statistics window, binds its values
 * into a Query, reads the result rows back as groups, and folds surplus groups into one for
 * charts. statementText checks the grouping index and pastes only that list's column name and
 * fixed filter clauses. prepare binds exactly the parameters those clauses name, so both functions
 * must test receiptType and archived the same way.
 */
#include "queries/contractstats.h"

#include "platform/data/dataset.h"

#include <algorithm>
#include <stdexcept>

namespace stats
{

const QList<Grouping> &groupings()
{
    static const QList<Grouping> list{
        {QStringLiteral("合同分类"), QStringLiteral("htfl")},
        {QStringLiteral("合同形式"), QStringLiteral("htxs")},
        {QStringLiteral("执行方式"), QStringLiteral("htzxfs")},
        {QStringLiteral("结算方式"), QStringLiteral("jsfs")},
        {QStringLiteral("货币类型"), QStringLiteral("money_type")},
        {QStringLiteral("合同状态"), QStringLiteral("htzt")},
        {QStringLiteral("所属项目"), QStringLiteral("ssxm")},
        {QStringLiteral("责任部门"), QStringLiteral("zrbm")},
        {QStringLiteral("责任人"), QStringLiteral("zrr")},
        {QStringLiteral("业务员"), QStringLiteral("ywy")},
    };
    return list;
}

QString statementText(const Request &request)
{
    // Any index below zero, or at or past the list's size, throws before a statement is built.
    // With the ten groupings listed, 10 throws and 9 takes zrr.
    if (request.grouping < 0 || request.grouping >= groupings().size())
        throw std::out_of_range("no such grouping column");
    const QString c = groupings().at(request.grouping).column;
    QString filter;
    // A filter clause is added only when its list reads something other than 全部. prepare binds
    // :sfklx and :htsfgd under the same two tests, so every placeholder in the text gets a value.
    if (request.receiptType != QStringLiteral("全部"))
        filter += QStringLiteral(" and sfklx=:sfklx");
    if (request.archived != QStringLiteral("全部"))
        filter += QStringLiteral(" and htsfgd=:htsfgd");
    return QStringLiteral("select %1,count(%1) as SumHtsl,(count(%1)*100/:total) as htslbfb from pactinfo "
                          "where htqdrq between :start and :end%2 group by %1")
        .arg(c, filter);
}

void prepare(Query *q, const Request &request)
{
    q->close();
    q->clearSql();
    q->addSql(statementText(request));
    q->bindValue(QStringLiteral("total"), request.total);
    q->bindValue(QStringLiteral("start"), request.start.toString(QStringLiteral("yyyy-MM-dd")));
    q->bindValue(QStringLiteral("end"), request.end.toString(QStringLiteral("yyyy-MM-dd")));
    if (request.receiptType != QStringLiteral("全部"))
        q->bindValue(QStringLiteral("sfklx"), request.receiptType.trimmed());
    if (request.archived != QStringLiteral("全部"))
        q->bindValue(QStringLiteral("htsfgd"), qint64(request.archived == QStringLiteral("已归档") ? 1 : 0));
}

QList<Group> groups(Query *q)
{
    QList<Group> rows;
    for (q->first(); !q->eof(); q->next())
        rows.append({q->field(0).asString(), q->field(QStringLiteral("SumHtsl")).asInteger(),
                     q->field(QStringLiteral("htslbfb")).asInteger()});
    return rows;
}

QDate presetStart(const QDate &today)
{
    return today.addYears(-10);
}

QList<Group> chartGroups(const QList<Group> &rows, int most)
{
    QList<Group> named = rows;
    for (Group &g : named)
        if (g.label.trimmed().isEmpty())
            g.label = UnnamedGroup;
    // The stable sort keeps the query's order among groups with equal counts, so ties at the cut
    // are broken the same way each time.
    if (named.size() <= most)
        return named;
    QList<Group> largest = named;
    std::stable_sort(largest.begin(), largest.end(),
                     [](const Group &a, const Group &b) { return a.count > b.count; });
    Group rest;
    // With most 30 and 45 groups, indices 29 to 44 fold into one group, leaving 29 kept groups
    // plus 其他（16项）, 30 in all. The folded group's percent is the sum of the groups' whole
    // percents.
    for (qsizetype i = most - 1; i < largest.size(); ++i) {
        rest.count += largest[i].count;
        rest.percent += largest[i].percent;
    }
    rest.label = QStringLiteral("其他（%1项）").arg(largest.size() - (most - 1));
    largest.resize(most - 1);
    largest.append(rest);
    return largest;
}

} // namespace stats
