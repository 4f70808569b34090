#pragma once
// One-sheet workbooks: an .xlsx writer that keeps its cells until it saves, and a reader of
// the first sheet of .xls and .xlsx files that gives each cell as the text a spreadsheet
// program shows.

#include <QDate>
#include <QString>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace wb {

// A workbook that cannot be written or read; the text is what the user sees.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A number as a spreadsheet shows it in the General format, to 15 significant digits but
// without cutting them to the column: 12, 12.5, 1234567.89; an exponent only for magnitudes
// below 1e-6 or from 1e16 on.
QString numberText(double value);

// Writes one sheet. Rows and columns count from 0.
class XlsxWriter {
public:
    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Afterwards the workbook holds one empty sheet.
    void clear();

    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    void setBoolean(int row, int column, bool value);
    void setDate(int row, int column, const QDate &date); // shown as yyyy-mm-dd
    void setEmpty(int row, int column);

    // A cell as text: what was written, numbers in their shortest form, TRUE/FALSE.
    QString text(int row, int column) const;
    // The cells (row, column) whose text is longer than a cell holds (32,767 characters, the
    // file's escapes counted): saved cut to what fits.
    std::vector<std::pair<int, int>> cutTexts() const;
    int lastRow() const;    // -1 when the sheet is empty
    int lastColumn() const; // -1 when the sheet is empty

    void setBold(int row, int column);
    void setColumnWidthPixels(int column, int pixels);
    // Thin lines on the outline and on every inside line of the rectangle.
    void setThinBorders(int firstRow, int firstColumn, int lastRow, int lastColumn);
    void setCentered(int firstRow, int firstColumn, int lastRow, int lastColumn);

    // Writes the .xlsx file whole, replacing one of the same name, or leaves that file as it
    // was and throws WorkbookError.
    void save(const QString &path) const;

private:
    struct Impl;
    Impl *d;
};

namespace detail
{
class Cells;
}

// The used part of the first sheet of a workbook. The cells are held row by row, each row's
// cells together, and a text the workbook shares among cells once.
class Sheet {
public:
    // Loads an .xls or .xlsx file (told apart by content, not name); throws WorkbookError.
    static Sheet read(const QString &path);

    int firstRow() const { return m_firstRow; }
    int lastRow() const { return m_lastRow; }   // 0 for a sheet with only a first row
    int firstColumn() const { return m_firstColumn; }
    int lastColumn() const { return m_lastColumn; }
    bool isEmpty() const { return m_rows.empty(); }
    // The text the cell shows in a spreadsheet program; empty for an empty cell.
    QString text(int row, int column) const;

private:
    friend class detail::Cells;
    // A cell: its column, and where its text lies in the row (or which shared text it shows).
    struct Cell {
        quint32 column;
        quint32 text;
    };
    static constexpr quint32 SharedText = 0x80000000u;
    // A text of Latin-1 characters is kept a byte each, behind a length with this bit.
    static constexpr quint32 Latin1Text = 0x80000000u;
    struct Row {
        int number;
        int cellCount;
        const char *data; // the cells, then each text as a length and its characters
    };
    QString textOf(const Row &row, const Cell &cell) const;
    char *space(qsizetype size);

    std::vector<Row> m_rows; // ascending
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    qsizetype m_left = 0;
    std::vector<QString> m_shared;
    int m_firstRow = 0, m_lastRow = 0, m_firstColumn = 0, m_lastColumn = 0;
};

} // namespace wb
