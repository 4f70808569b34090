#pragma once
// What the memos of a template say as its rows are laid out: their texts with the values of the
// current rows, the page's number and the totals, and the totals counted as the rows print. A
// memo's role tells whether its value is a figure and whether it names its row.

#include "platform/decimal/units.h"
#include "platform/report/engine.h"

#include <map>
#include <optional>

namespace report
{

class LayoutValues
{
public:
    // sliceOf: by band and object, the slice of its band that the object lies in.
    LayoutValues(const Template &t, const QHash<QString, const DataSource *> &links, QDate today,
                 bool fillTotal, const std::vector<std::vector<int>> &sliceOf);
    ~LayoutValues();
    LayoutValues(const LayoutValues &) = delete;
    LayoutValues &operator=(const LayoutValues &) = delete;

    void setRow(const QString &link, int row) { m_row[link] = row; }

    // The text of memo object of band on page; the places the total of pages goes are kept in
    // totals, never marked in the text, so that no stored character can stand for it.
    // inPageFooter: its totals are the page's.
    QString text(size_t band, size_t object, bool inPageFooter, int page, QList<qsizetype> &totals) const;

    Role role(size_t band, size_t object) const { return m_roles[band][object]; }
    // Whether text, as memo object of band prints it, is a figure: by the memo's role, or by the
    // text's shape where the template does not say.
    bool isFigure(size_t band, size_t object, const QString &text) const;
    // Whether the memo prints only what it was written with: a label.
    bool isLiteral(size_t band, size_t object) const;

    // The current row of band in the totals that count it where slice prints; in all of them
    // when the whole band prints on one page.
    void count(size_t band, std::optional<size_t> slice = {});
    // The page's totals start again.
    void newPage();

private:
    struct Aggregate;
    struct Part;
    using Memo = std::vector<Part>;

    void collectAggregates();
    Memo compile(const ReportObject &o);
    std::vector<size_t> countingSlices(size_t band, const std::vector<int> &sliceOf) const;

    const Template &m_t;
    const QHash<QString, const DataSource *> &m_links;
    QDate m_today;
    bool m_fillTotal;
    // Node-based: the memos' field references point at their link's current row.
    std::map<QString, int> m_row;
    std::vector<Aggregate> m_aggs;
    QHash<QString, int> m_aggIndex;
    std::vector<std::vector<Memo>> m_memos;     // by band and object
    std::vector<std::vector<Role>> m_roles;     // by band and object
    std::vector<std::vector<size_t>> m_countIn; // by band and aggregate: see countingSlices
};

} // namespace report
