/*
 * Prints a grid by building a report template from its columns and binding the grid itself as the
 * data link "grid". The constructor chooses the orientation, scales the column widths from screen
 * pixels to millimetres, and widens the whole columns. It then builds one memo per column in the
 * title, data and footer bands. Source serves each cell's text to the layout, cut to the final
 * column width unless the column is whole. prepare always lays out in two passes, so every page
 * knows the page total.
 */
#include "platform/report/gridprint.h"

#include "platform/report/drawnline.h"
#include "platform/report/textmeasure.h"

#include <QFontMetricsF>
#include <algorithm>

namespace report
{

namespace
{

constexpr double Margin = 10; // millimetres on every side
// 96 screen pixels to the inch: an 80-pixel column is about 21.2 mm.
constexpr double MmPerPixel = 25.4 / 96;
constexpr double TextPad = 0.8; // millimetres kept free on both sides of a cell's text
const QString Link = QStringLiteral("grid");

QString fieldName(int column)
{
    // Column 0 is field "c0"; fieldIndex parses these names back.
    return QStringLiteral("c%1").arg(column);
}

ReportObject memo(double x, double width, double height, const QString &text, const FontSpec &font,
                  Qt::Alignment align, bool framed)
{
    ReportObject o;
    o.rect = QRectF(x, 0, width, height);
    o.text = text;
    o.font = font;
    o.align = align;
    o.frame = framed ? FrameAll : 0;
    return o;
}

// Widens the whole columns whose texts do not fit them: into the page's free room first, then at
// the cost of the other columns, each keeping half its width and its own texts. A text that still
// does not fit prints in a smaller type.
void fitWholeColumns(const GridPrint &grid, std::vector<double> &widths, double room)
{
    const QFontMetricsF metrics(layoutFont(grid.font));
    const size_t n = widths.size();
    std::vector<double> need(n, 0);
    auto measure = [&](size_t column, const QString &text) {
        // The advance is measured in dots and converted to millimetres, with the padding of both
        // sides added.
        need[column] =
            std::max(need[column], metrics.horizontalAdvance(text) * 25.4 / DotsPerInch + 2 * TextPad);
    };
    for (size_t c = 0; c < n; ++c) {
        if (!grid.columns[c].whole)
            continue;
        measure(c, grid.columns[c].footer);
        for (int row = 0; row < grid.rowCount; ++row)
            measure(c, grid.cell(row, int(c)));
    }
    double missing = 0, spare = 0, used = 0;
    std::vector<double> give(n, 0);
    for (size_t c = 0; c < n; ++c) {
        missing += std::max(need[c] - widths[c], 0.0);
        // A column may give up whatever lies above both its own need and half its width. A column
        // that is not whole has no need, so it can give half of it.
        give[c] = std::max(widths[c] - std::max(need[c], widths[c] / 2), 0.0);
        spare += give[c];
        used += widths[c];
    }
    if (missing <= 0)
        return;
    // Example: whole columns 30 and 40 mm wide, the first needing 50. Then 20 mm is missing. With
    // room 190 and 70 used, all 20 comes from free room. With room 70, the second column gives 20
    // and shrinks to 20 mm.
    const double free = std::clamp(room - used, 0.0, missing);
    const double taken = std::min(missing - free, spare);
    // Below 1 when free room and spare width together cannot cover the shortfall, so each short
    // column gets the same fraction of what it lacks.
    const double widened = (free + taken) / missing;
    for (size_t c = 0; c < n; ++c) {
        if (need[c] > widths[c])
            widths[c] += (need[c] - widths[c]) * widened;
        else if (spare > 0)
            widths[c] -= give[c] * taken / spare;
    }
}

} // namespace

class GridReport::Source : public DataSource
{
public:
    Source(const GridPrint &grid, std::vector<double> widthsMm)
        : m_grid(grid), m_widths(std::move(widthsMm)), m_metrics(layoutFont(grid.font))
    {
    }
    int rowCount() const override { return m_grid.rowCount; }
    int fieldIndex(const QString &name) const override
    {
        bool ok = false;
        // "c3" gives 3; a name not starting with 'c', not numeric or out of range gives -1.
        const int column = name.mid(1).toInt(&ok);
        return name.startsWith(QLatin1Char('c')) && ok && column >= 0 && column < int(m_widths.size())
                   ? column
                   : -1;
    }
    QStringList fieldNames() const override
    {
        QStringList names;
        for (int c = 0; c < int(m_widths.size()); ++c)
            names << fieldName(c);
        return names;
    }
    QVariant value(int row, int column) const override
    {
        // Line breaks and tabs become blanks, so each cell prints on one line.
        const QString text = shownText(m_grid.cell(row, column).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (m_grid.columns[size_t(column)].whole)
            return text;
        // Elides to the column's inner width in dots, taking no less than 1 mm even for a very
        // narrow column.
        const double room = mmToDots(std::max(m_widths[column] - 2 * TextPad, 1.0));
        return m_metrics.elidedText(text, Qt::ElideRight, room);
    }

private:
    // Refers to the owning GridReport's grid, so it must not outlive it.
    const GridPrint &m_grid;
    // These are the widths after fitting, so the cut texts match the printed columns.
    std::vector<double> m_widths;
    QFontMetricsF m_metrics;
};

GridReport::GridReport(GridPrint grid) : m_grid(std::move(grid))
{
    double total = 0;
    for (const GridColumn &c : m_grid.columns)
        total += c.width * MmPerPixel;
    Template &t = m_report.templ();
    t.title = m_grid.title;
    t.pageSize = QPageSize::A4;
    t.margins = QMarginsF(Margin, Margin, Margin, Margin);
    t.orientation = QPageLayout::Portrait;
    // The portrait room is 190 mm across; a wider grid turns landscape, which gives 277 mm.
    if (total > t.pageSizeMM().width() - 2 * Margin)
        t.orientation = QPageLayout::Landscape;
    const double room = t.pageSizeMM().width() - 2 * Margin;
    // Only a grid wider than the chosen orientation's room is scaled down, and all its columns
    // shrink by the same factor.
    const double scale = total > room ? room / total : 1.0;

    std::vector<double> widths;
    for (const GridColumn &c : m_grid.columns)
        widths.push_back(c.width * MmPerPixel * scale);
    fitWholeColumns(m_grid, widths, room);
    // 1.6 times the font size in millimetres, at least 5 mm: 8 pt gives 4.5 mm, so 5 mm.
    const double rowHeight = std::max(5.0, m_grid.font.size * 25.4 / 72 * 1.6);

    Band header{BandKind::PageHeader, QStringLiteral("PageHeader"), 12, {}, {}};
    // The title spans the full printable width in a 10 mm memo, inside the 12 mm page header band.
    header.objects.push_back(memo(0, room, 10, m_grid.title, m_grid.titleFont, Qt::AlignCenter, false));
    Band titles{BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), rowHeight, {}, {}};
    Band rows{BandKind::MasterData, QStringLiteral("MasterData"), rowHeight, Link, {}};
    Band footer{BandKind::ReportSummary, QStringLiteral("Footer"), rowHeight, {}, {}};
    bool hasFooter = false;
    double x = 0;
    for (size_t i = 0; i < m_grid.columns.size(); ++i) {
        const GridColumn &c = m_grid.columns[i];
        titles.objects.push_back(memo(x, widths[i], rowHeight, c.title, m_grid.font, Qt::AlignCenter, true));
        // The data memo's expression reads this column's field from the grid link, for example
        // [grid."c0"].
        rows.objects.push_back(memo(x, widths[i], rowHeight,
                                    QStringLiteral("[%1.\"%2\"]").arg(Link, fieldName(int(i))), m_grid.font,
                                    c.align, true));
        footer.objects.push_back(memo(x, widths[i], rowHeight, c.footer, m_grid.font, c.footerAlign, true));
        hasFooter = hasFooter || !c.footer.isEmpty();
        x += widths[i];
    }
    t.bands = {header, titles, rows};
    // The footer band is added only when at least one column has footer text.
    if (hasFooter)
        t.bands.push_back(footer);
    m_source = std::make_unique<Source>(m_grid, widths);
    // The source is bound after the widths are final, and the report keeps only the pointer.
    m_report.bind(Link, m_source.get());
}

GridReport::~GridReport() = default;

const PreparedReport &GridReport::prepare(QDate today)
{
    m_report.doublePass = true;
    m_report.today = today;
    // The returned reference is replaced by the next prepare.
    m_report.prepare();
    return m_report.prepared();
}

} // namespace report
