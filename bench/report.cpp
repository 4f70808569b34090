// The contract list template (AllHtInfo) for 10,000 contracts prepared and written to PDF,
// against QPainter drawing the same cells with the same fonts and page breaks straight onto
// a QPdfWriter, in the same run; then the memory held while previewing 100,000 rows.
//
// Usage: bench_report [path/to/AllHtInfo.rmf]   (default: report/AllHtInfo.rmf beside the executable)

#include "benchdata.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

const int kContracts = bench::sized(10000, 200);
const int kPreviewRows = bench::sized(100000, 2000);
const int kRuns = bench::sized(3, 1);
// The engine's median time divided by the direct median is compared with this ratio.
constexpr double kTargetRatio = 1.5;

// Column order shared by the data source and by drawDirect, where index 4, htje, is the money
// column.
const QStringList Fields = {"htbh", "htmc", "htfl", "htqdrq", "htje", "htjf", "htyf", "htzt", "zrr"};

// An in-memory source. fieldIndex returns -1 for an unknown name, because indexOf does.
class Rows : public report::DataSource
{
public:
    std::vector<QVariantList> rows;
    int rowCount() const override { return int(rows.size()); }
    int fieldIndex(const QString &name) const override { return int(Fields.indexOf(name)); }
    QStringList fieldNames() const override { return Fields; }
    QVariant value(int row, int column) const override { return rows[size_t(row)].at(column); }
};

// Texts short enough for their columns, so that no row grows and both sides break alike.
Rows makeRows(int count)
{
    bench::Generator g(14);
    Rows r;
    r.rows.reserve(size_t(count));
    const QStringList kinds = {"工程", "采购", "服务", "租赁"}, states = {"执行中", "已完成", "已终止"};
    // Numbers are HT followed by i padded with zeros to 8 digits, so i = 42 gives HT00000042.
    // Names are cut to 12 characters, companies to 9 and persons to 4. Amounts run from about 1.00
    // to 99999.99.
    for (int i = 1; i <= count; ++i)
        r.rows.push_back({QStringLiteral("HT%1").arg(i, 8, 10, QLatin1Char('0')), g.contractName().left(12),
                          g.pick(kinds), bench::Generator::text(g.date()), g.between(100, 9999999) / 100.0,
                          g.company().left(9), g.company().left(9), g.pick(states), g.person().left(4)});
    return r;
}

// Reads VmRSS, in kB, from /proc/self/status. It returns 0 when the file cannot be opened or has
// no such line. mid(6) skips the label, so a line holding 123456 kB after spacing yields 123456.
qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The template's cells drawn by hand: title on the first page, column header on each, rows of
// 7 mm, the page footer with its subtotal at the foot, the summary after the last row.
int drawDirect(const Rows &rows, const QString &company, const QDate &today, const QString &path)
{
    using report::mmToDots;
    // All positions are millimetres on landscape A4, counted from the paper's edge, since the
    // writer has no margins.
    const double height = 210, left = 15, top = 12, bottom = 12;
    const double titleH = 24, headerH = 8, rowH = 7, footerH = 18, summaryH = 8;
    // Each pair is an x offset from the left margin and a width. The last column ends at 249 + 18
    // = 267, the same width the title and rule span.
    const double cols[][2] = {{0, 30},   {30, 52},  {82, 25},  {107, 22}, {129, 28},
                              {157, 38}, {195, 38}, {233, 16}, {249, 18}};
    const char *captions[] = {"合同编号", "合同名称", "合同分类", "签订日期", "合同金额",
                              "甲方",     "乙方",     "合同状态", "责任人"};
    const int count = rows.rowCount();
    // The body is the height above the footer: 210 - 12 - 12 - 18 = 168. That gives int(136 / 7) =
    // 19 rows on the first page and int(160 / 7) = 22 rows on each later page.
    const double body = height - top - bottom - footerH;
    const int firstRows = int((body - titleH - headerH) / rowH), otherRows = int((body - headerH) / rowH);
    int pages = 1, rest = std::max(0, count - firstRows);
    // This rounds up the remaining rows into pages. For example, 200 rows leave 181 after the
    // first page, and (181 + 21) / 22 = 9 more pages, 10 in all.
    pages += (rest + otherRows - 1) / otherRows;
    // This is the height the last page's rows take. With 200 rows, 181 - 8 * 22 = 5 rows give 8 +
    // 35 = 43, and 43 + 8 fits in 168. If 22 rows land on the last page, 162 + 8 exceeds 168, and
    // the summary gets a page of its own.
    const double used = count <= firstRows ? titleH + headerH + count * rowH
                                           : headerH + (rest - (pages - 2) * otherRows) * rowH;
    if (used + summaryH > body)
        ++pages;

    QPdfWriter w(path);
    w.setResolution(int(report::DotsPerInch));
    // With zero margins, mmToDots positions count from the corner of the sheet.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter p(&w);
    p.setRenderHint(QPainter::Antialiasing);
    auto font = [](double size, bool bold) {
        report::FontSpec f;
        f.size = size;
        f.bold = bold;
        return report::layoutFont(f);
    };
    const QFont titleFont = font(18, true), companyFont = font(12, false), headFont = font(10.5, true),
                cellFont = font(9.5, false), footFont = font(10.5, false), smallFont = font(9, false);
    const QPen pen(Qt::black, mmToDots(0.2));
    // The padding is in dots: text sits 10 in from the sides and 5 from the top and bottom.
    const double pad = 10;
    // x is relative to the left margin, while y is already absolute.
    auto cell = [&](double x, double y, double w, double h, const QString &text, int align, bool frame) {
        const QRectF r(mmToDots(left + x), mmToDots(y), mmToDots(w), mmToDots(h));
        if (frame)
            p.drawRect(r);
        p.drawText(r.adjusted(pad, pad / 2, -pad, -pad / 2), align, text);
    };
    const QLocale c = QLocale::c();
    // The C locale prints no group separator, so 123456 cents become 1234.56.
    auto money = [&](qint64 cents) { return c.toString(cents / 100.0, 'f', 2); };
    qint64 total = 0;
    int row = 0;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            w.newPage();
        p.setPen(pen);
        double y = top;
        if (page == 1) {
            p.setFont(companyFont);
            cell(0, y, 267, 9, company, Qt::AlignCenter, false);
            p.setFont(titleFont);
            cell(0, y + 9, 267, 12, QStringLiteral("合同资料列表"), Qt::AlignCenter, false);
            p.drawLine(QPointF(mmToDots(left), mmToDots(y + 22.5)),
                       QPointF(mmToDots(left + 267), mmToDots(y + 22.5)));
            y += titleH;
        }
        p.setFont(headFont);
        for (int i = 0; i < 9; ++i)
            cell(cols[i][0], y, cols[i][1], headerH, QString::fromUtf8(captions[i]), Qt::AlignCenter, true);
        y += headerH;
        p.setFont(cellFont);
        qint64 pageSum = 0;
        // row carries over from page to page. The loop fills rows while the next row still ends
        // within the body, and 0.01 absorbs rounding so the 19th or 22nd row still fits.
        for (; row < count && y + rowH <= top + body + 0.01; ++row, y += rowH) {
            const QVariantList &v = rows.rows[size_t(row)];
            // Amounts are rounded to whole cents, so page subtotals and the total add up exactly
            // in integers.
            const qint64 cents = std::llround(v[4].toDouble() * 100);
            pageSum += cents;
            for (int i = 0; i < 9; ++i)
                cell(cols[i][0], y, cols[i][1], rowH, i == 4 ? money(cents) : v[i].toString(),
                     (i == 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, true);
        }
        total += pageSum;
        // If the summary does not fit, row stays at count. The extra page then draws no rows and
        // places the summary at its top.
        if (row == count && y + summaryH <= top + body + 0.01) {
            p.setFont(headFont);
            cell(0, y, 60, summaryH, QStringLiteral("合同份数：%1 份").arg(count),
                 Qt::AlignLeft | Qt::AlignVCenter, true);
            cell(60, y, 69, summaryH, QStringLiteral("合计"), Qt::AlignRight | Qt::AlignVCenter, true);
            cell(129, y, 28, summaryH, money(total), Qt::AlignRight | Qt::AlignVCenter, true);
            ++row; // the summary is placed
        }
        // The footer sits at the same height on every page. On a page that holds only the summary,
        // its subtotal is 0.
        const double fy = height - bottom - footerH;
        p.setFont(headFont);
        cell(0, fy, 129, 7, QStringLiteral("本页小计"), Qt::AlignRight | Qt::AlignVCenter, true);
        p.setFont(footFont);
        cell(129, fy, 28, 7, money(pageSum), Qt::AlignRight | Qt::AlignVCenter, true);
        p.setFont(smallFont);
        cell(0, fy + 9, 133.5, 7, QStringLiteral("打印日期：") + today.toString(QStringLiteral("yyyy-MM-dd")),
             Qt::AlignLeft | Qt::AlignVCenter, false);
        cell(133.5, fy + 9, 133.5, 7, QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(pages),
             Qt::AlignRight | Qt::AlignVCenter, false);
    }
    // The page count is returned so main can compare it with the engine's.
    return pages;
}

} // namespace

int main(int argc, char **argv)
{
    // This is set before QApplication exists, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString templ =
        argc > 1
            ? QString::fromLocal8Bit(argv[1])
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("report/AllHtInfo.rmf"));
    QTemporaryDir dir;
    const QString company = QStringLiteral("岚舟建设工程有限公司");
    const QDate today(2024, 3, 15);

    // A one-row source that answers only gs_name, at index 0; every other name gets -1. value
    // ignores its row and column.
    class Company : public report::DataSource
    {
    public:
        QString name;
        int rowCount() const override { return 1; }
        int fieldIndex(const QString &f) const override { return f == QLatin1String("gs_name") ? 0 : -1; }
        QStringList fieldNames() const override { return {QStringLiteral("gs_name")}; }
        QVariant value(int, int) const override { return name; }
    } baseset;
    baseset.name = company;

    const Rows rows = makeRows(kContracts);
    report::Report report;
    report.loadFromFile(templ);
    report.bind(QStringLiteral("RMDBDataSet1"), &rows);
    report.bind(QStringLiteral("baseset"), &baseset);
    report.doublePass = true;
    report.today = today;

    std::vector<double> prepared, written, engine, direct;
    int directPages = 0;
    // Each run times the engine's prepare and PDF write and then the direct drawing, so both sides
    // of a run share the same conditions.
    for (int run = 0; run < kRuns; ++run) {
        const double prep = bench::msOf([&] { bench::check(report.prepare(), "prepare"); });
        const double pdf =
            bench::msOf([&] { report.prepared().writePdf(dir.filePath(QStringLiteral("engine.pdf"))); });
        prepared.push_back(prep);
        written.push_back(pdf);
        engine.push_back(prep + pdf);
        direct.push_back(bench::msOf([&] {
            directPages = drawDirect(rows, company, today, dir.filePath(QStringLiteral("direct.pdf")));
        }));
    }
    // The page count comes from the last prepare of the loop.
    const int pages = report.prepared().pageCount();
    const double ratio = bench::median(engine) / bench::median(direct);
    std::printf("AllHtInfo, %d contracts, median of %d runs\n", kContracts, kRuns);
    std::printf("  report engine: %8.1f ms (prepare %.1f ms, PDF %.1f ms), %d pages, %lld KiB\n",
                bench::median(engine), bench::median(prepared), bench::median(written), pages,
                QFileInfo(dir.filePath(QStringLiteral("engine.pdf"))).size() / 1024);
    std::printf("  direct QPainter: %6.1f ms, %d pages, %lld KiB\n", bench::median(direct), directPages,
                QFileInfo(dir.filePath(QStringLiteral("direct.pdf"))).size() / 1024);
    std::printf("  ratio %.2f (target <= %.1f)%s\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "" : "  OVER TARGET");
    // This is checked after the figures are printed, so a mismatch still shows its numbers.
    bench::check(pages == directPages, "both sides break their pages alike");

    // Previewing 100,000 rows: the pages are kept as descriptions and painted when shown.
    const Rows many = makeRows(kPreviewRows);
    // The report keeps a pointer to many, which lives until main returns.
    report.bind(QStringLiteral("RMDBDataSet1"), &many);
    const qint64 before = residentKiB();
    const double prep = bench::msOf([&] { bench::check(report.prepare(), "prepare 100,000"); });
    const qint64 afterPrepare = residentKiB();
    {
        report::PreviewWindow preview(report, report.title());
        preview.show();
        const int last = report.prepared().pageCount() - 1;
        // The first, middle and last pages are grabbed. With 100 pages, last is 99, so pages 0, 49
        // and 99 are painted.
        for (int page : {0, last / 2, last}) {
            preview.setPage(page);
            preview.grab();
        }
        const qint64 previewing = residentKiB();
        std::printf("Preview of %d rows: %d pages prepared in %.0f ms\n", kPreviewRows,
                    report.prepared().pageCount(), prep);
        std::printf("  page descriptions %lld KiB; resident %lld KiB before, +%lld KiB prepared, +%lld KiB "
                    "previewing\n",
                    report.prepared().memoryUsed() / 1024, before, afterPrepare - before,
                    previewing - afterPrepare);
    }
    return 0;
}
