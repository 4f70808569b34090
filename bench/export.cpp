// The main window's 导出到Excel command on 100,000 contracts, against the same cells written
// straight through libxlsxwriter in the same run, then the program's workbook read back.
//
// Usage: bench_export [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "app/contractlist.h"
#include "app/main.h"
#include "benchdata.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dberror.h"
#include "platform/ui/script.h"
#include "platform/widgets/datagrid.h"
#include "platform/workbook/workbook.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <sqlcipher/sqlite3.h>
#include <vector>
#include <xlsxwriter.h>

namespace
{

// The contract count and the number of runs. There is no warm-up: every run is kept for the
// medians.
const int kContracts = bench::sized(100000, 2000);
const int kRuns = bench::sized(3, 1);
// The expected number of exported columns, checked against what exportedColumns derives from the
// grid.
constexpr int kColumns = 38;
// The program export may take at most 1.3 times the direct write's median. The read-back's
// resident peak must stay under 400 MB.
constexpr double kTargetRatio = 1.3;
constexpr int kTargetPeakMb = 400;

// What the export puts above each field's column; a field without a stored caption keeps
// its name and gets neither bold nor a width.
struct Column {
    // field indexes the dataset's fields. title is kept as UTF-8 bytes for libxlsxwriter. pixels
    // is the grid's column width plus 20.
    int field;
    QByteArray title;
    bool captioned;
    int pixels;
};

// Looks up the caption stored for a pactinfo field. It returns an empty string when fieldshow has
// no row for it or the step does not yield a row, and takes the first row if there are several.
QString storedCaption(sqlite3 *db, const QString &field)
{
    sqlite3_stmt *h = nullptr;
    const char *sql = "select f_name from fieldshow where table_name='pactinfo' and field_name=?";
    if (sqlite3_prepare_v2(db, sql, -1, &h, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    const QByteArray name = field.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since name is local to this call.
    sqlite3_bind_text(h, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QString caption;
    if (sqlite3_step(h) == SQLITE_ROW)
        caption = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(h, 0)));
    sqlite3_finalize(h);
    return caption;
}

// Columns follow the dataset's field order, not the grid's. A field is exported only if a visible
// grid column maps to it, compared without case. The break means a field shown in two visible
// columns is exported once, with the first column's width.
std::vector<Column> exportedColumns(sqlite3 *db, const DataGrid *grid, const DataSet *ds)
{
    std::vector<Column> columns;
    for (int f = 0; f < ds->fieldCount(); ++f) {
        const QString name = ds->fieldName(f);
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->isColumnHidden(c) || grid->model()->columnField(c).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QString caption = storedCaption(db, name);
            // For example, a field with no stored caption gets its own name as title, captioned
            // false, and later neither the bold title format nor a width.
            columns.push_back({f, (caption.isEmpty() ? name : caption).toUtf8(), !caption.isEmpty(),
                               grid->columnWidth(c) + 20});
            break;
        }
    }
    return columns;
}

// libxlsxwriter errors are turned into DbError, so main's handler prints them and sets status 1.
void lxwCheck(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw DbError(QStringLiteral("libxlsxwriter: %1").arg(QString::fromUtf8(lxw_strerror(error))));
}

// The export's cells and formats, written in row order in constant-memory mode as the
// program's writer does.
void writeDirect(const QString &path, const DataSet *ds, const std::vector<Column> &columns)
{
    // options{} zeroes every option before constant memory is switched on. In that mode cells must
    // be written row by row in ascending order, hence the header as row 0 and then each record in
    // turn.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    bench::check(book != nullptr, "direct: workbook created");
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bordered = workbook_add_format(book);
    format_set_border(bordered, LXW_BORDER_THIN);
    lxw_format *title = workbook_add_format(book);
    format_set_bold(title);
    format_set_border(title, LXW_BORDER_THIN);

    // Widths are set only for captioned columns.
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].captioned)
            lxwCheck(worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(columns[c].pixels),
                                                 nullptr));
    for (size_t c = 0; c < columns.size(); ++c)
        lxwCheck(worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].title.constData(),
                                        columns[c].captioned ? title : bordered));
    for (int row = 0; row < ds->recordCount(); ++row) {
        // Record 0 goes to sheet row 1, below the header.
        const auto r = lxw_row_t(row + 1);
        for (size_t c = 0; c < columns.size(); ++c) {
            const QVariant value = ds->cell(row, columns[c].field);
            // The cell's type decides how it is written. An invalid value is written as a bordered
            // blank. Long long and double values are written as numbers. Any other type is written
            // as its text.
            switch (value.typeId()) {
            case QMetaType::UnknownType:
                lxwCheck(worksheet_write_blank(sheet, r, lxw_col_t(c), bordered));
                break;
            case QMetaType::LongLong:
            case QMetaType::Double:
                lxwCheck(worksheet_write_number(sheet, r, lxw_col_t(c), value.toDouble(), bordered));
                break;
            default:
                lxwCheck(worksheet_write_string(sheet, r, lxw_col_t(c), value.toString().toUtf8().constData(),
                                                bordered));
            }
        }
    }
    lxwCheck(workbook_close(book));
}

// The part of both writers that is neither export code nor library: getting each value out.
qint64 fetchOnly(const DataSet *ds, const std::vector<Column> &columns)
{
    qint64 bytes = 0;
    for (int row = 0; row < ds->recordCount(); ++row)
        for (const Column &column : columns) {
            const QVariant value = ds->cell(row, column.field);
            if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Double)
                bytes += value.toString().toUtf8().size();
        }
    return bytes;
}

// Runs the menu command with scripted replies: Yes and then No are queued for the message boxes in
// the order they are asked, and the path for the file choice. The checks require exactly two
// boxes, the last reporting success, and every queued reply used.
void exportThroughProgram(ui::Script &script, const QString &path)
{
    // Leftovers from the previous run are cleared so the checks count only this run.
    script.boxes.clear();
    script.answers.clear();
    script.answers.enqueue(ui::Answer::Yes);
    script.answers.enqueue(ui::Answer::No);
    script.paths.clear();
    script.paths.enqueue(path);
    frmMain->Menu_Print_HtInfoExportClick();
    bench::check(script.boxes.size() == 2 && script.boxes.last().text.startsWith(QStringLiteral("数据导出成功")),
          "program: asked first, then reported success");
    bench::check(script.answers.isEmpty() && script.paths.isEmpty() && script.opened.isEmpty(),
          "program: every scripted answer used, nothing opened");
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench env(argc, argv);
    if (!env.ready())
        return 1;
    const QString programFile = env.dir.filePath(QStringLiteral("program.xlsx"));
    const QString directFile = env.dir.filePath(QStringLiteral("direct.xlsx"));

    int status = 0;
    try {
        {
            Connection db;
            bench::openDatabase(db, env.path);
            const double ms = bench::msOf([&] { bench::fillContracts(db, kContracts); });
            std::printf("filled %d contracts in %.0f ms (%.1f MB file)\n", kContracts, ms,
                        QFileInfo(env.path).size() / 1048576.0);
        }

        bench::openMainWindow();
        // The main window's dataset with every contract. writeDirect and fetchOnly read it
        // directly.
        DataSet *ds = DM->FDQuery1;
        bench::check(ds->recordCount() == kContracts, "grid holds every contract");
        // The columns are derived once, outside the timings.
        const std::vector<Column> columns = exportedColumns(DM->FDCon1->handle(), frmMain->Contracts->DBGridEh1, ds);
        bench::check(columns.size() == size_t(kColumns), "38 exported columns");

        std::vector<double> program, direct, fetch;
        qint64 fetched = 0;
        for (int i = 0; i < kRuns; ++i) {
            // Each run times the three steps in this order.
            program.push_back(bench::msOf([&] { exportThroughProgram(env.script, programFile); }));
            direct.push_back(bench::msOf([&] { writeDirect(directFile, ds, columns); }));
            // fetched is overwritten each run, and the last run's value is printed.
            fetch.push_back(bench::msOf([&] { fetched = fetchOnly(ds, columns); }));
        }

        const double programMs = bench::median(program), directMs = bench::median(direct);
        // Above 1 means the program's export is slower than the direct write.
        const double ratio = programMs / directMs;
        std::printf("medians of %d runs; %d rows x %d columns\n", kRuns, kContracts, kColumns);
        std::printf("program export       %8.1f ms  (%.1f MB)\n", programMs,
                    QFileInfo(programFile).size() / 1048576.0);
        std::printf("direct libxlsxwriter %8.1f ms  (%.1f MB)\n", directMs, QFileInfo(directFile).size() / 1048576.0);
        std::printf("  both include fetching the values: %.1f ms (%.1f MB of text)\n", bench::median(fetch),
                    fetched / 1048576.0);
        std::printf("ratio program/direct %.2f  target: ratio <= %.1f%s\n", ratio, kTargetRatio,
                    ratio <= kTargetRatio ? "" : "  MISSED");
        // Flushes so the export figures are out before the read-back starts.
        std::fflush(stdout);

        try {
            // The export's freed memory would hide the read-back's own peak.
            malloc_trim(0);
            // The resident peak is reset and a baseline taken, so the figure below covers only the
            // read-back.
            bench::resetPeakResident();
            const qint64 residentBefore = bench::residentBytes();
            std::vector<double> reads;
            wb::Sheet back;
            for (int i = 0; i < kRuns; ++i)
                reads.push_back(bench::msOf([&] { back = wb::Sheet::read(programFile); }));
            const double readMs = bench::median(reads);
            std::printf("read back            %8.1f ms  %.0f rows/s\n", readMs,
                        (back.lastRow() + 1) / (readMs / 1000.0));
            // lastRow equals kContracts because the header takes row 0 and the records rows 1 to
            // kContracts.
            bench::check(back.firstRow() == 0 && back.lastRow() == kContracts && back.firstColumn() == 0 &&
                      back.lastColumn() == kColumns - 1,
                  "read back: every row and column");
            // The direct workbook is read once, outside the timing but inside the peak window, so
            // the peak covers both sheets held at once.
            const wb::Sheet directBack = wb::Sheet::read(directFile);
            bench::check(directBack.lastRow() == back.lastRow() && directBack.lastColumn() == back.lastColumn(),
                  "both workbooks: same extent");
            // Compares every cell's text in both workbooks, the header row included.
            for (int row = 0; row <= back.lastRow(); ++row)
                for (int c = 0; c < kColumns; ++c)
                    bench::check(back.text(row, c) == directBack.text(row, c), "both workbooks: same cell texts");
            const double peakMb = bench::peakResidentBytes() / 1048576.0;
            std::printf(
                "read back two sheets: peak %.0f MB resident (%.0f MB before)  target: peak < %d MB%s\n",
                peakMb, residentBefore / 1048576.0, kTargetPeakMb, peakMb < kTargetPeakMb ? "" : "  MISSED");
        } catch (const wb::WorkbookError &e) {
            // A read-back failure is printed on stdout and sets status 1, and the cleanup below
            // still runs.
            std::printf("read back: failed: %s\n", qPrintable(e.message()));
            status = 1;
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        status = 1;
    } catch (const wb::WorkbookError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        status = 1;
    }
    delete frmMain;
    frmMain = nullptr;
    delete DM;
    DM = nullptr;
    return status;
}
