/*
 * Evaluates memo texts and running totals as bands are placed. The constructor first gathers every
 * aggregate named in brackets in any object. It then compiles each memo into parts against those
 * aggregates and the links, and records each object's role and the slice where each aggregate
 * counts. During layout, count adds a placed row to the totals and newPage clears the page totals.
 * text then builds a memo's string from the current rows and totals.
 */
#include "platform/report/layoutvalues.h"

#include "platform/decimal/figure.h"

#include <QRegularExpression>

namespace report
{

// column stays -1 when no field is named or the link is unknown, and then only the row count
// grows.
struct LayoutValues::Aggregate {
    enum Func { Sum, Count, Avg } func = Sum;
    QString link;
    int column = -1;
    decimal::Wide reportSum = 0, pageSum = 0;
    qint64 reportCount = 0, pageCount = 0;

    // Money is summed in ten-thousandths, never as running doubles, and printed from them; a
    // total past what one amount holds is still exact.
    QString text(bool page, const QString &format) const
    {
        const decimal::Wide sum = page ? pageSum : reportSum;
        const qint64 count = page ? pageCount : reportCount;
        switch (func) {
        case Sum:
            return decimal::format(sum, format);
        case Count:
            return formatValue(count, format);
        case Avg:
            // Rounds half away from zero by integer division: sum 7 over 2 rows gives (7+1)/2 = 4,
            // and sum -7 gives (-7-1)/2 = -4.
            return decimal::format(count ? (sum + (sum < 0 ? -count : count) / 2) / count : 0, format);
        }
        return {};
    }
};

// A piece of a memo's text: as written, or evaluated as each row is placed.
struct LayoutValues::Part {
    enum Kind { Literal, PageNumber, TotalPages, AggregateValue, FieldValue } kind = Literal;
    QString text;                       // Literal
    int aggregate = -1;                 // AggregateValue: its index among the aggregates
    const DataSource *source = nullptr; // FieldValue
    int column = -1;
    // Points into m_row under the link's name, so a field reads whatever row its link is on when
    // text is evaluated.
    const int *row = nullptr; // the current row of the field's link
};

namespace
{

const QRegularExpression &aggregatePattern()
{
    // The function name matches in any case and the field is optional. SUM(orders."Amount") sums a
    // field, while COUNT(orders) only counts rows.
    static const QRegularExpression re(
        QStringLiteral(R"re(^(SUM|COUNT|AVG)\(\s*(\w+)(?:\."([^"]*)")?\s*\)$)re"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &fieldPattern()
{
    // Matches link."Field" and nothing around it, case sensitive.
    static const QRegularExpression re(QStringLiteral(R"re(^(\w+)\."([^"]*)"$)re"));
    return re;
}

// A lone CR, an older version's line end, breaks its line as the screen does.
QString lineEnds(QString text)
{
    if (text.contains(QLatin1Char('\r'))) {
        // CRLF goes first so that it becomes one break, not two.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

} // namespace

LayoutValues::LayoutValues(const Template &t, const QHash<QString, const DataSource *> &links, QDate today,
                           bool fillTotal, const std::vector<std::vector<int>> &sliceOf)
    : m_t(t), m_links(links), m_today(today), m_fillTotal(fillTotal)
{
    // This must run before compile, which looks bracketed expressions up in m_aggIndex.
    collectAggregates();
    for (size_t b = 0; b < t.bands.size(); ++b) {
        std::vector<Memo> &memos = m_memos.emplace_back();
        std::vector<Role> &roles = m_roles.emplace_back();
        for (const ReportObject &o : t.bands[b].objects) {
            // Objects that are not memos get an empty memo so that indexes stay aligned by object.
            memos.push_back(o.kind == ObjectKind::Memo ? compile(o) : Memo{});
            roles.push_back(roleOf(o));
        }
        // Needs this band's compiled memos, so it runs after the loop.
        m_countIn.push_back(countingSlices(b, sliceOf[b]));
    }
}

LayoutValues::~LayoutValues() = default;

void LayoutValues::collectAggregates()
{
    // Matches brackets with nothing nested inside, in the text of every object, whatever its kind.
    static const QRegularExpression expr(QStringLiteral(R"re(\[([^\[\]]*)\])re"));
    for (const Band &b : m_t.bands)
        for (const ReportObject &o : b.objects)
            for (auto it = expr.globalMatch(o.text); it.hasNext();) {
                const QString e = it.next().captured(1).trimmed();
                const auto m = aggregatePattern().match(e);
                // Keys on the trimmed text, so [ SUM(a) ] and [SUM(a)] share an aggregate, while
                // SUM(a) and sum(a) are two.
                if (!m.hasMatch() || m_aggIndex.contains(e))
                    continue;
                Aggregate a;
                const QString f = m.captured(1).toUpper();
                a.func = f == QLatin1String("SUM")     ? Aggregate::Sum
                         : f == QLatin1String("COUNT") ? Aggregate::Count
                                                       : Aggregate::Avg;
                a.link = m.captured(2);
                if (const DataSource *s = m_links.value(a.link))
                    a.column = m.captured(3).isEmpty() ? -1 : s->fieldIndex(m.captured(3));
                m_aggIndex.insert(e, int(m_aggs.size()));
                m_aggs.push_back(a);
            }
}

// A memo's text cut into what it prints as written and what it evaluates, its field references
// resolved against the links: evaluating a row then parses nothing.
LayoutValues::Memo LayoutValues::compile(const ReportObject &o)
{
    Memo memo;
    // Runs of literal text merge into one part, which lets text() return an all-literal memo
    // directly.
    auto literal = [&](QStringView text) {
        if (text.isEmpty())
            return;
        if (!memo.empty() && memo.back().kind == Part::Literal)
            memo.back().text += text;
        else
            memo.push_back({Part::Literal, text.toString()});
    };
    const QString &t = o.text;
    qsizetype pos = 0;
    while (pos < t.size()) {
        const qsizetype open = t.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : t.indexOf(QLatin1Char(']'), open);
        // An unmatched '[' leaves the rest of the text literal.
        if (close < 0) {
            literal(QStringView(t).mid(pos));
            break;
        }
        literal(QStringView(t).mid(pos, open - pos));
        // Takes the first ']' after the '[', so in "[a[b]" the expression is "a[b".
        const QString e = t.mid(open + 1, close - open - 1).trimmed();
        pos = close + 1;
        if (e == QLatin1String("PAGE#")) {
            memo.push_back({Part::PageNumber, {}});
        } else if (e == QLatin1String("TOTALPAGES")) {
            // Without fillTotal the total prints as a fixed 0.
            if (m_fillTotal)
                memo.push_back({Part::TotalPages, {}});
            else
                literal(u"0");
        } else if (e == QLatin1String("DATE")) {
            // The date is fixed at compile time, in the memo's format or else yyyy-MM-dd.
            literal(formatValue(m_today, o.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : o.format));
        } else if (auto agg = m_aggIndex.constFind(e); agg != m_aggIndex.cend()) {
            memo.push_back({Part::AggregateValue, {}, *agg});
        } else if (const auto m = fieldPattern().match(e); m.hasMatch()) {
            Part field{Part::FieldValue, {}};
            field.source = m_links.value(m.captured(1));
            field.column = field.source ? field.source->fieldIndex(m.captured(2)) : -1;
            // Indexing m_row adds the link's entry if it is missing, so its row starts at 0.
            field.row = &m_row[m.captured(1)];
            // An unknown link or field prints nothing.
            if (field.column >= 0)
                memo.push_back(field);
        } else {
            // An expression that is not recognised prints back as written, with its brackets and
            // trimmed.
            literal(QLatin1Char('[') + e + QLatin1Char(']'));
        }
    }
    return memo;
}

QString LayoutValues::text(size_t band, size_t object, bool inPageFooter, int page,
                           QList<qsizetype> &totals) const
{
    const Memo &memo = m_memos[band][object];
    // totals receives the offsets where the page total is to be inserted once it is known.
    totals.clear();
    if (memo.size() == 1 && memo.front().kind == Part::Literal)
        return memo.front().text;
    const QString &format = m_t.bands[band].objects[object].format;
    QString out;
    for (const Part &part : memo) {
        switch (part.kind) {
        case Part::Literal:
            out += part.text;
            break;
        case Part::PageNumber:
            out += QString::number(page);
            break;
        case Part::TotalPages:
            // Records the offset instead of text: for "Page 3 of [TOTALPAGES]" it records 10.
            totals.append(out.size());
            break;
        case Part::AggregateValue:
            // In a page footer the page's sums print, and elsewhere those of the whole report.
            out += m_aggs[size_t(part.aggregate)].text(inPageFooter, format);
            break;
        case Part::FieldValue:
            // A link whose row is past its last row prints nothing.
            if (*part.row < part.source->rowCount())
                out += lineEnds(formatValue(part.source->value(*part.row, part.column), format));
            break;
        }
    }
    return out;
}

bool LayoutValues::isFigure(size_t band, size_t i, const QString &text) const
{
    const Role role = m_roles[band][i];
    // Auto decides from the text itself; any other role except Name counts as a figure.
    return role == Role::Auto ? decimal::isFigure(text) : role != Role::Name;
}

bool LayoutValues::isLiteral(size_t band, size_t i) const
{
    const Memo &memo = m_memos[band][i];
    return std::all_of(memo.begin(), memo.end(), [](const Part &p) { return p.kind == Part::Literal; });
}

// By aggregate, the slice of b where a row of b counts in it: where the first memo showing
// its field prints, else where the row starts. A page's totals then sum what it shows.
std::vector<size_t> LayoutValues::countingSlices(size_t band, const std::vector<int> &sliceOf) const
{
    const Band &b = m_t.bands[band];
    std::vector<size_t> out(m_aggs.size(), 0);
    for (size_t a = 0; a < m_aggs.size(); ++a) {
        const Aggregate &agg = m_aggs[a];
        // Aggregates over other links, or with no field, keep slice 0.
        if (agg.link != b.dataset || agg.column < 0)
            continue;
        std::optional<size_t> first;
        for (size_t i = 0; i < b.objects.size(); ++i)
            for (const Part &p : m_memos[band][i])
                if (p.kind == Part::FieldValue && p.source == m_links.value(agg.link) &&
                    p.column == agg.column)
                    first = std::min(first.value_or(sliceOf[i]), size_t(sliceOf[i]));
        out[a] = first.value_or(0);
    }
    return out;
}

void LayoutValues::count(size_t band, std::optional<size_t> slice)
{
    const Band &b = m_t.bands[band];
    // A band with no dataset counts nothing.
    if (b.dataset.isEmpty())
        return;
    const DataSource *s = m_links.value(b.dataset);
    const int row = m_row[b.dataset];
    const std::vector<size_t> &countIn = m_countIn[band];
    for (size_t k = 0; k < m_aggs.size(); ++k) {
        Aggregate &a = m_aggs[k];
        // With no slice, every aggregate of the link counts now. With a slice, only those counted
        // there do, so a row broken over pages counts on the page where its field prints.
        if (a.link != b.dataset || (slice && countIn[k] != *slice))
            continue;
        ++a.reportCount;
        ++a.pageCount;
        if (a.column >= 0) {
            // A value that is not a number adds 0 but still counts as a row, which moves averages.
            const decimal::Wide v = decimal::wideUnits(s->value(row, a.column)).value_or(0);
            a.reportSum += v;
            a.pageSum += v;
        }
    }
}

void LayoutValues::newPage()
{
    // Only the page totals reset; the report totals keep running.
    for (Aggregate &a : m_aggs) {
        a.pageSum = 0;
        a.pageCount = 0;
    }
}

} // namespace report
