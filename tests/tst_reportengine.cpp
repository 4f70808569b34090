// The report engine on its own: templates, bands, expressions, page totals, two passes,
// and what reaches a PDF as read back by pdftotext.
#include "cellwords.h"
#include "platform/data/currency.h"
#include "platform/report/engine.h"
#include "platform/report/gridprint.h"
#include "reportrows.h"
#include "shippedreports.h"
#include "testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace
{

using Rows = ReportRows;

// Builds a memo at x, y sized w by h in the template's millimetres, with its text and frame bits;
// every other field keeps ReportObject's defaults, so tests set role, format, stretch or alignment
// on the result afterwards.
ReportObject memo(double x, double y, double w, double h, const QString &text, int frame = 0)
{
    ReportObject o;
    o.rect = QRectF(x, y, w, h);
    o.text = text;
    o.frame = frame;
    return o;
}

// A list of amounts with a page header, page sums in the footer and a report total.
Template listTemplate()
{
    Template t;
    t.title = QStringLiteral("清单");
    // The page header's two placeholders are filled per page, and [TOTALPAGES] can only be right
    // when the report runs with doublePass set: pagesTotalsAndTwoPasses reads "共 0 页" on the first
    // page without it.
    Band header{BandKind::PageHeader,
                {},
                12,
                {},
                {memo(0, 0, 180, 8, QStringLiteral("第 [PAGE#] 页 共 [TOTALPAGES] 页"))}};
    Band title{BandKind::ReportTitle, {}, 15, {}, {memo(0, 0, 180, 12, QStringLiteral("合同清单"))}};
    // Large centred type gives pageImageShowsText ink in the middle of the page, between 60 and
    // 150 mm across.
    title.objects[0].font.size = 18;
    title.objects[0].align = Qt::AlignCenter;
    // The data band repeats once for each row of the source bound as "L"; the empty data-source
    // slot of the other bands means they are not tied to a source.
    Band data{BandKind::MasterData,
              {},
              8,
              QStringLiteral("L"),
              {memo(0, 0, 60, 8, QStringLiteral("[L.\"htbh\"]"), FrameAll),
               memo(60, 0, 40, 8, QStringLiteral("[L.\"je\"]"), FrameAll)}};
    // Role::Name marks the number as the cell that names the row.
    data.objects[0].role = Role::Name;
    // With grouping, row 1 prints its 1000.25 as "1,000.25", which the first-page check looks for.
    data.objects[1].format = QStringLiteral("#,##0.00");
    // SUM in a page footer covers only the rows on that page; pagesTotalsAndTwoPasses checks each
    // page's subtotal against the rows it finds there.
    Band footer{
        BandKind::PageFooter, {}, 10, {}, {memo(0, 0, 180, 8, QStringLiteral("本页小计 [SUM(L.\"je\")]"))}};
    footer.objects[0].format = QStringLiteral("0.00");
    // The same SUM in the report summary covers every row, and COUNT(L) counts them, so 70 rows
    // print "共 70 份".
    Band summary{BandKind::ReportSummary,
                 {},
                 10,
                 {},
                 {memo(0, 0, 30, 8, QStringLiteral("共 [COUNT(L)] 份")),
                  memo(30, 0, 150, 8, QStringLiteral("合计 [SUM(L.\"je\")]"))}};
    summary.objects[1].format = QStringLiteral("0.00");
    // Band order here is header, title, data, footer, summary; growingTitlePushesWhatFollows
    // relies on the title being at index 1 and inserts a column header at index 2.
    t.bands = {header, title, data, footer, summary};
    return t;
}

Rows amounts(int n)
{
    Rows r;
    r.fields = {QStringLiteral("htbh"), QStringLiteral("je")};
    // Row i holds the number HT plus i padded to four digits and the amount 1000.25 × i, so row 3
    // is HT0003 with 3000.75; tests recover amounts from the printed numbers.
    for (int i = 1; i <= n; ++i)
        r.rows.append({QStringLiteral("HT%1").arg(i, 4, 10, QLatin1Char('0')), 1000.25 * i});
    return r;
}

QByteArray png(int width, int height, QImage::Format format = QImage::Format_Mono, const char *as = "PNG")
{
    // Every pixel is set to zero, so the data is a small blank image of the asked size and format,
    // encoded by Qt's writer for the given format name.
    QImage img(width, height, format);
    img.fill(0);
    QByteArray data;
    QBuffer buf(&data);
    img.save(&buf, as);
    return data;
}

// A template of one band holding count copies of element.
QByteArray repeated(const QByteArray &element, int count, const QByteArray &band = "MasterData")
{
    // The band argument is pasted inside the kind attribute's quotes, so a caller can add
    // attributes through it, as "PageHeader\" height=\"500" does; with count 0 the band is empty.
    return "<report version=\"1\"><band kind=\"" + band + "\">" + element.repeated(count) +
           "</band></report>";
}

QByteArray pictures(int count, const QByteArray &data)
{
    // Each picture element holds the same encoded bytes as base64 and is 10 by 10; the count and
    // the image's pixel size drive the template's picture limits.
    return repeated("<picture w=\"10\" h=\"10\">" + data.toBase64() + "</picture>", count);
}

// pdftotext keeps no narrow spaces, so texts are compared without white space.
bool shows(const QString &page, const QString &text)
{
    // Built once and reused by every call; any run of white space, line breaks included, is
    // removed from both sides.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Both strings are copied before removal, so the caller's page and text stay as they were.
    return QString(page).remove(space).contains(QString(text).remove(space));
}

// The clauses of a contract's text, numbered so that each can be found and its order told.
QString clauses(int count, int length)
{
    // With count 2 and length 3, the result is two lines, each the clause number in the form 第%1条
    // followed by three copies of one filler character; tests count the numbers for order and the
    // filler for completeness.
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("第%1条").arg(i) + QString(length, QChar(0x6B3E));
    return lines.join(QLatin1Char('\n'));
}

// Each page of a prepared report as pdftotext reads it: its text and its words.
struct Printed {
    // One entry per page, in page order, taken from pdftotext.
    QStringList pages;
    // Words with their boxes in PDF points, one list per page, as pdfWords reads them.
    QList<QList<PdfWord>> words;
};
Printed printed(const Report &r)
{
    // The temporary directory and its PDF are removed when printed returns; only the text and
    // words read from it survive.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    r.prepared().writePdf(pdf);
    Printed out;
    // pdfText numbers pages from 1, while the prepared report's pages are counted from pageCount.
    for (int p = 1; p <= r.prepared().pageCount(); ++p)
        out.pages << pdfText(pdf, p);
    out.words = pdfWords(pdf);
    return out;
}

// About 2.835 points to a millimetre, used to turn template millimetres into the PDF word boxes'
// points.
constexpr double PointsPerMm = 72 / 25.4;

} // namespace

// Qt Test runs each private slot as a test, and each slot named with _data supplies rows for the
// slot of the same name; every test builds a Report, binds ReportRows by pointer, prepares it, and
// checks the prepared pages, their PDF text or a rendered page image.
class TestReportEngine : public QObject
{
    Q_OBJECT
private slots:

    void pagesTotalsAndTwoPasses()
    {
        // Seventy rows of 8 mm cannot fit between a 12 mm header and a 10 mm footer on one page,
        // so the report has to break and the totals have to be checked on more than one page.
        Rows rows = amounts(70);
        Report r;
        r.templ() = listTemplate();
        r.bind(QStringLiteral("L"), &rows);
        // The first pass counts the pages and the second fills [TOTALPAGES], so the header on page
        // 1 can already show the last page's number.
        r.doublePass = true;
        QVERIFY(r.prepare());
        const int pages = r.prepared().pageCount();
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        r.prepared().writePdf(pdf);
        const QString first = pdfText(pdf, 1);
        // The expected header is rebuilt with the real page count; shows ignores the spaces
        // pdftotext drops between characters.
        QVERIFY2(shows(first, QStringLiteral("第 1 页 共 %1 页").arg(pages)), qPrintable(first));
        QVERIFY(shows(first, QStringLiteral("合同清单")));
        QVERIFY(shows(first, QStringLiteral("HT0001")));
        QVERIFY(shows(first, QStringLiteral("1,000.25")));
        const QString last = pdfText(pdf, pages);
        // The report title prints only on the first page, so its absence on the last one shows the
        // title band is not repeated.
        QVERIFY(!shows(last, QStringLiteral("合同清单")));
        QVERIFY(shows(last, QStringLiteral("HT0070")));
        // 1000.25 * (1 + ... + 70) = 2485621.25
        QVERIFY2(shows(last, QStringLiteral("共 70 份 合计 2485621.25")), qPrintable(last));

        // Each page's footer sums the rows of that page only.
        qint64 seen = 0;
        // Each page's subtotal is rebuilt from the row numbers found on it: HT0031 on a page adds
        // 31 × 1000.25 = 31007.75.
        for (int p = 1; p <= pages; ++p) {
            const QString text = pdfText(pdf, p);
            double sum = 0;
            // Static so the expression is compiled once across pages; the capture holds the four
            // digits after HT.
            static const QRegularExpression row(QStringLiteral(R"re(HT(\d{4}))re"));
            for (auto it = row.globalMatch(text); it.hasNext();) {
                sum += 1000.25 * it.next().captured(1).toInt();
                ++seen;
            }
            // Two fixed decimals match the footer's "0.00" format, so 31007.75 must appear as
            // "本页小计 31007.75".
            QVERIFY2(shows(text, QStringLiteral("本页小计 %1").arg(sum, 0, 'f', 2)), qPrintable(text));
            // Every page carries both its own number and the same total, not only the first.
            QVERIFY2(shows(text, QStringLiteral("第 %1 页 共 %2 页").arg(p).arg(pages)), qPrintable(text));
        }
        // Seventy numbers found across all pages shows each row printed once, neither lost nor
        // repeated at a page break.
        QCOMPARE(seen, 70);

        // Without the second pass the total is not known.
        r.doublePass = false;
        // The same Report prepares again with one pass; its earlier pages are replaced.
        QVERIFY(r.prepare());
        // In a single pass the total is not yet counted while the header is laid out, so it reads
        // zero.
        QVERIFY(r.prepared().pageText(0).contains(QStringLiteral("共 0 页")));
    }

    void formats_data()
    {
        // Each row gives the stored value, the memo's format and the exact text formatValue must
        // return.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money") << QVariant(1234567.5) << "#,##0.00"
                               << "1,234,567.50";
        QTest::newRow("plain") << QVariant(1234567.5) << "###0.00"
                               << "1234567.50";
        // A format without decimals rounds 2.005 to the whole number 2.
        QTest::newRow("rounded") << QVariant(2.005) << "0"
                                 << "2";
        // Text that reads as a number is formatted as one, so "12.5" gains a second decimal.
        QTest::newRow("text number") << QVariant(QStringLiteral("12.5")) << "0.00"
                                     << "12.50";
        // Text that is not a number passes through unchanged even under a number format.
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << "0.00"
                                      << "abc";
        // Date text is read as a date and printed with the date pattern, so the month and day lose
        // their leading zeros under M and d.
        QTest::newRow("date text") << QVariant(QStringLiteral("2024-03-09")) << "yyyy年M月d日"
                                   << "2024年3月9日";
        QTest::newRow("date") << QVariant(QDate(2024, 3, 9)) << "yyyy-MM-dd"
                              << "2024-03-09";
        // An empty value prints as nothing, not as 0.00.
        QTest::newRow("null") << QVariant() << "0.00"
                              << "";
        // Without a format a double prints in its shortest form, dropping the trailing zero of
        // 12.50.
        QTest::newRow("double bare") << QVariant(12.50) << ""
                                     << "12.5";
        // Amounts round as the decimals they were written as, half away from zero.
        QTest::newRow("half cent up") << QVariant(2.675) << "###0.00"
                                      << "2.68";
        // The double nearest 1.005 lies just below it, yet the grouped format still rounds it up
        // to 1.01 as written.
        QTest::newRow("half cent up grouped") << QVariant(1.005) << "#,##0.00"
                                              << "1.01";
        // Half away from zero: -2.675 goes to -2.68, not toward -2.67.
        QTest::newRow("half cent negative") << QVariant(-2.675) << "#,##0.00"
                                            << "-2.68";
        // Rounding as written also holds when no format is given.
        QTest::newRow("half cent bare") << QVariant(1.005) << ""
                                        << "1.01";
        // Fourteen whole digits still keep the cent exactly, within the 15 significant digits a
        // double holds.
        QTest::newRow("fourteen digits") << QVariant(12345678901234.5) << "#,##0.00"
                                         << "12,345,678,901,234.50";
        // Seventeen significant digits exceed a double, so the text is kept as decimal and .755
        // rounds to .76.
        QTest::newRow("text beyond a double") << QVariant(QStringLiteral("12345678901234.755")) << "#,##0.00"
                                              << "12,345,678,901,234.76";
        // Text rounds half away from zero as well: -0.005 becomes -0.01.
        QTest::newRow("text half cent") << QVariant(QStringLiteral("-0.005")) << "0.00"
                                        << "-0.01";
        // A 64-bit integer takes the decimals of the format.
        QTest::newRow("integer") << QVariant(qint64(-1234567)) << "#,##0.00"
                                 << "-1,234,567.00";
        // A value that rounds to zero prints without a minus sign.
        QTest::newRow("rounds to zero") << QVariant(-0.004) << "0.00"
                                        << "0.00";
    }
    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatValue(value, format), expected);
    }

    // A stored amount reads alike in a grid and on paper: a double as the decimal of 15
    // significant digits it holds, decimal text as written.
    void storedAmountsReadAsTheGridReadsThem_data()
    {
        // Each row pairs a stored value with the Currency units it must give and its text under
        // "0.0000"; 1.0001 is 10001 units, so a unit is one ten-thousandth.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("printed"); // "0.0000"
        // Read to 15 significant digits the double is 1.00005000000000, which rounds half away to
        // 1.0001 and 10001 units, where its exact binary value would round down to 1.0000.
        QTest::newRow("just under a half") << QVariant(1.0000499999999999) << qint64(10001) << "1.0001";
        QTest::newRow("negative") << QVariant(-1.0000499999999999) << qint64(-10001) << "-1.0001";
        // To 15 significant digits this is 0.0000500000000000, which rounds up to a single unit,
        // 0.0001.
        QTest::newRow("below the units") << QVariant(4.9999999999999996e-05) << qint64(1) << "0.0001";
        // To 15 significant digits this is 123456789.123450, so the fourth decimal rounds up:
        // 1234567891235 units.
        QTest::newRow("nine whole digits")
            << QVariant(123456789.12344998) << qint64(1234567891235) << "123456789.1235";
        // Fifteen significant digits kept whole: 9999999999999.99 times 10000 is 99999999999999900
        // units.
        QTest::newRow("fifteen digits")
            << QVariant(9999999999999.99) << qint64(99999999999999900) << "9999999999999.9900";
        // An integer is whole units: -12 gives -120000.
        QTest::newRow("integer") << QVariant(qint64(-12)) << qint64(-120000) << "-12.0000";
        // Decimal text with a fifth decimal rounds half away at the fourth: 1.00005 becomes
        // 1.0001.
        QTest::newRow("text past the units")
            << QVariant(QStringLiteral("1.00005")) << qint64(10001) << "1.0001";
        // Text beyond a double's digits keeps every digit; 123456789012347550 units still fits in
        // a qint64.
        QTest::newRow("text beyond a double") << QVariant(QStringLiteral("12345678901234.755"))
                                              << qint64(123456789012347550) << "12345678901234.7550";
    }
    void storedAmountsReadAsTheGridReadsThem()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, units);
        QFETCH(QString, printed);
        // The grid's amount type and the report's formatter must agree on both the units and the
        // printed text for each row.
        QCOMPARE(Currency::fromValue(stored).units(), units);
        QCOMPARE(formatValue(stored, QStringLiteral("0.0000")), printed);
    }

    // Sums and averages print from the exact sum: 2.675 + 1.005 + 0.335 is 4.015, not the
    // double 4.01499...
    void aggregatesRoundTheExactSum()
    {
        Rows rows;
        rows.fields = {QStringLiteral("je")};
        // None of 2.675, 1.005 and 0.335 is exact as a double, so adding the doubles gives the
        // 4.01499... the comment above rejects.
        for (const double je : {2.675, 1.005, 0.335})
            rows.rows.append(QVariantList{je});
        Template t;
        Band summary{BandKind::ReportSummary,
                     {},
                     10,
                     {},
                     {memo(0, 0, 90, 8, QStringLiteral("合计 [SUM(L.\"je\")]")),
                      memo(90, 0, 90, 8, QStringLiteral("平均 [AVG(L.\"je\")]"))}};
        // The exact sum 4.015 rounds half away to 4.02 under two decimals.
        summary.objects[0].format = QStringLiteral("#,##0.00");
        // The exact average 4.015 / 3 = 1.33833... prints as 1.338 under three decimals.
        summary.objects[1].format = QStringLiteral("0.000");
        // A data band with no objects prints nothing but still walks the rows of L, so the
        // summary's SUM and AVG see all three.
        Band data{BandKind::MasterData, {}, 8, QStringLiteral("L"), {}};
        t.bands = {data, summary};
        Report r;
        r.templ() = t;
        r.bind(QStringLiteral("L"), &rows);
        QVERIFY(r.prepare());
        // pageText joins a page's item texts with line breaks, so a whole memo's text is found as
        // one substring.
        const QString page = r.prepared().pageText(0);
        QVERIFY2(page.contains(QStringLiteral("合计 4.02")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("平均 1.338")), qPrintable(page));
    }

    // A total past what one amount holds prints exact, never wrapped around.
    void totalsPastOneAmount_data()
    {
        QTest::addColumn<QVariantList>("amounts");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("average");
        // Fourteen nines, the largest whole amount here that a double holds exactly.
        const QVariant largest(99999999999999.0);
        const QVariant widest(qint64(922337203685477)); // the most whole units of a 64-bit amount
        // Ten of them sum to 999999999999990, above the 922337203685477 whole units one 64-bit
        // amount can hold, so the sum must be carried wider to print exactly; the average is the
        // amount itself.
        QTest::newRow("ten of the largest") << QVariantList(10, largest) << "999,999,999,999,990.00"
                                            << "99,999,999,999,999.00";
        // The same past the lower end: sum and average keep their minus sign.
        QTest::newRow("ten of the largest owed")
            << QVariantList(10, -99999999999999.0) << "-999,999,999,999,990.00"
            << "-99,999,999,999,999.00";
        // The first two rows together pass the limit and the third brings the sum back to
        // 922337203685477; the average 922337203685477 / 3 = 307445734561825.666... rounds to .67.
        QTest::newRow("past and back")
            << QVariantList{widest, widest, -922337203685477.0} << "922,337,203,685,477.00"
            << "307,445,734,561,825.67";
        // The sum is 1844674407370954.015, which rounds half away to .02; the average
        // 614891469123651.338... rounds to .34; the third value comes in as text.
        QTest::newRow("cents past") << QVariantList{widest, widest, QStringLiteral("0.015")}
                                    << "1,844,674,407,370,954.02"
                                    << "614,891,469,123,651.34";
    }
    void totalsPastOneAmount()
    {
        QFETCH(QVariantList, amounts);
        QFETCH(QString, sum);
        QFETCH(QString, average);
        Rows rows;
        rows.fields = {QStringLiteral("je")};
        for (const QVariant &je : amounts)
            rows.rows.append(QVariantList{je});
        // All rows fit on one page, so the footer's page sum must equal the summary's total.
        Band data{BandKind::MasterData, {}, 8, QStringLiteral("L"), {}};
        Band footer{
            BandKind::PageFooter, {}, 10, {}, {memo(0, 0, 180, 8, QStringLiteral("本页 [SUM(L.\"je\")]"))}};
        Band summary{BandKind::ReportSummary,
                     {},
                     20,
                     {},
                     {memo(0, 0, 180, 8, QStringLiteral("合计 [SUM(L.\"je\")]")),
                      memo(0, 10, 180, 8, QStringLiteral("平均 [AVG(L.\"je\")]"))}};
        // The three memos showing sums take the same grouped two-decimal format.
        for (ReportObject *o : {&footer.objects[0], &summary.objects[0], &summary.objects[1]})
            o->format = QStringLiteral("#,##0.00");
        Report r;
        r.templ().bands = {data, footer, summary};
        r.bind(QStringLiteral("L"), &rows);
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("totals.pdf"));
        r.prepared().writePdf(pdf);
        const QString text = pdfText(pdf);
        // The page sum, the total and the average are each looked for in the PDF's text, spaces
        // ignored.
        for (const QString &line : {QStringLiteral("本页 ") + sum, QStringLiteral("合计 ") + sum,
                                    QStringLiteral("平均 ") + average})
            QVERIFY2(shows(text, line), qPrintable(line + QStringLiteral(" not in:\n") + text));
    }

    void masterDetailAndStretch()
    {
        Rows master;
        master.fields = {QStringLiteral("htbh"), QStringLiteral("bz")};
        // Forty copies of one character are far wider than the 30 mm note memo, so its text must
        // run over several lines.
        master.rows.append({QStringLiteral("HT-9"), QString(40, QChar(0x5408))});
        Rows detail;
        detail.fields = {QStringLiteral("je")};
        // Two detail rows: 10.0 and 20.5, average 15.25.
        detail.rows = {{10.0}, {20.5}};
        Template t;
        Band m{BandKind::MasterData,
               {},
               8,
               QStringLiteral("M"),
               {memo(0, 0, 40, 8, QStringLiteral("[M.\"htbh\"]"), FrameAll),
                memo(40, 0, 30, 8, QStringLiteral("[M.\"bz\"]"), FrameAll)}};
        // Stretch lets the note grow to as many lines as its text needs, and the band grows with
        // it.
        m.objects[1].stretch = true;
        // The detail header prints once before the detail rows of the master row.
        Band dh{BandKind::DetailHeader, {}, 8, {}, {memo(0, 0, 40, 8, QStringLiteral("收付款记录"))}};
        Band d{BandKind::DetailData,
               {},
               8,
               QStringLiteral("D"),
               {memo(0, 0, 40, 8, QStringLiteral("[D.\"je\"]"))}};
        // The summary averages the detail source D over both its rows.
        Band s{
            BandKind::ReportSummary, {}, 8, {}, {memo(0, 0, 60, 8, QStringLiteral("平均 [AVG(D.\"je\")]"))}};
        t.bands = {m, dh, d, s};
        Report r;
        r.templ() = t;
        r.bind(QStringLiteral("M"), &master);
        r.bind(QStringLiteral("D"), &detail);
        QVERIFY(r.prepare());
        // Items keep the order of printing: the number, the note, then the detail header and rows.
        const auto &items = r.prepared().pages.at(0).items;
        // Unformatted doubles print in shortest form, so 10.0 appears as "10"; the order of lines
        // shows header, details and summary after the master row.
        QCOMPARE(
            r.prepared().pageText(0),
            QStringLiteral("HT-9\n%1\n收付款记录\n10\n20.5\n平均 15.25").arg(QString(40, QChar(0x5408))));
        // The long memo grew over several lines; its neighbour's frame follows the band.
        QVERIFY(items[1].rect.height() > mmToDots(16));
        // The number's frame is stretched to the band's grown height, so both cells end level.
        QCOMPARE(items[0].rect.height(), items[1].rect.height());
        // The detail header starts at or below the grown band's bottom, with half a dot's slack.
        QVERIFY(items[2].rect.top() >= items[1].rect.bottom() - 0.5);
    }

    // A wrapped text prints every line whole and in order, each set as its memo aligns it,
    // also when the total of pages is filled in after the text was broken into lines.
    void wrappedTextsPrintWhole_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("text");
        // Latin words among CJK text, and a hard line break, so wrapping meets both kinds of
        // break.
        const QString words = QStringLiteral(
            "甲方 Lanzhou Construction 岚舟建设工程有限公司华东区域项目部\n第二段 second paragraph");
        QTest::newRow("left") << int(Qt::AlignLeft) << words;
        QTest::newRow("centred") << int(Qt::AlignHCenter) << words;
        QTest::newRow("right") << int(Qt::AlignRight) << words;
        // [TOTALPAGES] is only known in the second pass, after the text was first broken into
        // lines; the filled-in number must still print whole.
        QTest::newRow("total of pages")
            << int(Qt::AlignRight)
            << QStringLiteral("共 [TOTALPAGES] 页，本报表由岚舟建设工程有限公司华东区域项目部编制");
    }
    void wrappedTextsPrintWhole()
    {
        QFETCH(int, align);
        QFETCH(QString, text);
        // A 40 mm memo at x 20 is narrow enough that every text here wraps.
        ReportObject o = memo(20, 0, 40, 8, text);
        o.wordWrap = o.stretch = true;
        // Lines start from the memo's top; the row's flag sets only the horizontal side.
        o.align = Qt::Alignment(align) | Qt::AlignTop;
        // Rows enough for a total of pages two digits long.
        Rows rows = amounts(400);
        // The memo sits in the page header, so it prints on every page; the data band holds no
        // objects and only makes pages.
        Report r;
        r.templ().bands = {Band{BandKind::PageHeader, {}, 10, {}, {o}},
                           Band{BandKind::MasterData, {}, 8, QStringLiteral("L"), {}}};
        r.bind(QStringLiteral("L"), &rows);
        r.doublePass = true;
        QVERIFY(r.prepare());
        const QString total = QString::number(r.prepared().pageCount());
        // The test needs a two-digit total, so 400 rows of 8 mm must make between 10 and 99 pages.
        QCOMPARE(total.size(), 2);
        // The text the first page must show: the template text with the placeholder replaced,
        // unchanged otherwise.
        const QString expected = QString(text).replace(QStringLiteral("[TOTALPAGES]"), total);
        // The page header's memo is the first item laid out on the first page.
        const PageItem &item = r.prepared().pages.at(0).items.at(0);
        QCOMPARE(item.text, expected);
        // Taller than 12 mm means the 8 mm memo grew for more lines.
        QVERIFY2(item.rect.height() > mmToDots(12), "the text grew over several lines");

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("wrapped.pdf"));
        r.prepared().writePdf(pdf);
        const QString printed = pdfText(pdf, 1);
        QVERIFY2(shows(printed, expected), qPrintable(printed));

        // The last line is short: its ink lies on the side the memo is aligned to, and within it.
        const double dpi = 200, px = dpi / DotsPerInch, mm = dpi / 25.4;
        const QImage img = r.prepared().pageImage(0, dpi);
        // The memo's rectangle pulled in by 20 dots left and right and 5 top and bottom; lo and hi
        // are its left and right edges in pixels.
        const QRectF inner = item.rect.adjusted(20, 5, -20, -5);
        const int lo = int(inner.left() * px), hi = int(inner.right() * px);
        const int top = int(inner.top() * px), bottom = int(inner.bottom() * px);
        auto ink = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
        // last ends as the lowest pixel row with ink, searched 10 mm past each side so ink
        // escaping the memo is also seen.
        int last = -1;
        for (int y = top; y <= bottom; ++y)
            for (int x = int(lo - 10 * mm); x <= int(hi + 10 * mm); ++x)
                if (ink(x, y))
                    last = y;
        QVERIFY(last >= 0);
        // A line's height in pixels, from the memo's own font as layout resolves it.
        const double lineHeight = QFontMetricsF(layoutFont(o.font)).height() * px;
        int left = img.width(), right = 0;
        // Scanning from 0.6 of a line above the lowest ink covers only the last line, so left and
        // right bound its ink.
        for (int y = int(last - 0.6 * lineHeight); y <= last; ++y)
            for (int x = int(lo - 10 * mm); x <= int(hi + 10 * mm); ++x)
                if (ink(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const QString where = QStringLiteral("ink %1..%2 in %3..%4").arg(left).arg(right).arg(lo).arg(hi);
        // The last line stays within the memo's inner edges, with 0.3 mm of slack each side.
        QVERIFY2(left > lo - 0.3 * mm && right < hi + 0.3 * mm, qPrintable(where));
        switch (align) {
        case Qt::AlignLeft:
            // Left alignment: ink starts within 1.5 mm of the left edge and ends more than 5 mm
            // short of the right, since the last line is short.
            QVERIFY2(left - lo < 1.5 * mm && hi - right > 5 * mm, qPrintable(where));
            break;
        case Qt::AlignRight:
            // Right alignment mirrors it: ink ends within 1.5 mm of the right edge.
            QVERIFY2(hi - right < 1.5 * mm && left - lo > 5 * mm, qPrintable(where));
            break;
        default:
            // Centred: (left + right - lo - hi) / 2 is how far the ink's middle lies from the
            // memo's middle, and it must be under a millimetre.
            QVERIFY2(std::abs((left + right - lo - hi) / 2.0) < mm && left - lo > 5 * mm, qPrintable(where));
        }
    }

    // A word wider than its memo prints broken over several lines: the band grows for all of
    // them, and the next row starts below the last.
    void unbreakableWordGrowsItsBand()
    {
        // One token with no spaces, far wider than 20 mm, so it can only be broken inside the
        // word.
        ReportObject o =
            memo(0, 0, 20, 6, QStringLiteral("HT-20261212-0001/HT-20261212-0002/HT-20261212-0003"));
        o.wordWrap = o.stretch = true;
        Rows rows = amounts(2);
        Report r;
        // A single data band 6 mm high; each of the two rows prints the same memo.
        r.templ().bands = {Band{BandKind::MasterData, {}, 6, QStringLiteral("L"), {o}}};
        r.bind(QStringLiteral("L"), &rows);
        QVERIFY(r.prepare());
        const PreparedPage &page = r.prepared().pages.at(0);
        // One item per row.
        QCOMPARE(page.items.size(), size_t(2));
        // page.lines maps an item's index to the lines layout broke its text into; the first row's
        // memo must have at least three.
        const qsizetype lines = page.lines.value(0).size();
        QVERIFY2(lines >= 3, qPrintable(QString::number(lines)));
        const PageItem &first = page.items.at(0);
        const double lineHeight = QFontMetricsF(layoutFont(o.font)).height();
        // The grown rectangle holds every line at the font's full height, so no line is clipped.
        QVERIFY2(first.rect.height() >= lines * lineHeight,
                 qPrintable(QStringLiteral("%1 lines in %2 dots").arg(lines).arg(first.rect.height())));
        // The second row starts at or below the first row's grown bottom.
        QVERIFY(page.items.at(1).rect.top() >= first.rect.bottom() - 0.01);
    }

    // A contract's text taller than the room left, or than a page, goes on over as many pages as
    // it needs, broken between lines: every clause once and in order, nothing over the page
    // footer, and the row's own cells again at the top of each page it stands on.
    void tallTextGoesOnOverPages_data()
    {
        // rowsBefore is how many short rows precede the contract, so its text starts at the top,
        // part way down or near the page's foot.
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<int>("count");  // clauses
        QTest::addColumn<int>("length"); // characters of each after its number
        QTest::addColumn<int>("align");
        const int vcenter = int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("121 clauses from the top") << 0 << 121 << 60 << vcenter;
        QTest::newRow("121 clauses after rows") << 20 << 121 << 60 << vcenter;
        QTest::newRow("121 clauses near the foot") << 29 << 121 << 60 << vcenter;
        // Three hundred clauses of 95 characters, set from the memo's top.
        QTest::newRow("a memo at its limit") << 3 << 300 << 95 << int(Qt::AlignLeft | Qt::AlignTop);
        // One clause of 6000 characters has no line break, so the page breaks must come between
        // wrapped lines of a single paragraph.
        QTest::newRow("one unbroken line") << 0 << 1 << 6000 << vcenter;
        // Fifty-two short clauses, right aligned, only just over one page.
        QTest::newRow("just over a page") << 0 << 52 << 20 << int(Qt::AlignRight | Qt::AlignVCenter);
    }
    void tallTextGoesOnOverPages()
    {
        QFETCH(int, rowsBefore);
        QFETCH(int, count);
        QFETCH(int, length);
        QFETCH(int, align);
        Rows contract;
        contract.fields = {QStringLiteral("htbh"), QStringLiteral("nr")};
        const QString number = QStringLiteral("HT-LONG-0001");
        const QString text = clauses(count, length);
        contract.rows.append({number, text});
        Rows rows = amounts(rowsBefore);
        // Rows of L print first and push the contract down the page.
        Band before{BandKind::MasterData,
                    {},
                    8,
                    QStringLiteral("L"),
                    {memo(0, 0, 60, 8, QStringLiteral("[L.\"htbh\"]"), FrameAll)}};
        // The contract's row: a fixed label, its number, and the stretched text 112 mm wide.
        Band row{BandKind::MasterData,
                 {},
                 8,
                 QStringLiteral("C"),
                 {memo(0, 0, 28, 8, QStringLiteral("主要内容"), FrameAll),
                  memo(28, 0, 40, 8, QStringLiteral("[C.\"htbh\"]"), FrameAll),
                  memo(68, 0, 112, 8, QStringLiteral("[C.\"nr\"]"), FrameAll)}};
        row.objects[2].stretch = true;
        row.objects[2].align = Qt::Alignment(align);
        // The footer shows page and total, so it needs the second pass set below.
        Band footer{BandKind::PageFooter,
                    {},
                    10,
                    {},
                    {memo(0, 2, 180, 8, QStringLiteral("第 [PAGE#] 页 共 [TOTALPAGES] 页"))}};
        Report r;
        r.templ().bands = {before, row, footer};
        r.bind(QStringLiteral("L"), &rows);
        r.bind(QStringLiteral("C"), &contract);
        r.doublePass = true;
        QVERIFY(r.prepare());
        const Printed out = printed(r);
        // Every case here is meant to run over at least two pages.
        QVERIFY2(out.pages.size() >= 2, qPrintable(QString::number(out.pages.size())));

        // Every clause once, in order, and every character of the text.
        static const QRegularExpression space(QStringLiteral("\\s+"));
        // All pages joined with white space removed, so a clause number split by pdftotext's line
        // breaks still matches.
        const QString all = out.pages.join(QString()).remove(space);
        qsizetype at = -1;
        for (int i = 1; i <= count; ++i) {
            const QString clause = QStringLiteral("第%1条").arg(i);
            // Exactly once: a line repeated at a page break would count twice, a lost one zero.
            QCOMPARE(all.count(clause), 1);
            QVERIFY2(all.indexOf(clause) > at, qPrintable(clause));
            // at holds the previous clause's position, so each clause must come after the one
            // before.
            at = all.indexOf(clause);
        }
        // Every filler character printed: 121 clauses of 60 make 7260.
        QCOMPARE(all.count(QChar(0x6B3E)), qsizetype(count) * length);

        // The footer's top in points: 297 mm of A4 less the 15 mm bottom margin and the 10 mm
        // footer, 272 mm or about 771 pt.
        const double footerTop = (297 - 15 - 10) * PointsPerMm;
        // The footer's own words: the page-number words and their figures.
        static const QRegularExpression footerWord(QStringLiteral("^(第|共|页|\\d+)$"));
        for (int p = 0; p < out.words.size(); ++p) {
            const QList<PdfWord> &words = out.words[p];
            double firstLine = -1, numberTop = -1;
            // A word whose bottom passes the footer's top must lie wholly inside the footer and be
            // one of its words, with half a point's slack.
            for (const PdfWord &w : words) {
                // Nothing but the footer's own words reaches the footer.
                if (w.box.bottom() > footerTop + 0.5)
                    QVERIFY2(w.box.top() >= footerTop - 0.5 && footerWord.match(w.text).hasMatch(),
                             qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(w.text)));
                // firstLine ends as the top of the highest word holding the filler character on
                // this page.
                if (w.text.contains(QChar(0x6B3E)) && (firstLine < 0 || w.box.top() < firstLine))
                    firstLine = w.box.top();
                // numberTop is where the row's number prints on this page, if it does.
                if (w.text == number)
                    numberTop = w.box.top();
            }
            // Pages without any of the contract's text, such as ones holding only the earlier
            // rows, are not checked.
            if (firstLine < 0)
                continue;
            // The row's number stands on each page of its text, level with the text's first line.
            QVERIFY2(numberTop >= 0, qPrintable(QStringLiteral("page %1 lacks the number").arg(p + 1)));
            // Within 8 points means the number stands on the same line as the first line of text
            // on this page.
            QVERIFY2(std::abs(numberTop - firstLine) < 8,
                     qPrintable(QStringLiteral("page %1: number at %2, text at %3")
                                    .arg(p + 1)
                                    .arg(numberTop)
                                    .arg(firstLine)));
            // The row's label prints again beside each part of the text.
            QVERIFY(shows(out.pages[p], QStringLiteral("主要内容")));
        }
        // The last page's footer shows its own number as the total, so the second pass filled it
        // in.
        QVERIFY(shows(out.pages.last(), QStringLiteral("第 %1 页 共 %1 页").arg(out.pages.size())));
    }

    // A row broken over pages says on each part after its first whose row it goes on with: its
    // number, whatever the number looks like, or when its only names are figures, its date and
    // its progress. Figures by role print once, where the row starts.
    void continuedRowsNameTheirRecord_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("dated"); // named by its date and progress: no number printed
        QTest::addColumn<QStringList>("named");
        // Every number kind must be repeated with the marker "（续）" on later pages.
        QTest::newRow("digits and dashes") << "2024-0001" << false << QStringList{"2024-0001（续）"};
        QTest::newRow("letters and digits") << "HT-2024-0001" << false << QStringList{"HT-2024-0001（续）"};
        QTest::newRow("digits only") << "20240001" << false << QStringList{"20240001（续）"};
        // The dated entry prints no number: its date and its progress name it instead.
        QTest::newRow("a dated entry") << "2024-0001" << true << QStringList{"2024-03-05（续）", "过半"};
    }
    void continuedRowsNameTheirRecord()
    {
        QFETCH(QString, number);
        QFETCH(bool, dated);
        QFETCH(QStringList, named);
        Rows rows;
        rows.fields = {QStringLiteral("bh"), QStringLiteral("rq"), QStringLiteral("jd"), QStringLiteral("je"),
                       QStringLiteral("sm")};
        // One row: the number, a date, a progress word, the amount as text, and 200 clauses of 40
        // characters, enough for at least three pages.
        rows.rows.append(
            {number, QDate(2024, 3, 5), QStringLiteral("过半"), QStringLiteral("1234.5"), clauses(200, 40)});
        Band row{BandKind::MasterData, {}, 8, QStringLiteral("L"), {}};
        // Dated: the date carries Role::Date and the stretched progress cell Role::Name, so these
        // are what the continued parts repeat.
        if (dated) {
            row.objects = {memo(0, 0, 25, 8, QStringLiteral("[L.\"rq\"]"), FrameAll),
                           memo(25, 0, 20, 8, QStringLiteral("[L.\"jd\"]"), FrameAll)};
            row.objects[0].role = Role::Date;
            row.objects[1].role = Role::Name;
            row.objects[1].stretch = true;
        } else {
            // Otherwise the number alone carries Role::Name.
            row.objects = {memo(0, 0, 45, 8, QStringLiteral("[L.\"bh\"]"), FrameAll)};
            row.objects[0].role = Role::Name;
        }
        // The amount, text formatted to "1,234.50", is a figure that prints once where the row
        // starts.
        row.objects.push_back(memo(45, 0, 30, 8, QStringLiteral("[L.\"je\"]"), FrameAll));
        row.objects.back().format = QStringLiteral("#,##0.00");
        // The long note is the cell that stretches over pages.
        row.objects.push_back(memo(75, 0, 105, 8, QStringLiteral("[L.\"sm\"]"), FrameAll));
        row.objects.back().stretch = true;
        Report r;
        r.templ().bands = {row};
        r.bind(QStringLiteral("L"), &rows);
        QVERIFY(r.prepare());
        const Printed out = printed(r);
        QVERIFY2(out.pages.size() >= 3, qPrintable(QString::number(out.pages.size())));
        // The first page shows the amount and no continuation marker.
        QVERIFY(shows(out.pages[0], QStringLiteral("1,234.50")));
        QVERIFY(!out.pages[0].contains(QStringLiteral("（续）")));
        // Every later page names the row with each expected string and leaves the amount out.
        for (int p = 1; p < out.pages.size(); ++p) {
            for (const QString &name : named)
                QVERIFY2(shows(out.pages[p], name),
                         qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(name)));
            QVERIFY2(!shows(out.pages[p], QStringLiteral("1,234.50")), qPrintable(QString::number(p + 1)));
        }
    }

    // A template that does not say a memo's role: a memo that is one value formatted as a number
    // or a date, or one total, is a figure; a memo saying something around its value is a text.
    void rolesOfTemplatesThatDoNotSay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("role");
        QTest::newRow("amount") << "[L.\"je\"]"
                                << "#,##0.00" << int(Role::Amount);
        // Spaces around the one placeholder do not make it a sentence.
        QTest::newRow("date") << " [L.\"rq\"] "
                              << "yyyy年M月d日" << int(Role::Date);
        QTest::newRow("sum") << "[SUM(L.\"je\")]"
                             << "0.00" << int(Role::Total);
        // The function name is matched without regard to case.
        QTest::newRow("count") << "[count(L)]"
                               << "" << int(Role::Count);
        // Without a format a lone value stays Role::Auto.
        QTest::newRow("unformatted value") << "[L.\"bh\"]"
                                           << "" << int(Role::Auto);
        // Two values inside words make a text, whatever the format.
        QTest::newRow("value in a sentence") << "币种：[L.\"bz\"]，金额：[L.\"je\"]。"
                                             << "#,##0.00" << int(Role::Auto);
        // A label before the total makes a text.
        QTest::newRow("labelled total") << "本页小计 [SUM(L.\"je\")]"
                                        << "0.00" << int(Role::Auto);
    }
    void rolesOfTemplatesThatDoNotSay()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(int, role);
        ReportObject o = memo(0, 0, 30, 8, text);
        o.format = format;
        // roleOf infers the role when the memo does not state one.
        QCOMPARE(int(roleOf(o)), role);
        o.role = Role::Name;
        // A role set on the memo is returned as it stands.
        QCOMPARE(roleOf(o), Role::Name);
    }

    // The shipped contract prints: a record of each kind whose text runs over pages names itself
    // on every page it goes on to.
    void shippedRecordsNameTheirContinuedParts_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<int>("link"); // the record kind's link, 2 to 6
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("named");
        const QStringList number{QStringLiteral("2024-0007（续）")};
        const QStringList dated{QStringLiteral("2024-03-05（续）"), QStringLiteral("过半")};
        // The same record kind checked in its own shipped template and in the combined detail
        // template.
        QTest::newRow("执行情况") << "CurrentHt_Zxqk" << 3 << "htzxqksm" << dated;
        QTest::newRow("当前合同详单 执行情况") << "CurrentHt" << 3 << "htzxqksm" << dated;
        QTest::newRow("收付款") << "CurrentHt_Sfkinfo" << 2 << "bz" << number;
        QTest::newRow("变更") << "CurrentHt_Htbg" << 4 << "bgh" << number;
        QTest::newRow("违约") << "CurrentHt_Htwy" << 5 << "wyyy" << number;
        QTest::newRow("审批") << "CurrentHt_Htsp" << 6 << "spyy" << number;
        QTest::newRow("当前合同详单 审批") << "CurrentHt" << 6 << "spyy" << number;
    }
    void shippedRecordsNameTheirContinuedParts()
    {
        QFETCH(QString, templ);
        QFETCH(int, link);
        QFETCH(QString, text);
        QFETCH(QStringList, named);
        // Index 0 is unused; indices 1 to 6 are bound below as RMDBDataSet1 to RMDBDataSet6, and
        // source 1 holds one contract.
        Rows links[7];
        links[1].fields = {QStringLiteral("htbh")};
        links[1].rows.append({QStringLiteral("HT-2024-0001")});
        // The source at the row's link gets one record; the others stay empty.
        Rows &records = links[link];
        // The record carries every kind's number field and the date and progress, so whichever
        // template loads finds its fields; the long text goes in the field the row names.
        records.fields = {QStringLiteral("sfbh"),
                          QStringLiteral("bgbh"),
                          QStringLiteral("wybh"),
                          QStringLiteral("spbh"),
                          QStringLiteral("rq"),
                          QStringLiteral("zxjd"),
                          text};
        records.rows.append({QStringLiteral("2024-0007"), QStringLiteral("2024-0007"),
                             QStringLiteral("2024-0007"), QStringLiteral("2024-0007"), QDate(2024, 3, 5),
                             QStringLiteral("过半"), clauses(150, 30)});
        Report r;
        // shippedPath gives the file of the shipped template named by the row.
        r.loadFromFile(shippedPath(templ));
        for (int i = 1; i <= 6; ++i)
            r.bind(QStringLiteral("RMDBDataSet%1").arg(i), &links[i]);
        QVERIFY(r.prepare());
        const Printed out = printed(r);
        int parts = 0;
        // A page showing the clause character holds part of the text; the first such page is where
        // the record starts and is skipped.
        for (int p = 0, seen = 0; p < out.pages.size(); ++p) {
            if (!shows(out.pages[p], QStringLiteral("条")))
                continue;
            if (seen++ == 0)
                continue;
            ++parts;
            for (const QString &name : named)
                QVERIFY2(shows(out.pages[p], name),
                         qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(name)));
        }
        // At least one continued part must have been checked.
        QVERIFY(parts >= 1);
    }

    // A page's subtotal sums the figures printed on it: a row counts where its amount prints,
    // however far a text above it has run.
    void pageSubtotalsSumWhatThePageShows_data()
    {
        QTest::addColumn<int>("lines");    // of the name of the second row
        QTest::addColumn<int>("amountAt"); // the amount's slice: 0 above the name, 1 beside, 2 below
        // With the amount below the name, the name's growth pushes the amount down to wherever the
        // text ends.
        QTest::newRow("80 lines above the amount") << 80 << 2;
        QTest::newRow("80 lines beside the amount") << 80 << 1;
        // Here the name sits 8 mm down and the amount above it at the band's top.
        QTest::newRow("80 lines below the amount") << 80 << 0;
        QTest::newRow("a page of lines above the amount") << 60 << 2;
        // Two hundred lines run the second row's name over several pages.
        QTest::newRow("200 lines above the amount") << 200 << 2;
    }
    void pageSubtotalsSumWhatThePageShows()
    {
        QFETCH(int, lines);
        QFETCH(int, amountAt);
        Rows rows;
        rows.fields = {QStringLiteral("mc"), QStringLiteral("je")};
        for (int i = 1; i <= 6; ++i)
            rows.rows.append({i == 2 ? clauses(lines, 20) : QStringLiteral("名称%1").arg(i), 100.0 * i});
        Band row{BandKind::MasterData, {}, 16, QStringLiteral("L"), {}};
        // The name and amount placed for each case: amountAt 0 puts the name 8 mm down under the
        // amount, 2 puts the amount 8 mm down under the name, 1 puts it 120 mm across beside the
        // name.
        row.objects = {memo(0, amountAt == 0 ? 8 : 0, 120, 8, QStringLiteral("[L.\"mc\"]"), FrameAll),
                       memo(amountAt == 1 ? 120 : 0, amountAt == 2 ? 8 : 0, 60, 8,
                            QStringLiteral("[L.\"je\"]"), FrameAll)};
        row.objects[0].stretch = true;
        row.objects[1].format = QStringLiteral("#,##0.00");
        // Side by side the two memos need a band of one 8 mm row.
        if (amountAt == 1)
            row.height = 8;
        Band footer{BandKind::PageFooter,
                    {},
                    10,
                    {},
                    {memo(0, 0, 180, 8, QStringLiteral("本页小计 [SUM(L.\"je\")]"))}};
        footer.objects[0].format = QStringLiteral("0.00");
        Report r;
        r.templ().bands = {row, footer};
        r.bind(QStringLiteral("L"), &rows);
        QVERIFY(r.prepare());
        const Printed out = printed(r);
        QVERIFY(out.pages.size() >= 2);
        // A printed figure such as "1,200.00": digits, optional commas, two decimals.
        static const QRegularExpression amount(QStringLiteral(R"re(^\d[\d,]*\.\d\d$)re"));
        double all = 0;
        for (int p = 0; p < out.words.size(); ++p) {
            double shown = 0, subtotal = -1;
            const QList<PdfWord> &words = out.words[p];
            // The word after the subtotal label is taken as the subtotal and skipped, so it is not
            // counted as a row's amount although its "0.00" form would match.
            for (int i = 0; i < words.size(); ++i) {
                if (words[i].text == QStringLiteral("本页小计") && i + 1 < words.size())
                    subtotal = words[++i].text.toDouble();
                else if (amount.match(words[i].text).hasMatch())
                    shown += QString(words[i].text).remove(QLatin1Char(',')).toDouble();
            }
            // A page without the label leaves -1, which no sum of shown amounts equals.
            QCOMPARE(subtotal, shown);
            all += shown;
        }
        // Every amount counted once across the pages: 100 + 200 + ... + 600 = 2100.
        QCOMPARE(all, 2100.0);
    }

    // A text ending in line breaks takes no more pages than the text without them: no part
    // goes on to a page holding nothing but the row's labels.
    void textsEndingInLineBreaksTakeNoPageMore_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("line feed") << "\n";
        QTest::newRow("carriage return and line feed") << "\r\n";
        QTest::newRow("two line feeds") << "\n\n";
        // A trailing line of only spaces counts as a line break ending too.
        QTest::newRow("a blank line of spaces") << "\n   ";
    }
    void textsEndingInLineBreaksTakeNoPageMore()
    {
        QFETCH(QString, ending);
        Rows rows;
        rows.fields = {QStringLiteral("nr")};
        // One empty row; its text is set inside the loop.
        rows.rows.append({QString()});
        Band row{BandKind::MasterData,
                 {},
                 8,
                 QStringLiteral("L"),
                 {memo(0, 0, 30, 8, QStringLiteral("主要内容"), FrameAll),
                  memo(30, 0, 150, 8, QStringLiteral("[L.\"nr\"]"), FrameAll)}};
        // The stretched text runs over pages, with its label repeated on each.
        row.objects[1].stretch = true;
        Report r;
        r.templ().bands = {row};
        r.bind(QStringLiteral("L"), &rows);
        // Line counts around one and two pages, so that one of them ends at a page's foot.
        for (const int first : {50, 110}) {
            // Line counts from 50 to 74 and from 110 to 134, ten characters each.
            for (int lines = first; lines < first + 25; ++lines) {
                const QString text = clauses(lines, 10);
                // bind took a pointer to rows, so changing the row's text changes what the next
                // prepare reads.
                rows.rows[0][0] = text;
                QVERIFY(r.prepare());
                const int pages = r.prepared().pageCount();
                rows.rows[0][0] = text + ending;
                QVERIFY(r.prepare());
                // The ending must add no page, even where the text alone fills its last page.
                QVERIFY2(r.prepared().pageCount() == pages,
                         qPrintable(QStringLiteral("%1 lines: %2 pages, not %3")
                                        .arg(lines)
                                        .arg(r.prepared().pageCount())
                                        .arg(pages)));
            }
        }
    }

    // A company name that grows pushes the title, the rule and the column headings under it
    // down, over as many pages as it takes; the headings stand on the page of the first row, and
    // no page prints anything over its footer.
    void growingTitlePushesWhatFollows_data()
    {
        QTest::addColumn<int>("length");
        // Lengths 10, 150 and 2000 give one, fifteen and two hundred copies of the ten-character
        // name.
        for (const int length : {10, 150, 2000})
            QTest::addRow("%d characters", length) << length;
    }
    void growingTitlePushesWhatFollows()
    {
        QFETCH(int, length);
        Rows company;
        company.fields = {QStringLiteral("gs_name")};
        company.rows.append({QStringLiteral("岚舟建设工程有限公司").repeated(length / 10)});
        Rows rows = amounts(3);
        Template t = listTemplate();
        // The title band of listTemplate, made taller to hold name, title and rule.
        Band &title = t.bands[1];
        title.height = 24;
        // The name at the top, the title 9 mm down, and a zero-height rule at 22.5 mm, 180 mm
        // wide.
        title.objects = {memo(0, 0, 180, 9, QStringLiteral("[B.\"gs_name\"]")),
                         memo(0, 9, 180, 12, QStringLiteral("合同清单")), memo(0, 22.5, 180, 0, {})};
        title.objects[2].kind = ObjectKind::Line;
        // A column header inserted after the title and before the data band.
        t.bands.insert(t.bands.begin() + 2, Band{BandKind::ColumnHeader,
                                                 {},
                                                 8,
                                                 {},
                                                 {memo(0, 0, 60, 8, QStringLiteral("合同编号"), FrameAll)}});
        Report r;
        r.templ() = t;
        r.bind(QStringLiteral("L"), &rows);
        r.bind(QStringLiteral("B"), &company);
        QVERIFY(r.prepare());
        const PreparedReport &out = r.prepared();
        // The footer's top in dots: 297 mm less the 15 mm margin and the 10 mm footer.
        const double footer = mmToDots(297 - 15 - 10);
        double name = -1, below = -1, heading = -1, first = -1;
        for (int p = 0; p < out.pageCount(); ++p)
            for (const PageItem &it : out.pages[size_t(p)].items) {
                // Only the subtotal may start at or below the footer's top.
                QVERIFY2(it.rect.top() < footer - 0.5 || it.text.startsWith(QStringLiteral("本页小计")),
                         qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(it.text.left(10))));
                // p × 10000 + top orders items down the pages, as long as a page is under 10000
                // dots tall.
                const double at = p * 10000 + it.rect.top(); // down the pages
                // name ends as the lowest bottom of any part of the company name, on whatever
                // page.
                if (it.text.startsWith(QStringLiteral("岚舟")))
                    name = std::max(name, p * 10000 + it.rect.bottom());
                // below ends as the first place the title or the rule appears.
                if (it.text == QStringLiteral("合同清单") || it.kind == PageItem::Line)
                    below = below < 0 ? at : std::min(below, at);
                if (it.text == QStringLiteral("合同编号") && heading < 0)
                    heading = at;
                if (it.text == QStringLiteral("HT0001"))
                    first = at;
            }
        // The title and rule start no higher than the name's last line ends, with half a dot's
        // slack.
        QVERIFY2(below >= name - 0.5, qPrintable(QStringLiteral("%1 over %2").arg(below).arg(name)));
        // Headings below the title, the first row below the headings, and under 10000 apart so
        // both are on one page.
        QVERIFY2(heading > below && first > heading && first - heading < 10000,
                 qPrintable(QStringLiteral("headings at %1, first row at %2").arg(heading).arg(first)));
        QString all;
        for (int p = 0; p < out.pageCount(); ++p)
            all += out.pageText(p);
        // Every copy of the name printed, none lost at a page break.
        QCOMPARE(all.remove(QLatin1Char('\n')).count(QStringLiteral("岚舟建设工程有限公司")), length / 10);
    }

    // A table that goes on to another page takes its heading with it, and its heading never
    // stands at a page's foot without a row under it.
    void tableHeadingRepeatsAndKeepsWithItsRows_data()
    {
        QTest::addColumn<int>("filler"); // lines of text before the table
        // Seventeen cases from 30 to 62 lines, so the table starts at many heights, some near the
        // page's foot.
        for (int lines = 30; lines <= 62; lines += 2)
            QTest::newRow(qPrintable(QStringLiteral("%1 lines before").arg(lines))) << lines;
    }
    void tableHeadingRepeatsAndKeepsWithItsRows()
    {
        QFETCH(int, filler);
        Rows master;
        master.fields = {QStringLiteral("nr")};
        // The two-character word repeated, and each join between copies turned into a line break,
        // so there are filler lines of that word.
        master.rows.append({QStringLiteral("正文").repeated(filler).replace(QStringLiteral("文正"),
                                                                            QStringLiteral("文\n正"))});
        Rows detail;
        detail.fields = {QStringLiteral("sfbh")};
        // Sixty detail rows, SF001 to SF060.
        for (int i = 1; i <= 60; ++i)
            detail.rows.append({QStringLiteral("SF%1").arg(i, 3, 10, QLatin1Char('0'))});
        Band m{BandKind::MasterData,
               {},
               8,
               QStringLiteral("M"),
               {memo(0, 0, 180, 8, QStringLiteral("[M.\"nr\"]"))}};
        m.objects[0].stretch = true;
        // An 18 mm heading band: a caption 2 mm down and the column heading 10 mm down.
        Band heading{BandKind::DetailHeader,
                     {},
                     18,
                     {},
                     {memo(0, 2, 120, 8, QStringLiteral("收付款记录")),
                      memo(0, 10, 60, 8, QStringLiteral("实际金额"), FrameAll)}};
        Band rows{BandKind::DetailData,
                  {},
                  7,
                  QStringLiteral("D"),
                  {memo(0, 0, 60, 7, QStringLiteral("[D.\"sfbh\"]"), FrameAll)}};
        Band footer{BandKind::PageFooter, {}, 10, {}, {memo(0, 2, 180, 8, QStringLiteral("第 [PAGE#] 页"))}};
        Report r;
        r.templ().bands = {m, heading, rows, footer};
        r.bind(QStringLiteral("M"), &master);
        r.bind(QStringLiteral("D"), &detail);
        QVERIFY(r.prepare());
        const Printed out = printed(r);
        int seen = 0;
        for (int p = 0; p < out.words.size(); ++p) {
            // Per page: where the column heading stands and where the highest row stands, -1 if
            // absent.
            double heading = -1, firstRow = -1;
            for (const PdfWord &w : out.words[p]) {
                if (w.text == QStringLiteral("实际金额"))
                    heading = w.box.top();
                if (w.text.startsWith(QStringLiteral("SF")) && (firstRow < 0 || w.box.top() < firstRow))
                    firstRow = w.box.top();
                // Counts each detail row's number word on every page.
                seen += w.text.startsWith(QStringLiteral("SF"));
            }
            const QString where = QStringLiteral("page %1: heading at %2, first row at %3")
                                      .arg(p + 1)
                                      .arg(heading)
                                      .arg(firstRow);
            // A heading only on a page with rows, and rows only under a heading.
            QVERIFY2((heading >= 0) == (firstRow >= 0), qPrintable(where));
            // The heading above the page's first row.
            QVERIFY2(heading < 0 || heading < firstRow, qPrintable(where));
        }
        // Each of the 60 rows printed exactly once.
        QCOMPARE(seen, 60);
    }

    // What a stored text holds prints as itself: no character of it stands for the total of
    // pages, and a lone CR, an older version's line end, breaks the line.
    void storedTextPrintsAsItself_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("lines");
        // A noncharacter in stored text must print as itself.
        QTest::newRow("noncharacter")
            << QStringLiteral("合同\uFDD0号") << QStringList{QStringLiteral("合同\uFDD0号")};
        // Stored text holding the page-count placeholder is not expanded; only template text is.
        QTest::newRow("page count words")
            << QStringLiteral("共 [TOTALPAGES] 页") << QStringList{QStringLiteral("共 [TOTALPAGES] 页")};
        // A lone CR ends a line just as LF does.
        QTest::newRow("lone CR") << QStringLiteral("第三条 工期\r第四条 违约")
                                 << QStringList{QStringLiteral("第三条 工期"), QStringLiteral("第四条 违约")};
        QTest::newRow("CR LF") << QStringLiteral("第三条 工期\r\n第四条 违约")
                               << QStringList{QStringLiteral("第三条 工期"), QStringLiteral("第四条 违约")};
    }
    void storedTextPrintsAsItself()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, lines);
        Rows rows;
        rows.fields = {QStringLiteral("nr")};
        rows.rows.append({stored});
        // Checked without and with stretch, as one line and as wrapped text.
        for (const bool wrap : {false, true}) {
            ReportObject text = memo(0, 0, 180, 8, QStringLiteral("[L.\"nr\"]"));
            text.stretch = wrap;
            Report r;
            r.templ().bands = {Band{BandKind::MasterData, {}, 8, QStringLiteral("L"), {text}},
                               Band{BandKind::PageFooter,
                                    {},
                                    10,
                                    {},
                                    {memo(0, 0, 180, 8, QStringLiteral("共 [TOTALPAGES] 页"))}}};
            r.bind(QStringLiteral("L"), &rows);
            r.doublePass = true;
            QVERIFY(r.prepare());
            const PreparedPage &page = r.prepared().pages.at(0);
            // The stored text with CR and CRLF turned into LF.
            QCOMPARE(page.items.at(0).text, lines.join(QLatin1Char('\n')));
            QCOMPARE(page.items.at(1).text, QStringLiteral("共 1 页"));
            // Painted in the lines preparation broke it into, else in those it holds.
            QStringList painted = page.items.at(0).text.split(QLatin1Char('\n'));
            // When preparation broke the text into lines, each line's slice of the item text must
            // be one stored line.
            if (page.lines.contains(0)) {
                painted.clear();
                for (const TextLine &l : page.lines.value(0))
                    painted << page.items.at(0).text.mid(l.start, l.length);
            }
            QCOMPARE(painted, lines);
        }
    }

    // A one-line value shrinks a little to keep to its cell, never past reading: then it wraps
    // and its row grows, pushing the next row down.
    void oneLineValuesWrapBeforeTheyShrinkPastReading_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("wraps");
        // The prefix repeated below and cut to 60 characters.
        const QString number = QStringLiteral("HT-20261212-0001-");
        // Sixteen characters fit the 62 mm cell at full size.
        QTest::newRow("fits") << QStringLiteral("HT-20261212-0001") << false;
        QTest::newRow("shrinks a little") << QStringLiteral("HT-20261212-0001-ABCDEFGH") << false;
        // Twenty-eight characters still shrink without wrapping.
        QTest::newRow("28 characters") << QStringLiteral("HT-20261212-0001-ABCDEFGHIJK") << false;
        // Sixty characters would shrink past reading, so they wrap.
        QTest::newRow("60 characters") << number.repeated(4).left(60) << true;
        QTest::newRow("200 characters") << QStringLiteral("岚舟建设工程有限公司").repeated(20) << true;
        // Two thousand characters run over pages.
        QTest::newRow("2,000 characters") << QStringLiteral("岚舟建设工程有限公司").repeated(200) << true;
        // A hard line break always wraps.
        QTest::newRow("lines") << QStringLiteral(
                                      "甲方\n乙方岚舟建设工程有限公司华东区域项目部第二工程队第三班组")
                               << true;
    }
    void oneLineValuesWrapBeforeTheyShrinkPastReading()
    {
        QFETCH(QString, value);
        QFETCH(bool, wraps);
        Rows rows;
        rows.fields = {QStringLiteral("v")};
        rows.rows.append({value});
        Report r;
        // A data row with a label and the value, then a band tied to no source, holding "下一行".
        r.templ().bands = {
            Band{BandKind::MasterData,
                 {},
                 8,
                 QStringLiteral("L"),
                 {memo(0, 0, 28, 8, QStringLiteral("合同编号"), FrameAll),
                  memo(28, 0, 62, 8, QStringLiteral("[L.\"v\"]"), FrameAll)}},
            Band{BandKind::MasterData, {}, 8, {}, {memo(0, 0, 62, 8, QStringLiteral("下一行"), FrameAll)}}};
        r.bind(QStringLiteral("L"), &rows);
        QVERIFY(r.prepare());
        const PreparedReport &out = r.prepared();
        const PreparedPage &page = out.pages.at(0);
        const PageItem &cell = page.items.at(1);
        // The cell's text is the value's start: when it runs over pages, the first page holds only
        // the beginning.
        QVERIFY(!cell.text.isEmpty() && value.startsWith(cell.text));
        // The font may shrink, but never below 7 points.
        QVERIFY2(out.fonts.at(cell.font).size >= 7,
                 qPrintable(QString::number(out.fonts.at(cell.font).size)));
        // page.lines holds an entry for the value's cell exactly when its text was wrapped.
        QCOMPARE(page.lines.contains(1), wraps);
        // The next row is the last item of the last page.
        const PageItem &next = out.pages.back().items.back();
        QCOMPARE(next.text, QStringLiteral("下一行"));
        // On one page, the next row starts at or below the value cell's bottom.
        if (out.pageCount() == 1)
            QVERIFY(next.rect.top() >= cell.rect.bottom() - 0.01);
        const Printed pdf = printed(r);
        static const QRegularExpression space(QStringLiteral("\\s+"));
        // Whole and in order, the row's label again on each page it goes on to, marked so.
        static const QRegularExpression label(QStringLiteral("合同编号(（续）)?"));
        // With spaces and every label removed, the value must remain whole and in order.
        const QString all = pdf.pages.join(QString()).remove(space).remove(label);
        QVERIFY2(all.contains(QString(value).remove(space)), qPrintable(all));
        // Each later page repeats the label marked as continued.
        for (qsizetype p = 1; p < pdf.pages.size(); ++p)
            QVERIFY2(shows(pdf.pages[p], QStringLiteral("合同编号（续）")), qPrintable(pdf.pages[p]));
        // Every word is at least 6.8 points tall in the PDF.
        for (const QList<PdfWord> &words : pdf.words)
            for (const PdfWord &w : words)
                QVERIFY2(w.box.height() >= 6.8,
                         qPrintable(QStringLiteral("%1 at %2 pt").arg(w.text).arg(w.box.height())));
    }

    // A one-line value keeps to its cell as the font shapes it: a tab stands as a blank, an
    // accent typed after its letter stays on it, and the blanks between right-to-left and Latin
    // words stay, whichever side the cell sets its text on.
    void oneLineCellsKeepTheirWords_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("tabs") << QStringLiteral("制表\t符\t之后");
        QTest::newRow("tabs between names") << QStringLiteral("甲\t乙\t丙");
        // A double tab between words.
        QTest::newRow("tabs after Latin and figures") << QStringLiteral("Room\t12\tB栋\t\t东区");
        // Letters followed by combining acute or diaeresis marks.
        QTest::newRow("decomposed accents") << QStringLiteral("Rene\u0301e Jose\u0301 Zoe\u0308");
        // Thirty letters each with a combining mark.
        QTest::newRow("a mark on every letter") << QStringLiteral("x\u0301").repeated(30);
        // Three hundred marked letters are too long to shrink, so they wrap.
        QTest::newRow("300 marked letters") << QStringLiteral("x\u0301").repeated(300);
        // Arabic words around a Latin word.
        QTest::newRow("right-to-left with Latin") << QStringLiteral("مرحبا Hello بالعالم");
        QTest::newRow("right-to-left with ideographs") << QStringLiteral("2024 مرحبا 合同 بالعالم");
        QTest::newRow("figures after Latin letters") << QStringLiteral("HT2024合同 No.7 乙方");
        // Figures beside accented, Greek and Cyrillic letters.
        QTest::newRow("figures before accented, Greek and Cyrillic letters")
            << QStringLiteral("a2x2： été 7 Ελληνικά 3 Дом ß9ª");
        // Ideographic spaces where lines may break, 150 times.
        QTest::newRow("ideographic blanks where the lines break")
            << QStringLiteral("Lanzhou　合同　").repeated(150);
        // The 12-character pair repeated 167 times is 2004 characters, cut to 2000.
        QTest::newRow("2,000 characters of two directions")
            << QStringLiteral("مرحبا Hello ").repeated(167).left(2000);
    }
    void oneLineCellsKeepTheirWords()
    {
        QFETCH(QString, value);
        Rows rows;
        rows.fields = {QStringLiteral("v")};
        rows.rows.append({value});
        // Each horizontal alignment, vertically centred.
        for (const Qt::Alignment align : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
            Band band{BandKind::MasterData,
                      {},
                      8,
                      QStringLiteral("L"),
                      {memo(0, 0, 25, 8, QStringLiteral("联系地址"), FrameAll),
                       memo(25, 0, 60, 8, QStringLiteral("[L.\"v\"]"), FrameAll),
                       memo(85, 0, 40, 8, QStringLiteral("开户银行"), FrameAll)}};
            band.objects[1].align = align | Qt::AlignVCenter;
            Report r;
            r.templ().bands = {band};
            r.bind(QStringLiteral("L"), &rows);
            QVERIFY(r.prepare());
            const PreparedPage &page = r.prepared().pages.at(0);
            const PageItem &cell = page.items.at(1);
            // The words as drawn: the lines a text too long to shrink wraps into, else its own.
            QStringList expected;
            // Lines of the value's cell, or the whole text as one line when it was not wrapped.
            for (const TextLine &l : page.lines.value(1, {TextLine{0, int(cell.text.size()), -1}}))
                expected << wordsOf(cell.text.mid(l.start, l.length));
            const Printed pdf = printed(r);
            // Dividing dots by ten gives points, matching the neighbour's rectangle built from
            // millimetres.
            const QRectF points(cell.rect.topLeft() / 10, cell.rect.size() / 10);
            // cellWords sorts the page's words into those inside the rectangle and those crossing
            // its edge.
            const CellWords read = cellWords(pdf.words.at(0), points);
            // No word crosses the cell's edge.
            QCOMPARE(read.inside, expected);
            QCOMPARE(read.crossing, QStringList());
            // The printed words are the value's first words, in order.
            QVERIFY(wordsOf(value).join(QString()).startsWith(expected.join(QString())));
            // The neighbouring 40 mm cell holds only its own label.
            QCOMPARE(cellWords(pdf.words.at(0),
                               QRectF(points.right(), points.top(), 40 * PointsPerMm, 8 * PointsPerMm))
                         .inside,
                     QStringList{QStringLiteral("开户银行")});
        }
        // A grid's print: the value, cut short where it must be, in its cell, its neighbour whole.
        GridPrint grid;
        // The grid's title is skipped when the cells are counted.
        grid.title = QStringLiteral("往来单位");
        // Two columns 200 screen pixels wide, left aligned, with no footer text.
        for (const QString &title : {QStringLiteral("联系地址"), QStringLiteral("开户银行")})
            grid.columns.push_back({title, 200, Qt::AlignLeft | Qt::AlignVCenter, {}, Qt::AlignLeft});
        grid.rowCount = 1;
        // Column 0 shows the value, column 1 a bank name.
        grid.cell = [&value](int, int column) { return column ? QStringLiteral("岚舟银行") : value; };
        GridReport report(grid);
        // prepare lays the grid out for the given date and returns the prepared report.
        const PreparedPage &page = report.prepare(QDate(2024, 3, 15)).pages.at(0);
        const Printed pdf = printed(report.report());
        int cells = 0;
        for (const PageItem &it : page.items) {
            // Only text items with content other than the title count.
            if (it.kind != PageItem::Text || it.text.isEmpty() || it.text == grid.title)
                continue;
            ++cells;
            const CellWords read =
                cellWords(pdf.words.at(0), QRectF(it.rect.topLeft() / 10, it.rect.size() / 10));
            QCOMPARE(read.inside, wordsOf(it.text));
            QCOMPARE(read.crossing, QStringList());
        }
        // The two headings and the two cells.
        QCOMPARE(cells, 4);
    }

    // A page header taller than the page keeps to half of it: a long text still prints whole in
    // the other half, as many lines a page as fit there, never a line a page.
    void longTextUnderHeadersTallerThanThePage()
    {
        Rows contract;
        contract.fields = {QStringLiteral("nr")};
        contract.rows.append({clauses(200, 10)});
        ReportObject text = memo(0, 0, 180, 8, QStringLiteral("[C.\"nr\"]"));
        text.stretch = true;
        Report r;
        // A 300 mm page header, taller than the 267 mm body, is held to half the page.
        r.templ().bands = {
            Band{BandKind::PageHeader, {}, 300, {}, {memo(0, 0, 180, 8, QStringLiteral("页眉"))}},
            Band{BandKind::MasterData, {}, 8, QStringLiteral("C"), {text}}};
        r.bind(QStringLiteral("C"), &contract);
        // The report's data is one row of 200 clauses of ten characters.
        QVERIFY(r.prepare());
        // 200 lines, some 24 to the half of a page.
        QVERIFY2(r.prepared().pageCount() <= 10, qPrintable(QString::number(r.prepared().pageCount())));
        QString all;
        for (int p = 0; p < r.prepared().pageCount(); ++p)
            all += r.prepared().pageText(p);
        // Each clause with all ten of its characters appears exactly once across the pages.
        for (int i = 1; i <= 200; ++i)
            QCOMPARE(all.count(QStringLiteral("第%1条").arg(i) + QString(10, QChar(0x6B3E))), 1);
    }

    void brokenTemplates_data()
    {
        // A template's bytes and the text the error must contain.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        // An empty reason: only the file's path must appear.
        QTest::newRow("not xml") << QByteArray("garbage <<<") << "";
        QTest::newRow("other root") << QByteArray("<html/>") << "不是报表模板";
        QTest::newRow("new version") << QByteArray("<report version=\"9\"/>") << "不支持的版本 9";
        QTest::newRow("unknown element")
            << QByteArray("<report version=\"1\"><chart/></report>") << "未知的元素 <chart>";
        QTest::newRow("unknown band")
            << QByteArray("<report version=\"1\"><band kind=\"Cross\"/></report>") << "未知的栏 Cross";
        QTest::newRow("bad number")
            << QByteArray("<report version=\"1\"><band kind=\"MasterData\"><memo x=\"a\"/></band></report>")
            << "属性 x 不是数值";
        QTest::newRow("truncated") << QByteArray("<report version=\"1\"><band kind=\"MasterData\">") << "";
        // Entity d expands to 8 × 8 × 8 × 10 = 5120 characters.
        QTest::newRow("entity bomb")
            << QByteArray(
                   "<!DOCTYPE report [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                   "<report version=\"1\" title=\"&d;\"/>")
            << "entity expansion limit";
        QTest::newRow("doctype of another kind") << QByteArray("<!DOCTYPE html><html/>") << "不是报表模板";
        // An empty band with a height attribute spliced into its start tag.
        QTest::newRow("negative height")
            << repeated("", 0).replace("MasterData\"", "MasterData\" height=\"-5\"")
            << "属性 height 不能为负数：-5";
        QTest::newRow("height not a number")
            << repeated("", 0).replace("MasterData\"", "MasterData\" height=\"nan\"")
            << "属性 height 不是数值：nan";
        // Infinite numbers are rejected.
        QTest::newRow("infinite width") << repeated("<memo w=\"inf\"/>", 1) << "属性 w 不是数值：inf";
        QTest::newRow("beyond double") << repeated("<memo x=\"1e999\"/>", 1) << "属性 x 不是数值：1e999";
        QTest::newRow("negative line width")
            << repeated("<line linewidth=\"-0.2\"/>", 1) << "属性 linewidth 不能为负数";
        QTest::newRow("negative margin")
            << QByteArray("<report version=\"1\"><page size=\"A4\" left=\"-1\"/></report>")
            << "属性 left 不能为负数";
        QTest::newRow("margins beyond the page")
            << QByteArray("<report version=\"1\"><page size=\"A4\" left=\"150\" right=\"60\"/></report>")
            << "页边距超出纸张";
        QTest::newRow("unknown role") << repeated("<memo role=\"money\"/>", 1) << "未知的取值类别 money";
        // A frame of 16 lies beyond the frame's bits.
        QTest::newRow("frame beyond its bits") << repeated("<rect frame=\"16\"/>", 1) << "边框 16 无效";
        QTest::newRow("frame not whole") << repeated("<memo frame=\"2.5\"/>", 1) << "边框 2.5 无效";
        QTest::newRow("frame huge") << repeated("<memo frame=\"1e300\"/>", 1) << "边框 1e300 无效";
        QTest::newRow("font too small") << repeated("<memo size=\"0\"/>", 1) << "字号 0 不在 1 到 500 之间";
        QTest::newRow("font too large")
            << repeated("<memo size=\"501\"/>", 1) << "字号 501 不在 1 到 500 之间";
        // One object past Template::MaxObjects.
        QTest::newRow("too many objects")
            << repeated("<line/>", Template::MaxObjects + 1) << "对象超过 20000 个";
        // A thousand and one bands.
        QTest::newRow("too many bands")
            << ("<report version=\"1\">" +
                QByteArray("<band kind=\"PageFooter\" height=\"0\"/>").repeated(1001) + "</report>")
            << "栏超过 1000 个";
        // One picture past Template::MaxPictures, each only 2 by 2.
        QTest::newRow("too many pictures")
            << pictures(Template::MaxPictures + 1, png(2, 2)) << "图片超过 100 张";
        // Told by the headers alone: 2 x 36 million pixels would take 288 MB decoded.
        QTest::newRow("pictures beyond their pixels")
            << pictures(2, png(6000, 6000)) << "图片合计超过 6400 万像素";
    }
    void brokenTemplates()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.rmf"));
        // The template is written to a temporary file the report then loads.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
        f.close();
        Report r;
        // A template the report holds before the load.
        r.templ() = listTemplate();
        try {
            // A failing load must throw TemplateError; returning normally fails the test.
            r.loadFromFile(path);
            QFAIL("no error");
        } catch (const TemplateError &e) {
            // The message names the file and the reason.
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // The report keeps what it held.
        QVERIFY(r.templ() == listTemplate());
        // A failed load leaves no file name.
        QVERIFY(r.fileName().isEmpty());
    }

    void loadingBringsBandsAndObjectsOntoThePage_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<double>("height");
        QTest::addColumn<QRectF>("rect");
        // A4 portrait with margins of 15 mm leaves 267 mm.
        QTest::newRow("band dragged taller than the page")
            << repeated("<memo x=\"5\" y=\"1\" w=\"40\" h=\"8\"/>", 1, "PageHeader\" height=\"500") << 267.0
            << QRectF(5, 1, 40, 8);
        // The page comes after the band but still bounds it: landscape A4 is 210 mm tall, less 10
        // and 20 mm of margin, 180 mm.
        QTest::newRow("page given after the band")
            << QByteArray(
                   "<report version=\"1\"><band kind=\"PageFooter\" height=\"400\"><line w=\"20\"/></band>"
                   "<page size=\"A4\" orientation=\"landscape\" top=\"10\" bottom=\"20\"/></report>")
            << 180.0 << QRectF(0, 0, 20, 0);
        // A rectangle far off the page is brought back to (-210, 297, 210, 297).
        QTest::newRow("object far off the page")
            << repeated("<rect x=\"-1e9\" y=\"1e9\" w=\"1e12\" h=\"1e12\"/>", 1) << 10.0
            << QRectF(-210, 297, 210, 297);
    }
    void loadingBringsBandsAndObjectsOntoThePage()
    {
        QFETCH(QByteArray, xml);
        QFETCH(double, height);
        QFETCH(QRectF, rect);
        // fromXml parses the bytes; the name identifies the template in errors.
        const Template t = Template::fromXml(xml, QStringLiteral("x.rmf"));
        QCOMPARE(t.bands.at(0).height, height);
        QCOMPARE(t.bands.at(0).objects.at(0).rect, rect);
    }

    // Headers and footers never break the page they frame: however tall, they are cut off
    // where their room ends, and every row still prints once.
    void framingBandsTallerThanThePage_data()
    {
        QTest::addColumn<BandKind>("kind");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("stretch");
        // Bands of 400 mm, far taller than the 267 mm body.
        QTest::newRow("page header") << BandKind::PageHeader << 400.0 << false;
        // A 12 mm band whose stretched text grows it past the page.
        QTest::newRow("page header grown by its text") << BandKind::PageHeader << 12.0 << true;
        QTest::newRow("report title") << BandKind::ReportTitle << 300.0 << false;
        // 268 mm, a millimetre over the body.
        QTest::newRow("column header") << BandKind::ColumnHeader << 268.0 << false;
        QTest::newRow("page footer") << BandKind::PageFooter << 400.0 << false;
        QTest::newRow("page footer grown by its text") << BandKind::PageFooter << 12.0 << true;
    }
    void framingBandsTallerThanThePage()
    {
        QFETCH(BandKind, kind);
        QFETCH(double, height);
        QFETCH(bool, stretch);
        Template t = listTemplate();
        // A frame as tall as the band, and a memo that may grow it far beyond the page.
        ReportObject frame = memo(0, 0, 180, height, QStringLiteral("[PAGE#]"), FrameAll);
        // Only the stretched cases grow the frame.
        frame.stretch = stretch;
        // A one-unit line width on the frame.
        frame.lineWidth = 1;
        // Three thousand characters give the stretched frame far more than a page of text.
        if (stretch)
            frame.text = QString(3000, QChar(0x9875));
        // The framing band added after listTemplate's bands.
        t.bands.push_back(Band{kind, {}, height, {}, {frame}});
        Rows rows = amounts(30);
        Report r;
        r.templ() = t;
        r.bind(QStringLiteral("L"), &rows);
        r.doublePass = true;
        QVERIFY(r.prepare());
        const PreparedReport &out = r.prepared();
        // Where the framing leaves the body no room, the title, each row and the summary take
        // a page each: none is lost.
        QVERIFY2(out.pageCount() <= 32, qPrintable(QString::number(out.pageCount())));
        // The title is on the first page unless the tall band is the title itself.
        QVERIFY(out.pageText(0).contains(QStringLiteral("合同清单")) || kind == BandKind::ReportTitle);
        QString all;
        for (int p = 0; p < out.pageCount(); ++p)
            all += out.pageText(p) + QLatin1Char('\n');
        // Each row printed exactly once.
        for (int i = 1; i <= 30; ++i)
            QCOMPARE(all.count(QStringLiteral("HT%1").arg(i, 4, 10, QLatin1Char('0'))), 1);
        // Nothing reaches the bottom margin, 282 mm down.
        const double dpi = 72, px = dpi / 25.4;
        for (int p = 0; p < out.pageCount(); ++p) {
            const QImage img = out.pageImage(p, dpi);
            int dark = 0;
            // From 283 mm down, no pixel may be dark.
            for (int y = int(283 * px); y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    dark += qGray(img.pixel(x, y)) < 128;
            QVERIFY2(dark == 0, qPrintable(QStringLiteral("page %1: %2 dark pixels").arg(p + 1).arg(dark)));
        }
    }

    void picturesDecodeWithinTheirCap_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<QSize>("size");
        // 100 × 50 = 5000 pixels, exactly the cap.
        QTest::newRow("within") << png(100, 50) << qint64(5000) << QSize(100, 50);
        // One pixel over the cap returns a null image.
        QTest::newRow("one pixel more than allowed") << png(100, 50) << qint64(4999) << QSize();
        // BMP data is rejected even within the cap.
        QTest::newRow("not PNG") << png(4, 4, QImage::Format_RGB32, "BMP") << qint64(5000) << QSize();
        // A PNG-looking start followed by garbage does not decode.
        QTest::newRow("not a picture") << QByteArray("\x89PNG garbage") << qint64(5000) << QSize();
    }
    void picturesDecodeWithinTheirCap()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, maxPixels);
        QFETCH(QSize, size);
        const QImage img = decodePicture(data, maxPixels);
        // A null image compares as an empty QSize.
        QCOMPARE(img.isNull() ? QSize() : img.size(), size);
    }

    // Thousands of fonts are told apart by a hash; each memo keeps its own.
    void everyMemoKeepsItsFont()
    {
        Template t;
        Band b{BandKind::ReportTitle, {}, 250, {}, {}};
        // Two thousand memos in 10 columns of 18 mm and 200 rows of 1.2 mm, 240 mm in all, within
        // the 250 mm band.
        for (int i = 0; i < 2000; ++i) {
            ReportObject o = memo(i % 10 * 18, i / 10 * 1.2, 18, 1.2, QStringLiteral("号%1").arg(i));
            // Sizes from 1 rising by a quarter each, so every font differs.
            o.font.size = 1 + i * 0.25;
            o.font.bold = i % 2;
            o.wordWrap = true; // a one-line text would shrink to its cell and share a font
            b.objects.push_back(o);
        }
        t.bands = {b};
        Report r;
        r.templ() = t;
        QVERIFY(r.prepare());
        const PreparedReport &out = r.prepared();
        // One font entry for each memo.
        QCOMPARE(out.fonts.size(), size_t(2000));
        const auto &items = out.pages.at(0).items;
        QCOMPARE(items.size(), size_t(2000));
        // Item i uses memo i's font.
        for (size_t i = 0; i < items.size(); ++i)
            QCOMPARE(out.fonts.at(items[i].font), t.bands[0].objects[i].font);
    }

    void savedTemplateGivesSamePages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.rmf"));
        Template t = listTemplate();
        // A picture object holding an 8 by 8 red PNG at 150 mm across.
        ReportObject pic;
        pic.kind = ObjectKind::Picture;
        pic.rect = QRectF(150, 0, 10, 10);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer buf(&pic.picture);
        img.save(&buf, "PNG");
        // The picture is added to the title band.
        t.bands[1].objects.push_back(pic);
        t.save(path);
        // Saving leaves no ".tmp" file behind.
        QVERIFY(!QFile::exists(path + QStringLiteral(".tmp")));
        Rows rows = amounts(40);
        Report a, b;
        a.templ() = t;
        b.loadFromFile(path);
        // The loaded template equals the original.
        QVERIFY(a.templ() == b.templ());
        // Both reports prepare the same rows in two passes.
        for (Report *r : {&a, &b}) {
            r->bind(QStringLiteral("L"), &rows);
            r->doublePass = true;
            QVERIFY(r->prepare());
        }
        QCOMPARE(a.prepared().pageCount(), b.prepared().pageCount());
        for (int p = 0; p < a.prepared().pageCount(); ++p)
            QCOMPARE(a.prepared().pageText(p), b.prepared().pageText(p));
        QCOMPARE(b.prepared().pictures.size(), size_t(1));
        // The decoded picture is still red inside.
        QCOMPARE(b.prepared().pictures[0].pixelColor(3, 3), QColor(Qt::red));
    }

    // The CJK fonts draw 人 and the radical ⼈ with one glyph; the PDF's text must still name
    // the ideograph, so that searching and copying find the words as typed.
    void pdfTextIsAsTyped()
    {
        const QStringList words = {
            QStringLiteral("联系人"),   QStringLiteral("人民币"),      QStringLiteral("签订日期"),
            QStringLiteral("合同金额"), QStringLiteral("岚舟公司"),    QStringLiteral("第一页"),
            QStringLiteral("见门长黄"), QStringLiteral("业务员 张三"), QStringLiteral("开户银行")};
        Band band{BandKind::ReportTitle, {}, 100, {}, {}};
        // Each word in its own 10 mm memo, bold on alternate rows.
        for (int i = 0; i < words.size(); ++i) {
            band.objects.push_back(memo(0, i * 10, 180, 10, words[i]));
            band.objects.back().font.bold = i % 2;
        }
        Report r;
        r.templ().bands = {band};
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("words.pdf"));
        r.prepared().writePdf(pdf);
        const QString text = pdfText(pdf);
        for (const QString &w : words)
            QVERIFY2(text.contains(w), qPrintable(w + QStringLiteral(" not in ") + text));
    }

    void pageImageShowsText()
    {
        Rows rows = amounts(3);
        Report r;
        r.templ() = listTemplate();
        r.bind(QStringLiteral("L"), &rows);
        QVERIFY(r.prepare());
        // The first page rendered at 96 dpi.
        const QImage img = r.prepared().pageImage(0, 96);
        // 210 mm at 96 dpi is 793.7, rounded to 794.
        QCOMPARE(img.width(), qRound(210 / 25.4 * 96));
        auto dark = [&](QRect area) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += qGray(img.pixel(x, y)) < 128;
            return n;
        };
        // About 3.78 pixels to a millimetre.
        const double px = 96 / 25.4;
        // The title band, centred, 27 to 39 mm from the top; the frames of the rows below it.
        QVERIFY(dark(QRect(int(60 * px), int(27 * px), int(90 * px), int(12 * px))) > 50);
        // Row frames from 42 mm, the 27 mm start plus the 15 mm title band, through three 8 mm
        // rows.
        QVERIFY(dark(QRect(int(15 * px), int(42 * px), int(100 * px), int(24 * px))) > 200);
        // Below the last row, and in the right margin, the page is blank.
        QCOMPARE(dark(QRect(int(20 * px), int(120 * px), int(150 * px), int(100 * px))), 0);
        // 200 to 209 mm across, in the right margin past 195 mm.
        QCOMPARE(dark(QRect(int(200 * px), 0, int(9 * px), int(290 * px))), 0);
    }

    // A grid print keeps every figure whole and on one line, in the grid's own type where it
    // can: its column widens into the page's free room, then takes from a text column. When
    // nothing can give, the figure prints smaller, never broken over lines. Only the text is cut.
    void gridFiguresPrintWhole_data()
    {
        QTest::addColumn<QList<double>>("widths"); // screen pixels
        QTest::addColumn<QStringList>("cells");    // the one row, and each column's footer
        QTest::addColumn<QList<bool>>("whole");    // the columns kept whole
        QTest::addColumn<QString>("cut");          // the cell printed short, if any
        QTest::addColumn<bool>("smaller");         // figures print smaller than the grid's type
        const QString amount = QStringLiteral("98765432109876.50");
        const QString longText = QStringLiteral("办公楼装修工程").repeated(30);
        // Narrow columns on a wide page: the figures widen into free room.
        QTest::newRow("free room") << QList<double>{120, 30, 40}
                                   << QStringList{QStringLiteral("办公楼"), amount,
                                                  QStringLiteral("2024-03-15")}
                                   << QList<bool>{false, true, true} << QString() << false;
        // A 1000-pixel text column gives room to the amount and is cut.
        QTest::newRow("taken from a text") << QList<double>{1000, 47} << QStringList{longText, amount}
                                           << QList<bool>{false, true} << longText << false;
        // Twelve amounts in 87-pixel columns: no room, so figures print smaller.
        QTest::newRow("nothing to give")
            << QList<double>(12, 87) << QStringList(12, amount) << QList<bool>(12, true) << QString() << true;
        QTest::newRow("negative and grouped")
            << QList<double>{30, 30}
            << QStringList{QStringLiteral("-98,765,432,109,876.50"), QStringLiteral("1,000")}
            << QList<bool>{true, true} << QString() << false;
        // A number that only looks like a figure is a text: its column gives way.
        QTest::newRow("record number beside an amount")
            << QList<double>{30, 47} << QStringList{QStringLiteral("2024-0001-0001"), amount}
            << QList<bool>{false, true} << QStringLiteral("2024-0001-0001") << false;
        // A text the screen shows whole prints whole.
        QTest::newRow("text shown whole")
            << QList<double>{40, 30}
            << QStringList{QStringLiteral("HT-2024-000001-合同"), QStringLiteral("2024-0001")}
            << QList<bool>{true, true} << QString() << false;
    }
    void gridFiguresPrintWhole()
    {
        QFETCH(QList<double>, widths);
        QFETCH(QStringList, cells);
        QFETCH(QList<bool>, whole);
        QFETCH(QString, cut);
        QFETCH(bool, smaller);
        GridPrint grid;
        grid.title = QStringLiteral("清单");
        // Each column: title, width, alignment, footer text, footer alignment, and whether to keep
        // it whole; the footer repeats the cell.
        for (int c = 0; c < widths.size(); ++c)
            grid.columns.push_back({QStringLiteral("列%1").arg(c), widths[c],
                                    Qt::AlignRight | Qt::AlignVCenter, cells[c],
                                    Qt::AlignRight | Qt::AlignVCenter, whole[c]});
        grid.rowCount = 1;
        // The one row's cells by column.
        grid.cell = [&cells](int, int column) { return cells[column]; };
        GridReport report(grid);
        // The grid is laid out for the given date.
        report.prepare(QDate(2024, 3, 15));
        const PreparedReport &out = report.report().prepared();
        // Each figure, in its row and in the footer, is one item in the grid's type, whole.
        const PreparedPage &page = out.pages.at(0);
        // Counts figures printed, in the row and in the footer.
        int figures = 0;
        for (int i = 0; i < int(page.items.size()); ++i) {
            const PageItem &it = page.items[size_t(i)];
            // Skip non-text items, items not from the cells, and the cut cell.
            if (it.kind != PageItem::Text || !cells.contains(it.text) || it.text == cut)
                continue;
            ++figures;
            // Figures print smaller only when expected.
            QCOMPARE(out.fonts.at(it.font).size < grid.font.size, smaller);
            // Figures are not wrapped.
            QVERIFY(!it.wrap && !page.lines.contains(i));
        }
        // Two per uncut cell: the row and the footer.
        QCOMPARE(figures, 2 * int(cells.size() - cells.count(cut)));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
        out.writePdf(pdf);
        const QString text = pdfText(pdf);
        // Each uncut cell twice per occurrence; twelve identical amounts give 24.
        for (const QString &cell : cells)
            if (cell != cut)
                QCOMPARE(text.count(cell), 2 * cells.count(cell));
        // An ellipsis appears only when a cell is cut.
        QCOMPARE(text.contains(QChar(0x2026)), !cut.isEmpty());
    }

    void cancelKeepsLastPages()
    {
        // Five thousand rows make a long report.
        Rows rows = amounts(5000);
        Report r;
        r.templ() = listTemplate();
        r.bind(QStringLiteral("L"), &rows);
        r.doublePass = true;
        QVERIFY(r.prepare());
        const int pages = r.prepared().pageCount();
        int calls = 0, lastTotal = 0;
        // The callback gets progress and the total; returning false on the third call cancels, and
        // prepare returns false.
        QVERIFY(!r.prepare([&](int, int total) {
            lastTotal = total;
            return ++calls < 3;
        }));
        // The total reported is the row count, 5000.
        QCOMPARE(lastTotal, 5000);
        QCOMPARE(calls, 3);
        // The pages of the last finished preparation remain.
        QCOMPARE(r.prepared().pageCount(), pages);
    }
};

// QTEST_MAIN supplies main, running every test slot.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
