// The layout held to what a reader relies on, over bands and values of shapes drawn at random
// from a seed: texts that stretch above, beside and below the figures, mixed scripts of both
// directions, tabs, accents typed after their letters, wide blanks, line breaks at the ends, rows
// near a page high. Each print read back from its PDF: every line of every text once and in
// order, no word over another or off the paper, each page's subtotal the sum of the figures it
// shows, every part going on from a page before naming its row, and no page holding nothing of
// any row but its name.

#include "platform/report/engine.h"
#include "reportrows.h"
#include "testenv.h"

#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace
{

const QString Link = QStringLiteral("L");
const QString Mark = QStringLiteral("（续）");
const QString Subtotal = QStringLiteral("本页小计");

ReportObject memo(double x, double y, double w, double h, const QString &text, Role role, double size)
{
    ReportObject o;
    o.rect = QRectF(x, y, w, h);
    o.text = text;
    o.role = role;
    o.font.size = size;
    o.frame = FrameAll;
    return o;
}

QString field(const char *name)
{
    return QStringLiteral("[%1.\"%2\"]").arg(Link, QLatin1String(name));
}

// Words of a text's lines after each line's tag: scripts of both directions, blanks of several
// kinds, tabs and an accent typed after its letter, and no digit, so that no filler reads as a
// tag or a figure.
const QStringList Fillers = {
    QStringLiteral("合同履行情况"),
    QStringLiteral("Lanzhou"),
    QStringLiteral("\u3000"),
    QStringLiteral("한국어"),
    QStringLiteral("工程款按进度支付"),
    QStringLiteral("岚舟建设"),
    QStringLiteral("\t"),
    QStringLiteral("e\u0301"),
    QStringLiteral("שלום"),
    QStringLiteral("سلام"),
    QStringLiteral("été"),
    QStringLiteral("Ελληνικά"),
};

// A text of lines, each led by its tag: the text's letter, the row and the line's number.
QString text(QRandomGenerator &rng, QChar letter, int row, int lines)
{
    QStringList out;
    for (int k = 1; k <= lines; ++k) {
        QString line = QStringLiteral("%1%2x%3：").arg(letter).arg(row).arg(k);
        for (int w = int(rng.bounded(14)); w > 0; --w)
            line += (rng.bounded(3) ? QStringLiteral(" ") : QString()) + Fillers[rng.bounded(Fillers.size())];
        out << line;
    }
    QString joined = out.join(QLatin1Char('\n'));
    static const QStringList endings = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\n\n")};
    if (rng.bounded(3) == 0) // line breaks at the end
        joined += endings[rng.bounded(endings.size())];
    return joined;
}

// Mostly a few lines; now and then about a page of them, or several pages.
int lineCount(QRandomGenerator &rng)
{
    switch (rng.bounded(6)) {
    case 0:
        return 50 + int(rng.bounded(25));
    case 1:
        return 120 + int(rng.bounded(80));
    default:
        return 1 + int(rng.bounded(8));
    }
}

struct Drawn {
    Template templ;
    ReportRows rows;
    QStringList names;   // by row: what names it
    QList<qint64> cents; // by row
    QString tags;        // the letters of the texts
    bool dated = false;  // rows named by their date and progress, their numbers being figures
};

// The band: slices that each name the row and stretch a text, and one with the amount, above,
// between or below them, or the amount beside the first text.
Drawn draw(quint32 seed)
{
    QRandomGenerator rng(seed);
    Drawn d;
    d.dated = rng.bounded(3) == 0;
    const double size = rng.bounded(2) ? 9 : 10.5;
    const int texts = 1 + int(rng.bounded(2));
    const int amountAt = int(rng.bounded(texts + 2)); // texts + 1: beside the first text
    Band band{BandKind::MasterData, {}, 0, Link, {}};
    double y = 0;
    auto amount = [&](double x) {
        band.objects.push_back(memo(x, y, 45, 7, field("je"), Role::Amount, size));
        band.objects.back().format = QStringLiteral("#,##0.00");
    };
    for (int t = 0; t <= texts; ++t) {
        if (t == amountAt) {
            amount(0);
            y += 7;
        }
        if (t == texts)
            break;
        const QChar letter(u'a' + t);
        d.tags += letter;
        if (d.dated) {
            band.objects.push_back(memo(0, y, 25, 7, field("rq"), Role::Date, size));
            band.objects.push_back(memo(25, y, 30, 7, field("jd"), Role::Name, size));
            band.objects.back().stretch = true;
        } else {
            band.objects.push_back(memo(0, y, 55, 7, field("bh"), Role::Name, size));
        }
        const bool beside = t == 0 && amountAt == texts + 1;
        const double width = beside ? 80 : 60 + rng.bounded(66);
        band.objects.push_back(memo(55, y, width, 7, field(t ? "b" : "a"), Role::Name, size));
        band.objects.back().stretch = true;
        if (rng.bounded(2))
            band.objects.back().align = Qt::AlignLeft | Qt::AlignTop;
        if (beside)
            amount(135);
        y += 7;
    }
    band.height = y;
    Band header{BandKind::PageHeader,
                {},
                8,
                {},
                {memo(0, 0, 180, 7, QStringLiteral("第 [PAGE#] 页"), Role::Auto, 9)}};
    header.objects[0].frame = 0;
    Band footer{BandKind::PageFooter,
                {},
                10,
                {},
                {memo(0, 2, 180, 7, Subtotal + QStringLiteral(" [SUM(L.\"je\")]"), Role::Total, 9)}};
    footer.objects[0].format = QStringLiteral("#,##0.00");
    footer.objects[0].frame = 0;
    d.templ.bands = {header, band, footer};

    d.rows.fields = {QStringLiteral("bh"), QStringLiteral("rq"), QStringLiteral("jd"),
                     QStringLiteral("je"), QStringLiteral("a"),  QStringLiteral("b")};
    const int rows = 2 + int(rng.bounded(4));
    for (int r = 1; r <= rows; ++r) {
        const QString number = rng.bounded(2) ? QStringLiteral("2024-%1").arg(r, 4, 10, QLatin1Char('0'))
                                              : QStringLiteral("HT-2024-%1").arg(r, 4, 10, QLatin1Char('0'));
        const QDate day(2024, 1 + r % 12, 1 + r);
        const qint64 cents = 1 + qint64(rng.bounded(9'999'999'999ULL));
        d.names << (d.dated ? day.toString(Qt::ISODate) : number);
        d.cents << cents;
        d.rows.rows.append(
            {number, day, QStringLiteral("进度R%1").arg(r),
             QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')),
             text(rng, u'a', r, lineCount(rng)), text(rng, u'b', r, lineCount(rng))});
    }
    return d;
}

qint64 centsOf(QString figure)
{
    figure.remove(QLatin1Char(','));
    const qsizetype dot = figure.indexOf(QLatin1Char('.'));
    return figure.left(dot).toLongLong() * 100 + figure.mid(dot + 1).toLongLong();
}

} // namespace

class TestLayoutProperties : public QObject
{
    Q_OBJECT

private slots:
    void drawnBandsPrintAsTheyShould_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 40; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void drawnBandsPrintAsTheyShould()
    {
        QFETCH(quint32, seed);
        Drawn d = draw(seed);
        Report r;
        r.templ() = d.templ;
        r.bind(Link, &d.rows);
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        r.prepared().writePdf(pdf);

        const QStringList faults = pageFaults(pdf);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        static const QRegularExpression tag(QStringLiteral(R"re(([ab])(\d+)x(\d+))re"));
        static const QRegularExpression frame(
            QStringLiteral(R"re(^(第|页|\d+|.*（续）|(HT-)?\d{4}-[\d-]+|进度R\d+)$)re"));
        static const QRegularExpression amount(QStringLiteral(R"re(^\d{1,3}(,\d{3})*\.\d\d$)re"));
        const QList<QList<PdfWord>> pages = pdfWords(pdf);
        QCOMPARE(pages.size(), r.prepared().pageCount());
        QMap<QChar, QList<std::pair<int, int>>> read; // by text: its rows' lines as printed
        for (int p = 0; p < pages.size(); ++p) {
            const QString where = QStringLiteral("page %1: ").arg(p + 1);
            QList<PdfWord> words = pages[p];
            QString joined;
            for (const PdfWord &w : words)
                joined += w.text;
            // Top to bottom, then left to right: the order a text's lines are read in.
            std::stable_sort(words.begin(), words.end(), [](const PdfWord &x, const PdfWord &y) {
                return std::pair(std::round(x.box.top()), x.box.left()) <
                       std::pair(std::round(y.box.top()), y.box.left());
            });
            qint64 shown = 0, subtotal = -1;
            bool content = false;
            QSet<std::pair<QChar, int>> seen; // the texts of rows printing here
            QMap<QChar, QSet<int>> goesOn;    // rows whose text here goes on from the page before
            for (int i = 0; i < words.size(); ++i) {
                const QString &w = words[i].text;
                if (w == Subtotal && i + 1 < words.size()) {
                    subtotal = centsOf(words[++i].text);
                    continue;
                }
                if (amount.match(w).hasMatch())
                    shown += centsOf(w);
                // Anything but the page's number and what names a row is some of a row.
                content = content || !frame.match(w).hasMatch();
                for (auto it = tag.globalMatch(w); it.hasNext();) {
                    const auto m = it.next();
                    const QChar letter = m.captured(1).at(0);
                    const int row = m.captured(2).toInt(), line = m.captured(3).toInt();
                    if (!seen.contains({letter, row}) && line > 1)
                        goesOn[letter].insert(row);
                    seen.insert({letter, row});
                    read[letter].append({row, line});
                    // The row is named on every page that prints its lines.
                    QVERIFY2(joined.contains(d.names[row - 1]),
                             qPrintable(where + d.names[row - 1] + QStringLiteral(" not named")));
                }
            }
            QVERIFY2(content, qPrintable(where + QStringLiteral("nothing of any row")));
            QCOMPARE(subtotal, shown);
            // A part going on from the page before is marked as such, with its name; a dated
            // row's with its progress too.
            for (auto it = goesOn.cbegin(); it != goesOn.cend(); ++it)
                for (const int row : it.value()) {
                    const QString name = d.names[row - 1];
                    QVERIFY2(joined.contains(name + Mark),
                             qPrintable(where + name + QStringLiteral(" goes on unmarked")));
                    QVERIFY2(!d.dated || joined.contains(QStringLiteral("进度R%1").arg(row)),
                             qPrintable(where + name + QStringLiteral(" without its progress")));
                }
        }
        // Every line of every text once and in order.
        for (const QChar letter : d.tags) {
            QList<std::pair<int, int>> expected;
            for (int row = 1; row <= d.rows.rowCount(); ++row) {
                const QString t = d.rows.rows[row - 1][letter == u'a' ? 4 : 5].toString();
                const int lines = int(t.trimmed().count(QLatin1Char('\n'))) + 1;
                for (int k = 1; k <= lines; ++k)
                    expected.append({row, k});
            }
            QCOMPARE(read.value(letter), expected);
        }
    }
};

QTEST_MAIN(TestLayoutProperties)
#include "tst_layoutproperties.moc"
