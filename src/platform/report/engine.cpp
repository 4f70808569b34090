#include "platform/report/engine.h"

#include "platform/decimal/units.h"
#include "platform/report/textmeasure.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <optional>

namespace report
{

namespace
{

// A one-line text shrinks to stay within its cell down to this size in points, and no further:
// past it the text wraps and its row grows.
constexpr double MinReadableSize = 7;

// Each memo brings at most one font of its own.
static_assert(Template::MaxObjects <= std::numeric_limits<decltype(PageItem::font)>::max() + 1);

QString mappedFamily(const QString &family)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("楷体"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC")},
        {QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC")},
    };
    return map.value(family, QStringLiteral("Noto Sans CJK SC"));
}

struct Aggregate {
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
            return decimal::format(count ? (sum + (sum < 0 ? -count : count) / 2) / count : 0, format);
        }
        return {};
    }
};

const QRegularExpression &aggregatePattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"re(^(SUM|COUNT|AVG)\(\s*(\w+)(?:\."([^"]*)")?\s*\)$)re"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &fieldPattern()
{
    static const QRegularExpression re(QStringLiteral(R"re(^(\w+)\."([^"]*)"$)re"));
    return re;
}

// A piece of a memo's text: as written, or evaluated as each row is placed.
struct Part {
    enum Kind { Literal, PageNumber, TotalPages, AggregateValue, FieldValue } kind = Literal;
    QString text;                       // Literal
    int aggregate = -1;                 // AggregateValue: its index among the aggregates
    const DataSource *source = nullptr; // FieldValue
    int column = -1;
    const int *row = nullptr; // the current row of the field's link
};
using Memo = std::vector<Part>;

// A memo's text for one placing, and what measuring the band found of it.
struct MemoText {
    QString text;
    double advance = -1; // of a text of one line; negative when not measured
    // Where the total of pages goes into the text once it is known.
    QList<qsizetype> totals;
    std::optional<Fit> fit; // the size a one-line text keeps to its cell in
    bool wrap = false;      // a one-line text that would shrink past reading wraps instead
    double height = 0;      // of a text that grows its band: its own, with its padding
    // A piece of a text broken over pages: the lines it prints here, already broken.
    bool broken = false;
    QList<TextLine> lines;
};

class Layout
{
public:
    // fillTotal: the total of pages is filled in once every page is laid out; else it reads 0.
    Layout(const Template &t, const QHash<QString, const DataSource *> &links, QDate today, bool fillTotal,
           PreparedReport *out, const Progress &progress, int progressTotal)
        : m_t(t), m_links(links), m_today(today), m_fillTotal(fillTotal), m_out(out), m_progress(progress),
          m_progressTotal(progressTotal)
    {
        const QSizeF page = t.pageSizeMM();
        m_left = mmToDots(t.margins.left());
        m_top = mmToDots(t.margins.top());
        m_bottom = mmToDots(page.height() - t.margins.bottom());
        double footer = 0;
        for (const Band &b : t.bands)
            if (b.kind == BandKind::PageFooter)
                footer += mmToDots(b.height);
        m_limit = m_bottom - std::min(footer, m_bottom - m_top);
        collectAggregates();
        compileMemos();
    }

    // Returns the pages laid out, or -1 when cancelled.
    int run()
    {
        startPage(true);
        for (size_t i = 0; i < m_t.bands.size(); ++i) {
            const Band &b = m_t.bands[i];
            if (b.kind != BandKind::MasterData)
                continue;
            const int rows = b.dataset.isEmpty() ? 1 : rowCount(b.dataset);
            for (int r = 0; r < rows; ++r) {
                if (!b.dataset.isEmpty())
                    m_row[b.dataset] = r;
                dataBand(b);
                const Band *header = nullptr;
                for (size_t j = i + 1; j < m_t.bands.size() && m_t.bands[j].kind != BandKind::MasterData;
                     ++j) {
                    const Band &d = m_t.bands[j];
                    if (d.kind == BandKind::DetailHeader) {
                        keepWithFirstRow(d, j);
                        place(d);
                        header = &d;
                    } else if (d.kind == BandKind::DetailData) {
                        const int n = rowCount(d.dataset);
                        m_repeat = header;
                        for (int k = 0; k < n; ++k) {
                            m_row[d.dataset] = k;
                            dataBand(d);
                            if (m_cancelled)
                                return -1;
                        }
                        m_repeat = nullptr;
                    }
                }
                if (m_cancelled)
                    return -1;
            }
        }
        for (const Band &b : m_t.bands)
            if (b.kind == BandKind::ReportSummary)
                place(b);
        endPage();
        fillTotal();
        return m_page;
    }

private:
    // A table's heading goes to the page that holds its first row: it never stands alone at a
    // page's foot.
    void keepWithFirstRow(const Band &heading, size_t at)
    {
        const Band *data = nullptr;
        for (size_t j = at + 1; j < m_t.bands.size() && !data; ++j) {
            const BandKind k = m_t.bands[j].kind;
            if (k == BandKind::DetailData)
                data = &m_t.bands[j];
            else if (k == BandKind::MasterData || k == BandKind::DetailHeader)
                break;
        }
        if (!data || rowCount(data->dataset) == 0 || m_y <= m_bodyTop + 0.01)
            return;
        std::vector<MemoText> a(heading.objects.size()), r(data->objects.size());
        const double head = measure(heading, a);
        m_row[data->dataset] = 0;
        const double row = measure(*data, r);
        // A first row taller than a page breaks anyway: a line of it will do.
        const double need = head + (head + row <= freshRoom() ? row : mmToDots(data->height));
        if (!fits(need))
            newPage();
    }

    int rowCount(const QString &link) const
    {
        const DataSource *s = m_links.value(link);
        return s ? s->rowCount() : 0;
    }

    void collectAggregates()
    {
        static const QRegularExpression expr(QStringLiteral(R"re(\[([^\[\]]*)\])re"));
        for (const Band &b : m_t.bands)
            for (const ReportObject &o : b.objects)
                for (auto it = expr.globalMatch(o.text); it.hasNext();) {
                    const QString e = it.next().captured(1).trimmed();
                    const auto m = aggregatePattern().match(e);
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

    // Each memo's text is cut once into what it prints as written and what it evaluates, its
    // field references resolved against the links: evaluating a row then parses nothing.
    void compileMemos()
    {
        m_memos.resize(m_t.bands.size());
        for (size_t b = 0; b < m_t.bands.size(); ++b)
            for (const ReportObject &o : m_t.bands[b].objects)
                m_memos[b].push_back(o.kind == ObjectKind::Memo ? compile(o) : Memo{});
    }

    Memo compile(const ReportObject &o)
    {
        Memo memo;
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
            if (close < 0) {
                literal(QStringView(t).mid(pos));
                break;
            }
            literal(QStringView(t).mid(pos, open - pos));
            const QString e = t.mid(open + 1, close - open - 1).trimmed();
            pos = close + 1;
            if (e == QLatin1String("PAGE#")) {
                memo.push_back({Part::PageNumber, {}});
            } else if (e == QLatin1String("TOTALPAGES")) {
                if (m_fillTotal)
                    memo.push_back({Part::TotalPages, {}});
                else
                    literal(u"0");
            } else if (e == QLatin1String("DATE")) {
                literal(formatValue(m_today, o.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : o.format));
            } else if (auto agg = m_aggIndex.constFind(e); agg != m_aggIndex.cend()) {
                memo.push_back({Part::AggregateValue, {}, *agg});
            } else if (const auto m = fieldPattern().match(e); m.hasMatch()) {
                Part field{Part::FieldValue, {}};
                field.source = m_links.value(m.captured(1));
                field.column = field.source ? field.source->fieldIndex(m.captured(2)) : -1;
                field.row = &m_row[m.captured(1)];
                // An unknown link or field prints nothing.
                if (field.column >= 0)
                    memo.push_back(field);
            } else {
                literal(QLatin1Char('[') + e + QLatin1Char(']'));
            }
        }
        return memo;
    }

    void dataBand(const Band &b)
    {
        place(b, true);
        // Asked after every row, however long its page took: the caller decides by the time
        // gone whether to show or cancel anything.
        if (m_progress && !m_progress(++m_done, m_progressTotal))
            m_cancelled = true;
    }

    // The memo's text now; the places the total of pages goes are kept aside, never marked in
    // the text, so that no stored character can stand for it.
    void memoText(size_t band, size_t object, bool inPageFooter, MemoText &m) const
    {
        const Memo &memo = m_memos[band][object];
        m.totals.clear();
        if (memo.size() == 1 && memo.front().kind == Part::Literal) {
            m.text = memo.front().text;
            return;
        }
        const QString &format = m_t.bands[band].objects[object].format;
        QString out;
        for (const Part &part : memo) {
            switch (part.kind) {
            case Part::Literal:
                out += part.text;
                break;
            case Part::PageNumber:
                out += QString::number(m_page);
                break;
            case Part::TotalPages:
                m.totals.append(out.size());
                break;
            case Part::AggregateValue:
                out += m_aggs[size_t(part.aggregate)].text(inPageFooter, format);
                break;
            case Part::FieldValue:
                if (*part.row < part.source->rowCount())
                    out += lineEnds(formatValue(part.source->value(*part.row, part.column), format));
                break;
            }
        }
        m.text = std::move(out);
    }

    // A lone CR, an older version's line end, breaks its line as the screen does.
    static QString lineEnds(QString text)
    {
        if (text.contains(QLatin1Char('\r'))) {
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        }
        return text;
    }

    size_t bandIndex(const Band &b) const { return size_t(&b - m_t.bands.data()); }

    quint16 fontIndex(const FontSpec &f)
    {
        auto it = m_fontIndex.constFind(f);
        if (it == m_fontIndex.cend()) {
            it = m_fontIndex.insert(f, quint16(m_out->fonts.size()));
            m_out->fonts.push_back(f);
        }
        return *it;
    }

    // The font the item's text prints in, and for a wrapped text the lines it breaks into, so
    // that painting neither measures nor lays out. m: what measuring found of the text, if any.
    void setFont(PreparedPage &page, int index, PageItem &it, const ReportObject &o,
                 const MemoText *m = nullptr)
    {
        page.lines.remove(index);
        if (!it.wrap) {
            const Fit fit = m && m->fit ? *m->fit : m_measure.fitted(o, it.text);
            it.font = fontIndex(fit.font);
            it.width = float(fit.width);
            return;
        }
        it.font = fontIndex(o.font);
        it.width = -1;
        if (it.text.isEmpty())
            return;
        if (m && m->broken) {
            page.lines.insert(index, m->lines);
            return;
        }
        const double room = it.rect.width() - 2 * MemoPad;
        if (!it.text.contains(QLatin1Char('\n'))) {
            double width = m ? m->advance : -1;
            if (width < 0)
                width = m_measure.advance(o.font, it.text);
            if (width <= room) {
                it.width = float(width);
                return;
            }
        }
        page.lines.insert(index, m_measure.breakLines(o, it.text, room));
    }

    bool fits(double height) const { return m_y + height <= m_limit + 0.01; }

    // The body's room on a new page, below the bands every page starts with.
    double freshRoom() const
    {
        double top = m_top;
        for (const Band &b : m_t.bands)
            if (b.kind == BandKind::PageHeader || b.kind == BandKind::ColumnHeader)
                top += mmToDots(b.height);
        if (m_repeat)
            top += mmToDots(m_repeat->height);
        return m_limit - top;
    }

    void newPage()
    {
        endPage();
        startPage(false);
    }

    // A band of the body: it starts a new page when it does not fit on this one, and one taller
    // than a page goes on over as many pages as it needs. counted: a row of data, which counts in
    // the aggregates of the page it starts on.
    void place(const Band &b, bool counted = false)
    {
        std::vector<MemoText> texts(b.objects.size());
        double height = measure(b, texts);
        if (!fits(height) && m_y > m_bodyTop + 0.01) {
            if (height > freshRoom()) {
                std::vector<Flow> flow = flows(b, texts);
                if (!flow.empty() && plan(b, texts, flow).fits) {
                    split(b, texts, flow, counted);
                    return;
                }
            }
            newPage();
            height = measure(b, texts);
        }
        if (!fits(height)) {
            std::vector<Flow> flow = flows(b, texts);
            if (!flow.empty()) {
                split(b, texts, flow, counted);
                return;
            }
        }
        if (counted)
            count(b);
        putItems(b, texts, m_y, height, std::numeric_limits<double>::infinity(), false);
        m_y += height;
    }

    // A text of a band broken over pages: its lines, and how many have printed.
    struct Flow {
        size_t object;
        QList<TextLine> lines;
        qsizetype next = 0;
        double top; // of the memo, below the band's top
        double lineHeight;
    };

    // The texts that go on over pages when the band breaks: those that take more than half a
    // page. Every other object of the band (its numbers, names, amounts, dates, labels and
    // frames) prints whole again on each page the band stands on, so each part says whose it is.
    std::vector<Flow> flows(const Band &b, const std::vector<MemoText> &texts)
    {
        std::vector<Flow> out;
        const double half = freshRoom() / 2;
        for (size_t i = 0; i < b.objects.size(); ++i) {
            const ReportObject &o = b.objects[i];
            if (o.kind != ObjectKind::Memo || !(o.stretch || texts[i].wrap) ||
                mmToDots(o.rect.y()) + texts[i].height <= half)
                continue;
            QList<TextLine> lines = m_measure.breakLines(o, texts[i].text, TextMeasure::room(o));
            if (lines.size() > 1)
                out.push_back(
                    {i, std::move(lines), 0, mmToDots(o.rect.y()), m_measure.metrics(o.font).height()});
        }
        return out;
    }

    struct Plan {
        std::vector<qsizetype> take; // lines of each flow
        double height = 0;
        bool fits = true; // else even a new page is too short for it
    };

    // The part of a broken band that the room left on this page holds: whatever repeats, and
    // as many lines of each text going on as fit. rest: all that is left, on a page too short
    // for even one line, which it then runs over as a band that cannot break does.
    Plan plan(const Band &b, const std::vector<MemoText> &texts, const std::vector<Flow> &flow,
              bool rest = false)
    {
        const double room = m_limit - m_y;
        Plan p;
        p.height = mmToDots(b.height);
        for (size_t i = 0; i < b.objects.size(); ++i) {
            const ReportObject &o = b.objects[i];
            const bool flowing =
                std::any_of(flow.begin(), flow.end(), [i](const Flow &f) { return f.object == i; });
            if (!flowing && o.kind == ObjectKind::Memo && (o.stretch || texts[i].wrap))
                p.height = std::max(p.height, mmToDots(o.rect.y()) + texts[i].height);
        }
        p.fits = p.height <= room + 0.01;
        for (const Flow &f : flow) {
            const qsizetype left = f.lines.size() - f.next;
            qsizetype take = 0;
            if (left > 0) {
                take = rest ? left
                            : std::clamp(qsizetype(std::floor((room - f.top - 2 * MemoPad) / f.lineHeight)),
                                         qsizetype(0), left);
                if (take == 0) {
                    p.fits = false;
                    take = 1;
                }
                p.height = std::max(p.height, f.top + take * f.lineHeight + 2 * MemoPad);
            }
            p.take.push_back(take);
        }
        return p;
    }

    void split(const Band &b, const std::vector<MemoText> &texts, std::vector<Flow> &flow, bool counted)
    {
        for (bool first = true;; first = false) {
            Plan p = plan(b, texts, flow);
            if (!p.fits && m_y > m_bodyTop + 0.01) {
                newPage();
                continue;
            }
            if (!p.fits)
                p = plan(b, texts, flow, true);
            std::vector<MemoText> piece = texts;
            for (size_t k = 0; k < flow.size(); ++k) {
                const Flow &f = flow[k];
                MemoText &m = piece[f.object];
                m.broken = m.wrap = true;
                m.lines.clear();
                m.totals.clear();
                m.text.clear();
                m.height = 2 * MemoPad + p.take[k] * f.lineHeight;
                if (p.take[k] == 0)
                    continue;
                const TextLine &last = f.lines[f.next + p.take[k] - 1];
                const int start = f.lines[f.next].start, end = last.start + last.length;
                m.text = texts[f.object].text.mid(start, end - start);
                for (qsizetype l = f.next; l < f.next + p.take[k]; ++l)
                    m.lines.append({f.lines[l].start - start, f.lines[l].length, f.lines[l].width});
                for (const qsizetype at : texts[f.object].totals)
                    if (at >= start && at <= end)
                        m.totals.append(at - start);
            }
            if (first && counted)
                count(b);
            putItems(b, piece, m_y, p.height, std::numeric_limits<double>::infinity(), false);
            m_y += p.height;
            bool done = true;
            for (size_t k = 0; k < flow.size(); ++k) {
                flow[k].next += p.take[k];
                done = done && flow[k].next >= flow[k].lines.size();
            }
            if (done)
                return;
            newPage();
        }
    }

    // A header or footer never breaks the page it frames: what does not fit above bottom is
    // cut off. Returns the height taken.
    double placeFixed(const Band &b, double y, double bottom)
    {
        std::vector<MemoText> texts(b.objects.size());
        const double full = measure(b, texts);
        const double height = std::min(full, std::max(0.0, bottom - y));
        putItems(b, texts, y, height, bottom, height < full);
        return height;
    }

    // The band's height as its growing memos grow it; fills in the memos' texts. A one-line
    // text may shrink a little to keep to its cell, but not past reading: then it wraps and
    // grows its band as a stretching memo does.
    double measure(const Band &b, std::vector<MemoText> &texts)
    {
        const bool footer = b.kind == BandKind::PageFooter;
        double height = mmToDots(b.height);
        for (size_t i = 0; i < b.objects.size(); ++i) {
            const ReportObject &o = b.objects[i];
            if (o.kind != ObjectKind::Memo)
                continue;
            MemoText &m = texts[i];
            memoText(bandIndex(b), i, footer, m);
            m.advance = -1;
            m.fit.reset();
            m.wrap = false;
            if (!o.stretch && !o.wordWrap && !m.text.isEmpty()) {
                m.fit = m_measure.fitted(o, m.text);
                m.wrap = m.fit->font.size < std::min(MinReadableSize, o.font.size) - 0.01;
            }
            if (o.stretch || m.wrap) {
                m.height =
                    std::max(m_measure.height(o, m.text, m.advance) + 2 * MemoPad, mmToDots(o.rect.height()));
                height = std::max(height, mmToDots(o.rect.y()) + m.height);
            }
        }
        return height;
    }

    void count(const Band &b)
    {
        if (b.dataset.isEmpty())
            return;
        const DataSource *s = m_links.value(b.dataset);
        const int row = m_row[b.dataset];
        for (Aggregate &a : m_aggs) {
            if (a.link != b.dataset)
                continue;
            ++a.reportCount;
            ++a.pageCount;
            if (a.column >= 0) {
                const decimal::Wide v = decimal::wideUnits(s->value(row, a.column)).value_or(0);
                a.reportSum += v;
                a.pageSum += v;
            }
        }
    }

    // The band's objects on the page; cut: the band was shortened, so its texts may overrun.
    void putItems(const Band &b, std::vector<MemoText> &texts, double y, double height, double clipBottom,
                  bool cut)
    {
        PreparedPage &page = m_out->pages.back();
        const double extra = height - mmToDots(b.height);
        for (size_t i = 0; i < b.objects.size(); ++i) {
            const ReportObject &o = b.objects[i];
            const MemoText &m = texts[i];
            const bool grows = o.kind == ObjectKind::Memo && (o.stretch || m.wrap);
            PageItem it;
            it.rect = QRectF(m_left + mmToDots(o.rect.x()), y + mmToDots(o.rect.y()),
                             mmToDots(o.rect.width()), mmToDots(o.rect.height()));
            if (grows || (extra > 0 && o.frame && o.rect.bottom() >= b.height - 0.01)) {
                // In a row grown taller, the text keeps to its own lines at the top.
                const double own = it.rect.top() + (grows ? m.height : it.rect.height());
                it.rect.setBottom(y + height);
                if (o.kind == ObjectKind::Memo && own < it.rect.bottom() - 0.5)
                    it.textBottom = float(own);
            }
            if (it.rect.top() > clipBottom)
                continue;
            if (cut || it.rect.bottom() > clipBottom)
                it.clipBottom = float(clipBottom);
            it.frame = quint8(o.frame);
            it.lineWidth = float(mmToDots(o.lineWidth));
            switch (o.kind) {
            case ObjectKind::Memo:
                it.kind = PageItem::Text;
                it.text = std::move(texts[i].text);
                it.align = quint16(o.align);
                it.wrap = o.wordWrap || grows;
                setFont(page, int(page.items.size()), it, o, &m);
                if (!m.totals.isEmpty())
                    m_totals.push_back({m_out->pages.size() - 1, page.items.size(), &o, m.totals});
                break;
            case ObjectKind::Line:
                it.kind = PageItem::Line;
                break;
            case ObjectKind::Rect:
                it.kind = PageItem::Rect;
                break;
            case ObjectKind::Picture:
                it.kind = PageItem::Picture;
                it.picture = pictureIndex(o);
                break;
            }
            page.items.push_back(std::move(it));
        }
    }

    // The texts that name the total of pages get it, and a one-line text its fitting size again.
    void fillTotal()
    {
        const QString total = QString::number(m_page);
        for (const TotalAt &at : m_totals) {
            PreparedPage &page = m_out->pages[at.page];
            PageItem &it = page.items[at.item];
            for (qsizetype k = at.offsets.size() - 1; k >= 0; --k)
                it.text.insert(at.offsets[k], total);
            setFont(page, int(at.item), it, *at.object);
        }
    }

    int pictureIndex(const ReportObject &o)
    {
        if (auto it = m_pictures.constFind(&o); it != m_pictures.cend())
            return *it;
        // Each picture is decoded once, and all of them together within the template's cap.
        QImage image = decodePicture(o.picture, m_pixelsLeft);
        m_pixelsLeft -= qint64(image.width()) * image.height();
        m_out->pictures.push_back(std::move(image));
        const int index = int(m_out->pictures.size() - 1);
        m_pictures.insert(&o, index);
        return index;
    }

    void startPage(bool first)
    {
        ++m_page;
        m_out->pages.emplace_back();
        for (Aggregate &a : m_aggs) {
            a.pageSum = 0;
            a.pageCount = 0;
        }
        m_y = m_top;
        for (const BandKind kind : {BandKind::PageHeader, BandKind::ReportTitle, BandKind::ColumnHeader})
            for (const Band &b : m_t.bands)
                if (b.kind == kind && (first || kind != BandKind::ReportTitle))
                    m_y += placeFixed(b, m_y, m_limit);
        // A table that goes on from the page before takes its heading with it.
        if (m_repeat)
            m_y += placeFixed(*m_repeat, m_y, m_limit);
        m_bodyTop = m_y;
    }

    void endPage()
    {
        double y = m_limit;
        for (const Band &b : m_t.bands)
            if (b.kind == BandKind::PageFooter) {
                placeFixed(b, y, m_bottom);
                y += mmToDots(b.height);
            }
    }

    const Template &m_t;
    const QHash<QString, const DataSource *> &m_links;
    QDate m_today;
    bool m_fillTotal;
    PreparedReport *m_out;
    const Progress &m_progress;
    int m_done = 0;
    int m_progressTotal;
    struct TotalAt {
        size_t page, item;
        const ReportObject *object;
        QList<qsizetype> offsets;
    };
    std::vector<TotalAt> m_totals;
    bool m_cancelled = false;
    double m_left = 0, m_top = 0, m_bottom = 0, m_limit = 0, m_y = 0, m_bodyTop = 0;
    const Band *m_repeat = nullptr; // the heading of the table being printed
    int m_page = 0;
    // Node-based: the memos' field references point at their link's current row.
    std::map<QString, int> m_row;
    QHash<FontSpec, quint16> m_fontIndex;
    std::vector<Aggregate> m_aggs;
    QHash<QString, int> m_aggIndex;
    std::vector<std::vector<Memo>> m_memos; // by band and object
    QHash<const ReportObject *, int> m_pictures;
    qint64 m_pixelsLeft = Template::MaxPicturePixels;
    TextMeasure m_measure;
};

} // namespace

QFont layoutFont(const FontSpec &font)
{
    QFont f;
    f.setFamilies({font.family, mappedFamily(font.family)});
    f.setPixelSize(std::max(1, int(std::lround(font.size * DotsPerInch / 72.0))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return {};
    const bool number = format.isEmpty()
                            ? value.typeId() == QMetaType::Double
                            : format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
    if (number)
        if (const auto units = decimal::wideUnits(value))
            return decimal::format(*units, format);
    if (format.isEmpty()) {
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'f', 2)
                .remove(QRegularExpression(QStringLiteral(R"re(\.?0+$)re")));
        return value.toString();
    }
    if (format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'))) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        const int dot = format.indexOf(QLatin1Char('.'));
        const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
        QLocale c = QLocale::c();
        c.setNumberOptions(format.contains(QLatin1Char(',')) ? QLocale::NumberOptions{}
                                                             : QLocale::OmitGroupSeparator);
        return c.toString(v, 'f', decimals);
    }
    QDate d = value.typeId() == QMetaType::QDate ? value.toDate() : QDate();
    if (!d.isValid())
        d = QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(format) : value.toString();
}

Report::Report() : m_prepared(std::make_unique<PreparedReport>()) {}
Report::~Report() = default;

QString Report::title() const
{
    return m_template.title.isEmpty() ? QFileInfo(m_fileName).completeBaseName() : m_template.title;
}

void Report::loadFromFile(const QString &path)
{
    m_template = Template::load(path);
    m_fileName = path;
}

void Report::newTemplate(const QString &path)
{
    m_template = Template();
    m_fileName = path;
}

void Report::saveToFile(const QString &path)
{
    m_template.save(path);
    m_fileName = path;
}

void Report::bind(const QString &link, const DataSource *source)
{
    if (source)
        m_links.insert(link, source);
    else
        m_links.remove(link);
}

bool Report::prepare(const Progress &progress)
{
    auto out = std::make_unique<PreparedReport>();
    out->pageSize = m_template.pageSizeMM();
    out->pageId = m_template.pageSize;
    out->orientation = m_template.orientation;
    const QDate day = today.isValid() ? today : QDate::currentDate();
    int rows = 0;
    for (const Band &b : m_template.bands)
        if ((b.kind == BandKind::MasterData || b.kind == BandKind::DetailData) && m_links.value(b.dataset))
            rows += m_links.value(b.dataset)->rowCount();
    Layout layout(m_template, m_links, day, doublePass, out.get(), progress, rows);
    if (layout.run() < 0)
        return false;
    m_prepared = std::move(out);
    return true;
}

} // namespace report
