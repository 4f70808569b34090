// Contract import of a 20,000-row workbook written by our writer, set in the same run against
// the least an import can cost: reading the same sheet and inserting the same rows with one
// prepared statement in one transaction. Each run starts from a fresh copy of the database.
//
// Usage: bench_import [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "benchdata.h"
#include "contracts/ht_in_excel.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <vector>

namespace
{

// The workbook's row count and the number of runs. Every run is counted in the medians.
const int kRows = bench::sized(20000, 500);
const int kRuns = bench::sized(5, 1);

// Twelve titles. rawInsert binds the same columns in this order.
const QStringList kHeader = {"合同编号", "合同名称", "合同分类", "收付类型", "合同金额", "合同状态",
                             "甲方",     "乙方",     "签订日期", "合同归档", "录入日期", "录入人"};

void writeWorkbook(const QString &path)
{
    bench::Generator g(19);
    wb::XlsxWriter book;
    for (int c = 0; c < kHeader.size(); ++c)
        book.setText(0, c, kHeader[c]);
    for (int r = 1; r <= kRows; ++r) {
        // Pads the row number to six digits, for example row 42 gives IMP000042.
        book.setText(r, 0, QStringLiteral("IMP%1").arg(r, 6, 10, QLatin1Char('0')));
        book.setText(r, 1, g.contractName());
        book.setText(r, 2, g.pick({"采购合同", "销售合同", "服务合同"}));
        book.setText(r, 3, g.pick({"收款", "付款"}));
        // Amounts carry two decimals: for example, 123456 becomes 1234.56.
        book.setNumber(r, 4, g.between(1, 10000000) / 100.0);
        book.setText(r, 5, QStringLiteral("正在执行"));
        book.setText(r, 6, g.company());
        book.setText(r, 7, g.company());
        book.setDate(r, 8, g.date());
        book.setText(r, 9, g.chance(50) ? QStringLiteral("是") : QStringLiteral("否"));
        book.setDate(r, 10, g.date());
        book.setText(r, 11, g.person());
    }
    book.save(path);
}

// The same rows straight in: the sheet's text bound as it stands.
int rawInsert(Connection &db, const QString &path)
{
    // Reads the whole sheet, then inserts every data row in one transaction with one statement.
    // Each cell's text is bound as it stands, numbers and dates included.
    const wb::Sheet sheet = wb::Sheet::read(path);
    Transaction transaction(db);
    Statement insert(db,
                     QStringLiteral("insert into pactinfo (htbh,htmc,htfl,sfklx,htje,htzt,htjf,htyf,htqdrq,"
                                    "htsfgd,htlrrq,lrr) values (?,?,?,?,?,?,?,?,?,?,?,?)"));
    int rows = 0;
    // Row 0 is the header. rows counts the inserted rows, which main checks against kRows.
    for (int r = 1; r <= sheet.lastRow(); ++r, ++rows) {
        insert.reset();
        for (int c = 0; c < kHeader.size(); ++c)
            insert.bind(c + 1, sheet.text(r, c));
        insert.step();
    }
    transaction.commit();
    return rows;
}

// Filled by import so the printout can split its time into reading and checking.
std::vector<double> readMs, checkMs;

// The timed import includes reading the sheet and its checks, which must report nothing, before
// WriteImport. WriteImport's return value is taken as the row count.
int import(Connection &db, const QString &path)
{
    std::optional<wb::Sheet> sheet;
    readMs.push_back(bench::msOf([&] { sheet = wb::Sheet::read(path); }));
    checkMs.push_back(bench::msOf([&] {
        bench::check(CheckImport(ContractImport(), *sheet, db).isEmpty(), "the workbook passes the checks");
    }));
    return WriteImport(ContractImport(), *sheet, db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString shipped = bench::copyShippedDatabase(dir, argc, argv);
    if (shipped.isEmpty())
        return 1;
    const QDir folder(dir.path());
    const QString book = folder.filePath(QStringLiteral("contracts.xlsx"));
    try {
        writeWorkbook(book);
        std::vector<double> rawMs, importMs;
        for (int run = 0; run < kRuns; ++run) {
            // In each run the raw insert goes first and then the import, each timed into its own
            // list.
            for (auto [times, fn] : {std::pair{&rawMs, &rawInsert}, std::pair{&importMs, &import}}) {
                const QString copy = folder.filePath(QStringLiteral("run.mdb"));
                // The old copy is removed first, because QFile::copy does not overwrite an
                // existing file. Each timed write therefore starts from the shipped database.
                QFile::remove(copy);
                bench::check(QFile::copy(shipped, copy), "fresh copy");
                // The connection lives for one iteration only.
                Connection db;
                bench::openDatabase(db, copy);
                int rows = 0;
                times->push_back(bench::msOf([&] { rows = fn(db, book); }));
                bench::check(rows == kRows, "every row written");
            }
        }
        const double raw = bench::median(rawMs), imported = bench::median(importMs);
        std::printf("rows: %d, median of %d runs\n", kRows, kRuns);
        std::printf("read + prepared inserts: %8.1f ms\n", raw);
        std::printf("import (check + write):  %8.1f ms  %.0f rows/s\n", imported, kRows * 1000.0 / imported);
        std::printf("  of which reading %.1f ms, checking %.1f ms\n", bench::median(readMs),
                    bench::median(checkMs));
        // Median import time over median raw time, against the 1.3 target.
        std::printf("ratio: %.2f (target at most 1.3)\n", imported / raw);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
