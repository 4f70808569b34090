#pragma once
// What Sheet::read and its .xls and .xlsx readers share; used only inside this folder.

#include "platform/workbook/workbook.h"

#include <QString>
#include <QtGlobal>

namespace wb::detail
{

// Limits that keep a hostile file from eating the memory: far above any real import.
constexpr qsizetype kMaxCells = 4'000'000;
constexpr qint64 kMaxTotalBytes = 768ll << 20;

// Throw a WorkbookError naming the file: one that cannot be read, or one that is no Excel file.
[[noreturn]] void fail(const QString &path, const QString &reason);
[[noreturn]] void notExcel(const QString &path, const QString &detail = {});

// Cells go into the sheet through here, which keeps count.
class Cells
{
public:
    Cells(Sheet &sheet, const QString &path) : m_sheet(sheet), m_path(path) {}

    void add(qint64 row, qint64 column, const QString &text)
    {
        if (text.isEmpty())
            return;
        if (++m_count > kMaxCells)
            fail(m_path, QStringLiteral("单元格超过%1个，文件太大。").arg(kMaxCells));
        m_sheet.setCell(int(row), int(column), text);
    }

private:
    Sheet &m_sheet;
    const QString &m_path;
    qsizetype m_count = 0;
};

// Read the first sheet of the file into cells; throw WorkbookError.
void readXls(const QString &path, Cells &cells);
void readXlsx(const QString &path, Cells &cells);

} // namespace wb::detail
