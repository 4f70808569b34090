#include "platform/report/layout.h"

#include "platform/report/layoutvalues.h"
#include "platform/report/pagewriter.h"

#include <cmath>

namespace report
{

namespace
{

// A one-line text shrinks to stay within its cell down to this size in points, and no further:
// past it the text wraps and its row grows.
constexpr double MinReadableSize = 7;

class Layout
{
public:
    // fillTotal: the total of pages is filled in once every page is laid out; else it reads 0.
    Layout(const Template &t, const QHash<QString, const DataSource *> &links, QDate today, bool fillTotal,
           PreparedReport *out, const Progress &progress, int progressTotal)
        : m_t(t), m_links(links), m_out(out), m_progress(progress), m_progressTotal(progressTotal),
          m_slices(slicesOf(t)), m_sliceOf(sliceIndex(m_slices)),
          m_values(t, links, today, fillTotal, m_sliceOf)
    {
        const QSizeF page = t.pageSizeMM();
        m_top = mmToDots(t.margins.top());
        m_bottom = mmToDots(page.height() - t.margins.bottom());
        double footer = 0;
        for (const Band &b : t.bands)
            if (b.kind == BandKind::PageFooter)
                footer += mmToDots(b.height);
        m_limit = m_bottom - std::min(footer, m_bottom - m_top);
    }

    // Returns the pages laid out, or -1 when cancelled.
    int run()
    {
        startPage();
        // The title grows with its texts and goes on over pages as a band of the body does; the
        // column headings follow it, with the first row under them.
        for (const Band &b : m_t.bands)
            if (b.kind == BandKind::ReportTitle)
                place(b);
        m_titleDone = true;
        columnHeadings();
        for (size_t i = 0; i < m_t.bands.size(); ++i) {
            const Band &b = m_t.bands[i];
            if (b.kind != BandKind::MasterData)
                continue;
            const int rows = b.dataset.isEmpty() ? 1 : rowCount(b.dataset);
            for (int r = 0; r < rows; ++r) {
                if (!b.dataset.isEmpty())
                    m_values.setRow(b.dataset, r);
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
                            m_values.setRow(d.dataset, k);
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
        m_writer.fillTotal(m_page);
        return m_page;
    }

private:
    // A table's heading goes to the page that holds its first row, or the part of it that
    // prints first: it never stands alone at a page's foot.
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
        if (keepWith(measure(heading).height, data, freshRoom()))
            newPage();
    }

    // Whether headings of height head, placed here, would stand without the first part of
    // data's first row under them, where a new page, room high for both, gives them one.
    bool keepWith(double head, const Band *data, double room)
    {
        if (!data || rowCount(data->dataset) == 0 || m_y <= m_bodyTop + 0.01)
            return false;
        m_values.setRow(data->dataset, 0);
        const Grown row = measure(*data);
        const double need = head + (head + row.height <= room ? row.height : firstPart(*data, row, 0));
        return !fits(need) && need <= room + 0.01;
    }

    // The least of slice s that can start a page's body, and what separates it from the slice
    // before: all of it, or one line of each text when the slice breaks over pages.
    double firstPart(const Band &b, const Grown &g, size_t s)
    {
        if (g.extent[s] <= freshRoom())
            return g.top[s] + g.extent[s];
        const Slice &slice = m_slices[bandIndex(b)][s];
        double least = slice.bottom - slice.top;
        for (const Flow &f : flows(b, g, s))
            least = std::max(least, f.top + f.lineHeight + 2 * MemoPad);
        return g.top[s] + least;
    }

    void columnHeadings()
    {
        double head = 0;
        for (const Band &b : m_t.bands)
            if (b.kind == BandKind::ColumnHeader)
                head += measure(b).height;
        if (head <= 0)
            return;
        const auto first = std::find_if(m_t.bands.begin(), m_t.bands.end(), [](const Band &b) {
            return b.kind == BandKind::MasterData && !b.dataset.isEmpty();
        });
        // Fresh pages start with the headings from here on: their room is theirs too.
        if (keepWith(head, first == m_t.bands.end() ? nullptr : &*first, freshRoom() + head)) {
            newPage();
            return;
        }
        for (const Band &b : m_t.bands)
            if (b.kind == BandKind::ColumnHeader)
                m_y += placeFixed(b, m_y, m_limit);
    }

    int rowCount(const QString &link) const
    {
        const DataSource *s = m_links.value(link);
        return s ? s->rowCount() : 0;
    }

    void dataBand(const Band &b)
    {
        place(b, true);
        // Asked after every row, however long its page took: the caller decides by the time
        // gone whether to show or cancel anything.
        if (m_progress && !m_progress(++m_done, m_progressTotal))
            m_cancelled = true;
    }

    size_t bandIndex(const Band &b) const { return size_t(&b - m_t.bands.data()); }

    bool fits(double height) const { return m_y + height <= m_limit + 0.01; }

    // The body's room on a new page, below the bands every page starts with.
    double freshRoom() const
    {
        double top = m_top;
        for (const Band &b : m_t.bands)
            if (b.kind == BandKind::PageHeader || (m_titleDone && b.kind == BandKind::ColumnHeader))
                top += mmToDots(b.height);
        if (m_repeat)
            top += mmToDots(m_repeat->height);
        return m_limit - top;
    }

    void newPage()
    {
        endPage();
        startPage();
    }

    // A band of the body: it starts a new page when it does not fit on this one, and one taller
    // than a page goes on over as many pages as it needs. counted: a row of data, which counts in
    // the aggregates of the pages that print its figures.
    void place(const Band &b, bool counted = false)
    {
        Grown g = measure(b);
        if (!fits(g.height) && m_y > m_bodyTop + 0.01 && g.height <= freshRoom() + 0.01) {
            newPage();
            g = measure(b);
        }
        if (fits(g.height)) {
            if (counted)
                m_values.count(bandIndex(b));
            putItems(b, g, 0, g.top.size(), m_y);
            m_y += g.height;
            return;
        }
        breakBand(b, g, counted);
    }

    // A band taller than the room left goes on over pages slice by slice: each whole on the page
    // it starts on, with the start of the next one under it, but for a slice taller than a page,
    // which breaks between the lines of its texts.
    void breakBand(const Band &b, Grown &g, bool counted)
    {
        const size_t n = g.top.size();
        double base = m_y, origin = 0; // the page's y of the band's y origin
        for (size_t s = 0; s < n; ++s) {
            for (;;) {
                const double y = base + g.top[s] - origin;
                const bool atTop = y <= m_bodyTop + 0.01;
                const double next =
                    s + 1 < n ? firstPart(b, g, s + 1) - g.top[s] - g.extent[s] : 0; // kept with it
                if (y + g.extent[s] + next <= m_limit + 0.01 ||
                    (atTop && y + g.extent[s] <= m_limit + 0.01)) {
                    if (counted)
                        m_values.count(bandIndex(b), s);
                    putItems(b, g, s, s + 1, y);
                    m_y = y + g.extent[s];
                    break;
                }
                if (g.extent[s] > freshRoom() || atTop) {
                    std::vector<Flow> flow = flows(b, g, s);
                    m_y = y;
                    if (!flow.empty() && (atTop || plan(b, g, s, flow).fits)) {
                        split(b, g, s, flow, counted);
                        base = m_y;
                        origin = g.top[s] + g.extent[s];
                        break;
                    }
                    if (atTop) { // nothing to break it at: it runs over, cut off at the paper's margin
                        if (counted)
                            m_values.count(bandIndex(b), s);
                        putItems(b, g, s, s + 1, y, m_bottom, y + g.extent[s] > m_bottom);
                        m_y = std::min(y + g.extent[s], m_bottom);
                        break;
                    }
                }
                newPage();
                base = m_y;
                origin = g.top[s];
            }
        }
        // The band's room below its last slice, as far as the page goes.
        m_y = std::max(m_y, std::min(m_limit, base + g.height - origin));
    }

    // A text of a band broken over pages: its lines, and how many have printed.
    struct Flow {
        size_t object;
        QList<TextLine> lines;
        qsizetype next = 0;
        double top; // of the memo, below its slice's top
        double lineHeight;
    };

    // The texts of slice s that go on over pages when it breaks: every text that grows. Of the
    // slice's other objects, only those that say whose row it is print again on each page it
    // goes on to.
    std::vector<Flow> flows(const Band &b, const Grown &g, size_t s)
    {
        std::vector<Flow> out;
        const Slice &slice = m_slices[bandIndex(b)][s];
        for (const size_t i : slice.objects) {
            const ReportObject &o = b.objects[i];
            if (o.kind != ObjectKind::Memo || !g.texts[i].grows || g.texts[i].text.isEmpty())
                continue;
            QList<TextLine> lines = m_measure.breakLines(o, g.texts[i].text, TextMeasure::room(o));
            // Blank lines at the end print nothing: no part goes on to a page for them alone.
            while (!lines.isEmpty() && lines.last().length == 0)
                lines.removeLast();
            out.push_back({i, std::move(lines), 0, mmToDots(o.rect.y()) - slice.top,
                           m_measure.metrics(o.font).height()});
        }
        return out;
    }

    struct Plan {
        std::vector<qsizetype> take; // lines of each flow
        double height = 0;
        bool fits = true; // else even a new page is too short for it
    };

    // The part of a broken slice that the room left on this page holds: whatever repeats, and
    // as many lines of each text going on as fit. rest: all that is left, on a page too short
    // for even one line, which it then runs over as a band that cannot break does.
    Plan plan(const Band &b, const Grown &g, size_t s, const std::vector<Flow> &flow, bool rest = false)
    {
        const double room = m_limit - m_y;
        const Slice &slice = m_slices[bandIndex(b)][s];
        Plan p;
        p.height = slice.bottom - slice.top;
        for (const size_t i : slice.objects) // a growing memo without text takes its own room
            if (g.texts[i].grows && g.texts[i].text.isEmpty())
                p.height =
                    std::max(p.height, mmToDots(b.objects[i].rect.y()) - slice.top + g.texts[i].height);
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

    // Slice s broken over pages from m_y on, a part on each. A part after the first repeats
    // only the cells that say whose row it is, marked as going on, and no figure: a page's
    // totals count the row where its figures print.
    void split(const Band &b, const Grown &g, size_t s, std::vector<Flow> &flow, bool counted)
    {
        // A part is the first once it prints: a page too short for it only moves it on.
        for (bool first = true;;) {
            Plan p = plan(b, g, s, flow);
            if (!p.fits && m_y > m_bodyTop + 0.01) {
                newPage();
                continue;
            }
            if (!p.fits)
                p = plan(b, g, s, flow, true);
            Grown piece = g;
            for (size_t k = 0; k < flow.size(); ++k)
                takeLines(piece.texts[flow[k].object], g.texts[flow[k].object], flow[k], p.take[k]);
            if (!first)
                continued(b, s, g, flow, piece.texts);
            if (first && counted)
                m_values.count(bandIndex(b), s);
            piece.extent[s] = p.height;
            putItems(b, piece, s, s + 1, m_y);
            m_y += p.height;
            bool done = true;
            for (size_t k = 0; k < flow.size(); ++k) {
                flow[k].next += p.take[k];
                done = done && flow[k].next >= flow[k].lines.size();
            }
            if (done)
                return;
            first = false;
            newPage();
        }
    }

    // A part of slice s after its first: its labels and the names of its row print again, the
    // first of them marked, its figures and pictures do not. A row that no name of its own
    // names, its numbers being dates, is named by its dates and its texts of one line that have
    // printed. whole: the slice as its first part began.
    void continued(const Band &b, size_t s, const Grown &whole, const std::vector<Flow> &flow,
                   std::vector<MemoText> &texts)
    {
        const size_t band = bandIndex(b);
        std::vector<size_t> repeat, dates;
        bool named = false;
        for (const size_t i : m_slices[band][s].objects) {
            const ReportObject &o = b.objects[i];
            MemoText &m = texts[i];
            if (o.kind == ObjectKind::Picture)
                m.hidden = true;
            if (o.kind != ObjectKind::Memo || m.broken || m.text.isEmpty())
                continue;
            if (m.grows || m_values.isFigure(band, i, m.text)) {
                if (m_values.role(band, i) == Role::Date)
                    dates.push_back(i);
                m.text.clear();
                m.totals.clear();
                continue;
            }
            repeat.push_back(i);
            named = named || !m_values.isLiteral(band, i);
        }
        if (!named && !dates.empty()) {
            for (const size_t i : dates) {
                texts[i] = whole.texts[i];
                repeat.push_back(i);
            }
            // A text of one line that has printed whole is a name; a longer one is not repeated.
            for (const Flow &f : flow) {
                MemoText &m = texts[f.object];
                if (f.lines.size() != 1 || f.next == 0 || !m.text.isEmpty())
                    continue;
                m = MemoText{};
                m.text = whole.texts[f.object].text.mid(f.lines[0].start, f.lines[0].length);
                m.fit = m_measure.fitted(b.objects[f.object], m.text);
                repeat.push_back(f.object);
            }
        }
        // Top to bottom, then left to right.
        const auto mark = std::min_element(repeat.begin(), repeat.end(), [&](size_t x, size_t y) {
            const QRectF &a = b.objects[x].rect, &c = b.objects[y].rect;
            return std::pair(a.y(), a.x()) < std::pair(c.y(), c.x());
        });
        if (mark == repeat.end())
            return;
        MemoText &m = texts[*mark];
        m.text += QStringLiteral("（续）");
        if (m.fit)
            m.fit = m_measure.fitted(b.objects[*mark], m.text);
    }

    // The count lines of whole from f's next on, as the piece m of it that prints here.
    static void takeLines(MemoText &m, const MemoText &whole, const Flow &f, qsizetype count)
    {
        m.broken = true;
        m.lines.clear();
        m.totals.clear();
        m.text.clear();
        m.height = 2 * MemoPad + count * f.lineHeight;
        if (count == 0)
            return;
        const TextLine &last = f.lines[f.next + count - 1];
        const int start = f.lines[f.next].start, end = last.start + last.length;
        m.text = whole.text.mid(start, end - start);
        for (qsizetype l = f.next; l < f.next + count; ++l)
            m.lines.append({f.lines[l].start - start, f.lines[l].length, f.lines[l].width});
        for (const qsizetype at : whole.totals)
            if (at >= start && at <= end)
                m.totals.append(at - start);
    }

    // A header or footer never breaks the page it frames: taller than the room up to bottom, its
    // texts keep the lines that fit and leave off the rest, never drawn over what follows.
    // Returns the height taken.
    double placeFixed(const Band &b, double y, double bottom)
    {
        Grown g = measure(b);
        const double room = std::max(0.0, bottom - y);
        const bool cut = g.height > room + 0.01;
        if (cut) {
            const std::vector<Slice> &slices = m_slices[bandIndex(b)];
            for (size_t s = 0; s < slices.size(); ++s)
                for (const size_t i : slices[s].objects) {
                    const ReportObject &o = b.objects[i];
                    MemoText &m = g.texts[i];
                    const double top = g.top[s] + mmToDots(o.rect.y()) - slices[s].top;
                    if (o.kind != ObjectKind::Memo || m.text.isEmpty())
                        continue;
                    if (!m.grows) {
                        if (top + mmToDots(o.rect.height()) > room + 0.01)
                            m.text.clear();
                        continue;
                    }
                    const Flow f{i, m_measure.breakLines(o, m.text, TextMeasure::room(o)), 0, 0,
                                 m_measure.metrics(o.font).height()};
                    const double fit = std::floor((room - top - 2 * MemoPad) / f.lineHeight);
                    const MemoText whole = m;
                    takeLines(m, whole, f,
                              std::clamp(qsizetype(std::max(fit, 0.0)), qsizetype(0), f.lines.size()));
                }
        }
        putItems(b, g, 0, g.top.size(), y, bottom, cut);
        return std::min(g.height, room);
    }

    // The band as its growing memos grow it; fills in the memos' texts. A one-line text may
    // shrink a little to keep to its cell, but not past reading: then it wraps and grows its
    // band as a stretching memo does, and so does one holding line breaks. A figure stays whole
    // on its line, as small as it must.
    Grown measure(const Band &b)
    {
        Grown g;
        g.texts.resize(b.objects.size());
        const bool footer = b.kind == BandKind::PageFooter;
        for (size_t i = 0; i < b.objects.size(); ++i) {
            const ReportObject &o = b.objects[i];
            if (o.kind != ObjectKind::Memo)
                continue;
            MemoText &m = g.texts[i];
            m.text = m_values.text(bandIndex(b), i, footer, m_page, m.totals);
            const bool figure = m_values.isFigure(bandIndex(b), i, m.text);
            if (figure || (!o.stretch && !o.wordWrap && !m.text.contains(QLatin1Char('\n')))) {
                if (!m.text.isEmpty())
                    m.fit = m_measure.fitted(o, m.text);
                m.grows =
                    !figure && m.fit && m.fit->font.size < std::min(MinReadableSize, o.font.size) - 0.01;
            } else {
                // A memo that wraps without stretching keeps to the room it was given.
                m.grows = o.stretch || !o.wordWrap;
            }
            if (m.grows)
                m.height =
                    std::max(m_measure.height(o, m.text, m.advance) + 2 * MemoPad, mmToDots(o.rect.height()));
        }
        const std::vector<Slice> &slices = m_slices[bandIndex(b)];
        g.top.resize(slices.size());
        g.extent.resize(slices.size());
        double shift = 0, bottom = 0;
        for (size_t s = 0; s < slices.size(); ++s) {
            double height = slices[s].bottom - slices[s].top;
            for (const size_t i : slices[s].objects)
                if (g.texts[i].grows)
                    height =
                        std::max(height, mmToDots(b.objects[i].rect.y()) - slices[s].top + g.texts[i].height);
            g.top[s] = slices[s].top + shift;
            g.extent[s] = height;
            shift += height - (slices[s].bottom - slices[s].top);
            bottom = std::max(bottom, g.top[s] + height);
        }
        g.height = std::max(mmToDots(b.height) + shift, bottom);
        return g;
    }

    void putItems(const Band &b, Grown &g, size_t from, size_t to, double y,
                  double clipBottom = std::numeric_limits<double>::infinity(), bool cut = false)
    {
        m_writer.put(b, m_slices[bandIndex(b)], m_sliceOf[bandIndex(b)], g, from, to, y, clipBottom, cut);
    }

    void startPage()
    {
        ++m_page;
        m_out->pages.emplace_back();
        m_values.newPage();
        m_y = m_top;
        // What frames the top of every page leaves the body at least half of it.
        const double bottom = m_top + (m_limit - m_top) / 2;
        for (const BandKind kind : {BandKind::PageHeader, BandKind::ColumnHeader})
            for (const Band &b : m_t.bands)
                if (b.kind == kind && (m_titleDone || kind != BandKind::ColumnHeader))
                    m_y += placeFixed(b, m_y, bottom);
        // A table that goes on from the page before takes its heading with it.
        if (m_repeat)
            m_y += placeFixed(*m_repeat, m_y, bottom);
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
    PreparedReport *m_out;
    const Progress &m_progress;
    int m_done = 0;
    int m_progressTotal;
    const std::vector<std::vector<Slice>> m_slices; // by band
    const std::vector<std::vector<int>> m_sliceOf;  // by band and object
    LayoutValues m_values;
    bool m_cancelled = false;
    double m_top = 0, m_bottom = 0, m_limit = 0, m_y = 0, m_bodyTop = 0;
    const Band *m_repeat = nullptr; // the heading of the table being printed
    bool m_titleDone = false;       // pages from here on start with the column headings
    int m_page = 0;
    TextMeasure m_measure;
    PageWriter m_writer{m_out, m_measure, mmToDots(m_t.margins.left())};
};

} // namespace

int layOut(const Template &t, const QHash<QString, const DataSource *> &links, QDate today, bool fillTotal,
           PreparedReport *out, const Progress &progress, int progressTotal)
{
    return Layout(t, links, today, fillTotal, out, progress, progressTotal).run();
}

} // namespace report
