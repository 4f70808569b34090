#pragma once
// The counting behind the contract statistics window: the grouping columns it offers and the
// one grouped statement whose rows feed its charts and its table alike.

#include <QDate>
#include <QList>
#include <QString>

class Query;

namespace stats
{

struct Grouping {
    QString caption;
    QString column;
};

// The columns contracts may be grouped by, in the order the window lists them. Only these
// names ever reach the statement.
const QList<Grouping> &groupings();

// What a recount admits: the grouping by its list index, the receipt-or-payment type and the
// archive state as the window's lists read ("全部" admits all), and the signing dates, both
// included. total is the number of all contracts, the divisor of the percentage.
struct Request {
    int grouping = 0;
    QString receiptType;
    QString archived;
    QDate start;
    QDate end;
    qint64 total = 0;
};

// The statement text; values of the request are bound, never pasted. Throws
// std::out_of_range for a grouping outside the list.
QString statementText(const Request &request);

// Puts the statement and its bound values into q, closing it first.
void prepare(Query *q, const Request &request);

// One row of the result: the group's value as text, its number of contracts and their whole
// percentage of all contracts.
struct Group {
    QString label;
    qint64 count = 0;
    qint64 percent = 0;
};

// The rows of an open query prepared above, in the order returned.
QList<Group> groups(Query *q);

// The groups a chart draws: all of them when there are at most most; otherwise the largest
// most - 1 and one group "其他（N项）" for the rest, since a chart of thousands of slices
// can neither be read nor drawn in reasonable time. The table keeps every group. A group of
// contracts without a value, a blank cell in the table, is named UnnamedGroup: a chart's
// label of nothing but its count reads as a group named by that number.
QList<Group> chartGroups(const QList<Group> &rows, int most);

inline const QString UnnamedGroup = QStringLiteral("未分类");

// Groups the window's charts show before the rest are one.
constexpr int ChartGroups = 30;

// The first signing date the window offers: ten years before today; from 29 February it
// falls to 28 February.
QDate presetStart(const QDate &today);

} // namespace stats
