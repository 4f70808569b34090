// Every shipped template printed as a reader would hold it to account: every field it prints, the
// company's too, at the most its editor takes and holding line breaks, amounts at the most the
// program keeps, over rows enough for totals past 10^17. Each page read back from the PDF.

#include "cellwords.h"
#include "shippedreports.h"
#include "testenv.h"

#include "core/columns.h"
#include "platform/report/engine.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace
{

const QString Amount = QStringLiteral("99,999,999,999,999.90"); // 14 whole digits, as printed
constexpr double AmountValue = 99999999999999.9;
const QString Day = QStringLiteral("2026-12-12");

// An amount of tenths grouped as the templates print it ("#,##0.00").
QString grouped(__int128 tenths)
{
    QString whole;
    for (__int128 w = tenths / 10;; w /= 10) {
        whole.prepend(QChar(u'0' + int(w % 10)));
        if (w < 10)
            break;
    }
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    return whole + QLatin1Char('.') + QChar(u'0' + int(tenths % 10)) + QLatin1Char('0');
}

// A field's text: lines each led by the field's tag and the line's number, so that every line
// can be found on the pages, the rest of each line the field's own ideograph.
struct FieldText {
    QString tag;
    QChar filler;
    int lines = 0;
    QString text;
};
FieldText fieldText(int index, int length)
{
    FieldText f;
    f.tag = QString(QChar(u'a' + index / 26)) + QChar(u'a' + index % 26);
    f.filler = QChar(0x9470 + index); // 鑰 on: in no label
    while (f.text.size() < length) {
        const QString mark = QStringLiteral("%1%2段").arg(f.tag).arg(f.lines + 1);
        if (!f.text.isEmpty() && f.text.size() + 1 + mark.size() >= length) {
            f.text += QString(length - f.text.size(), f.filler);
            break;
        }
        if (!f.text.isEmpty())
            f.text += QLatin1Char('\n');
        f.text += mark + QString(std::min<qsizetype>(24, length - f.text.size() - mark.size()), f.filler);
        ++f.lines;
    }
    return f;
}

// The rows of one link: each text field at its limit (or a short text), each amount at the
// most the program keeps, each date one day.
class PageValues : public report::DataSource
{
public:
    QStringList names;
    QList<QVariant> values;
    QList<FieldText> texts; // by field; empty tag for a figure
    int rows = 1;

    int rowCount() const override { return rows; }
    int fieldIndex(const QString &name) const override { return int(names.indexOf(name)); }
    QStringList fieldNames() const override { return names; }
    QVariant value(int, int column) const override { return values.at(column); }
};

bool isAmountField(const QString &table, const QString &field)
{
    for (const QString &t : {table, QStringLiteral("pactinfo")})
        for (const ColumnRule &rule : ColumnRulesOf(t))
            if (rule.column == field)
                return rule.kind == ColumnRule::Amount;
    return field.endsWith(QLatin1String("je")); // a sum the query works out
}

// Prints the shipped template name over links (the company's last) to the PDF pdf: what its
// pages show that a print never may (see pageFaults), or that it did not print.
QStringList printPages(report::Report &r, const QString &name, PageValues *links, const QString &pdf)
{
    if (!printShipped(
            r, shippedPath(name), [links](int i) { return &links[i]; }, &links[6], pdf))
        return {name + QStringLiteral(" does not print")};
    return pageFaults(pdf);
}

} // namespace

class TestPrintedPages : public QObject
{
    Q_OBJECT
private slots:
    void everyPageReadsAsStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("limits");
        QTest::addColumn<QStringList>("walked"); // fields at their limits in an earlier case
        // A field is at its limit once in each distinct band it prints in: the contract prints
        // share their contract block.
        QSet<QString> seen;
        for (const QString &file : ShippedReports.entryList({QStringLiteral("*.rmf")})) {
            const QString name = QFileInfo(file).completeBaseName();
            const QString xml = shippedText(name);
            const QStringList bands = xml.split(QStringLiteral("<band "));
            QStringList walked;
            for (const PrintedField &p : printedFields(xml)) {
                const QString key = p.link + p.field + bands[p.band];
                if (seen.contains(key))
                    walked << p.field;
                else
                    seen.insert(key);
            }
            QTest::addRow("%s: at the limits", qPrintable(name)) << name << true << walked;
            if (shippedText(name).contains(QStringLiteral("[SUM(")))
                QTest::addRow("%s: totals past 10^17", qPrintable(name)) << name << false << QStringList();
        }
    }
    void everyPageReadsAsStored()
    {
        QFETCH(QString, name);
        QFETCH(bool, limits);
        QFETCH(QStringList, walked);
        const QString xml = shippedText(name);
        QVERIFY(!xml.isEmpty());
        const QStringList bands = xml.split(QStringLiteral("<band "));
        const QList<PrintedField> printed = printedFields(xml);
        const bool list = xml.contains(QStringLiteral("kind=\"ColumnHeader\""));
        // A list's rows, or a contract's records, enough to break over pages with totals past
        // 10^17 (1,001 amounts of 10^14); at the limits, a row or two, each of several pages.
        const int many = limits ? (list ? 2 : 1) : 1001;

        PageValues links[7]; // RMDBDataSet1 to 6, then the company
        auto linkOf = [&](const QString &link) -> PageValues & {
            return link == QLatin1String("baseset") ? links[6] : links[link.right(1).toInt() - 1];
        };
        int index = 0;
        QSet<QString> inHeader; // the tags of texts a page header prints
        for (const PrintedField &p : printed) {
            PageValues &v = linkOf(p.link);
            if (v.names.contains(p.field))
                continue;
            const QString table = tableOf(name, p.link);
            v.names << p.field;
            v.rows =
                p.link == QLatin1String("baseset") || (p.link.endsWith(QLatin1Char('1')) && !list) ? 1 : many;
            FieldText text;
            if (isAmountField(table, p.field)) {
                v.values << AmountValue;
            } else if (p.field.endsWith(QLatin1String("rq")) || p.field.endsWith(QLatin1String("date"))) {
                v.values << Day;
            } else {
                const int limit = textLimit(table, p.field);
                text = fieldText(index++, limits && limit > 0 && !walked.contains(p.field) ? limit : 12);
                v.values << text.text;
            }
            v.texts << text;
        }
        for (const PrintedField &p : printed)
            if (bands[p.band].startsWith(QStringLiteral("kind=\"PageHeader\"")))
                inHeader << linkOf(p.link).texts.at(linkOf(p.link).names.indexOf(p.field)).tag;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
        report::Report r;
        // Nothing drawn over anything or off the paper, no word too small, no figure broken.
        const QStringList faults = printPages(r, name, links, pdf);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(QLatin1Char('\n'))));

        const QList<QList<PdfWord>> words = pdfWords(pdf);
        QCOMPARE(words.size(), r.prepared().pageCount());
        int rows = 0;
        for (const PageValues &v : links)
            rows = std::max(rows, v.rows);
        // Every figure is one the pages should hold: an amount, a total or subtotal of them, a
        // day, a page's number, a count of rows. A piece of a figure is none of these.
        QSet<QString> expected{Amount, Day};
        for (int k = 0; k <= rows; ++k)
            expected << grouped(__int128(k) * 999999999999999);
        for (int p = 1; p <= words.size(); ++p)
            expected << QString::number(p);
        for (const PageValues &v : links) // counts of rows
            expected << QString::number(v.rows);
        static const QRegularExpression figure(QStringLiteral(R"re(^[-+\d,.:/]*\d[-+\d,.:/]*$)re"));
        for (int p = 0; p < words.size(); ++p)
            for (const PdfWord &w : words[p])
                QVERIFY2(!figure.match(w.text).hasMatch() || expected.contains(w.text),
                         qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(w.text)));

        // Each page's subtotal sums the amounts it shows above it.
        for (int p = 0; p < words.size(); ++p)
            for (const PdfWord &label : words[p]) {
                if (!label.text.contains(QStringLiteral("本页小计")))
                    continue;
                for (const PdfWord &sum : words[p]) {
                    if (sum.box.left() < label.box.right() ||
                        std::abs(sum.box.center().y() - label.box.center().y()) > 2 ||
                        !figure.match(sum.text).hasMatch())
                        continue;
                    int shown = 0;
                    for (const PdfWord &w : words[p])
                        shown += w.text == Amount && w.box.bottom() < sum.box.top() &&
                                 std::min(w.box.right(), sum.box.right()) -
                                         std::max(w.box.left(), sum.box.left()) >
                                     1;
                    QVERIFY2(sum.text == grouped(__int128(shown) * 999999999999999),
                             qPrintable(QStringLiteral("page %1: %2 under %3 amounts")
                                            .arg(p + 1)
                                            .arg(sum.text)
                                            .arg(shown)));
                }
            }

        // Every line of every text, whole: its mark, and all of its ideographs.
        QString all;
        for (const QList<PdfWord> &page : words)
            for (const PdfWord &w : page)
                all += w.text;
        static const QRegularExpression mark(QStringLiteral("[a-z]{2}\\d+段"));
        QSet<QString> marks;
        for (auto it = mark.globalMatch(all); it.hasNext();)
            marks << it.next().captured();
        for (const PageValues &v : links)
            for (const FieldText &f : v.texts) {
                if (f.tag.isEmpty())
                    continue;
                for (int l = 1; l <= f.lines; ++l)
                    QVERIFY2(marks.contains(QStringLiteral("%1%2段").arg(f.tag).arg(l)),
                             qPrintable(QStringLiteral("line %1 of %2").arg(l).arg(f.tag)));
                // A page header holds as much of it as its room does.
                const qsizetype own = f.text.count(f.filler), seen = all.count(f.filler);
                QVERIFY2(seen >= own && (seen % own == 0 || inHeader.contains(f.tag)),
                         qPrintable(QStringLiteral("%1: %2 of %3").arg(f.tag).arg(seen).arg(own)));
            }

        // A table's heading stands on a page only with a part of a row under it, and above every
        // row the page shows of its table.
        for (int b = 1; b + 1 < bands.size(); ++b) {
            const bool heading = bands[b].startsWith(QStringLiteral("kind=\"DetailHeader\"")) ||
                                 bands[b].startsWith(QStringLiteral("kind=\"ColumnHeader\""));
            static const QRegularExpression label(QStringLiteral(R"re(bold="1"[^>]*>([^<\[]+)</memo>)re"));
            static const QRegularExpression dataset(QStringLiteral(R"re(dataset="(\w+)")re"));
            if (!heading)
                continue;
            const QString title = label.match(bands[b]).captured(1);
            int data = b + 1;
            while (data < bands.size() && !dataset.match(bands[data]).hasMatch())
                ++data;
            const PageValues &v = linkOf(dataset.match(bands.value(data)).captured(1));
            auto ofRow = [&](const PdfWord &w) {
                for (const FieldText &f : v.texts)
                    if (!f.tag.isEmpty() && (w.text.contains(f.filler) || w.text.startsWith(f.tag)))
                        return true;
                return false;
            };
            for (int p = 0; p < words.size(); ++p) {
                double head = -1, first = -1;
                for (const PdfWord &w : words[p]) {
                    if (w.text == title && head < 0)
                        head = w.box.bottom();
                    if (ofRow(w) && (first < 0 || w.box.top() < first))
                        first = w.box.top();
                }
                const QString where = QStringLiteral("page %1: %2 at %3, its first row at %4")
                                          .arg(p + 1)
                                          .arg(title)
                                          .arg(head)
                                          .arg(first);
                QVERIFY2(head < 0 || first > head - 0.5, qPrintable(where));
                if (list)
                    QVERIFY2(first < 0 || head >= 0, qPrintable(where));
            }
        }
    }

    // A text that holds tabs, accents typed after their letters or words of several scripts
    // prints in its cell, in every field of every template: word by word, in order, with its
    // blanks, nothing over the cells beside it.
    void cellsKeepTheirWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        const QList<std::pair<const char *, QString>> values = {
            {"tabs", QStringLiteral("制表\t符\t之后")},
            {"tabs between names", QStringLiteral("甲\t乙\t丙")},
            {"tabs in an address", QStringLiteral("东区\t3号\tRoom\t12")},
            {"decomposed accents", QStringLiteral("Rene\u0301e Jose\u0301")},
            {"300 marked letters", QStringLiteral("x\u0301").repeated(300)},
            {"right-to-left and Latin", QStringLiteral("مرحبا Hello بالعالم")},
            {"figures after Latin letters", QStringLiteral("HT2024合同 No.7")},
            {"figures before accented and Greek letters", QStringLiteral("A2座： été 7 Ελληνικά")}};
        for (const QString &file : ShippedReports.entryList({QStringLiteral("*.rmf")}))
            for (const auto &[what, value] : values)
                QTest::addRow("%s: %s", qPrintable(QFileInfo(file).completeBaseName()), what)
                    << QFileInfo(file).completeBaseName() << value;
    }
    void cellsKeepTheirWords()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        PageValues links[7]; // RMDBDataSet1 to 6, then the company
        for (const PrintedField &p : printedFields(shippedText(name))) {
            PageValues &v =
                p.link == QLatin1String("baseset") ? links[6] : links[p.link.right(1).toInt() - 1];
            if (v.names.contains(p.field))
                continue;
            v.names << p.field;
            const QString table = tableOf(name, p.link);
            const int limit = textLimit(table, p.field);
            if (isAmountField(table, p.field))
                v.values << AmountValue;
            else if (p.field.endsWith(QLatin1String("rq")) || p.field.endsWith(QLatin1String("date")))
                v.values << Day;
            else
                v.values << (limit > 0 ? value.left(limit) : value);
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("cells.pdf"));
        report::Report r;
        const QStringList faults = printPages(r, name, links, pdf);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(QLatin1Char('\n'))));
        const QList<QList<PdfWord>> words = pdfWords(pdf);
        const report::PreparedReport &out = r.prepared();
        for (int p = 0; p < out.pageCount(); ++p) {
            const report::PreparedPage &page = out.pages[size_t(p)];
            for (int i = 0; i < int(page.items.size()); ++i) {
                const report::PageItem &it = page.items[size_t(i)];
                if (it.kind != report::PageItem::Text || !std::isinf(it.clipBottom) ||
                    !it.text.contains(value.left(2)))
                    continue;
                // The words as drawn: in the lines preparation broke the text into, else its own.
                QStringList expected;
                if (page.lines.contains(i))
                    for (const report::TextLine &l : page.lines.value(i))
                        expected << wordsOf(it.text.mid(l.start, l.length));
                else
                    expected = wordsOf(it.text);
                const CellWords read =
                    cellWords(words.at(p), QRectF(it.rect.topLeft() / 10, it.rect.size() / 10));
                const QString where = QStringLiteral("page %1: %2").arg(p + 1).arg(it.text.left(40));
                QVERIFY2(read.inside == expected,
                         qPrintable(where + QStringLiteral(": ") + read.inside.join(QLatin1Char('|'))));
                QVERIFY2(read.crossing.isEmpty(),
                         qPrintable(where + QStringLiteral(": ") + read.crossing.join(QLatin1Char('|'))));
            }
        }
    }
};

QTEST_MAIN(TestPrintedPages)
#include "tst_printedpages.moc"
