/*
 * Turns a file into a Sheet. Sheet::read picks a reader by the file's first bytes. The reader
 * hands each cell to Cells, which gathers one row at a time and, when the row changes, copies that
 * row's cells and texts into the Sheet's memory blocks. finish stores the last row and, if a row
 * number repeated or went back, rebuilds the sheet in order. Sheet::text then finds a cell by
 * binary searches over rows and then columns. The error helpers throw WorkbookError naming the
 * file by its absolute native path.
 */
#include "platform/workbook/readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wb
{

namespace detail
{

namespace
{

QString displayPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

void fail(const QString &path, const QString &reason)
{
    throw WorkbookError(QStringLiteral("无法读取文件“%1”：%2").arg(displayPath(path), reason));
}

void checkCellText(const QString &path, qsizetype length, const QString &where)
{
    // The check runs before a text is stored, which also keeps every stored length well below the
    // Latin1Text bit.
    if (length > kMaxCellText)
        fail(path, QStringLiteral("%1超过了%2个字符，单元格容纳不下。").arg(where).arg(kMaxCellText));
}

void checkSharedCount(const QString &path, qsizetype count)
{
    if (count > kMaxStrings)
        fail(path, QStringLiteral("共享字符串超过%1个，文件太大。").arg(kMaxStrings));
}

QString cellName(qint64 row, qint64 column)
{
    // Counted from 1 as a user counts: row 0, column 2 becomes row 1, column 3.
    return QStringLiteral("第%1行第%2列的单元格").arg(row + 1).arg(column + 1);
}

void notExcel(const QString &path, const QString &detail)
{
    QString message = QStringLiteral("文件“%1”不是有效的Excel文件").arg(displayPath(path));
    if (!detail.isEmpty())
        message += QStringLiteral("（%1）").arg(detail);
    throw WorkbookError(message + QStringLiteral("。"));
}

} // namespace detail

QString numberText(double value)
{
    // Infinity and NaN have no digits to round, so QString::number names them.
    if (!std::isfinite(value))
        return QString::number(value);
    // A spreadsheet keeps 15 significant digits: 0.1 + 0.2 shows as 0.3.
    const double shown = QString::number(value, 'g', 15).toDouble();
    // Negative zero compares equal to 0 and also shows as "0".
    if (shown == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(shown);
    // No exponent between 1e-6 and 1e16, so 1234567.89 stays as it is and 1.2e-5 becomes 0.000012;
    // 1e20 shows as 1e+20.
    if (magnitude >= 1e-6 && magnitude < 1e16)
        return QString::number(shown, 'f', QLocale::FloatingPointShortest);
    return QString::number(shown, 'g', QLocale::FloatingPointShortest);
}

Sheet Sheet::read(const QString &path)
{
    QFile file(path);
    // A missing file gets its own reason; any other failure passes on the system's message.
    if (!file.open(QIODevice::ReadOnly))
        detail::fail(path, file.exists() ? file.errorString() : QStringLiteral("文件不存在。"));
    // Only eight bytes are read here; each reader opens the file again itself.
    const QByteArray magic = file.read(8);
    file.close();

    Sheet sheet;
    detail::Cells cells(sheet, path);
    // The compound-document signature, either zip signature, or a bare early Excel record chooses
    // the path; every branch but the first two throws.
    if (magic == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        detail::readXls(path, cells);
    else if (magic.startsWith("PK\x03\x04") || magic.startsWith("PK\x05\x06"))
        detail::readXlsx(path, cells);
    else if (detail::isEarlyExcel(magic))
        detail::oldExcel(path);
    else
        detail::notExcel(path);
    // Without finish the last row never reaches the sheet, and out-of-order rows would break the
    // binary search in text.
    cells.finish();
    return sheet;
}

QString Sheet::text(int row, int column) const
{
    // This search relies on m_rows being ascending, which finish ensures.
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                        [](const Row &r, int number) { return r.number < number; });
    // A negative column is refused here, because it would wrap to a large number as quint32.
    if (found == m_rows.end() || found->number != row || column < 0)
        return {};
    // A row's data starts with its Cell array, which flush left sorted by column with no repeats.
    const auto *first = reinterpret_cast<const Cell *>(found->data);
    const auto *last = first + found->cellCount;
    const auto cell = std::lower_bound(first, last, quint32(column),
                                       [](const Cell &c, quint32 number) { return c.column < number; });
    if (cell == last || cell->column != quint32(column))
        return {};
    return textOf(*found, *cell);
}

QString Sheet::textOf(const Row &row, const Cell &cell) const
{
    // The same top bit marks a shared index in Cell::text and a Latin-1 text in the length word;
    // the two are different fields.
    if (cell.text & SharedText)
        return m_shared[cell.text & ~SharedText];
    // Text offsets count from the end of the Cell array: with 3 cells (24 bytes), offset 10 lies
    // 34 bytes into data.
    const char *at = row.data + qsizetype(row.cellCount) * qsizetype(sizeof(Cell)) + cell.text;
    quint32 length;
    // memcpy, because a text's offset is only 2-aligned: a UTF-16 text takes 4 + 2n bytes.
    std::memcpy(&length, at, sizeof length);
    at += sizeof length;
    if (length & Latin1Text)
        return QString::fromLatin1(at, qsizetype(length & ~Latin1Text));
    return QString(reinterpret_cast<const QChar *>(at), qsizetype(length));
}

// Rows go into blocks of a megabyte, so that a large sheet is a few allocations.
char *Sheet::space(qsizetype size)
{
    constexpr qsizetype Block = 1 << 20;
    // Rounded up to a multiple of 8 so that each row's Cell array starts aligned: 13 becomes 16.
    size = (size + 7) & ~qsizetype(7);
    if (size > m_left) {
        // A request larger than a megabyte gets a block of its own size, and what was left of the
        // previous block is abandoned. Earlier blocks never move, so the data pointers of rows
        // already stored stay valid.
        const qsizetype block = std::max(size, Block);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(block)));
        m_free = m_blocks.back().get();
        m_left = block;
    }
    char *at = m_free;
    m_free += size;
    m_left -= size;
    return at;
}

namespace detail
{

void Cells::add(qint64 row, qint64 column, const QString &text)
{
    // An empty text is not stored at all, so it reads back as an empty cell.
    if (text.isEmpty())
        return;
    checkCellText(m_path, text.size(), cellName(row, column));
    toRow(row);
    // The offset counts within this row's text buffer, which flush places after the row's cells.
    const auto at = quint32(m_texts.size());
    const bool latin1 = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    const quint32 length = quint32(text.size()) | (latin1 ? Sheet::Latin1Text : 0);
    const auto *bytes = reinterpret_cast<const char *>(&length);
    m_texts.insert(m_texts.end(), bytes, bytes + sizeof length);
    if (latin1) {
        for (const QChar c : text)
            m_texts.push_back(char(c.unicode()));
        // The next text's UTF-16 units stay aligned.
        if (text.size() % 2)
            m_texts.push_back('\0');
    } else {
        const auto *utf16 = reinterpret_cast<const char *>(text.constData());
        m_texts.insert(m_texts.end(), utf16, utf16 + text.size() * qsizetype(sizeof(QChar)));
    }
    place(row, column, at);
}

void Cells::addShared(qint64 row, qint64 column, qsizetype index)
{
    // index must be below the shared count; the caller checks it, not this code.
    if (m_sheet.m_shared[size_t(index)].isEmpty())
        return;
    toRow(row);
    place(row, column, Sheet::SharedText | quint32(index));
}

void Cells::toRow(qint64 row)
{
    // A row number seen again later starts a new Row, which finish then sets in order.
    if (row != m_row) {
        flush();
        m_row = int(row);
    }
}

void Cells::place(qint64 row, qint64 column, quint32 text)
{
    // Cells are counted before repeats are dropped, so a file that repeats one cell still reaches
    // the limit.
    if (++m_count > kMaxCells)
        fail(m_path, QStringLiteral("单元格超过%1个，文件太大。").arg(kMaxCells));
    m_cells.push_back({quint32(column), text});
    Sheet &s = m_sheet;
    // The first cell sets all four bounds; later ones only widen them.
    if (m_count == 1) {
        s.m_firstRow = s.m_lastRow = int(row);
        s.m_firstColumn = s.m_lastColumn = int(column);
    } else {
        s.m_firstRow = std::min(s.m_firstRow, int(row));
        s.m_lastRow = std::max(s.m_lastRow, int(row));
        s.m_firstColumn = std::min(s.m_firstColumn, int(column));
        s.m_lastColumn = std::max(s.m_lastColumn, int(column));
    }
}

void Cells::flush()
{
    if (m_cells.empty())
        return;
    // Of a cell given twice the last text holds.
    std::stable_sort(m_cells.begin(), m_cells.end(),
                     [](const Sheet::Cell &a, const Sheet::Cell &b) { return a.column < b.column; });
    std::vector<Sheet::Cell> cells;
    cells.reserve(m_cells.size());
    // Keeps the last of each run of equal columns: columns 3, 1, 3 with texts a, b, c sort to 1b,
    // 3a, 3c and keep 1b, 3c.
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (i + 1 == m_cells.size() || m_cells[i + 1].column != m_cells[i].column)
            cells.push_back(m_cells[i]);
    const qsizetype cellBytes = qsizetype(cells.size() * sizeof(Sheet::Cell));
    // The texts of dropped repeats stay in the buffer, unused; the offsets of the kept cells are
    // unchanged.
    char *data = m_sheet.space(cellBytes + qsizetype(m_texts.size()));
    std::memcpy(data, cells.data(), size_t(cellBytes));
    if (!m_texts.empty()) // a row of empty cells has no text, and no text buffer
        std::memcpy(data + cellBytes, m_texts.data(), m_texts.size());
    // A row number not above the previous one, whether repeated or earlier, means the rows are put
    // in order at finish.
    if (!m_sheet.m_rows.empty() && m_sheet.m_rows.back().number >= m_row)
        m_unordered = true;
    m_sheet.m_rows.push_back({m_row, int(cells.size()), data});
    m_cells.clear();
    m_texts.clear();
}

void Cells::finish()
{
    flush();
    if (m_unordered)
        putInOrder();
}

void Cells::putInOrder()
{
    // Each cell once, by where it lies; its text stays where it is until it is copied into
    // the ordered sheet, and a shared text stays shared.
    struct Place {
        int row;
        quint32 column;
        const Sheet::Row *in;
        Sheet::Cell cell;
    };
    std::vector<Place> places;
    places.reserve(size_t(m_count));
    for (const Sheet::Row &row : m_sheet.m_rows) {
        const auto *cells = reinterpret_cast<const Sheet::Cell *>(row.data);
        for (int i = 0; i < row.cellCount; ++i)
            places.push_back({row.number, cells[i].column, &row, cells[i]});
    }
    // A stable sort keeps the file's order among repeats of a cell, so again's flush still keeps
    // the last one.
    std::stable_sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    Sheet ordered;
    Cells again(ordered, m_path);
    // The shared texts move first, and only non-shared texts are read from the old rows, whose
    // blocks live until the assignment below.
    again.setShared(std::move(m_sheet.m_shared));
    for (const Place &p : places) {
        if (p.cell.text & Sheet::SharedText)
            again.addShared(p.row, p.column, p.cell.text & ~Sheet::SharedText);
        else
            again.add(p.row, p.column, m_sheet.textOf(*p.in, p.cell));
    }
    // flush rather than finish, because the places are already sorted.
    again.flush();
    // Frees the old blocks; the Place pointers into them are not used after this.
    m_sheet = std::move(ordered);
}

} // namespace detail

} // namespace wb
