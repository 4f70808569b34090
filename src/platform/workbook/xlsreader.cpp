// The first sheet of an .xls file (BIFF8, as Excel 97 to 2003 write it): the Workbook stream is
// taken out of the compound file, then its records are read with every length, count and
// position checked against the bytes that are there, so that a forged file is refused, never
// believed. A long text is continued over several records; it is read whole.

#include "platform/workbook/compoundfile.h"
#include "platform/workbook/readers.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <map>

namespace wb::detail
{

namespace
{

// More than any real .xls holds: Excel 97 to 2003 keep a workbook under this.
constexpr qint64 kMaxXlsBytes = 512ll << 20;

// A record's data and the CONTINUE records after it, read across their borders. Where the
// characters of a text go on in the next record, that record starts with a fresh option byte
// that says how wide they are there.
class Continued
{
public:
    Continued(const QString &path, std::vector<QByteArrayView> pieces)
        : m_path(path), m_pieces(std::move(pieces))
    {
    }

    bool atEnd()
    {
        while (m_piece < m_pieces.size() && m_at >= m_pieces[m_piece].size()) {
            ++m_piece;
            m_at = 0;
        }
        return m_piece >= m_pieces.size();
    }
    quint8 byte()
    {
        if (atEnd())
            notExcel(m_path, QStringLiteral("文件已损坏，无法读取"));
        return quint8(m_pieces[m_piece][m_at++]);
    }
    quint16 u16()
    {
        const quint8 low = byte();
        return quint16(low | byte() << 8);
    }
    quint32 u32()
    {
        const quint16 low = u16();
        return quint32(low) | quint32(u16()) << 16;
    }
    void skip(quint64 bytes)
    {
        while (bytes > 0) {
            if (atEnd())
                notExcel(m_path, QStringLiteral("文件已损坏，无法读取"));
            const quint64 step = std::min<quint64>(bytes, quint64(m_pieces[m_piece].size() - m_at));
            m_at += qsizetype(step);
            bytes -= step;
        }
    }

    // A text with its length in lengthBytes, its option byte, and its rich-text runs and
    // phonetic data after its characters; where names it when it is longer than a cell holds.
    QString text(int lengthBytes, const QString &where)
    {
        atEnd(); // a text that starts a record has no option byte of its own there
        const quint16 length = lengthBytes == 1 ? byte() : u16();
        checkCellText(m_path, length, where);
        const quint8 options = byte();
        const quint16 runs = options & 0x08 ? u16() : 0;
        const quint32 phonetic = options & 0x04 ? u32() : 0;
        bool wide = options & 0x01;
        QString text;
        text.reserve(length);
        while (text.size() < length) {
            if (m_piece < m_pieces.size() && m_at >= m_pieces[m_piece].size()) {
                if (atEnd())
                    notExcel(m_path, QStringLiteral("文件已损坏，无法读取"));
                wide = byte() & 0x01;
                continue;
            }
            if (atEnd())
                notExcel(m_path, QStringLiteral("文件已损坏，无法读取"));
            const QByteArrayView piece = m_pieces[m_piece];
            const qsizetype fit = (piece.size() - m_at) / (wide ? 2 : 1);
            if (fit == 0) { // a stray byte where a wide character does not fit: the next record
                m_at = piece.size();
                continue;
            }
            const qsizetype take = std::min<qsizetype>(fit, length - text.size());
            const char *at = piece.data() + m_at;
            if (wide) {
                for (qsizetype i = 0; i < take; ++i)
                    text += QChar(char16_t(quint8(at[2 * i]) | quint8(at[2 * i + 1]) << 8));
            } else {
                text += QLatin1StringView(at, take);
            }
            m_at += take * (wide ? 2 : 1);
        }
        skip(quint64(runs) * 4 + phonetic);
        return text;
    }

private:
    const QString &m_path;
    std::vector<QByteArrayView> m_pieces;
    size_t m_piece = 0;
    qsizetype m_at = 0;
};

// The records of the Workbook stream, one at a time.
class Records
{
public:
    Records(const QString &path, const QByteArray &stream) : m_path(path), m_stream(stream) {}

    bool next()
    {
        if (m_next + 4 > m_stream.size())
            return false;
        const auto *at = reinterpret_cast<const uchar *>(m_stream.constData()) + m_next;
        id = le16(at);
        const qsizetype size = le16(at + 2);
        if (m_next + 4 + size > m_stream.size())
            notExcel(m_path, QStringLiteral("文件已损坏，无法读取"));
        data = QByteArrayView(m_stream.constData() + m_next + 4, size);
        m_next += 4 + size;
        return true;
    }
    void seek(qint64 position)
    {
        if (position < 0 || position >= m_stream.size())
            notExcel(m_path, QStringLiteral("找不到第一个工作表"));
        m_next = position;
    }
    // This record's data with the CONTINUE records that follow it.
    Continued continued()
    {
        std::vector<QByteArrayView> pieces{data};
        while (m_next + 4 <= m_stream.size() &&
               le16(reinterpret_cast<const uchar *>(m_stream.constData()) + m_next) == 0x003C) {
            next();
            pieces.push_back(data);
        }
        return Continued(m_path, std::move(pieces));
    }
    const uchar *bytes(qsizetype needed) const
    {
        if (data.size() < needed)
            notExcel(m_path, QStringLiteral("文件已损坏，无法读取"));
        return reinterpret_cast<const uchar *>(data.data());
    }

    quint16 id = 0;
    QByteArrayView data;

private:
    const QString &m_path;
    const QByteArray &m_stream;
    qint64 m_next = 0;
};

enum Record : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    DateMode = 0x0022,
    FilePass = 0x002F,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    ExtendedFormat = 0x00E0,
    SharedStrings = 0x00FC,
    LabelSst = 0x00FD,
    RichString = 0x00D6,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    FormulaString = 0x0207,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
};

double rkNumber(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

// What the workbook's globals say that the cells of a sheet need.
struct Globals {
    std::vector<Shown> formats; // of each cell format
    bool date1904 = false;
    qint64 firstSheet = -1; // where the first worksheet's records start
    qsizetype sharedStrings = 0;
};

Globals readGlobals(const QString &path, Records &records, Cells &cells)
{
    if (!records.next() || records.id != Bof)
        notExcel(path, QStringLiteral("文件已损坏，无法读取"));
    const uchar *bof = records.bytes(4);
    if (le16(bof) < 0x0600)
        oldExcel(path);
    if (le16(bof) != 0x0600)
        notExcel(path, QStringLiteral("文件已损坏，无法读取"));
    Globals globals;
    std::map<int, Shown> custom;
    std::vector<int> formatIds;
    while (records.next() && records.id != Eof) {
        switch (records.id) {
        case FilePass:
            fail(path, QStringLiteral("文件设有密码保护，请先取消密码。"));
        case DateMode:
            globals.date1904 = le16(records.bytes(2)) == 1;
            break;
        case Format: {
            const int id = le16(records.bytes(2));
            Continued format(path, {records.data.sliced(2)});
            custom[id] = classifyFormat(format.text(2, QStringLiteral("数字格式")));
            break;
        }
        case ExtendedFormat:
            formatIds.push_back(le16(records.bytes(4) + 2));
            break;
        case BoundSheet:
            if (globals.firstSheet < 0 && records.bytes(6)[5] == 0)
                globals.firstSheet = le32(records.bytes(4));
            break;
        case SharedStrings: {
            records.bytes(8);
            Continued table = records.continued();
            table.skip(4);
            const quint32 count = table.u32();
            std::vector<QString> strings;
            while (strings.size() < count && !table.atEnd()) {
                checkSharedCount(path, qsizetype(strings.size()) + 1);
                strings.push_back(table.text(2, QStringLiteral("第%1个共享字符串").arg(strings.size() + 1)));
            }
            globals.sharedStrings = qsizetype(strings.size());
            cells.setShared(std::move(strings));
            break;
        }
        default:
            break;
        }
    }
    for (const int id : formatIds) {
        const auto it = custom.find(id);
        globals.formats.push_back(it != custom.end() ? it->second : builtInFormat(id));
    }
    if (globals.firstSheet < 0)
        notExcel(path, QStringLiteral("其中没有工作表"));
    return globals;
}

void readSheet(const QString &path, Records &records, const Globals &globals, Cells &cells)
{
    records.seek(globals.firstSheet);
    if (!records.next() || records.id != Bof)
        notExcel(path, QStringLiteral("找不到第一个工作表"));
    // A cell's row and column come first in its record, then its format. A sheet has 256
    // columns: a record whose cells run past them is forged, and would wrap onto real cells.
    const auto column = [&](const uchar *cell, qsizetype count = 1) {
        const qint64 last = qint64(le16(cell + 2)) + count - 1;
        if (last > 255)
            notExcel(path, QStringLiteral("%1超出了256列，文件已损坏").arg(cellName(le16(cell), last)));
        return le16(cell + 2);
    };
    const auto number = [&](const uchar *cell, qint64 column, quint16 format, double value) {
        const Shown shown = format < globals.formats.size() ? globals.formats[format] : Shown::Number;
        cells.add(le16(cell), column, numberShown(value, shown, globals.date1904));
    };
    // A formula's text result comes in the record after it.
    qint64 formulaRow = -1, formulaColumn = -1;
    int depth = 0; // a chart inside the sheet has records of its own between BOF and EOF
    while (records.next()) {
        const quint16 id = records.id;
        if (id == Bof) {
            ++depth;
            continue;
        }
        if (id == Eof) {
            if (depth-- == 0)
                return;
            continue;
        }
        if (depth > 0)
            continue;
        switch (id) {
        case Number: {
            const uchar *cell = records.bytes(14);
            double value;
            std::memcpy(&value, cell + 6, sizeof value);
            number(cell, column(cell), le16(cell + 4), value);
            break;
        }
        case Rk: {
            const uchar *cell = records.bytes(10);
            number(cell, column(cell), le16(cell + 4), rkNumber(le32(cell + 6)));
            break;
        }
        case MulRk: {
            // Row, first column, then a format and a number for each column in turn.
            const uchar *cell = records.bytes(12);
            const qsizetype count = (records.data.size() - 6) / 6;
            const quint16 first = column(cell, count);
            for (qsizetype i = 0; i < count; ++i) {
                const uchar *one = cell + 4 + 6 * i;
                number(cell, first + i, le16(one), rkNumber(le32(one + 2)));
            }
            break;
        }
        case Blank:
            column(records.bytes(6));
            break;
        case MulBlank: // a format for each column in turn
            column(records.bytes(8), (records.data.size() - 6) / 2);
            break;
        case LabelSst: {
            const uchar *cell = records.bytes(10);
            const quint16 at = column(cell);
            const quint32 index = le32(cell + 6);
            if (index >= quint32(globals.sharedStrings))
                notExcel(path, QStringLiteral("%1的共享字符串序号无效").arg(cellName(le16(cell), at)));
            cells.addShared(le16(cell), at, qsizetype(index));
            break;
        }
        case Label:
        case RichString: {
            const uchar *cell = records.bytes(6);
            const quint16 at = column(cell);
            Continued text = records.continued();
            text.skip(6);
            cells.add(le16(cell), at, text.text(2, cellName(le16(cell), at)));
            break;
        }
        case Formula: {
            const uchar *cell = records.bytes(14);
            const quint16 at = column(cell);
            formulaRow = -1;
            if (le16(cell + 12) != 0xFFFF) {
                double value;
                std::memcpy(&value, cell + 6, sizeof value);
                number(cell, at, le16(cell + 4), value);
            } else if (cell[6] == 0) {
                formulaRow = le16(cell);
                formulaColumn = at;
            } else if (cell[6] == 1) {
                cells.add(le16(cell), at, cell[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            } else if (cell[6] == 2) {
                cells.add(le16(cell), at, errorText(cell[8]));
            }
            break;
        }
        case FormulaString:
            if (formulaRow >= 0) {
                Continued text = records.continued();
                cells.add(formulaRow, formulaColumn, text.text(2, cellName(formulaRow, formulaColumn)));
                formulaRow = -1;
            }
            break;
        case BoolErr: {
            const uchar *cell = records.bytes(8);
            const QString shown = cell[7]   ? errorText(cell[6])
                                  : cell[6] ? QStringLiteral("TRUE")
                                            : QStringLiteral("FALSE");
            cells.add(le16(cell), column(cell), shown);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

bool isEarlyExcel(QByteArrayView start)
{
    if (start.size() < 8)
        return false;
    const auto *at = reinterpret_cast<const uchar *>(start.data());
    // The first record is BOF as Excel 2, 3 or 4 write it, long enough to say what the file
    // holds: a worksheet, chart, macro sheet or workbook.
    const quint16 bof = le16(at);
    const quint16 type = le16(at + 6);
    return (bof == 0x0009 || bof == 0x0209 || bof == 0x0409) && le16(at + 2) >= 4 &&
           (type == 0x0010 || type == 0x0020 || type == 0x0040 || type == 0x0100);
}

void oldExcel(const QString &path)
{
    fail(path, QStringLiteral("这是Excel 95或更早版本的文件，请在Excel中另存为较新的格式后再导入。"));
}

void readXls(const QString &path, Cells &cells)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    if (file.size() > kMaxXlsBytes)
        fail(path, QStringLiteral("内容太大。"));
    const uchar *data = file.map(0, file.size());
    QByteArray read;
    if (!data) { // a file system that cannot map it
        read = file.readAll();
        if (read.size() != file.size())
            fail(path, file.errorString());
        data = reinterpret_cast<const uchar *>(read.constData());
    }
    QByteArray stream;
    {
        const CompoundFile compound(path, data, file.size());
        if (!compound.stream(u"EncryptedPackage").isNull())
            fail(path, QStringLiteral("文件设有密码保护，请先取消密码。"));
        stream = compound.stream(u"Workbook");
        if (stream.isNull() && !compound.stream(u"Book").isNull())
            oldExcel(path);
        if (stream.isNull())
            notExcel(path, QStringLiteral("其中没有工作簿，或文件设有打开密码"));
    }
    file.close();
    Records records(path, stream);
    const Globals globals = readGlobals(path, records, cells);
    readSheet(path, records, globals, cells);
}

} // namespace wb::detail
