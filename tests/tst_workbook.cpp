// Workbooks: the .xlsx writer read back by our reader and by openpyxl, the reader on workbooks
// from other writers, and damaged or hostile files.

#include "hugezip.h"
#include "testenv.h"

#include "platform/workbook/workbook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <cmath>
#include <functional>
#include <limits>
#include <unistd.h>

using Parts = QMap<QString, QByteArray>;
using Write = std::function<void(wb::XlsxWriter &, int row, int column)>;
using Prepare = std::function<void(const QString &folder, wb::XlsxWriter &)>;
// Registering the two std::function aliases lets a QTest data table carry a whole writing or
// preparing step as one column; the test fetches it with QFETCH and calls it.
Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(Prepare)

Q_DECLARE_METATYPE(HugePart)

namespace
{

// One value written into row i + 1, column 1 of the round-trip workbook, with what our reader
// shows and what openpyxl reads (as JSON).
struct ValueCase {
    // Serves three purposes: the data tag of the round-trip rows, the text written into column 0
    // of the case's row, and the value ownRoundTrip and openpyxlRoundTrip expect to find there.
    const char *name;
    // Called by initTestCase with the case's row and column 1, so one lambda can be placed
    // anywhere.
    Write write;
    // The text wb::Sheet::text is expected to give back for column 1. An empty string stands for a
    // cell that reads as nothing, as for NaN or an invalid date.
    QString shown;
    // A JSON fragment, often a bare scalar such as 12 or null, that openpyxlRoundTrip wraps in
    // brackets before parsing.
    QByteArray openpyxl;
};

// 40,000 characters, above the 32,767 the expectations keep, so the "longer than a cell holds"
// case checks that the writer cuts the text to 32,767 characters rather than refusing it.
const QString kLongText = QString(40000, QChar(u'长'));

// Built once, on first call, into a function-local static. Case i goes into row i + 1, and both
// initTestCase and ownRoundTrip_data number the rows by walking this vector from 1 in order.
// Reordering or inserting cases is safe only while both keep that count in step.
const std::vector<ValueCase> &valueCases()
{
    // These factories capture the value by copy into the returned lambda, so each Write outlives
    // the call that built it and can be stored in the static vector.
    auto text = [](const QString &value) {
        return [value](wb::XlsxWriter &w, int r, int c) { w.setText(r, c, value); };
    };
    auto number = [](double value) {
        return [value](wb::XlsxWriter &w, int r, int c) { w.setNumber(r, c, value); };
    };
    auto date = [](QDate value) {
        return [value](wb::XlsxWriter &w, int r, int c) { w.setDate(r, c, value); };
    };
    // Read across the table, some expectations say how the writer stores a value. NaN and an
    // invalid date give an empty cell that openpyxl reads as null. A date before 1900-01-01 comes
    // back from openpyxl as a quoted string, not a date, so it is kept as text. 0.1 + 0.2 is shown
    // rounded as "0.3".
    static const std::vector<ValueCase> cases = {
        {"Chinese text", text("合同名称（甲方）"), "合同名称（甲方）", "\"合同名称（甲方）\""},
        {"XML specials", text("<a & \"b\"> 'c'"), "<a & \"b\"> 'c'", "\"<a & \\\"b\\\"> 'c'\""},
        {"spaces around", text("  前后空格  "), "  前后空格  ", "\"  前后空格  \""},
        {"line break", text("第一行\n第二行"), "第一行\n第二行", "\"第一行\\n第二行\""},
        // openpyxl leaves the file's escape for a control character as it is.
        {"control character", text("甲\x01乙"), "甲\x01乙", "\"甲_x0001_乙\""},
        {"beyond the plane", text("合同😀"), "合同😀", "\"合同😀\""},
        {"longer than a cell holds", text(kLongText), kLongText.left(32767),
         "\"" + kLongText.left(32767).toUtf8() + "\""},
        {"integer", number(12), "12", "12"},
        {"fraction", number(12.5), "12.5", "12.5"},
        {"negative", number(-0.25), "-0.25", "-0.25"},
        {"amount", number(1234567.89), "1234567.89", "1234567.89"},
        {"binary noise", number(0.1 + 0.2), "0.3", "0.3"},
        {"phone number", number(13800138000), "13800138000", "13800138000"},
        {"zero", number(0), "0", "0"},
        {"not a number", number(std::numeric_limits<double>::quiet_NaN()), "", "null"},
        {"true", [](wb::XlsxWriter &w, int r, int c) { w.setBoolean(r, c, true); }, "TRUE", "true"},
        {"false", [](wb::XlsxWriter &w, int r, int c) { w.setBoolean(r, c, false); }, "FALSE", "false"},
        {"leap day", date(QDate(2024, 2, 29)), "2024-02-29", "{\"date\":\"2024-02-29T00:00:00\"}"},
        {"first serial day", date(QDate(1900, 1, 1)), "1900-01-01", "{\"date\":\"1900-01-01T00:00:00\"}"},
        {"before the false leap day", date(QDate(1900, 2, 28)), "1900-02-28",
         "{\"date\":\"1900-02-28T00:00:00\"}"},
        {"after the false leap day", date(QDate(1900, 3, 1)), "1900-03-01",
         "{\"date\":\"1900-03-01T00:00:00\"}"},
        {"last day", date(QDate(9999, 12, 31)), "9999-12-31", "{\"date\":\"9999-12-31T00:00:00\"}"},
        {"before serial days", date(QDate(1899, 12, 31)), "1899-12-31", "\"1899-12-31\""},
        {"invalid date", date(QDate()), "", "null"},
        {"empty", [](wb::XlsxWriter &w, int r, int c) { w.setEmpty(r, c); }, "", "null"},
        {"empty over text",
         [](wb::XlsxWriter &w, int r, int c) {
             // Text is written first and then emptied, so the case passes only if setEmpty drops
             // the earlier value instead of leaving the cell untouched.
             w.setText(r, c, "旧");
             w.setEmpty(r, c);
         },
         "", "null"},
    };
    // A reference to the static is returned, so callers may keep references to the cases across
    // calls.
    return cases;
}

// Column widths given to the round-trip workbook.
const std::vector<std::pair<int, int>> kWidths = {{0, 150}, {1, 64}, {2, 7}, {3, 20}, {4, 333}};

// QFINDTESTDATA looks for data/<name> beside the test's source or build folder. If the file is not
// found it warns and returns an empty path, and the read that follows then fails.
QString dataFile(const char *name)
{
    return QFINDTESTDATA(QStringLiteral("data/") + QLatin1String(name));
}

// zip_source_buffer is given 0 for freep, so libzip neither copies nor frees the bytes and reads
// them only at zip_close. The QByteArrays in parts must therefore stay alive until then, which the
// const reference guarantees for this call. A failed QVERIFY here returns only from this helper,
// so callers check QTest::currentTestFailed() afterwards.
void writeZip(const QString &path, const Parts &parts)
{
    int error = 0;
    // ZIP_CREATE | ZIP_TRUNCATE makes a new archive or empties an existing one, so each call
    // starts from nothing.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(zip);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        zip_source_t *source =
            zip_source_buffer(zip, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        QVERIFY(source);
        // Part names go in as UTF-8 and are flagged so with ZIP_FL_ENC_UTF_8. On success
        // zip_file_add takes over the source.
        QVERIFY(zip_file_add(zip, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // The buffers are compressed and the archive is written only here. A nonzero result means the
    // file on disk is unusable.
    QCOMPARE(zip_close(zip), 0);
}

// The map is taken by value, so the shared minimal parts stay untouched. A null QByteArray()
// removes the part, while an empty but non-null "" would keep it with no bytes; "sheet
// relationship missing" relies on the null form to drop the part.
Parts withPart(Parts parts, const QString &name, const QByteArray &bytes)
{
    if (bytes.isNull())
        parts.remove(name);
    else
        parts[name] = bytes;
    return parts;
}

// Hidden files are listed too, so a leftover temporary file from a save is caught even if its name
// starts with a dot. An empty result means nothing but the target is in the folder.
QStringList leftovers(const QString &folder, const QString &keep)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}

// Excel's pixels for a stored column width with the 7-pixel digit of the default font.
int widthToPixels(double width)
{
    // trunc(128.0 / 7) is 18. For a stored width of 20: (5120 + 18) / 256 = 20.07, and 20.07 × 7 =
    // 140.49, which truncates to 140 pixels. Because int() truncates, a width written for 140
    // pixels can read back as 139 or 141, hence the one-pixel tolerance in
    // openpyxlSeesWidthsInPixels.
    return int(((256 * width + std::trunc(128.0 / 7)) / 256) * 7);
}

} // namespace

// initTestCase writes and reads one workbook that the round-trip, format and width tests share.
// Every other test builds its own file in a temporary folder, so those tests do not depend on each
// other.
class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void numberText_data();
    void numberText();
    void writerKeepsCellsUntilSave();
    void ownRoundTrip_data();
    void ownRoundTrip();
    void openpyxlRoundTrip_data();
    void openpyxlRoundTrip();
    void openpyxlSeesFormats();
    void openpyxlSeesWidthsInPixels_data();
    void openpyxlSeesWidthsInPixels();
    void usedRangeOfWrittenSheets_data();
    void usedRangeOfWrittenSheets();
    void saveReplacesExistingFile();
    void saveFailures_data();
    void saveFailures();

    void readFixtures_data();
    void readFixtures();
    void fixtureRanges_data();
    void fixtureRanges();
    void cellsInAnyOrder_data();
    void cellsInAnyOrder();
    void formatToldByContentNotName_data();
    void formatToldByContentNotName();
    void damagedFiles_data();
    void damagedFiles();
    void missingFile();
    void xlsSizeRecordIsNotBelieved();
    void xlsColumnsWithinTheSheet_data();
    void xlsColumnsWithinTheSheet();
    void xlsReadsAsXlrdReadsIt_data();
    void xlsReadsAsXlrdReadsIt();
    void sharedTextIsHeldOnce();
    void cellLongerThanACellHolds_data();
    void cellLongerThanACellHolds();

private:
    // Lives for the whole run and holds the round-trip workbook and range.xlsx, which each
    // usedRangeOfWrittenSheets row overwrites.
    QTemporaryDir m_dir;
    QString m_roundTrip;
    // Read once in initTestCase. ownRoundTrip only looks into it, so a bad read shows up as failed
    // comparisons, not as an error in each row.
    wb::Sheet m_ownRead;
    // openpyxl's view of the round-trip file, as used here: "sheets", a "cells" array of objects
    // with row, column, value, bold, borders and horizontal, and "widths" keyed by column number
    // as text.
    QJsonObject m_python;
    // Stays false when readWithOpenpyxl gives nothing, and every openpyxl test then skips instead
    // of failing.
    bool m_hasPython = false;
    // Linear search through the "cells" array. An unknown cell gives an empty object, whose
    // "value" is undefined, so comparisons fail without crashing.
    QJsonObject pythonCell(int row, int column) const;
};

// The layout: a bold header in row 0, one case per row from 1, thin borders over rows 0 to N and
// columns 0 to 2, the last case row centred, and a marker two rows below. With the 26 cases, N is
// 26.
void TestWorkbook::initTestCase()
{
    QVERIFY(m_dir.isValid());
    wb::XlsxWriter writer;
    writer.setText(0, 0, "名称");
    writer.setText(0, 1, "值");
    writer.setBold(0, 0);
    writer.setBold(0, 1);
    int row = 1;
    for (const ValueCase &value : valueCases()) {
        writer.setText(row, 0, value.name);
        value.write(writer, row, 1);
        ++row;
    }
    // row - 1 is the last case row, the same value openpyxlSeesFormats calls lastRow. With 26
    // cases the rectangle is rows 0 to 26 and columns 0 to 2, 81 cells in all.
    writer.setThinBorders(0, 0, row - 1, 2); // column 2 stays empty inside the rectangle
    writer.setCentered(row - 1, 0, row - 1, 2);
    // row + 1 leaves row N + 1 blank, so "框外" lands at N + 2, outside the border rectangle, where
    // openpyxlSeesFormats looks for it.
    writer.setText(row + 1, 0, "框外");
    for (const auto &[column, pixels] : kWidths)
        writer.setColumnWidthPixels(column, pixels);
    m_roundTrip = m_dir.filePath("往返.xlsx");
    // A save that throws WorkbookError fails initTestCase, and with it the whole run, since every
    // shared test depends on this file.
    writer.save(m_roundTrip);
    // Reading back before openpyxl runs means our reader's results are available even when Python
    // is not.
    m_ownRead = wb::Sheet::read(m_roundTrip);

    const auto python = readWithOpenpyxl(m_roundTrip);
    // Returning early leaves m_hasPython false, which turns the openpyxl tests into skips.
    if (!python)
        return;
    m_python = *python;
    m_hasPython = true;
}

QJsonObject TestWorkbook::pythonCell(int row, int column) const
{
    for (const QJsonValue &cell : m_python["cells"].toArray())
        if (cell["row"].toInt() == row && cell["column"].toInt() == column)
            return cell.toObject();
    return {};
}

// The rows pin down the number-to-text rule: negative zero shows as "0", and values are cut to 15
// significant digits, so 1234567890123456 becomes "1234567890123460" and 1234567.89 × 3 loses its
// binary noise. 1e20 and 1.5e-7 switch to exponent form, but 0.000001 does not.
void TestWorkbook::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integer") << 12.0 << "12";
    QTest::newRow("fraction") << 12.5 << "12.5";
    QTest::newRow("negative fraction") << -0.25 << "-0.25";
    QTest::newRow("amount") << 1234567.89 << "1234567.89";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("noise on an amount") << 1234567.89 * 3 << "3703703.67";
    QTest::newRow("phone number") << 13800138000.0 << "13800138000";
    QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("sixteen digits round") << 1234567890123456.0 << "1234567890123460";
    QTest::newRow("huge") << 1e20 << "1e+20";
    QTest::newRow("small") << 0.000001 << "0.000001";
    QTest::newRow("tiny") << 1.5e-7 << "1.5e-07";
}

void TestWorkbook::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(wb::numberText(value), text);
}

// The writer answers text() from the cells it holds before any save. An empty cell set with
// setEmpty(4, 1) counts toward lastRow, which becomes 4 here, while a format alone, like
// setBold(7, 7), does not. An untouched cell such as (9, 9) reads as "".
void TestWorkbook::writerKeepsCellsUntilSave()
{
    wb::XlsxWriter writer;
    QCOMPARE(writer.lastRow(), -1);
    QCOMPARE(writer.lastColumn(), -1);

    writer.setText(0, 3, "合同");
    writer.setNumber(2, 0, 0.1 + 0.2);
    writer.setBoolean(1, 1, false);
    writer.setDate(1, 2, QDate(2024, 3, 5));
    writer.setEmpty(4, 1);
    writer.setBold(7, 7); // a format alone is no cell
    QCOMPARE(writer.text(0, 3), "合同");
    QCOMPARE(writer.text(2, 0), "0.3");
    QCOMPARE(writer.text(1, 1), "FALSE");
    QCOMPARE(writer.text(1, 2), "2024-03-05");
    QCOMPARE(writer.text(4, 1), "");
    QCOMPARE(writer.text(9, 9), "");
    QCOMPARE(writer.lastRow(), 4);
    QCOMPARE(writer.lastColumn(), 3);

    // After clear() the writer reports -1 for both extents again, the same as a new writer.
    writer.clear();
    QCOMPARE(writer.lastRow(), -1);
    QCOMPARE(writer.lastColumn(), -1);
    QCOMPARE(writer.text(0, 3), "");
}

// The row counter starts at 1, as in initTestCase, and the data tag is the case name, so
// ownRoundTrip can check that the row it reads still belongs to that case.
void TestWorkbook::ownRoundTrip_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("openpyxl");

    int row = 1;
    for (const ValueCase &value : valueCases())
        QTest::newRow(value.name) << row++ << value.shown << value.openpyxl;
}

void TestWorkbook::ownRoundTrip()
{
    QFETCH(int, row);
    QFETCH(QString, shown);
    // Column 0 holds the case name written by initTestCase. If this comparison fails, the row
    // numbering of the data table and of the workbook have drifted apart, and the comparison of
    // column 1 means nothing.
    QCOMPARE(m_ownRead.text(row, 0), QString::fromUtf8(QTest::currentDataTag()));
    QCOMPARE(m_ownRead.text(row, 1), shown);
}

void TestWorkbook::openpyxlRoundTrip_data()
{
    // The same rows are reused; this test looks at the openpyxl column, while ownRoundTrip looks
    // at the shown column.
    ownRoundTrip_data();
}

void TestWorkbook::openpyxlRoundTrip()
{
    if (!m_hasPython)
        QSKIP("/usr/bin/python3 has no openpyxl");
    QFETCH(int, row);
    QFETCH(QByteArray, openpyxl);
    // QJsonDocument::fromJson accepts only an array or object at the top, so a bare scalar such as
    // null or 12.5 is wrapped as [null] and element 0 taken out.
    const QJsonValue expected = QJsonDocument::fromJson("[" + openpyxl + "]").array().at(0);
    QCOMPARE(pythonCell(row, 0)["value"].toString(), QString::fromUtf8(QTest::currentDataTag()));
    // QJsonValue holds every number as a double, so 12 written by openpyxl compares equal to 12
    // parsed here.
    QCOMPARE(pythonCell(row, 1)["value"], expected);
}

void TestWorkbook::openpyxlSeesFormats()
{
    if (!m_hasPython)
        QSKIP("/usr/bin/python3 has no openpyxl");
    // The writer is expected to produce exactly one sheet, named Sheet1.
    QCOMPARE(m_python["sheets"].toArray(), QJsonArray({"Sheet1"}));

    // With 26 cases lastRow is 26, the last bordered and centred row.
    const int lastRow = int(valueCases().size());
    const QJsonArray thin = {"thin", "thin", "thin", "thin"};
    int insideCells = 0;
    for (const QJsonValue &value : m_python["cells"].toArray()) {
        const QJsonObject cell = value.toObject();
        const int row = cell["row"].toInt(), column = cell["column"].toInt();
        const QString where = QStringLiteral("row %1 column %2").arg(row).arg(column);
        // A cell counts as inside when it lies in rows 0 to 26 and columns 0 to 2. openpyxl lists
        // the empty column-2 cells too, because they carry borders.
        const bool inside = row <= lastRow && column <= 2;
        insideCells += inside;
        // Only the two header cells written in initTestCase are bold. (0, 2) is inside the border
        // rectangle but must not pick up bold.
        QVERIFY2(cell["bold"].toBool() == (row == 0 && column < 2), qPrintable(where));
        // The four-item borders list is compared as a whole: thin on all four for inside cells,
        // four nulls for the rest, such as the "框外" marker.
        if (inside)
            QVERIFY2(cell["borders"].toArray() == thin, qPrintable(where));
        else
            QVERIFY2(cell["borders"].toArray() ==
                         QJsonArray({QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}),
                     qPrintable(where));
        // Centring covers exactly the inside cells of the last case row, columns 0 to 2; any other
        // cell, inside or out, must not be centred.
        QVERIFY2((cell["horizontal"].toString() == "center") == (row == lastRow && inside),
                 qPrintable(where));
    }
    // Every cell of the rectangle is there, the empty ones included.
    QCOMPARE(insideCells, (lastRow + 1) * 3);
    QCOMPARE(pythonCell(lastRow + 2, 0)["value"].toString(), "框外");
}

// Each row is tagged by its pixel count, for example "150 pixels".
void TestWorkbook::openpyxlSeesWidthsInPixels_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("pixels");
    for (const auto &[column, pixels] : kWidths)
        QTest::addRow("%d pixels", pixels) << column << pixels;
}

void TestWorkbook::openpyxlSeesWidthsInPixels()
{
    if (!m_hasPython)
        QSKIP("/usr/bin/python3 has no openpyxl");
    QFETCH(int, column);
    QFETCH(int, pixels);
    // Indexing an object that lacks the key gives an undefined value, which isDouble rejects, so a
    // column without a stored width fails here.
    const QJsonValue width = m_python["widths"][QString::number(column)];
    QVERIFY(width.isDouble());
    // A difference of one pixel is allowed; see widthToPixels for why truncation can move the
    // result by one.
    QVERIFY2(std::abs(widthToPixels(width.toDouble()) - pixels) <= 1,
             qPrintable(QStringLiteral("width %1").arg(width.toDouble())));
}

// The range list is first row, last row, first column, last column. An empty sheet reports 0, 0,
// 0, 0. In "away from the corner" the first row 4 and first column 1 come from different cells,
// and 16383 is the last column index the writer accepts, since saveFailures shows 16384 refused.
void TestWorkbook::usedRangeOfWrittenSheets_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QList<int>>("range"); // first row, last row, first column, last column

    // The writing step ignores its row and column arguments, so usedRangeOfWrittenSheets passes 0,
    // 0.
    QTest::newRow("nothing") << Write([](wb::XlsxWriter &, int, int) {}) << true << QList<int>{0, 0, 0, 0};
    // Unlike the writer's own lastRow, the file read back treats a sheet holding only empty cells
    // and borders as empty.
    QTest::newRow("only empty cells and formats") << Write([](wb::XlsxWriter &w, int, int) {
        w.setEmpty(3, 3);
        w.setThinBorders(0, 0, 5, 5);
    }) << true << QList<int>{0, 0, 0, 0};
    QTest::newRow("header row only") << Write([](wb::XlsxWriter &w, int, int) {
        w.setText(0, 0, "合同编号");
        w.setText(0, 2, "金额");
    }) << false << QList<int>{0, 0, 0, 2};
    QTest::newRow("away from the corner") << Write([](wb::XlsxWriter &w, int, int) {
        w.setNumber(4, 3, 1);
        w.setBoolean(9, 1, false);
        w.setDate(6, 16383, QDate(2024, 1, 1));
    }) << false << QList<int>{4, 9, 1, 16383};
}

void TestWorkbook::usedRangeOfWrittenSheets()
{
    QFETCH(Write, write);
    QFETCH(bool, empty);
    QFETCH(QList<int>, range);
    wb::XlsxWriter writer;
    write(writer, 0, 0);
    // Every row writes to the same path, so each save must replace the previous row's file.
    const QString path = m_dir.filePath(QStringLiteral("range.xlsx"));
    writer.save(path);
    const wb::Sheet sheet = wb::Sheet::read(path);
    QCOMPARE(sheet.isEmpty(), empty);
    QCOMPARE((QList<int>{sheet.firstRow(), sheet.lastRow(), sheet.firstColumn(), sheet.lastColumn()}), range);
}

// Replacing a non-workbook file must leave only the target in the folder, with the permissions a
// newly made file gets. The probe is made in the same folder under the same umask, so the two
// modes agree only if the target is not left with the owner-only mode of a temporary file.
void TestWorkbook::saveReplacesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("合同资料.xlsx");
    writeFileContents(path, "an older file that is no workbook");

    wb::XlsxWriter writer;
    writer.setText(0, 0, "新");
    writer.save(path);
    QCOMPARE(wb::Sheet::read(path).text(0, 0), "新");
    QCOMPARE(leftovers(dir.path(), "合同资料.xlsx"), QStringList());
    // Made with the permissions of any new file, not the private ones of a temporary file.
    const QString probe = dir.filePath("probe");
    writeFileContents(probe, "probe");
    QCOMPARE(QFile::permissions(path), QFile::permissions(probe));
    QFile::remove(probe);

    // A second save over a real workbook checks that replacing works when the target is already
    // valid.
    writer.setText(0, 0, "再新");
    writer.save(path);
    QCOMPARE(wb::Sheet::read(path).text(0, 0), "再新");
}

// target is relative to the row's temporary folder, prepare runs before the save, and reason must
// appear in the error. 1048576 is one past the last row index and 16384 one past the last column
// index. Both are set without complaint and refused only at save, which is why those rows first
// write an "old" file, so there is something the failed save must leave unchanged.
void TestWorkbook::saveFailures_data()
{
    QTest::addColumn<QString>("target"); // inside the test's folder
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing folder") << "无此文件夹/合同.xlsx"
                                    << Prepare([](const QString &, wb::XlsxWriter &) {}) << "不存在";
    QTest::newRow("folder of that name")
        << "合同.xlsx"
        << Prepare([](const QString &folder, wb::XlsxWriter &) { QDir(folder).mkdir("合同.xlsx"); })
        << "同名的文件夹";
    QTest::newRow("read-only file") << "合同.xlsx" << Prepare([](const QString &folder, wb::XlsxWriter &) {
        const QString path = QDir(folder).filePath("合同.xlsx");
        writeFileContents(path, "old");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }) << "只读";
    QTest::newRow("read-only folder")
        << "只读/合同.xlsx" << Prepare([](const QString &folder, wb::XlsxWriter &) {
               const QString sub = QDir(folder).filePath("只读");
               QDir().mkdir(sub);
               QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
           })
        << "没有写入的权限";
    QTest::newRow("row beyond the sheet")
        << "合同.xlsx" << Prepare([](const QString &folder, wb::XlsxWriter &w) {
               writeFileContents(QDir(folder).filePath("合同.xlsx"), "old");
               w.setText(1048576, 0, "x");
           })
        << "超出了工作表的范围";
    QTest::newRow("column beyond the sheet")
        << "合同.xlsx" << Prepare([](const QString &folder, wb::XlsxWriter &w) {
               writeFileContents(QDir(folder).filePath("合同.xlsx"), "old");
               w.setColumnWidthPixels(16384, 80);
           })
        << "超出了工作表的范围";
}

// Each row gets its own temporary folder, so a read-only subfolder or file from one row cannot
// affect another.
void TestWorkbook::saveFailures()
{
    QFETCH(QString, target);
    QFETCH(Prepare, prepare);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    wb::XlsxWriter writer;
    writer.setText(0, 0, "合同");
    prepare(dir.path(), writer);
    const QString path = dir.filePath(target);
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // Checked after prepare has already set the folder's mode. A process that may write into a
    // read-only folder, such as one running as root, cannot show this failure, so the row is
    // skipped.
    if (QTest::currentDataTag() == QByteArray("read-only folder") &&
        ::access(QFile::encodeName(folder.filePath()), W_OK) == 0)
        QSKIP("this user may write into a read-only folder");
    // For a path that does not exist this is the empty reading, which must still hold after the
    // failed save.
    const QByteArray before = fileContents(path);

    try {
        writer.save(path);
        QFAIL("no WorkbookError");
    } catch (const wb::WorkbookError &error) {
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    // The existing file must be byte for byte as before, so a failed save may not truncate or
    // partly overwrite it.
    QCOMPARE(fileContents(path), before);
    // When the folder itself is missing there is nothing to list.
    if (folder.isDir())
        QCOMPARE(leftovers(folder.filePath(), QFileInfo(path).fileName()), QStringList());
    // This gives the owner full rights on the folder again, so QTemporaryDir can delete the
    // read-only subfolder. For rows without a subfolder it touches the temporary folder itself,
    // which is harmless.
    QFile::setPermissions(folder.filePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Rows and columns are counted from 0. The expectations fix several display rules: numbers with a
// date or time format show as ISO text, while a serial outside the supported range falls back to
// its number, such as -1 or 3000000. "1900-02-29" is shown for the serial of the false leap day.
// An unknown style shows the bare serial 45356.
void TestWorkbook::readFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    // clang-format off
    // Written by xlwt: integers, doubles, dates, times and SST strings.
    QTest::newRow("xls caption") << "xlwt.xls" << 0 << 0 << "合同编号";
    QTest::newRow("xls text") << "xlwt.xls" << 1 << 0 << "HT-2024-001";
    QTest::newRow("xls integer") << "xlwt.xls" << 1 << 1 << "12";
    QTest::newRow("xls fraction") << "xlwt.xls" << 1 << 2 << "12.5";
    QTest::newRow("xls date") << "xlwt.xls" << 1 << 3 << "2024-03-05";
    QTest::newRow("xls date and time") << "xlwt.xls" << 1 << 4 << "2024-03-05 18:30:15";
    QTest::newRow("xls time") << "xlwt.xls" << 1 << 5 << "08:05:00";
    QTest::newRow("xls formula reads empty") << "xlwt.xls" << 1 << 6 << "";
    QTest::newRow("xls large number") << "xlwt.xls" << 1 << 7 << "13800138000";
    QTest::newRow("xls binary noise") << "xlwt.xls" << 1 << 8 << "0.3";
    QTest::newRow("xls empty text") << "xlwt.xls" << 2 << 0 << "";
    QTest::newRow("xls negative") << "xlwt.xls" << 2 << 1 << "-0.25";
    QTest::newRow("xls spaces kept") << "xlwt.xls" << 2 << 2 << "  前后空格  ";
    QTest::newRow("xls last cell") << "xlwt.xls" << 5 << 8 << "最后";
    QTest::newRow("xls first sheet only") << "xlwt.xls" << 0 << 9 << "";

    // Written by openpyxl: shared strings, its own date styles.
    QTest::newRow("openpyxl caption") << "openpyxl.xlsx" << 0 << 0 << "合同名称";
    QTest::newRow("openpyxl integer") << "openpyxl.xlsx" << 1 << 1 << "3";
    QTest::newRow("openpyxl amount") << "openpyxl.xlsx" << 1 << 2 << "1234567.89";
    QTest::newRow("openpyxl true") << "openpyxl.xlsx" << 1 << 3 << "TRUE";
    QTest::newRow("openpyxl false") << "openpyxl.xlsx" << 2 << 3 << "FALSE";
    QTest::newRow("openpyxl date") << "openpyxl.xlsx" << 1 << 4 << "2024-02-29";
    QTest::newRow("openpyxl date and time") << "openpyxl.xlsx" << 1 << 5 << "2024-02-29 09:15:00";
    QTest::newRow("openpyxl Chinese date format") << "openpyxl.xlsx" << 1 << 6 << "2023-12-31";
    QTest::newRow("openpyxl none") << "openpyxl.xlsx" << 1 << 7 << "";
    QTest::newRow("openpyxl long text") << "openpyxl.xlsx" << 1 << 8 << QString(300, QChar(u'甲'));
    QTest::newRow("openpyxl formula without value") << "openpyxl.xlsx" << 2 << 1 << "";

    // Hand-made: inline strings, no styles, cells placed by order.
    QTest::newRow("inline string") << "inline.xlsx" << 1 << 1 << "合同编号";
    QTest::newRow("inline rich text") << "inline.xlsx" << 1 << 2 << "粗 体";
    QTest::newRow("cell without reference") << "inline.xlsx" << 1 << 3 << "按位置";
    QTest::newRow("row without number") << "inline.xlsx" << 2 << 1 << "12";
    QTest::newRow("trailing zero") << "inline.xlsx" << 2 << 2 << "12.5";
    QTest::newRow("boolean true") << "inline.xlsx" << 2 << 3 << "TRUE";
    QTest::newRow("boolean false") << "inline.xlsx" << 2 << 4 << "FALSE";
    QTest::newRow("formula string") << "inline.xlsx" << 3 << 1 << "公式结果";
    QTest::newRow("error value") << "inline.xlsx" << 3 << 2 << "#DIV/0!";
    QTest::newRow("ISO date cell") << "inline.xlsx" << 3 << 3 << "2024-03-05";
    QTest::newRow("exponent") << "inline.xlsx" << 3 << 4 << "1500";
    QTest::newRow("lower-case reference") << "inline.xlsx" << 3 << 27 << "-0.25";

    // Hand-made: shared strings and number formats; its first sheet is its second part.
    QTest::newRow("shared string") << "shared.xlsx" << 0 << 0 << "合同名称";
    QTest::newRow("runs without phonetic guide") << "shared.xlsx" << 0 << 1 << "甲乙";
    QTest::newRow("escaped line break") << "shared.xlsx" << 0 << 2 << "第一行\r\n第二行";
    QTest::newRow("escaped escape") << "shared.xlsx" << 0 << 3 << "_x0041_";
    QTest::newRow("preserved spaces") << "shared.xlsx" << 0 << 4 << "  前后空格  ";
    QTest::newRow("empty shared string") << "shared.xlsx" << 0 << 5 << "";
    QTest::newRow("built-in date") << "shared.xlsx" << 1 << 0 << "2024-03-05";
    QTest::newRow("built-in date and time") << "shared.xlsx" << 1 << 1 << "2024-03-05 12:00:00";
    QTest::newRow("built-in time") << "shared.xlsx" << 1 << 2 << "18:00:00";
    QTest::newRow("built-in Chinese date") << "shared.xlsx" << 1 << 3 << "2024-03-05";
    QTest::newRow("escaped dashes, second section") << "shared.xlsx" << 1 << 4 << "2024-03-05";
    QTest::newRow("quoted Chinese") << "shared.xlsx" << 1 << 5 << "2024-03-05";
    QTest::newRow("elapsed hours") << "shared.xlsx" << 1 << 6 << "12:00:00";
    QTest::newRow("quoted d is no date") << "shared.xlsx" << 1 << 7 << "3";
    QTest::newRow("colour in brackets") << "shared.xlsx" << 1 << 8 << "1234.5";
    QTest::newRow("hours and minutes") << "shared.xlsx" << 1 << 9 << "06:00:00";
    QTest::newRow("custom date and time") << "shared.xlsx" << 1 << 10 << "2024-03-05 18:00:00";
    QTest::newRow("percent") << "shared.xlsx" << 1 << 11 << "0.125";
    QTest::newRow("minutes and seconds") << "shared.xlsx" << 1 << 12 << "01:30:00";
    QTest::newRow("month after a locale") << "shared.xlsx" << 1 << 13 << "2024-03-05";
    QTest::newRow("unknown style") << "shared.xlsx" << 1 << 14 << "45356";
    QTest::newRow("noise rounded") << "shared.xlsx" << 2 << 0 << "0.3";
    QTest::newRow("large integer") << "shared.xlsx" << 2 << 1 << "13800138000";
    QTest::newRow("exponent below one") << "shared.xlsx" << 2 << 2 << "0.001";
    QTest::newRow("the false leap day") << "shared.xlsx" << 2 << 3 << "1900-02-29";
    QTest::newRow("before it") << "shared.xlsx" << 2 << 4 << "1900-02-28";
    QTest::newRow("after it") << "shared.xlsx" << 2 << 5 << "1900-03-01";
    QTest::newRow("negative date") << "shared.xlsx" << 2 << 6 << "-1";
    QTest::newRow("date past 9999") << "shared.xlsx" << 2 << 7 << "3000000";
    QTest::newRow("date at midnight's edge") << "shared.xlsx" << 2 << 8 << "2024-03-05";

    // Hand-made: prefixed names, the 1904 date system, no package relationships.
    QTest::newRow("1904 day zero") << "prefixed1904.xlsx" << 0 << 0 << "1904-01-01";
    QTest::newRow("1904 date") << "prefixed1904.xlsx" << 0 << 1 << "2024-03-01";
    QTest::newRow("prefixed inline string") << "prefixed1904.xlsx" << 0 << 2 << "前缀";
    // clang-format on
}

void TestWorkbook::readFixtures()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    // The fixture names are plain ASCII, so toLatin1 fits dataFile's const char * parameter.
    QCOMPARE(wb::Sheet::read(dataFile(file.toLatin1())).text(row, column), text);
}

void TestWorkbook::fixtureRanges_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("range"); // first row, last row, first column, last column

    // The hand-made inline.xlsx starts at row 1 and column 1, not A1, and its lower-case reference
    // reaches column 27; shared.xlsx runs to column 14.
    QTest::newRow("xls") << "xlwt.xls" << QList<int>{0, 5, 0, 8};
    QTest::newRow("openpyxl") << "openpyxl.xlsx" << QList<int>{0, 2, 0, 8};
    QTest::newRow("inline") << "inline.xlsx" << QList<int>{1, 3, 1, 27};
    QTest::newRow("shared") << "shared.xlsx" << QList<int>{0, 2, 0, 14};
    QTest::newRow("prefixed") << "prefixed1904.xlsx" << QList<int>{0, 0, 0, 2};
}

void TestWorkbook::fixtureRanges()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, range);
    const wb::Sheet sheet = wb::Sheet::read(dataFile(file.toLatin1()));
    QVERIFY(!sheet.isEmpty());
    QCOMPARE((QList<int>{sheet.firstRow(), sheet.lastRow(), sheet.firstColumn(), sheet.lastColumn()}), range);
}

namespace
{
// The text is pasted into the XML as it is, so callers pass only text without XML specials.
QByteArray inlineCell(const char *reference, const QByteArray &text)
{
    return QByteArray("<c r=\"") + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}
} // namespace

// Each expected cell is "row,column,text" counted from 0. An empty third field means the cell
// reads as empty, such as (1, 0) in "rows backwards", which lies inside the range but was never
// written. When a cell or row is given twice, the later value is expected.
void TestWorkbook::cellsInAnyOrder_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QStringList>("cells"); // "row,column,text"
    QTest::addColumn<QList<int>>("range");  // first row, last row, first column, last column

    QTest::newRow("rows backwards") << "<row r=\"3\">" + inlineCell("A3", "三") + "</row><row r=\"1\">" +
                                           inlineCell("B1", "一") + "</row>"
                                    << QStringList{"2,0,三", "0,1,一", "1,0,", "0,0,"}
                                    << QList<int>{0, 2, 0, 1};
    QTest::newRow("columns backwards")
        << "<row r=\"1\">" + inlineCell("C1", "丙") + inlineCell("A1", "甲") + "</row>"
        << QStringList{"0,0,甲", "0,2,丙", "0,1,"} << QList<int>{0, 0, 0, 2};
    QTest::newRow("cell given twice")
        << "<row r=\"1\">" + inlineCell("A1", "旧") + inlineCell("A1", "新") + "</row>"
        << QStringList{"0,0,新"} << QList<int>{0, 0, 0, 0};
    QTest::newRow("row given again later")
        << "<row r=\"1\">" + inlineCell("A1", "旧") + "</row><row r=\"2\">" + inlineCell("A2", "二") +
               "</row><row r=\"1\">" + inlineCell("A1", "新") + inlineCell("B1", "乙") + "</row>"
        << QStringList{"0,0,新", "0,1,乙", "1,0,二"} << QList<int>{0, 1, 0, 1};
    // Far more than the reader takes from the package at a time.
    QByteArray many;
    // Row n has its text "第n行" in column A and 2n in column B, so index 2499, which is row 2500,
    // holds 5000 in column 1.
    for (int row = 1; row <= 5000; ++row)
        many +=
            "<row r=\"" + QByteArray::number(row) + "\">" +
            inlineCell(("A" + QByteArray::number(row)).constData(), "第" + QByteArray::number(row) + "行") +
            "<c r=\"B" + QByteArray::number(row) + "\"><v>" + QByteArray::number(row * 2) + "</v></c></row>";
    QTest::newRow("five thousand rows")
        << many << QStringList{"0,0,第1行", "2499,1,5000", "4999,0,第5000行"} << QList<int>{0, 4999, 0, 1};
}

void TestWorkbook::cellsInAnyOrder()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, range);
    QTemporaryDir dir;
    const QString path = dir.filePath("导入.xlsx");
    writeZip(path, minimalParts(sheetData));
    // writeZip reports failure only through the test state, so the read is not attempted on a
    // broken archive.
    if (QTest::currentTestFailed())
        return;
    const wb::Sheet sheet = wb::Sheet::read(path);
    for (const QString &cell : cells) {
        const QStringList parts = cell.split(u',');
        // split keeps a trailing empty field, so "1,0," gives an empty expected text rather than a
        // missing index.
        QCOMPARE(sheet.text(parts[0].toInt(), parts[1].toInt()), parts[2]);
    }
    QCOMPARE((QList<int>{sheet.firstRow(), sheet.lastRow(), sheet.firstColumn(), sheet.lastColumn()}), range);
}

// Each fixture is copied under a name that suggests the wrong format, or no extension at all, so
// the reader must decide the format from the bytes themselves.
void TestWorkbook::formatToldByContentNotName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    QTest::newRow("xls named .xlsx") << "xlwt.xls"
                                     << "导入.xlsx"
                                     << "合同编号";
    QTest::newRow("xlsx named .xls") << "shared.xlsx"
                                     << "导入.xls"
                                     << "合同名称";
    QTest::newRow("no extension") << "openpyxl.xlsx"
                                  << "导入"
                                  << "合同名称";
}

void TestWorkbook::formatToldByContentNotName()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(QFile::copy(dataFile(file.toLatin1()), path));
    QCOMPARE(wb::Sheet::read(path).text(0, 0), caption);
}

// A null bytes value selects the zip of parts. QByteArray("") is empty but not null, which is why
// "empty file" writes a zero-length file instead of an empty archive.
void TestWorkbook::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the file as it is, or null for a zip of the parts
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<QString>("reason");

    const QByteArray shared = fileContents(dataFile("shared.xlsx"));
    const QByteArray xls = fileContents(dataFile("xlwt.xls"));
    const QString notExcel = "不是有效的Excel文件";
    const Parts none;
    // indexOf must find the pattern in xlwt.xls, or the replacement lands near the file's start
    // and the row tests something else.
    QByteArray farString = xls; // the first text cell shows the last shared string of all
    farString.replace(xls.indexOf(QByteArray::fromHex("fd000a00")) + 10, 4, QByteArray::fromHex("ffffffff"));
    QByteArray directoryLoop = xls; // the Workbook stream's entry is its own right sibling
    directoryLoop.replace(xls.indexOf(QByteArray(reinterpret_cast<const char *>(u"Workbook"), 16)) + 0x48, 4,
                          QByteArray::fromHex("01000000"));
    // Most zip rows start from this map and change a single part through withPart, so each row
    // damages exactly one thing.
    const Parts minimal = minimalParts();
    const QString sheet = "xl/worksheets/sheet1.xml";
    const QString workbook = "xl/workbook.xml";

    // clang-format off
    QTest::newRow("empty file") << QByteArray("") << none << notExcel;
    QTest::newRow("text file") << QByteArray("合同编号,金额\r\n") << none << notExcel;
    QTest::newRow("zip magic alone") << QByteArray("PK\x03\x04", 4) << none << notExcel;
    QTest::newRow("truncated xlsx") << shared.left(shared.size() / 2) << none << notExcel;
    QTest::newRow("xlsx cut before its directory") << shared.left(shared.size() - 30) << none << notExcel;
    QTest::newRow("truncated xls") << xls.left(1536) << none << notExcel;
    QTest::newRow("xls with a password") << QByteArray(xls).replace(QByteArray::fromHex("42000200"), QByteArray::fromHex("2f000200")) << none << "密码";
    QTest::newRow("xls of Excel 95") << QByteArray(xls).replace(QByteArray::fromHex("090810000006"), QByteArray::fromHex("090810000005")) << none << "Excel 95";
    QTest::newRow("xls cell record cut short") << QByteArray(xls).replace(QByteArray::fromHex("fd000a00"), QByteArray::fromHex("fd000600")) << none << notExcel;
    QTest::newRow("xls shared string past the end") << farString << none << "共享字符串序号无效";
    QTest::newRow("xls directory in a loop") << directoryLoop << none << notExcel;
    // Excel 2, 3 and 4 keep a worksheet's or workbook's records bare, with no compound document.
    QTest::newRow("Excel 2 worksheet") << QByteArray::fromHex("090004000200100004000c00000000000000000448542d310a000000") << none << "Excel 95";
    QTest::newRow("Excel 3 worksheet") << QByteArray::fromHex("0902060000001000000004020c00000000000f00040048542d310a000000") << none << "Excel 95";
    QTest::newRow("Excel 4 worksheet") << QByteArray::fromHex("0904060000001000000004020c00000000000f00040048542d310a000000") << none << "Excel 95";
    QTest::newRow("Excel 4 workbook") << QByteArray::fromHex("090406000000000100000a000000") << none << "Excel 95";
    QTest::newRow("text in UTF-16 after a tab") << QByteArray::fromHex("0900310032003300") << none << notExcel;
    QTest::newRow("OLE2 header and zeros") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(1000, '\0') << none << notExcel;
    // A valid archive that lacks the workbook part must be refused for that reason, not with the
    // generic message.
    QTest::newRow("zip of something else") << QByteArray() << Parts{{"readme.txt", "合同"}} << "缺少工作簿";
    QTest::newRow("workbook without sheets") << QByteArray()
        << withPart(minimal, workbook, "<workbook><sheets/></workbook>") << "没有工作表";
    QTest::newRow("sheet relationship missing") << QByteArray()
        << withPart(minimal, "xl/_rels/workbook.xml.rels", QByteArray()) << "找不到第一个工作表";
    QTest::newRow("sheet part missing") << QByteArray() << withPart(minimal, sheet, QByteArray()) << "缺少工作表";
    QTest::newRow("broken workbook XML") << QByteArray()
        << withPart(minimal, workbook, "<workbook><sheets><sheet r:id=") << "workbook.xml";
    QTest::newRow("broken sheet XML") << QByteArray()
        << withPart(minimal, sheet, "<worksheet><sheetData><row><c><v>1</c></row>") << "sheet1.xml";
    QTest::newRow("broken shared strings") << QByteArray()
        << withPart(minimal, "xl/sharedStrings.xml", "<sst><si><t>甲</si>") << "sharedStrings.xml";
    // Each entity level repeats the one below ten times, so every &e; expands to 10,000 copies of
    // &a;, and the four of them to 40,000. The read is expected to be refused with the part named,
    // not to build that text.
    QTest::newRow("entity expansion") << QByteArray()
        << withPart(minimal, sheet, "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                                    "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&e;&e;&e;&e;</t></is></c></row></sheetData></worksheet>")
        << "sheet1.xml";
    // The claimed range ends one column past XFD and one row past 1048576, so a dimension just
    // outside the sheet must be refused.
    QTest::newRow("absurd dimension") << QByteArray()
        << withPart(minimal, sheet, "<worksheet><dimension ref=\"A1:XFE1048577\"/><sheetData/></worksheet>") << "范围";
    QTest::newRow("column past XFD") << QByteArray()
        << minimalParts("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << "XFE1";
    QTest::newRow("row past the last") << QByteArray()
        << minimalParts("<row r=\"1048577\"><c><v>1</v></c></row>") << "1048577";
    QTest::newRow("huge row number") << QByteArray()
        << minimalParts("<row r=\"99999999999999999999999\"><c><v>1</v></c></row>") << "行号";
    QTest::newRow("reference without letters") << QByteArray()
        << minimalParts("<row><c r=\"12\"><v>1</v></c></row>") << "单元格位置";
    // A cell without a reference is placed after the one before it, so following XFD1 it would
    // fall on column 16385, past the last.
    QTest::newRow("too many cells in a row") << QByteArray()
        << minimalParts("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>") << "列数";
    QTest::newRow("shared string past the end") << QByteArray()
        << withPart(minimalParts("<row><c t=\"s\"><v>1</v></c></row>"), "xl/sharedStrings.xml", "<sst><si><t>甲</t></si></sst>")
        << "共享字符串";
    QTest::newRow("huge shared string index") << QByteArray()
        << minimalParts("<row><c t=\"s\"><v>99999999999999999999999</v></c></row>") << "共享字符串";
    QTest::newRow("negative shared string index") << QByteArray()
        << minimalParts("<row><c t=\"s\"><v>-1</v></c></row>") << "共享字符串";
    // 520 << 20 is 545,259,520 spaces, which compress to very little inside the archive. The
    // reader is expected to stop with "太大" instead of inflating it all.
    QTest::newRow("decompression bomb") << QByteArray()
        << minimalParts("<row><c><v>1</v></c></row>" + QByteArray(520 << 20, ' ')) << "太大";
    // clang-format on
}

// Each refusal must name the file by its native path and contain the row's reason, so the message
// tells the user both where and why.
void TestWorkbook::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Parts, parts);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString path = dir.filePath("导入.xlsx");
    if (bytes.isNull())
        writeZip(path, parts);
    else
        writeFileContents(path, bytes);
    if (QTest::currentTestFailed())
        return;
    try {
        wb::Sheet::read(path);
        QFAIL("no WorkbookError");
    } catch (const wb::WorkbookError &error) {
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
}

void TestWorkbook::missingFile()
{
    // m_dir exists, but this name is never written there, so the file is absent.
    const QString path = m_dir.filePath("无此文件.xls");
    try {
        wb::Sheet::read(path);
        QFAIL("no WorkbookError");
    } catch (const wb::WorkbookError &error) {
        // The whole message is compared here, fixing its exact wording for a missing file, where
        // the other tests check only parts of it.
        QCOMPARE(error.message(),
                 QStringLiteral("无法读取文件“%1”：文件不存在。").arg(QDir::toNativeSeparators(path)));
    }
}

// The used range comes from the cells, not from what the DIMENSIONS record claims.
void TestWorkbook::xlsSizeRecordIsNotBelieved()
{
    // The six-row sheet's DIMENSIONS record claims 65536 rows and 256 columns.
    QByteArray forged = fileContents(dataFile("xlwt.xls"));
    // Overwrites, in place, the 14 bytes that follow the pattern with the forged fields. The
    // expected range 0 to 5 and 0 to 8 is the one fixtureRanges gives for the untouched file.
    forged.replace(forged.indexOf(QByteArray::fromHex("00020e00")) + 4, 14,
                   QByteArray::fromHex("0000000000000100000000010000"));
    QTemporaryDir dir;
    const QString path = dir.filePath("导入.xls");
    writeFileContents(path, forged);
    const wb::Sheet sheet = wb::Sheet::read(path);
    QCOMPARE((QList<int>{sheet.firstRow(), sheet.lastRow(), sheet.firstColumn(), sheet.lastColumn()}),
             (QList<int>{0, 5, 0, 8}));
    QCOMPARE(sheet.text(5, 8), "最后");
}

// An empty cell list means the forged file must be refused, and text is then a piece of the error
// message. Otherwise the cell at that row and column must read as text.
void TestWorkbook::xlsColumnsWithinTheSheet_data()
{
    QTest::addColumn<QByteArray>("record"); // a cell record's start: its id, size, row, column
    QTest::addColumn<QByteArray>("forged"); // in its place
    QTest::addColumn<QList<int>>("cell");   // row and column of a cell read, when the file is read
    QTest::addColumn<QString>("text");      // that cell's text, or why the file is refused

    const auto hex = [](const char *digits) { return QByteArray::fromHex(digits); };
    // clang-format off
    QTest::newRow("numbers in one record up to the last column")
        << hex("bd00180001000100") << hex("bd0018000100fd00") << QList<int>{1, 255} << "2024-03-05";
    QTest::newRow("numbers in one record past the last column")
        << hex("bd00180001000100") << hex("bd0018000100fe00") << QList<int>{} << "第2行第257列的单元格超出了256列";
    QTest::newRow("numbers in one record wrapping to the first column")
        << hex("bd00180001000100") << hex("bd0018000100feff") << QList<int>{} << "第2行第65537列";
    QTest::newRow("number") << hex("03020e0001000400") << hex("03020e0001000001") << QList<int>{} << "第2行第257列";
    QTest::newRow("small number") << hex("7e020a0002000100") << hex("7e020a0002000001") << QList<int>{} << "第3行第257列";
    QTest::newRow("formula") << hex("06001d0001000600") << hex("06001d0001000001") << QList<int>{} << "第2行第257列";
    QTest::newRow("shared text at the last column")
        << hex("fd000a0000000000") << hex("fd000a000000ff00") << QList<int>{0, 255} << "合同编号";
    QTest::newRow("shared text") << hex("fd000a0000000000") << hex("fd000a0000000001") << QList<int>{} << "第1行第257列";
    QTest::newRow("blank cell") << hex("0102060002000000") << hex("0102060002000001") << QList<int>{} << "第3行第257列";
    QTest::newRow("blank cells up to the last column")
        << hex("7e020a0002000100") << hex("be000a000200fe00") << QList<int>{2, 1} << "";
    QTest::newRow("blank cells past the last column")
        << hex("7e020a0002000100") << hex("be000a000200ff00") << QList<int>{} << "第3行第257列";
    // clang-format on
}

// A sheet has 256 columns: a record whose cells reach past the last is forged and refused,
// never wrapped onto the first cells of its row.
void TestWorkbook::xlsColumnsWithinTheSheet()
{
    // record and forged are the same length in every row, so replacing forged.size() bytes swaps
    // the record's start and leaves the rest of the file in place.
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, forged);
    QFETCH(QList<int>, cell);
    QFETCH(QString, text);
    QByteArray bytes = fileContents(dataFile("xlwt.xls"));
    const qsizetype at = bytes.indexOf(record);
    // Fails at once if the fixture no longer contains the record, instead of forging nothing.
    QVERIFY(at >= 0);
    bytes.replace(at, forged.size(), forged);
    QTemporaryDir dir;
    const QString path = dir.filePath("导入.xls");
    writeFileContents(path, bytes);
    try {
        const wb::Sheet sheet = wb::Sheet::read(path);
        QVERIFY2(!cell.isEmpty(), "read, not refused");
        QCOMPARE(sheet.text(cell[0], cell[1]), text);
        // The row's first cells must still read correctly, which shows that a cell placed at the
        // last column did not wrap onto them.
        QCOMPARE(sheet.text(1, 0), "HT-2024-001");
    } catch (const wb::WorkbookError &error) {
        QVERIFY2(cell.isEmpty(), qPrintable(error.message()));
        // Messages count rows and columns from 1, so the forged column 256 appears as 第257列, and
        // every refusal must also call the file damaged.
        QVERIFY2(error.message().contains(text) && error.message().contains("文件已损坏"),
                 qPrintable(error.message()));
    }
}

namespace
{

// An .xls file as tests/tools/make_xls.py writes it: cells as [row, column, value].
QJsonObject xlsSpec(const char *writer, const QJsonArray &cells, const QJsonObject &options = {})
{
    // The options are copied first, so "writer" and "cells" override any keys of the same name in
    // them.
    QJsonObject layout = options;
    layout["writer"] = writer;
    layout["cells"] = cells;
    return layout;
}

QString repeated(const QString &unit, qsizetype length)
{
    // Repeats the unit one time more than fits and then cuts. For "合同执行" and length 5: 5 / 4 + 1 =
    // 2 copies give 8 characters, and left(5) keeps "合同执行合".
    return unit.repeated(length / unit.size() + 1).left(length);
}

} // namespace

void TestWorkbook::xlsReadsAsXlrdReadsIt_data()
{
    QTest::addColumn<QJsonObject>("layout");

    const QString content = "合同主要内容";
    // Three lengths of the same four-character unit, the longest near the most a cell holds.
    for (const int length : {5000, 12000, 30000})
        QTest::addRow("%d ideographs", length)
            << xlsSpec("xlwt", {QJsonArray{0, 0, content}, QJsonArray{1, 0, repeated("合同执行", length)}});
    QTest::newRow("20,000 Latin letters")
        << xlsSpec("xlwt", {QJsonArray{0, 0, content}, QJsonArray{1, 0, repeated("contract", 20000)}});
    // 65535 and 255 are the last row and column indices of an .xls sheet, so the range check spans
    // the whole sheet.
    QTest::newRow("cells at A1 and IV65536")
        << xlsSpec("xlwt", {QJsonArray{0, 0, "甲"}, QJsonArray{65535, 255, "最远的单元格"}});
    QTest::newRow("numbers beside long texts")
        << xlsSpec("xlwt", {QJsonArray{0, 0, 12.5}, QJsonArray{0, 1, repeated("乙", 9000)},
                            QJsonArray{1, 0, 13800138000.0}, QJsonArray{1, 1, -3}, QJsonArray{2, 2, "尾"}});
    // A continued text changes the width of its characters where a record starts.
    const QString blocks =
        repeated("a", 1000) + repeated("合", 500) + repeated("b", 1000) + repeated("同", 500);
    QTest::newRow("width changing from record to record")
        << xlsSpec("records", {QJsonArray{0, 0, blocks}, QJsonArray{3, 1, "短"}}, {{"record", 301}});
    QTest::newRow("runs and phonetic data continued") << xlsSpec(
        "records",
        {QJsonArray{0, 0, repeated("合同", 4000)}, QJsonArray{1, 0, "ab"}, QJsonArray{2, 0, blocks}},
        {{"record", 301}, {"rich", true}, {"phonetic", true}});
    QJsonArray many;
    for (int i = 0; i < 120; ++i)
        many.append(QJsonArray{i, i % 7, repeated(i % 2 ? "甲乙" : "xyz", i * 7 + 1) + QString::number(i)});
    QTest::newRow("small workbook in the mini stream")
        << xlsSpec("records", {QJsonArray{0, 0, "合同主要内容"}, QJsonArray{1, 1, repeated("甲乙", 200)}},
                   {{"record", 97}, {"mini", true}});
    QTest::newRow("many texts over odd-sized records")
        << xlsSpec("records", many, {{"record", 97}, {"rich", true}});
    // Six streams beside the root, whose tree has more empty sibling links than entries: the
    // workbook small enough for the mini stream, and one in sectors of its own.
    QJsonArray ledger;
    // 17 rows of 4 cells, 68 in all, numbered HT-000 to HT-016 in column 0.
    for (int row = 0; row < 17; ++row)
        ledger << QJsonArray{row, 0, QStringLiteral("HT-%1").arg(row, 3, 10, QChar(u'0'))}
               << QJsonArray{row, 1, row * 1.5} << QJsonArray{row, 2, repeated("甲方乙方", row + 1)}
               << QJsonArray{row, 3, row * 1000};
    QTest::newRow("workbook embedded as an object") << xlsSpec("xlwt", ledger, {{"embedded", true}});
    QTest::newRow("records beside an embedded object's streams")
        << xlsSpec("records", many, {{"record", 97}, {"embedded", true}});
}

// Long texts continued over several records, and cells far from the first, read whole: as
// written, and as xlrd reads them.
void TestWorkbook::xlsReadsAsXlrdReadsIt()
{
    // The layout's cells are written by the Python tool. Both our reader and xlrd must then give
    // every written value back, with numbers shown through wb::numberText.
    QFETCH(QJsonObject, layout);
    QTemporaryDir dir;
    const QString path = dir.filePath("导入.xls");
    if (!writeXls(path, layout))
        QSKIP("/usr/bin/python3 has no xlwt");
    const auto xlrd = readWithXlrd(path);
    if (!xlrd)
        QSKIP("/usr/bin/python3 has no xlrd");
    QMap<QPair<int, int>, QJsonValue> xlrdCells;
    for (const QJsonValue &cell : (*xlrd)["cells"].toArray())
        xlrdCells.insert({cell["row"].toInt(), cell["column"].toInt()}, cell["value"]);

    const wb::Sheet sheet = wb::Sheet::read(path);
    QList<int> rows, columns;
    for (const QJsonValue &value : layout["cells"].toArray()) {
        const QJsonArray cell = value.toArray();
        const int row = cell[0].toInt(), column = cell[1].toInt();
        rows << row;
        columns << column;
        const QString where = QStringLiteral("row %1 column %2").arg(row).arg(column);
        // xlrd's value must equal the written JSON value exactly, string for string and number for
        // number.
        QVERIFY2(xlrdCells.value({row, column}) == cell[2], qPrintable(where));
        const QString shown = cell[2].isString() ? cell[2].toString() : wb::numberText(cell[2].toDouble());
        QVERIFY2(sheet.text(row, column) == shown,
                 qPrintable(where + QStringLiteral(": %1 characters").arg(sheet.text(row, column).size())));
    }
    // Equal counts mean xlrd found no cells beyond those written. Since rows holds one entry per
    // written cell, this also catches a duplicated position.
    QCOMPARE(xlrdCells.size(), rows.size());
    // The used range must be the smallest rectangle holding the written cells, taken from the
    // layout itself.
    QCOMPARE(
        (QList<int>{sheet.firstRow(), sheet.lastRow(), sheet.firstColumn(), sheet.lastColumn()}),
        (QList<int>{*std::min_element(rows.begin(), rows.end()), *std::max_element(rows.begin(), rows.end()),
                    *std::min_element(columns.begin(), columns.end()),
                    *std::max_element(columns.begin(), columns.end())}));
}

// A hundred thousand cells that show one shared text of 32,767 characters, one row out of
// order, take about what the text and the cells take, not a copy of the text for each.
void TestWorkbook::sharedTextIsHeldOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("导入.xlsx");
    const QString sheetPart = "xl/worksheets/sheet1.xml";
    Parts parts = minimalParts();
    parts.remove(sheetPart);
    parts["xl/sharedStrings.xml"] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" +
        QByteArray(32767, 'x') + "</t></si></sst>";
    const QByteArray shared = "<c t=\"s\"><v>0</v></c>";
    // The sheet puts row 2 before row 1, then 100 × 1000 rows without a number, each holding one
    // shared cell. The unnumbered rows are expected to follow row 1 (index 0), giving indices 1 to
    // 100,000, hence lastRow 100000.
    const HugePart rows{
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"2\">" +
            shared + "</row><row r=\"1\">" + shared + "</row>",
        ("<row>" + shared + "</row>").repeated(100), 1000, "</sheetData></worksheet>"};
    QVERIFY(writeZipWithHugePart(path, parts, sheetPart, rows));
    // The repetitive rows compress to under 1 MB, so the memory measured comes from reading, not
    // from the file's size.
    QVERIFY(QFileInfo(path).size() < (1 << 20));

    int lastRow = -1;
    qsizetype length = -1;
    const qint64 growth = peakGrowth([&] {
        const wb::Sheet sheet = wb::Sheet::read(path);
        lastRow = sheet.lastRow();
        length = sheet.text(lastRow, 0).size();
    });
    // A copy of the 32,767-character text in each of about 100,000 cells would take around 6.5 GB
    // as UTF-16, far above the 64 MB bound. Passing therefore requires the text to be held once.
    QVERIFY2(growth < peakBound(64 << 20), qPrintable(QString::number(growth >> 20) + " MB"));
    QCOMPARE(lastRow, 100000);
    QCOMPARE(length, 32767);
}

void TestWorkbook::cellLongerThanACellHolds_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<HugePart>("huge");
    QTest::addColumn<QString>("reason"); // empty: the cell reads whole
    const QString strings = "xl/sharedStrings.xml";
    const QString sheet = "xl/worksheets/sheet1.xml";
    const QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si>";
    const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                            "<sheetData><row r=\"1\">";
    const QByteArray tail = "</row></sheetData></worksheet>";
    // 1 MiB of 'x'; repeated 400 times, a part carries about 400 MB of text.
    const QByteArray mega(1 << 20, 'x');
    const QByteArray run = "<r><rPr><b/></rPr><t>" + mega + "</t></r>";
    // The expected messages come in two kinds. A single text element of 400 MB expects the message
    // naming the part, while runs or values of ordinary size that add up past 32,767 expect the
    // one naming the cell or shared string.
    const QString tooLong = "超过了32767个字符";

    // clang-format off
    QTest::newRow("shared string of 400 MB") << strings
        << HugePart{sst + "<t>", mega, 400, "</t></si></sst>"} << "“" + strings + "”中有一段内容太大";
    QTest::newRow("shared string of 400 MB in runs") << strings
        << HugePart{sst, run, 400, "</si></sst>"} << "第1个共享字符串" + tooLong;
    QTest::newRow("inline string of 400 MB") << sheet
        << HugePart{head + "<c r=\"A1\" t=\"inlineStr\"><is><t>", mega, 400, "</t></is></c>" + tail}
        << "“" + sheet + "”中有一段内容太大";
    QTest::newRow("inline string of 400 MB in runs") << sheet
        << HugePart{head + "<c r=\"A1\" t=\"inlineStr\"><is>", run, 400, "</is></c>" + tail}
        << "第1行第1列的单元格" + tooLong;
    QTest::newRow("formula text of 400 MB") << sheet
        << HugePart{head + "<c r=\"A1\" t=\"str\"><f>A2</f><v>", mega, 400, "</v></c>" + tail}
        << "“" + sheet + "”中有一段内容太大";
    QTest::newRow("shared string as long as a cell holds") << strings
        << HugePart{sst + "<t>", QByteArray(32767, 'x'), 1, "</t></si></sst>"} << QString();
    QTest::newRow("shared string one longer") << strings
        << HugePart{sst + "<t>", QByteArray(32768, 'x'), 1, "</t></si></sst>"} << "第1个共享字符串" + tooLong;
    // 32,767 escapes of seven bytes each decode to 32,767 characters, so the length limit applies
    // to decoded text and this string reads whole.
    QTest::newRow("shared string written as escapes") << strings
        << HugePart{sst + "<t>", "_x0041_", 32767, "</t></si></sst>"} << QString();
    // 4096 runs of 8 characters give 32,768, one past the limit. The message counts from 1, so B3
    // appears as row 3, column 2.
    QTest::newRow("inline string one longer, in runs") << sheet
        << HugePart{head + "<c r=\"B3\" t=\"inlineStr\"><is>", "<r><t>xxxxxxxx</t></r>", 4096, "x</is></c>" + tail}
        << "第3行第2列的单元格" + tooLong;
    QTest::newRow("formula text one longer") << sheet
        << HugePart{head + "<c r=\"A1\" t=\"str\"><v>", QByteArray(32768, 'x'), 1, "</v></c>" + tail}
        << "第1行第1列的单元格" + tooLong;
    // clang-format on
}

// A cell longer than a spreadsheet program lets it be is refused, with what it is, before its
// text fills the memory: a 400 MB cell deflates to a few hundred kilobytes.
void TestWorkbook::cellLongerThanACellHolds()
{
    QFETCH(QString, part);
    QFETCH(HugePart, huge);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("导入.xlsx");
    // A1 refers to shared string 0. A huge shared strings part is thus reached through A1, while a
    // huge sheet part replaces this sheet with its own A1.
    Parts parts = minimalParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
    // The part about to be written huge is dropped first, so the map and the huge part do not both
    // supply it.
    parts.remove(part);
    QVERIFY(writeZipWithHugePart(path, parts, part, huge));
    QVERIFY(QFileInfo(path).size() < (1 << 20));

    QString refused;
    qsizetype length = -1;
    const qint64 growth = peakGrowth([&] {
        try {
            // text(0, 0) is A1 in every row, so an accepted file must show its full 32,767
            // characters there.
            length = wb::Sheet::read(path).text(0, 0).size();
        } catch (const wb::WorkbookError &error) {
            refused = error.message();
        }
    });
    // Memory is checked before the outcome, so a refusal that came only after the text was
    // inflated still fails.
    QVERIFY2(growth < peakBound(64 << 20), qPrintable(QString::number(growth >> 20) + " MB"));
    if (reason.isEmpty()) {
        QCOMPARE(refused, QString());
        QCOMPARE(length, 32767);
        return;
    }
    // Every refusal begins with the standard prefix holding the native path, then names the cause.
    QVERIFY2(refused.startsWith(QStringLiteral("无法读取文件“%1”：").arg(QDir::toNativeSeparators(path))),
             qPrintable(refused));
    QVERIFY2(refused.contains(reason), qPrintable(refused));
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
