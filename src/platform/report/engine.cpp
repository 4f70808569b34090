#include "platform/report/engine.h"

#include "platform/decimal/units.h"
#include "platform/report/decimal.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>
#include <map>
#include <unordered_map>

namespace report
{

namespace
{

// Stands for the total of pages until the last page is laid out: a noncharacter, which no text
// carries.
constexpr QChar TotalMark(0xFDD0);

// Each memo brings at most one font of its own.
static_assert(Template::MaxObjects <= std::numeric_limits<decltype(PageItem::font)>::max() + 1);

struct FontHash {
    size_t operator()(const FontSpec &f) const { return qHash(f); }
};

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
    Units reportSum = 0, pageSum = 0;
    qint64 reportCount = 0, pageCount = 0;

    // Money is summed in ten-thousandths, never as running doubles, and printed from them; a
    // total past what one amount holds is still exact.
    QString text(bool page, const QString &format) const
    {
        const Units sum = page ? pageSum : reportSum;
        const qint64 count = page ? pageCount : reportCount;
        switch (func) {
        case Sum:
            return formatUnits(sum, format);
        case Count:
            return formatValue(count, format);
        case Avg:
            return formatUnits(count ? (sum + (sum < 0 ? -count : count) / 2) / count : 0, format);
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
    enum Kind { Literal, PageNumber, AggregateValue, FieldValue } kind = Literal;
    QString text;                       // Literal
    int aggregate = -1;                 // AggregateValue: its index among the aggregates
    const DataSource *source = nullptr; // FieldValue
    int column = -1;
    const int *row = nullptr; // the current row of the field's link
};
using Memo = std::vector<Part>;

// A font's metrics, and the widths of the texts measured in it so far.
struct Measure {
    QFontMetricsF metrics;
    QHash<QString, double> widths;
};
constexpr qsizetype MaxWidths = 50000;

// A memo's text for one placing, and its width if measuring the band took it.
struct MemoText {
    QString text;
    double advance = -1; // of a text of one line; negative when not measured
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
                for (size_t j = i + 1; j < m_t.bands.size() && m_t.bands[j].kind != BandKind::MasterData;
                     ++j) {
                    const Band &d = m_t.bands[j];
                    if (d.kind == BandKind::DetailHeader) {
                        place(d);
                    } else if (d.kind == BandKind::DetailData) {
                        const int n = rowCount(d.dataset);
                        for (int k = 0; k < n; ++k) {
                            m_row[d.dataset] = k;
                            dataBand(d);
                            if (m_cancelled)
                                return -1;
                        }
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
                literal(m_fillTotal ? QString(TotalMark) : QStringLiteral("0"));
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
        place(b);
        if (!b.dataset.isEmpty()) {
            const DataSource *s = m_links.value(b.dataset);
            const int row = m_row[b.dataset];
            for (Aggregate &a : m_aggs) {
                if (a.link != b.dataset)
                    continue;
                ++a.reportCount;
                ++a.pageCount;
                if (a.column >= 0) {
                    const Units v = decimal::wideUnits(s->value(row, a.column)).value_or(0);
                    a.reportSum += v;
                    a.pageSum += v;
                }
            }
        }
        if (m_progress && (++m_done & 255) == 0 && !m_progress(m_done, m_progressTotal))
            m_cancelled = true;
    }

    QString memoText(size_t band, size_t object, bool inPageFooter) const
    {
        const Memo &memo = m_memos[band][object];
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
                out += QString::number(m_page);
                break;
            case Part::AggregateValue:
                out += m_aggs[size_t(part.aggregate)].text(inPageFooter, format);
                break;
            case Part::FieldValue:
                if (*part.row < part.source->rowCount())
                    out += formatValue(part.source->value(*part.row, part.column), format);
                break;
            }
        }
        return out;
    }

    size_t bandIndex(const Band &b) const { return size_t(&b - m_t.bands.data()); }

    static bool pageDependent(const ReportObject &o)
    {
        return o.text.contains(QLatin1String("PAGE")) || o.text.contains(QLatin1Char('('));
    }

    quint16 fontIndex(const FontSpec &f)
    {
        auto it = m_fontIndex.constFind(f);
        if (it == m_fontIndex.cend()) {
            it = m_fontIndex.insert(f, quint16(m_out->fonts.size()));
            m_out->fonts.push_back(f);
        }
        return *it;
    }

    Measure &measureIn(const FontSpec &f)
    {
        auto it = m_metrics.find(f);
        if (it == m_metrics.end())
            it = m_metrics.emplace(f, Measure{QFontMetricsF(layoutFont(f)), {}}).first;
        return it->second;
    }

    const QFontMetricsF &metrics(const FontSpec &f) { return measureIn(f).metrics; }

    // A list repeats the same few values (states, categories, partners) row after row: each is
    // measured once. The widths are let go now and then, so that the unique texts of a long
    // report do not pile up.
    double advance(const FontSpec &f, const QString &text)
    {
        Measure &m = measureIn(f);
        if (auto it = m.widths.constFind(text); it != m.widths.cend())
            return *it;
        if (m.widths.size() >= MaxWidths)
            m.widths.clear();
        const double width = m.metrics.horizontalAdvance(text);
        m.widths.insert(text, width);
        return width;
    }

    double oneLine(const FontSpec &f)
    {
        auto it = m_oneLine.constFind(f);
        if (it == m_oneLine.cend())
            it = m_oneLine.insert(
                f, metrics(f)
                       .boundingRect(QRectF(0, 0, 1e6, 1e7), Qt::TextWordWrap, QStringLiteral("国"))
                       .height());
        return *it;
    }

    struct Fit {
        FontSpec font;
        double width = -1; // of a one-line text; negative when not measured
    };

    // A text that does not wrap shrinks until it fits its cell instead of running over the
    // cells beside it.
    Fit fitted(const ReportObject &o, const QString &text)
    {
        if (o.wordWrap || o.stretch || text.isEmpty())
            return {o.font};
        const double room = mmToDots(o.rect.width()) - 2 * MemoPad;
        auto widest = [&](const FontSpec &f) {
            if (!text.contains(QLatin1Char('\n')))
                return advance(f, text);
            double w = 0;
            for (const QString &line : text.split(QLatin1Char('\n')))
                w = std::max(w, advance(f, line));
            return w;
        };
        const bool oneLine = !text.contains(QLatin1Char('\n'));
        const double width = widest(o.font);
        if (width <= room)
            return {o.font, oneLine ? width : -1};
        // Sizes go in tenths of a point, the steps a layout font can take.
        FontSpec f = o.font;
        int tenths = std::max(1, int(std::floor(o.font.size * std::max(room, 0.0) / width * 10)));
        f.size = tenths / 10.0;
        double fittedWidth = widest(f);
        while (tenths > 1 && fittedWidth > room) {
            f.size = --tenths / 10.0;
            fittedWidth = widest(f);
        }
        return {f, oneLine ? fittedWidth : -1};
    }

    // The font the item's text prints in, and for a wrapped text the lines it breaks into, so
    // that painting neither measures nor lays out. width: the text's own if already measured.
    void setFont(PreparedPage &page, int index, PageItem &it, const ReportObject &o, double width = -1)
    {
        page.lines.remove(index);
        if (!it.wrap) {
            const Fit fit = fitted(o, it.text);
            it.font = fontIndex(fit.font);
            it.width = float(fit.width);
            return;
        }
        it.font = fontIndex(o.font);
        it.width = -1;
        if (it.text.isEmpty())
            return;
        const double room = it.rect.width() - 2 * MemoPad;
        const QFontMetricsF &fm = metrics(o.font);
        if (!it.text.contains(QLatin1Char('\n'))) {
            if (width < 0)
                width = advance(o.font, it.text);
            if (width <= room) {
                it.width = float(width);
                return;
            }
        }
        page.lines.insert(index, breakLines(it, layoutFont(o.font), fm, room));
    }

    static QList<TextLine> breakLines(const PageItem &it, const QFont &font, const QFontMetricsF &fm,
                                      double room)
    {
        const bool aligned = it.align & (Qt::AlignRight | Qt::AlignHCenter);
        QList<TextLine> lines;
        qsizetype start = 0;
        for (const QString &para : it.text.split(QLatin1Char('\n'))) {
            QTextLayout layout(para, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(room);
                QString line = para.mid(l.textStart(), l.textLength());
                while (line.endsWith(QLatin1Char(' ')))
                    line.chop(1);
                lines.append({int(start + l.textStart()), int(line.size()),
                              aligned ? float(fm.horizontalAdvance(line)) : -1.0f});
            }
            layout.endLayout();
            start += para.size() + 1;
        }
        return lines;
    }

    // The height of text as printing breaks it into lines room wide.
    double brokenHeight(const ReportObject &o, const QString &text, double room)
    {
        PageItem it;
        it.text = text;
        const QFontMetricsF &fm = metrics(o.font);
        QStringList lines;
        for (const TextLine &l : breakLines(it, layoutFont(o.font), fm, room))
            lines.append(text.mid(l.start, l.length));
        return fm.boundingRect(QRectF(0, 0, 1e6, 1e7), 0, lines.join(QLatin1Char('\n'))).height();
    }

    // A band of the body: it starts a new page when it does not fit on this one.
    void place(const Band &b)
    {
        std::vector<MemoText> texts(b.objects.size());
        const double height = measure(b, texts);
        if (m_y + height > m_limit + 0.01 && m_y > m_bodyTop + 0.01) {
            endPage();
            startPage(false);
            for (size_t i = 0; i < b.objects.size(); ++i)
                if (b.objects[i].kind == ObjectKind::Memo && pageDependent(b.objects[i]))
                    texts[i] = {memoText(bandIndex(b), i, false)};
        }
        putItems(b, texts, m_y, height, std::numeric_limits<double>::infinity(), false);
        m_y += height;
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

    // The band's height as its stretching memos grow it; fills in the memos' texts.
    double measure(const Band &b, std::vector<MemoText> &texts)
    {
        const bool footer = b.kind == BandKind::PageFooter;
        double height = mmToDots(b.height);
        for (size_t i = 0; i < b.objects.size(); ++i) {
            const ReportObject &o = b.objects[i];
            if (o.kind != ObjectKind::Memo)
                continue;
            MemoText &m = texts[i];
            m.text = memoText(bandIndex(b), i, footer);
            if (o.stretch) {
                const double w = std::max(mmToDots(o.rect.width()) - 2 * MemoPad, 1.0);
                const QFontMetricsF &fm = metrics(o.font);
                if (!m.text.isEmpty() && !m.text.contains(QLatin1Char('\n')))
                    m.advance = advance(o.font, m.text);
                // A text that fits on one line needs no layout to know its height.
                double textHeight = oneLine(o.font);
                if (m.advance < 0 || m.advance > w) {
                    const QRectF r =
                        fm.boundingRect(QRectF(0, 0, w, 1e7), int(o.align) | Qt::TextWordWrap, m.text);
                    textHeight = r.height();
                    // A word wider than the memo: printing breaks it, so it takes more lines.
                    if (r.width() > w + 0.5)
                        textHeight = brokenHeight(o, m.text, w);
                }
                height = std::max(height, mmToDots(o.rect.y()) + textHeight + 2 * MemoPad);
            }
        }
        return height;
    }

    // The band's objects on the page; cut: the band was shortened, so its texts may overrun.
    void putItems(const Band &b, std::vector<MemoText> &texts, double y, double height, double clipBottom,
                  bool cut)
    {
        PreparedPage &page = m_out->pages.back();
        const double extra = height - mmToDots(b.height);
        for (size_t i = 0; i < b.objects.size(); ++i) {
            const ReportObject &o = b.objects[i];
            PageItem it;
            it.rect = QRectF(m_left + mmToDots(o.rect.x()), y + mmToDots(o.rect.y()),
                             mmToDots(o.rect.width()), mmToDots(o.rect.height()));
            if (o.stretch || (extra > 0 && o.frame && o.rect.bottom() >= b.height - 0.01))
                it.rect.setBottom(y + height);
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
                it.wrap = o.wordWrap || o.stretch;
                setFont(page, int(page.items.size()), it, o, texts[i].advance);
                if (it.text.contains(TotalMark))
                    m_totals.push_back({m_out->pages.size() - 1, page.items.size(), &o});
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
            it.text.replace(TotalMark, total);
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
    };
    std::vector<TotalAt> m_totals;
    bool m_cancelled = false;
    double m_left = 0, m_top = 0, m_bottom = 0, m_limit = 0, m_y = 0, m_bodyTop = 0;
    int m_page = 0;
    // Node-based: the memos' field references point at their link's current row.
    std::map<QString, int> m_row;
    QHash<FontSpec, double> m_oneLine;
    QHash<FontSpec, quint16> m_fontIndex;
    std::vector<Aggregate> m_aggs;
    QHash<QString, int> m_aggIndex;
    std::vector<std::vector<Memo>> m_memos; // by band and object
    QHash<const ReportObject *, int> m_pictures;
    qint64 m_pixelsLeft = Template::MaxPicturePixels;
    // Node-based: references to the metrics stay valid while more fonts come.
    std::unordered_map<FontSpec, Measure, FontHash> m_metrics;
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
            return formatUnits(*units, format);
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
