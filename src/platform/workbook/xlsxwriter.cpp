#include "platform/workbook/workbook.h"

#include "platform/files/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <optional>
#include <set>
#include <variant>

namespace wb
{

namespace
{

// Excel keeps at most this many characters in a cell.
constexpr int kMaxCellText = 32767;

struct Unset {
};
struct Empty {
};
using Value = std::variant<Unset, Empty, QString, double, bool, QDate>;
using Position = std::pair<int, int>;

struct Rect {
    int firstRow, firstColumn, lastRow, lastColumn;
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

enum FormatBits : unsigned {
    Bold = 1,
    Bordered = 2,
    Centered = 4,
    DateFormat = 8,
};

bool inSheet(int row, int column)
{
    return row >= 0 && row < LXW_ROW_MAX && column >= 0 && column < LXW_COL_MAX;
}

QString displayPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw WorkbookError(QStringLiteral("无法保存文件“%1”：%2").arg(displayPath(path), reason));
}

// Serial day numbers only reach from 1900-01-01 to 9999-12-31; other dates go in as text.
bool fitsSerialDate(const QDate &date)
{
    return date.year() >= 1900 && date.year() <= 9999;
}

// The file's own escape _xHHHH_ stands for one character. Every underscore that would start
// one is written as the escape of the underscore, _x005F_, so that the text reads back as typed.
const QRegularExpression &escapeStart()
{
    static const QRegularExpression start(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    return start;
}

bool looksEscaped(const QString &text)
{
    return text.contains(u"_x") && escapeStart().match(text).hasMatch();
}

// How many characters of text a cell keeps: all, unless its written form, escapes included,
// is longer than a cell holds; never half of a surrogate pair.
qsizetype keptLength(const QString &text)
{
    if (text.size() <= kMaxCellText && !looksEscaped(text))
        return text.size();
    auto escapes = escapeStart().globalMatch(text);
    const auto nextEscape = [&] { return escapes.hasNext() ? escapes.next().capturedStart() : -1; };
    qsizetype escape = nextEscape(), written = 0, kept = 0;
    while (kept < text.size()) {
        qsizetype step = 1, width = 1;
        if (kept == escape) {
            width = 7;
            escape = nextEscape();
        } else if (text.at(kept).isHighSurrogate() && kept + 1 < text.size()) {
            step = width = 2;
        }
        if (written + width > kMaxCellText)
            break;
        written += width;
        kept += step;
    }
    return kept;
}

QByteArray cellText(const QString &text)
{
    QString kept = text.left(keptLength(text));
    if (looksEscaped(kept))
        kept.replace(escapeStart(), QStringLiteral("_x005F_"));
    return kept.toUtf8();
}

} // namespace

// Cells are kept row by row so that a large export costs little more than its values, and are
// written in row order, which lets the library stream each row to disk.
struct XlsxWriter::Impl {
    std::vector<std::vector<Value>> rows;
    int lastRow = -1, lastColumn = -1;
    std::set<Position> bold;
    std::vector<Rect> borders, centered;
    std::map<int, int> widths;
    std::optional<Position> outside; // the first cell given beyond the sheet's edge

    bool accept(int row, int column)
    {
        if (inSheet(row, column))
            return true;
        if (!outside)
            outside = Position(row, column);
        return false;
    }
    void set(int row, int column, Value value)
    {
        if (!accept(row, column))
            return;
        if (rows.size() <= size_t(row))
            rows.resize(size_t(row) + 1);
        auto &cells = rows[size_t(row)];
        if (cells.size() <= size_t(column))
            cells.resize(size_t(column) + 1);
        cells[size_t(column)] = std::move(value);
        lastRow = std::max(lastRow, row);
        lastColumn = std::max(lastColumn, column);
    }
    const Value *get(int row, int column) const
    {
        if (row < 0 || column < 0 || size_t(row) >= rows.size() || size_t(column) >= rows[size_t(row)].size())
            return nullptr;
        return &rows[size_t(row)][size_t(column)];
    }
    void addRect(std::vector<Rect> &rects, int firstRow, int firstColumn, int lastRow, int lastColumn)
    {
        if (firstRow > lastRow || firstColumn > lastColumn)
            return;
        if (accept(firstRow, firstColumn) && accept(lastRow, lastColumn))
            rects.push_back({firstRow, firstColumn, lastRow, lastColumn});
    }
    unsigned formatOf(int row, int column) const
    {
        unsigned bits = bold.count({row, column}) ? unsigned(Bold) : 0u;
        for (const Rect &rect : borders)
            if (rect.contains(row, column))
                bits |= Bordered;
        for (const Rect &rect : centered)
            if (rect.contains(row, column))
                bits |= Centered;
        return bits;
    }

    void write(lxw_workbook *book, lxw_worksheet *sheet, const QString &path) const;
    template <class Fn> void forEachText(Fn fn) const
    {
        for (size_t row = 0; row < rows.size(); ++row)
            for (size_t column = 0; column < rows[row].size(); ++column)
                if (const auto *text = std::get_if<QString>(&rows[row][column]))
                    fn(int(row), int(column), *text);
    }
};

XlsxWriter::XlsxWriter() : d(new Impl) {}

XlsxWriter::~XlsxWriter()
{
    delete d;
}

void XlsxWriter::clear()
{
    *d = Impl();
}

void XlsxWriter::setText(int row, int column, const QString &text)
{
    d->set(row, column, text);
}

void XlsxWriter::setNumber(int row, int column, double value)
{
    if (std::isfinite(value))
        d->set(row, column, value);
    else
        d->set(row, column, Empty());
}

void XlsxWriter::setBoolean(int row, int column, bool value)
{
    d->set(row, column, value);
}

void XlsxWriter::setDate(int row, int column, const QDate &date)
{
    if (date.isValid())
        d->set(row, column, date);
    else
        d->set(row, column, Empty());
}

void XlsxWriter::setEmpty(int row, int column)
{
    d->set(row, column, Empty());
}

QString XlsxWriter::text(int row, int column) const
{
    const Value *value = d->get(row, column);
    if (!value)
        return {};
    if (const auto *text = std::get_if<QString>(value))
        return *text;
    if (const auto *number = std::get_if<double>(value))
        return numberText(*number);
    if (const auto *boolean = std::get_if<bool>(value))
        return *boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (const auto *date = std::get_if<QDate>(value))
        return date->toString(QStringLiteral("yyyy-MM-dd"));
    return {};
}

std::vector<std::pair<int, int>> XlsxWriter::cutTexts() const
{
    std::vector<std::pair<int, int>> cut;
    d->forEachText([&](int row, int column, const QString &text) {
        if (keptLength(text) < text.size())
            cut.emplace_back(row, column);
    });
    return cut;
}

int XlsxWriter::lastRow() const
{
    return d->lastRow;
}

int XlsxWriter::lastColumn() const
{
    return d->lastColumn;
}

void XlsxWriter::setBold(int row, int column)
{
    if (d->accept(row, column))
        d->bold.insert({row, column});
}

void XlsxWriter::setColumnWidthPixels(int column, int pixels)
{
    if (d->accept(0, column))
        d->widths[column] = std::max(pixels, 0);
}

void XlsxWriter::setThinBorders(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // A thin line on all four sides of every cell draws both the outline and every inside line.
    d->addRect(d->borders, firstRow, firstColumn, lastRow, lastColumn);
}

void XlsxWriter::setCentered(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    d->addRect(d->centered, firstRow, firstColumn, lastRow, lastColumn);
}

void XlsxWriter::Impl::write(lxw_workbook *book, lxw_worksheet *sheet, const QString &path) const
{
    // libxlsxwriter keeps identical formats apart, so each combination is made once.
    std::map<unsigned, lxw_format *> made;
    auto format = [&](unsigned bits) -> lxw_format * {
        if (bits == 0)
            return nullptr;
        auto &slot = made[bits];
        if (!slot) {
            slot = workbook_add_format(book);
            if (bits & Bold)
                format_set_bold(slot);
            if (bits & Bordered)
                format_set_border(slot, LXW_BORDER_THIN);
            if (bits & Centered)
                format_set_align(slot, LXW_ALIGN_CENTER);
            if (bits & DateFormat)
                format_set_num_format(slot, "yyyy-mm-dd");
        }
        return slot;
    };
    auto check = [&](lxw_error error) {
        if (error != LXW_NO_ERROR)
            fail(path, QString::fromUtf8(lxw_strerror(error)));
    };

    for (const auto &[column, pixels] : widths)
        check(worksheet_set_column_pixels(sheet, lxw_col_t(column), lxw_col_t(column), uint32_t(pixels),
                                          nullptr));

    int endRow = int(rows.size());
    for (const auto &[row, column] : bold)
        endRow = std::max(endRow, row + 1);
    for (const auto *rects : {&borders, &centered})
        for (const Rect &rect : *rects)
            endRow = std::max(endRow, rect.lastRow + 1);

    const std::vector<Value> none;
    for (int row = 0; row < endRow; ++row) {
        const auto &cells = size_t(row) < rows.size() ? rows[size_t(row)] : none;
        int endColumn = int(cells.size());
        for (auto it = bold.lower_bound({row, 0}); it != bold.end() && it->first == row; ++it)
            endColumn = std::max(endColumn, it->second + 1);
        for (const auto *rects : {&borders, &centered})
            for (const Rect &rect : *rects)
                if (row >= rect.firstRow && row <= rect.lastRow)
                    endColumn = std::max(endColumn, rect.lastColumn + 1);

        for (int column = 0; column < endColumn; ++column) {
            const Value &value = size_t(column) < cells.size() ? cells[size_t(column)] : Value();
            const unsigned bits = formatOf(row, column);
            const auto r = lxw_row_t(row);
            const auto c = lxw_col_t(column);
            if (const auto *text = std::get_if<QString>(&value)) {
                check(worksheet_write_string(sheet, r, c, cellText(*text).constData(), format(bits)));
            } else if (const auto *number = std::get_if<double>(&value)) {
                check(worksheet_write_number(sheet, r, c, *number, format(bits)));
            } else if (const auto *boolean = std::get_if<bool>(&value)) {
                check(worksheet_write_boolean(sheet, r, c, *boolean, format(bits)));
            } else if (const auto *date = std::get_if<QDate>(&value)) {
                if (fitsSerialDate(*date)) {
                    lxw_datetime when{date->year(), date->month(), date->day(), 0, 0, 0.0};
                    check(worksheet_write_datetime(sheet, r, c, &when, format(bits | DateFormat)));
                } else {
                    const QByteArray text = date->toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
                    check(worksheet_write_string(sheet, r, c, text.constData(), format(bits)));
                }
            } else if (bits != 0) {
                // Formats on cells that hold nothing still show: borders around empty cells.
                check(worksheet_write_blank(sheet, r, c, format(bits)));
            }
        }
    }
}

void XlsxWriter::save(const QString &path) const
{
    if (d->outside)
        fail(path, QStringLiteral("第%1行第%2列超出了工作表的范围。")
                       .arg(d->outside->first + 1)
                       .arg(d->outside->second + 1));
    // The library writes the temporary file, which then replaces the target only once it is
    // whole on disk; a read-only target is refused, like a spreadsheet program refuses it.
    files::AtomicFile file(path);
    if (!file.open())
        fail(path, file.error());
    file.release();

    const QByteArray encodedName = QFile::encodeName(file.temporaryPath());
    lxw_workbook_options options{};
    // Rows go to disk as they are written, their texts inline. Some readers take an inline text
    // raw and others unescape it; a text that looks like an escape is read back as typed by
    // every reader only from the shared table, which needs the whole sheet held until the end.
    bool escaped = false;
    d->forEachText([&](int, int, const QString &text) { escaped = escaped || looksEscaped(text); });
    options.constant_memory = escaped ? LXW_FALSE : LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(encodedName.constData(), &options);
    if (!book)
        fail(path, QStringLiteral("内存不足。"));
    try {
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        if (!sheet)
            fail(path, QStringLiteral("内存不足。"));
        d->write(book, sheet, path);
    } catch (...) {
        lxw_workbook_free(book);
        throw;
    }
    errno = 0;
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        if (errno)
            file.giveUp(errno);
        else
            file.giveUp(QString::fromUtf8(lxw_strerror(closed)));
        fail(path, file.error());
    }
    if (!file.commit())
        fail(path, file.error());
}

} // namespace wb
