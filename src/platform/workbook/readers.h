#pragma once
// What Sheet::read and its .xls and .xlsx readers share; used only inside this folder.

#include "platform/workbook/workbook.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace wb::detail
{

// Limits that keep a hostile file from eating the memory: far above any real import.
constexpr qsizetype kMaxCells = 4'000'000;
constexpr qint64 kMaxTotalBytes = 768ll << 20;
constexpr qsizetype kMaxStrings = 4'000'000; // texts shared among cells
// The most characters a cell holds, as in a spreadsheet program: more than any field of the
// program takes, so a longer text is refused before the memory fills with it.
constexpr qsizetype kMaxCellText = 32767;

// Throw a WorkbookError naming the file: one that cannot be read, or one that is no Excel file.
[[noreturn]] void fail(const QString &path, const QString &reason);
[[noreturn]] void notExcel(const QString &path, const QString &detail = {});
// Refuses the file when a text, of the cell or shared string named by where, is longer than a
// cell holds.
void checkCellText(const QString &path, qsizetype length, const QString &where);
// Refuses the file when it shares more texts among its cells than kMaxStrings.
void checkSharedCount(const QString &path, qsizetype count);
// A cell by its 0-based row and column, as a message names it.
QString cellName(qint64 row, qint64 column);

// What a cell's number format makes of its number.
enum class Shown { Number, Date, DateTime, Time };
// Decides from a number format code whether it shows a date, a time or both.
Shown classifyFormat(const QString &code);
// The date and time formats a spreadsheet program knows by number.
Shown builtInFormat(int id);
// A number as the format shows it: a date or time as yyyy-MM-dd HH:mm:ss or a part of that,
// where the number lies among the dates a spreadsheet shows; otherwise as numberText does.
QString numberShown(double value, Shown shown, bool date1904);

// Cells go into the sheet through here, row by row as the file holds them; it keeps count.
class Cells
{
public:
    Cells(Sheet &sheet, const QString &path) : m_sheet(sheet), m_path(path) {}

    void add(qint64 row, qint64 column, const QString &text);
    // The texts that cells of the workbook share, given before the first cell; a cell names
    // one by its index.
    void setShared(std::vector<QString> texts) { m_sheet.m_shared = std::move(texts); }
    void addShared(qint64 row, qint64 column, qsizetype index);
    // After the last cell.
    void finish();

private:
    // Puts the row so far into the sheet when a cell of another row comes.
    void toRow(qint64 row);
    void place(qint64 row, qint64 column, quint32 text);
    void flush();
    // A file that repeats cells or goes back to an earlier row: the last text of a cell holds.
    void putInOrder();

    Sheet &m_sheet;
    const QString &m_path;
    qsizetype m_count = 0;
    int m_row = -1;
    std::vector<Sheet::Cell> m_cells;
    std::vector<char> m_texts;
    bool m_unordered = false;
};

// Whether a file that starts with these bytes is one of Excel 2, 3 or 4: its records bare, with
// no compound document around them.
bool isEarlyExcel(QByteArrayView start);
// Refuses a file of Excel 95 or earlier, asking for it to be saved in a newer format.
[[noreturn]] void oldExcel(const QString &path);

// Read the first sheet of the file into cells; throw WorkbookError.
void readXls(const QString &path, Cells &cells);
void readXlsx(const QString &path, Cells &cells);

} // namespace wb::detail
