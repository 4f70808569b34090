/*
 * Holds the rows of a select in memory as packed byte records and lets a caller browse, edit,
 * insert, delete and sort them, writing each change to the table through the Connection. load runs
 * the statement, prepends the rowid when the select names one plain table, and packs each row into
 * large shared blocks; decode and encode turn one packed cell into a QVariant and back. Edits go
 * through a buffer: append or edit fill it, Field::setValue writes it, and post turns it into an
 * insert or update and replaces the row in the list. Inside a transaction each write is logged
 * under a step from the connection, so restore can take back exactly the writes past a mark, or
 * reload when the rows were themselves read after it. Sorting happens in memory, comparing numbers
 * exactly and text by GBK keys, with serial order breaking ties.
 */
#include "platform/data/dataset.h"

#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlcipher/sqlite3.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Row layout: one 32-bit tag per column (type in the top three bits, end offset of the
// cell's bytes below), then the bytes of every cell; numbers take eight bytes. An amount
// keeps its ten-thousandths as an integer.
enum CellType : quint32 {
    NullCell = 0,
    IntCell = 1,
    FloatCell = 2,
    TextCell = 3,
    BlobCell = 4,
    // Made for an integer cell of a column named in unitFields, or for a Currency value in encode;
    // its eight bytes are ten-thousandths and decode returns them as Currency::fromUnits.
    UnitsCell = 5
};
// Three type bits sit over 29 offset bits. The largest type, UnitsCell = 5, fits in three bits,
// and an end offset can reach 2^29 - 1 bytes before it spills into the type.
constexpr int TypeShift = 29;
constexpr quint32 OffsetMask = (1u << TypeShift) - 1;
static_assert(DataSet::MaxRowBytes == OffsetMask);

// A cell's type, start and length inside a packed row. The numbers are copied out with memcpy
// because a cell may follow text or blob bytes of any length, so it need not be aligned.
struct CellView {
    quint32 type;
    const char *bytes;
    int size;
    qint64 integer() const
    {
        qint64 v;
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }
    double real() const
    {
        double v;
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }
};

// Alias of the rowid that load prepends; load skips that column when it collects field names, so
// it never shows as a field.
const QString RowidColumn = QStringLiteral("__rowid__");

// The blocks of a load grow with it, so that a long list lives in a few of them.
constexpr qsizetype MinBlock = 16 << 10;
constexpr qsizetype MaxBlock = 8 << 20;

// The allocator keeps what a long list freed for later; half a gigabyte of it stays resident
// unless it is handed back.
constexpr size_t TrimAfterRows = 500000;

// Takes the count of rows just dropped. Only a list of at least TrimAfterRows rows asks glibc to
// hand free heap pages back; off glibc it does nothing.
void releaseFreedMemory(size_t rowsFreed)
{
#ifdef __GLIBC__
    if (rowsFreed >= TrimAfterRows)
        malloc_trim(0);
#else
    Q_UNUSED(rowsFreed);
#endif
}

// The table behind a plain single-table select, or empty.
QString simpleSelectTable(const QString &text)
{
    // Matches a select of a column list from one identifier, ending there or going on with where,
    // order or limit. DISTINCT is refused because an added rowid column would make every row
    // distinct.
    static const QRegularExpression shape(
        QStringLiteral("^\\s*select\\s+(?!distinct\\b)(.+?)\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:$|where\\b|"
                       "order\\b|limit\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Grouping, unions, joins and subselects leave no single table row behind each result row, so
    // such a statement gets no rowid and post and remove refuse it.
    static const QRegularExpression excluded(QStringLiteral("\\b(group\\s+by|union|join)\\b|\\(\\s*select\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Words inside string literals say nothing about the statement's shape.
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'"));
    // Each literal becomes '' before matching. For "select * from t where note='a join b'" the
    // words in quotes no longer exclude the statement, and the table t is still found.
    const QString bare = QString(text).replace(literal, QStringLiteral("''"));
    const auto m = shape.match(bare);
    if (!m.hasMatch() || excluded.match(bare).hasMatch())
        return {};
    return m.captured(2);
}

QString valueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
        // Doubles print in 'g' form with up to 15 significant digits, so 0.1 reads "0.1" and not
        // its full binary expansion.
        return QString::number(v.toDouble(), 'g', 15);
    default:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v.value<Currency>().toShortestString();
        return v.toString();
    }
}

[[noreturn]] void notNumeric(const QString &text)
{
    throw DbError(QStringLiteral("“%1”不是有效的数值").arg(text));
}

} // namespace

// ---------------------------------------------------------------- Field

QString Field::name() const
{
    return m_ds->fieldName(m_col);
}

QVariant Field::value() const
{
    // Goes through readBuffer, so during edit or insert a field shows the buffered value, not the
    // stored row.
    return m_ds->readBuffer(m_col);
}

bool Field::isNull() const
{
    return !value().isValid();
}

QString Field::asString() const
{
    return valueText(value());
}

// A cell as a number: null stays null, an amount becomes its double, text an integer or a
// float, or is refused.
QVariant Field::numeric() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::UnknownType || v.typeId() == QMetaType::LongLong ||
        v.typeId() == QMetaType::Double)
        return v;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    bool ok = false;
    // Integer first, so "12" stays the integer 12; "1.5" fails that and becomes a double; "abc"
    // fails both and throws.
    if (const qint64 n = text.toLongLong(&ok); ok)
        return n;
    if (const double d = text.toDouble(&ok); ok)
        return d;
    notNumeric(text);
}

qint64 Field::asInteger() const
{
    const QVariant v = numeric();
    // A double rounds to the nearest integer (2.5 gives 3). Null reads as 0, since an invalid
    // QVariant converts to 0.
    return v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong();
}

Currency Field::asCurrency() const
{
    return Currency::fromValue(value());
}

double Field::asFloat() const
{
    return numeric().toDouble();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return false;
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble() != 0;
    default: {
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return !text.isEmpty() && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
               text.toDouble() != 0;
    }
    }
}

void Field::setValue(const QVariant &value)
{
    // Throws outside edit or insert state; see writeBuffer.
    m_ds->writeBuffer(m_col, value);
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(Connection *connection, QObject *parent) : QObject(parent), m_connection(connection) {}

DataSet::~DataSet() = default;

void DataSet::open()
{
    // Opening an open dataset does nothing. A keep of 0 without byRowid starts the cursor on the
    // first row.
    if (active())
        return;
    load(0, false);
}

void DataSet::close()
{
    if (!active())
        return;
    // Rows go first. dropRows also empties the undo log, so a closed dataset has nothing left for
    // a rollback to restore.
    const size_t freed = dropRows();
    m_fields.clear();
    m_table.clear();
    m_buffer.clear();
    m_modified.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_sortKeys.clear();
    m_indexFieldNames.clear();
    setState(State::Inactive);
    // While controls are disabled the views get no signals from here; enableControls sends the
    // reset later.
    if (!m_disabled) {
        emit rowsReset();
        emit currentChanged(-1);
    }
    releaseFreedMemory(freed);
}

size_t DataSet::dropRows()
{
    // The count is returned for releaseFreedMemory and as load's guess of how many rows to
    // reserve.
    const size_t rows = m_rows.size();
    m_undo.clear();
    // Swapping with empty vectors frees the capacity, which clear would keep. The blocks go as
    // well, and every loaded row's data points into them, so rows and blocks must always be
    // dropped together.
    std::vector<Row>().swap(m_rows);
    std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
    m_blockFree = nullptr;
    m_blockLeft = m_blockBytes = 0;
    m_bookmarks = {};
    m_bookmarksValid = false;
    m_sortedSinceWrite = false;
    return rows;
}

char *DataSet::rowSpace(qsizetype size)
{
    if (size > m_blockLeft) {
        // When the row does not fit in what is left, a new block is made as large as everything
        // allocated so far, clamped to 16 KiB and 8 MiB, or as large as the row if that is more.
        // The old block's tail stays unused. Blocks thus go 16K, 16K, 32K, 64K and on up to 8 MiB
        // each.
        const qsizetype block = std::max(size, std::clamp(m_blockBytes, MinBlock, MaxBlock));
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(block)));
        m_blockFree = m_blocks.back().get();
        m_blockLeft = block;
        m_blockBytes += block;
    }
    char *space = m_blockFree;
    m_blockFree += size;
    m_blockLeft -= size;
    return space;
}

void DataSet::refresh()
{
    requireBrowse("refresh");
    // With a rowid the current row is found again by rowid even if the rows moved; without one
    // only its position is kept, capped at the new last row.
    const bool byRowid = !m_table.isEmpty();
    const qint64 keep = m_current < 0 ? -1 : (byRowid ? m_rows[m_current].rowid : m_current);
    load(keep, byRowid);
}

void DataSet::load(qint64 keep, bool byRowid)
{
    const QString text = selectText();
    const QString table = simpleSelectTable(text);
    QString statement = text;
    // Only a plain single-table select gets the rowid, which makes the dataset writable and lets
    // refresh find its row again.
    if (!table.isEmpty()) {
        // indexOf finds where the select keyword starts and the 6 lands just past the word, so
        // "select a from t" becomes "select t.rowid as __rowid__,  a from t" and the rowid is
        // column 0.
        const int at = text.indexOf(QRegularExpression(QStringLiteral("select\\s+"),
                                                       QRegularExpression::CaseInsensitiveOption)) +
                       6;
        statement = text.left(at) + QStringLiteral(" %1.rowid as %2, ").arg(table, RowidColumn) + text.mid(at);
    }
    Statement st(*m_connection, statement);
    const QVariantMap params = bindings();
    for (auto it = params.begin(); it != params.end(); ++it)
        st.bind(it.key(), it.value());

    sqlite3_stmt *h = st.handle();
    // The column count is known as soon as the statement is prepared, before any row is stepped.
    const int total = sqlite3_column_count(h);
    const int skip = table.isEmpty() ? 0 : 1;
    const int n = total - skip;
    QStringList fields;
    for (int c = skip; c < total; ++c)
        fields << QString::fromUtf8(sqlite3_column_name(h, c));
    // Amount columns are marked once a row is laid out, so that rows of other lists pay nothing.
    const QStringList unitNames = unitFields();
    std::vector<int> unitColumns;
    for (int c = 0; c < n; ++c)
        if (unitNames.contains(fields[c], Qt::CaseInsensitive))
            unitColumns.push_back(c);

    // The old rows go before the new ones come: a refresh holds one copy of the rows, not two.
    const size_t expected = dropRows();

    std::vector<Row> rows;
    rows.reserve(expected);
    std::vector<quint32> types(n);
    std::vector<int> sizes(n);
    std::vector<const void *> sources(n);
    // Serials go on from m_nextSerial, so no row of this load shares one with a row of an earlier
    // load; bookmarks of rows without a rowid depend on that.
    qint64 serial = m_nextSerial;
    m_loading = true;
    try {
        while (st.step()) {
            Row row;
            row.serial = serial++;
            row.rowid = skip ? sqlite3_column_int64(h, 0) : 0;
            qint64 payload = 0;
            bool blobs = false;
            for (int c = 0; c < n; ++c) {
                // A first pass finds each cell's type and size, so the row's whole length is known
                // before any block space is taken.
                switch (sqlite3_column_type(h, c + skip)) {
                case SQLITE_INTEGER:
                    types[c] = IntCell;
                    sizes[c] = 8;
                    break;
                case SQLITE_FLOAT:
                    types[c] = FloatCell;
                    sizes[c] = 8;
                    break;
                case SQLITE_TEXT:
                    types[c] = TextCell;
                    sources[c] = sqlite3_column_text(h, c + skip);
                    sizes[c] = sqlite3_column_bytes(h, c + skip);
                    break;
                case SQLITE_BLOB:
                    // The bytes are fetched once the row is known to fit: a zero-filled
                    // blob is only made when asked for.
                    types[c] = BlobCell;
                    sizes[c] = sqlite3_column_bytes(h, c + skip);
                    blobs = true;
                    break;
                default:
                    types[c] = NullCell;
                    sizes[c] = 0;
                }
                payload += sizes[c];
            }
            // Throws before the row takes block space when its cells total more than MaxRowBytes.
            requireRowFits(payload);
            for (int c = 0; blobs && c < n; ++c)
                if (types[c] == BlobCell)
                    sources[c] = sqlite3_column_blob(h, c + skip);
            // Four tag bytes per column come first, then the cells. An integer, the text "ab" and
            // a null give tags ending at 8, 10 and 10, and a row of 12 + 10 = 22 bytes.
            const qsizetype size = qsizetype(n) * 4 + payload;
            char *tags = rowSpace(size);
            // fromRawData copies nothing: the row refers into the block, which m_blocks owns.
            row.data = QByteArray::fromRawData(tags, size);
            char *out = tags + n * 4;
            quint32 end = 0;
            for (int c = 0; c < n; ++c) {
                if (types[c] == IntCell) {
                    const qint64 v = sqlite3_column_int64(h, c + skip);
                    std::memcpy(out + end, &v, 8);
                } else if (types[c] == FloatCell) {
                    const double v = sqlite3_column_double(h, c + skip);
                    std::memcpy(out + end, &v, 8);
                } else if (sizes[c]) {
                    std::memcpy(out + end, sources[c], size_t(sizes[c]));
                }
                // Each tag holds the running end offset, not the cell's size; the start is the
                // previous tag's end.
                end += quint32(sizes[c]);
                const quint32 tag = (types[c] << TypeShift) | end;
                std::memcpy(tags + c * 4, &tag, 4);
            }
            // Only integer cells are retyped; their eight bytes stay and are read as
            // ten-thousandths from then on. Text and float cells in these columns keep their
            // types.
            for (int c : unitColumns) {
                quint32 tag;
                std::memcpy(&tag, tags + c * 4, 4);
                if (tag >> TypeShift == IntCell) {
                    tag = (quint32(UnitsCell) << TypeShift) | (tag & OffsetMask);
                    std::memcpy(tags + c * 4, &tag, 4);
                }
            }
            rows.push_back(std::move(row));
        }
    } catch (...) {
        m_loading = false;
        dropRows();
        close();
        throw;
    }
    m_loading = false;
    // Capacity more than an eighth above the row count is given back, for when this load is much
    // shorter than the old one that set the reserve.
    if (rows.capacity() > rows.size() + rows.size() / 8)
        rows.shrink_to_fit();

    m_fields = fields;
    m_table = table;
    m_rows = std::move(rows);
    m_nextSerial = serial;
    m_buffer.clear();
    m_modified.clear();
    m_current = -1;
    // A sort set by the user outlives a reload only while its fields are still there.
    if (!applySort(m_indexFieldNames)) {
        m_indexFieldNames.clear();
        m_sortKeys.clear();
    }
    int current = m_rows.empty() ? -1 : 0;
    // A kept rowid missing from the new rows leaves the cursor on the first row; a kept position
    // past the end moves to the last row.
    if (keep >= 0 && !m_rows.empty()) {
        if (byRowid) {
            for (int i = 0; i < recordCount(); ++i)
                if (m_rows[i].rowid == keep) {
                    current = i;
                    break;
                }
        } else {
            current = int(std::min<qint64>(keep, recordCount() - 1));
        }
    }
    m_current = current;
    m_bof = true;
    m_eof = m_rows.empty();
    // A load inside a transaction takes a step of its own, which restore compares with the mark to
    // tell whether these rows were read in the part taken back. Zero means read outside any
    // transaction.
    m_loadedAt = m_connection->inTransaction() ? m_connection->enlist(this) : 0;
    setState(State::Browse);
    if (!m_disabled) {
        emit rowsReset();
        emit currentChanged(m_current);
    }
    releaseFreedMemory(expected);
}

void DataSet::requireRowFits(qint64 cellBytes)
{
    // Past the limit the end offsets would run into the type bits and read back as other cells.
    if (cellBytes > MaxRowBytes)
        throw DbError(QStringLiteral("一行记录的数据合计超过 512 MB，程序不能读取或保存这样的记录。"));
}

int DataSet::fieldIndex(const QString &name) const
{
    // Case-insensitive, and the first match wins, so of two columns differing only in case the
    // second cannot be reached by name.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field DataSet::field(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("字段“%1”不存在").arg(name));
    return Field(this, i);
}

Field DataSet::field(int column)
{
    if (column < 0 || column >= fieldCount())
        throw DbError(QStringLiteral("字段序号 %1 超出范围").arg(column));
    return Field(this, column);
}

// Column c's bytes run from the end offset of column c - 1, or 0 for the first column, to its own
// end, both with the type bits masked off.
QVariant DataSet::decode(const Row &row, int column) const
{
    const int n = fieldCount();
    const char *tags = row.data.constData();
    quint32 tag, start = 0;
    std::memcpy(&tag, tags + column * 4, 4);
    if (column > 0) {
        std::memcpy(&start, tags + (column - 1) * 4, 4);
        start &= OffsetMask;
    }
    const CellView cell{tag >> TypeShift, tags + n * 4 + start, int((tag & OffsetMask) - start)};
    switch (cell.type) {
    case IntCell:
        return cell.integer();
    case UnitsCell:
        return QVariant::fromValue(Currency::fromUnits(cell.integer()));
    case FloatCell:
        return cell.real();
    case TextCell:
        return QString::fromUtf8(cell.bytes, cell.size);
    case BlobCell:
        return QByteArray(cell.bytes, cell.size);
    default:
        return {};
    }
}

// Builds a row in its own QByteArray, outside the blocks; post uses it, so rows written after a
// load live on the heap. Int and Bool become 8-byte integers, Currency its units, and any other
// type its UTF-8 text.
DataSet::Row DataSet::encode(const std::vector<QVariant> &values, qint64 rowid, qint64 serial) const
{
    const int n = int(values.size());
    QByteArray payload;
    QByteArray tags(qsizetype(n) * 4, Qt::Uninitialized);
    for (int c = 0; c < n; ++c) {
        const QVariant &v = values[c];
        quint32 type = NullCell;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool: {
            type = IntCell;
            const qint64 i = v.toLongLong();
            payload.append(reinterpret_cast<const char *>(&i), 8);
            break;
        }
        case QMetaType::Double: {
            type = FloatCell;
            const double d = v.toDouble();
            payload.append(reinterpret_cast<const char *>(&d), 8);
            break;
        }
        case QMetaType::QByteArray:
            type = BlobCell;
            payload.append(v.toByteArray());
            break;
        default:
            if (v.metaType() == QMetaType::fromType<Currency>()) {
                type = UnitsCell;
                const qint64 units = v.value<Currency>().units();
                payload.append(reinterpret_cast<const char *>(&units), 8);
                break;
            }
            type = TextCell;
            payload.append(v.toString().toUtf8());
        }
        // The total is checked after every cell, so a row that grows too large throws before
        // anything in the dataset changes.
        requireRowFits(payload.size());
        const quint32 tag = (type << TypeShift) | quint32(payload.size());
        std::memcpy(tags.data() + c * 4, &tag, 4);
    }
    return Row{rowid, serial, tags + payload};
}

QVariant DataSet::cell(int row, int column) const
{
    // Out-of-range indexes read as null rather than throwing.
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return {};
    return decode(m_rows[row], column);
}

QString DataSet::cellText(int row, int column) const
{
    return valueText(cell(row, column));
}

qint64 DataSet::memoryUsed() const
{
    qint64 bytes = qint64(m_rows.capacity() * sizeof(Row)) + m_blockBytes;
    for (const Row &r : m_rows)
        bytes += r.data.capacity(); // rows written since the load
    return bytes;
}

QVariant DataSet::readBuffer(int column) const
{
    // In edit or insert the buffer is what every field reads, even for columns not written yet,
    // which hold the row's old value or null.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[column];
    if (m_current < 0)
        return {};
    return decode(m_rows[m_current], column);
}

void DataSet::writeBuffer(int column, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("数据集不在编辑或新增状态"));
    QVariant stored = value;
    // Int and Bool are widened to LongLong, so a buffered integer has the same type as one decoded
    // from a row.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Bool)
        stored = value.toLongLong();
    m_buffer[column] = stored;
    // Only marked columns are written by post; writing a column's current value still marks it.
    m_modified[column] = true;
}

void DataSet::requireBrowse(const char *operation) const
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("数据集没有打开，不能执行 %1").arg(QLatin1String(operation)));
    if (m_state != State::Browse)
        throw DbError(QStringLiteral("数据集正在编辑，不能执行 %1").arg(QLatin1String(operation)));
}

void DataSet::setState(State state)
{
    // stateChanged goes out only on a real change.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void DataSet::moveTo(int row)
{
    // A pending edit or insert is posted first; if post throws, the cursor does not move.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (row == m_current)
        return;
    m_current = row;
    if (!m_disabled)
        emit currentChanged(m_current);
}

void DataSet::setRecNo(int row)
{
    // An out-of-range row is ignored, leaving the position and the bof and eof flags as they were.
    if (row >= 0 && row < recordCount()) {
        m_bof = m_eof = false;
        moveTo(row);
    }
}

void DataSet::first()
{
    moveTo(m_rows.empty() ? -1 : 0);
    // After first, bof is set even when there is a row; eof only when there are no rows.
    m_bof = true;
    m_eof = m_rows.empty();
}

void DataSet::last()
{
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void DataSet::next()
{
    // On the last row next does not move and only sets eof.
    if (m_current + 1 < recordCount()) {
        moveTo(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    if (m_current > 0) {
        moveTo(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void DataSet::append()
{
    requireBrowse("append");
    // A new row starts all null and unmarked, so post inserts only the fields set, or default
    // values when none were set.
    m_buffer.assign(fieldCount(), QVariant());
    m_modified.assign(fieldCount(), false);
    setState(State::Insert);
}

void DataSet::edit()
{
    requireBrowse("edit");
    if (m_current < 0)
        throw DbError(QStringLiteral("没有可以修改的记录"));
    m_buffer.resize(fieldCount());
    for (int c = 0; c < fieldCount(); ++c)
        m_buffer[c] = decode(m_rows[m_current], c);
    m_modified.assign(fieldCount(), false);
    setState(State::Edit);
}

void DataSet::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_buffer.clear();
    m_modified.clear();
    setState(State::Browse);
}

void DataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // A dataset without a table cannot write; the buffer stays in place so the caller may still
    // cancel.
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("这个数据集不能修改"));
    // Only marked fields that are real columns of the table are written, so computed or aliased
    // fields never reach the statement.
    const QStringList &columns = m_connection->tableColumns(m_table);
    QStringList names;
    QVariantList values;
    for (int c = 0; c < fieldCount(); ++c)
        if (m_modified[c] && columns.contains(m_fields[c].toLower())) {
            names << m_fields[c];
            values << m_buffer[c];
        }

    if (m_state == State::Insert) {
        // Checked before the insert, so no row id at or past kRowIdLimit is ever handed out here.
        if (m_connection->rowIdsLeft(m_table) < 1)
            throw DbError(QStringLiteral("数据表 %1 的记录编号已经用完，不能再添加记录").arg(m_table));
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("insert into %1 default values").arg(m_table);
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(m_table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        m_connection->exec(sql, values);
        const qint64 rowid = sqlite3_last_insert_rowid(m_connection->handle());
        // Read back what the database filled in itself: the id and any defaults.
        QStringList stored;
        QList<int> storedAt;
        // Every table column is included, written or not; fields that are no table column keep
        // whatever the buffer holds.
        for (int c = 0; c < fieldCount(); ++c)
            if (columns.contains(m_fields[c].toLower())) {
                stored << m_fields[c];
                storedAt << c;
            }
        if (!stored.isEmpty()) {
            Statement st(*m_connection, QStringLiteral("select %1 from %2 where rowid=?")
                                            .arg(stored.join(QLatin1Char(',')), m_table));
            st.bind(1, rowid);
            // When the row cannot be read back, the buffer goes into the list as the caller set
            // it.
            if (st.step()) {
                sqlite3_stmt *h = st.handle();
                for (int i = 0; i < storedAt.size(); ++i) {
                    QVariant v;
                    switch (sqlite3_column_type(h, i)) {
                    case SQLITE_INTEGER:
                        v = qint64(sqlite3_column_int64(h, i));
                        break;
                    case SQLITE_FLOAT:
                        v = sqlite3_column_double(h, i);
                        break;
                    case SQLITE_TEXT:
                        v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(h, i)),
                                              sqlite3_column_bytes(h, i));
                        break;
                    case SQLITE_BLOB:
                        v = QByteArray(static_cast<const char *>(sqlite3_column_blob(h, i)),
                                       sqlite3_column_bytes(h, i));
                        break;
                    default:
                        break;
                    }
                    m_buffer[storedAt[i]] = v;
                }
            }
        }
        // The new row gets a fresh serial and goes at the end whatever the sort. Its undo entry
        // needs only the serial to find it again, so its data stays empty.
        Row row = encode(m_buffer, rowid, m_nextSerial++);
        noteWrite(Undo::Inserted, recordCount(), Row{rowid, row.serial, {}});
        if (!m_disabled)
            emit rowAboutToBeInserted(recordCount());
        // A valid bookmark index is extended rather than dropped, since appending moves no other
        // row.
        if (m_bookmarksValid)
            m_bookmarks.insert(bookmarkOf(row), recordCount());
        m_rows.push_back(std::move(row));
        m_current = recordCount() - 1;
        m_bof = m_eof = false;
        m_buffer.clear();
        m_modified.clear();
        setState(State::Browse);
        if (!m_disabled) {
            emit rowInserted(m_current);
            emit currentChanged(m_current);
        }
        return;
    }

    // Encoded first, so that a row too large to hold is refused before it is written.
    Row changed = encode(m_buffer, m_rows[m_current].rowid, m_rows[m_current].serial);
    // With nothing marked no statement runs, but the row is still rebuilt from the buffer.
    if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral("=?");
        // The rowid binds to the last ?, after the set values.
        values << m_rows[m_current].rowid;
        m_connection->exec(QStringLiteral("update %1 set %2 where rowid=?").arg(m_table, sets.join(QLatin1Char(','))),
                           values);
    }
    Row &row = m_rows[m_current];
    // The log keeps the row as it was before this write.
    noteWrite(Undo::Changed, m_current, row);
    row = std::move(changed);
    m_buffer.clear();
    m_modified.clear();
    setState(State::Browse);
    if (!m_disabled)
        emit rowChanged(m_current);
}

void DataSet::remove()
{
    requireBrowse("delete");
    if (m_current < 0)
        throw DbError(QStringLiteral("没有可以删除的记录"));
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("这个数据集不能修改"));
    // The delete runs in the database first; if it throws, the list is untouched.
    m_connection->exec(QStringLiteral("delete from %1 where rowid=?").arg(m_table), {m_rows[m_current].rowid});
    const int removed = m_current;
    noteWrite(Undo::Removed, removed, m_rows[removed]);
    if (!m_disabled)
        emit rowAboutToBeRemoved(removed);
    m_rows.erase(m_rows.begin() + removed);
    // Every row after the removed one shifts down one index, so the bookmark index is rebuilt on
    // its next use.
    m_bookmarksValid = false;
    // The cursor stays on the same index, which now holds the next row, or moves to the new last
    // row; it is -1 when the list is empty.
    m_current = std::min(removed, recordCount() - 1);
    m_bof = m_eof = m_rows.empty();
    if (!m_disabled) {
        emit rowRemoved(removed);
        emit currentChanged(m_current);
    }
}

// A row's rowid when it has one, so that a bookmark survives a refresh; otherwise its
// serial, which no later load reuses.
DataSet::Bookmark DataSet::bookmark() const
{
    if (m_current < 0)
        return -1;
    return bookmarkOf(m_rows[m_current]);
}

int DataSet::indexOfBookmark(Bookmark mark) const
{
    // Built lazily over all rows and marked invalid whenever rows move or go; the members it fills
    // can change inside this const method.
    if (!m_bookmarksValid) {
        m_bookmarks.clear();
        m_bookmarks.reserve(recordCount());
        for (int i = 0; i < recordCount(); ++i)
            m_bookmarks.insert(bookmarkOf(m_rows[i]), i);
        m_bookmarksValid = true;
    }
    return m_bookmarks.value(mark, -1);
}

int DataSet::indexOfSerial(qint64 serial, int hint) const
{
    // The hint is the position the row was logged at; it is tried first, then every row in order.
    if (hint >= 0 && hint < recordCount() && m_rows[hint].serial == serial)
        return hint;
    for (int i = 0; i < recordCount(); ++i)
        if (m_rows[i].serial == serial)
            return i;
    return -1;
}

void DataSet::noteWrite(Undo::Kind kind, int position, Row before)
{
    // Outside a transaction nothing is logged.
    if (!m_connection->inTransaction())
        return;
    const qint64 current = m_current >= 0 ? m_rows[m_current].serial : -1;
    // Each entry takes its own step from the connection, so a savepoint mark always falls between
    // entries.
    m_undo.push_back({kind, m_connection->enlist(this), position, std::move(before), current});
}

void DataSet::restore(qint64 mark)
{
    // A load that failed half-way closes the dataset itself.
    if (m_loading)
        return;
    if (m_loadedAt > mark) {
        // Read inside what was taken back: read again.
        m_undo.clear();
        m_loadedAt = 0;
        if (!active())
            return;
        // A pending edit is dropped first, because refresh demands browse state.
        cancel();
        try {
            refresh();
        } catch (...) {
            // Better no rows than rows the file does not hold.
            close();
        }
        return;
    }
    // Nothing logged past the mark: this dataset has no write there to take back.
    if (m_undo.empty() || m_undo.back().step <= mark)
        return;
    cancel();
    const qint64 kept = m_current >= 0 ? m_rows[m_current].serial : -1;
    qint64 before = kept;
    // Entries are undone newest first, so each sees the rows as they were just after its write.
    // With mark 4 and steps 3, 5 and 7 logged, 7 then 5 are undone and 3 stays.
    while (!m_undo.empty() && m_undo.back().step > mark) {
        Undo undo = std::move(m_undo.back());
        m_undo.pop_back();
        // Ends as the serial of the current row at the oldest write taken back.
        before = undo.currentSerial;
        const int at = indexOfSerial(undo.row.serial, undo.position);
        switch (undo.kind) {
        case Undo::Inserted:
            if (at >= 0)
                m_rows.erase(m_rows.begin() + at);
            break;
        case Undo::Changed:
            if (at >= 0)
                m_rows[at] = std::move(undo.row);
            break;
        case Undo::Removed:
            // A removed row goes back at its old index, capped at the end of the list.
            m_rows.insert(m_rows.begin() + std::min(undo.position, recordCount()), std::move(undo.row));
            break;
        }
    }
    // A local sort since the writes has moved the rows from where the log has them.
    if (m_sortedSinceWrite)
        applySort(m_indexFieldNames);
    // Stays set only while older writes remain whose positions a sort disturbed.
    m_sortedSinceWrite = m_sortedSinceWrite && !m_undo.empty();
    m_bookmarksValid = false;
    // Back on the row the first write was made on: the one the user acted on.
    int current = indexOfSerial(before, -1);
    // Failing that, the row current before the rollback, then the old index clamped into range.
    if (current < 0)
        current = indexOfSerial(kept, m_current);
    if (current < 0)
        current = m_rows.empty() ? -1 : std::clamp(m_current, 0, recordCount() - 1);
    m_current = current;
    m_bof = m_eof = m_rows.empty();
    if (!m_disabled) {
        emit rowsReset();
        emit currentChanged(m_current);
    }
}

void DataSet::forgetWrites()
{
    m_undo.clear();
    // Drops the log without touching rows; afterwards no restore takes these writes back, and no
    // later mark forces a reload.
    m_sortedSinceWrite = false;
    m_loadedAt = 0;
}

bool DataSet::gotoBookmark(Bookmark mark)
{
    const int row = indexOfBookmark(mark);
    if (row < 0)
        return false;
    setRecNo(row);
    return true;
}

void DataSet::disableControls()
{
    // A counter, so nested disable and enable pairs work.
    ++m_disabled;
}

void DataSet::enableControls()
{
    // An extra enable at zero is ignored; only the outermost one sends a full reset and the
    // current row.
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    emit rowsReset();
    emit currentChanged(m_current);
}

void DataSet::setIndexFieldNames(const QString &names)
{
    // The current row is found again by its bookmark after the rows move; applySort leaves the
    // bookmark index invalid, so the lookup rebuilds it.
    const Bookmark keep = bookmark();
    if (!applySort(names))
        throw DbError(QStringLiteral("排序字段不存在：%1").arg(names));
    if (keep >= 0)
        m_current = indexOfBookmark(keep);
    if (!m_disabled) {
        emit rowsReset();
        emit currentChanged(m_current);
    }
}

bool DataSet::applySort(const QString &names)
{
    std::vector<std::pair<int, bool>> keys;
    // Names are separated by ';', each optionally followed by ':' and a word starting with D for
    // descending, as in "date:D;name".
    for (const QString &part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList bits = part.trimmed().split(QLatin1Char(':'));
        const int column = fieldIndex(bits[0].trimmed());
        // An unknown field returns before any member changes, leaving the sort and the rows as
        // they were.
        if (column < 0)
            return false;
        const bool desc = bits.size() > 1 && bits[1].trimmed().startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
        keys.emplace_back(column, desc);
    }
    m_indexFieldNames = names;
    m_sortKeys = keys;
    m_bookmarksValid = false;
    // A sort moves rows away from the positions the undo log holds, so restore must sort again.
    m_sortedSinceWrite = !m_undo.empty();
    if (keys.empty())
        std::sort(m_rows.begin(), m_rows.end(), [](const Row &x, const Row &y) { return x.serial < y.serial; });
    else
        sortRows();
    return true;
}

namespace
{

// The bytes text sorts by: code page 936, which orders common Chinese characters by their
// pinyin, as users of a Chinese register expect; ASCII stays as it is. Each character is
// encoded once per sort and looked up after that.
class CollationKeys
{
public:
    // Appends the key of the UTF-8 text to out.
    void append(std::vector<char> &out, const char *utf8, int size)
    {
        const auto *in = reinterpret_cast<const unsigned char *>(utf8);
        const size_t start = out.size();
        for (int i = 0; i < size;) {
            char16_t unit;
            if (in[i] < 0x80) {
                unit = in[i++];
            } else if ((in[i] & 0xE0) == 0xC0 && i + 1 < size && (in[i + 1] & 0xC0) == 0x80 &&
                       in[i] >= 0xC2) {
                unit = char16_t(((in[i] & 0x1F) << 6) | (in[i + 1] & 0x3F));
                i += 2;
            } else if ((in[i] & 0xF0) == 0xE0 && i + 2 < size && (in[i + 1] & 0xC0) == 0x80 &&
                       (in[i + 2] & 0xC0) == 0x80) {
                unit = char16_t(((in[i] & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F));
                i += 3;
                // Overlong three-byte forms and surrogate halves are no valid UTF-8, so they go
                // the whole-text path too.
                if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF))
                    return whole(out, start, utf8, size);
            } else {
                // Beyond the BMP or not UTF-8: the encoder sees the text as a whole.
                return whole(out, start, utf8, size);
            }
            if (unit < 0x80) {
                out.push_back(char(unit));
                continue;
            }
            // The reference stays valid and sees the assignment below, because m_codes keeps a
            // fixed size and never reallocates.
            const QByteArray &code = m_codes[unit];
            if (!m_known[unit]) {
                // The encoder's state is reset before each encode, so nothing from the previous
                // character carries over.
                m_gbk.resetState();
                m_codes[unit] = m_gbk.encode(QStringView(&unit, 1));
                m_known[unit] = true;
            }
            out.insert(out.end(), code.cbegin(), code.cend());
        }
    }

private:
    void whole(std::vector<char> &out, size_t start, const char *utf8, int size)
    {
        // What this text already appended is thrown away and the key is made from the whole string
        // in one encode, so even invalid bytes get a key.
        out.resize(start);
        m_gbk.resetState();
        const QByteArray code = m_gbk.encode(QString::fromUtf8(utf8, size));
        out.insert(out.end(), code.cbegin(), code.cend());
    }

    QStringEncoder m_gbk{"GBK"};
    // One slot per BMP code unit, 65,536 cached encodings with their flags, filled on first use
    // within one sort.
    std::vector<QByteArray> m_codes = std::vector<QByteArray>(0x10000);
    std::vector<bool> m_known = std::vector<bool>(0x10000);
};

// One sort column of one row, ready to compare: NULL, then numbers, then text, then blobs,
// as the database orders them. An integer or an amount is held exactly in ten-thousandths.
struct SortCell {
    // 0 for null, 1 for a number, 2 for text, 3 for a blob.
    int rank = 0;
    // True when units holds the value exactly; otherwise real holds it.
    bool exact = false;
    decimal::Wide units = 0;
    double real = 0;
    const char *bytes = nullptr; // the collation key of text, the bytes of a blob
    qsizetype size = 0;
    qsizetype keyAt = -1; // where the key lies in the keys of its column, until they stop growing
};

// A figure past 64 bits in an amount column, as the statement's sums write it.
std::optional<decimal::Wide> textAmountUnits(const char *bytes, int size)
{
    // Nothing when the text is no number; the cell then sorts as text.
    return decimal::wideUnits(QString::fromUtf8(bytes, size));
}

int compareBytes(const SortCell &a, const SortCell &b)
{
    const int c = std::memcmp(a.bytes, b.bytes, size_t(std::min(a.size, b.size)));
    // Equal prefixes put the shorter first, so "ab" comes before "abc".
    return c != 0 ? c : (a.size < b.size ? -1 : a.size > b.size);
}

// The sign of d less units ten-thousandths, exactly: no double holds every such figure, and two
// that round alike would each compare equal to a third between them, which std::sort must not
// meet. The whole parts compare as integers, then the fraction; fma rounds once, keeping the sign.
int compareRealToUnits(double d, decimal::Wide units)
{
    constexpr double Beyond = 0x1p114; // past any units / Scale
    const double whole = std::floor(d);
    // Doubles at or beyond the bound are decided by their sign alone, before whole is converted to
    // Wide.
    if (whole >= Beyond)
        return 1;
    if (whole < -Beyond)
        return -1;
    decimal::Wide integer = units / Currency::Scale;
    decimal::Wide remainder = units % Currency::Scale;
    // Floor division: -15000 units give integer -2 and remainder 5000, matching floor(-1.5) = -2
    // with fraction 0.5.
    if (remainder < 0) {
        remainder += Currency::Scale;
        --integer;
    }
    const auto w = decimal::Wide(whole);
    if (w != integer)
        return w < integer ? -1 : 1;
    // d - whole is exact for a double and fma rounds only the final value, so the sign is right:
    // 1.5 against 15000 units gives 0.5 × 10000 − 5000 = 0, equal.
    const double rest = std::fma(d - whole, double(Currency::Scale), -double(remainder));
    return rest < 0 ? -1 : rest > 0;
}

int compareCells(const SortCell &a, const SortCell &b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
    case 0:
        return 0;
    case 1:
        if (a.exact && b.exact)
            return a.units < b.units ? -1 : a.units > b.units;
        // Comparing b against a and negating lets one exact routine serve both orders.
        if (a.exact)
            return -compareRealToUnits(b.real, a.units);
        if (b.exact)
            return compareRealToUnits(a.real, b.units);
        return a.real < b.real ? -1 : a.real > b.real;
    default:
        return compareBytes(a, b);
    }
}

} // namespace

void DataSet::sortRows()
{
    const int n = fieldCount();
    const int rows = recordCount();
    // The cells of every sort column, with the collation keys of their text made once per sort.
    std::vector<std::vector<SortCell>> cells(m_sortKeys.size());
    std::vector<std::vector<char>> keys(m_sortKeys.size());
    CollationKeys collation;
    for (size_t k = 0; k < m_sortKeys.size(); ++k) {
        const int column = m_sortKeys[k].first;
        // A figure past 64 bits in an amount column is its decimal text: it sorts as the number.
        const bool amounts = unitFields().contains(fieldName(column), Qt::CaseInsensitive);
        cells[k].resize(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            const char *tags = m_rows[r].data.constData();
            quint32 tag, start = 0;
            std::memcpy(&tag, tags + column * 4, 4);
            if (column > 0) {
                std::memcpy(&start, tags + (column - 1) * 4, 4);
                start &= OffsetMask;
            }
            const CellView view{tag >> TypeShift, tags + n * 4 + start, int((tag & OffsetMask) - start)};
            SortCell &cell = cells[k][r];
            switch (view.type) {
            case IntCell:
            case UnitsCell:
                cell.rank = 1;
                cell.exact = true;
                // Integers are scaled to ten-thousandths, so the integer 2 and an amount of 20000
                // units compare equal.
                cell.units = view.type == UnitsCell ? decimal::Wide(view.integer())
                                                    : decimal::Wide(view.integer()) * Currency::Scale;
                break;
            case FloatCell:
                // A NaN, which no stored value is, sorts with the nulls rather than break the order.
                cell.real = view.real();
                cell.rank = std::isnan(cell.real) ? 0 : 1;
                break;
            case TextCell:
                if (amounts) {
                    if (const auto units = textAmountUnits(view.bytes, view.size)) {
                        cell.rank = 1;
                        cell.exact = true;
                        cell.units = *units;
                        break;
                    }
                }
                cell.rank = 2;
                // The keys of one column go into one growing vector; only the offset is kept for
                // now, because growth may move the storage.
                cell.keyAt = qsizetype(keys[k].size());
                collation.append(keys[k], view.bytes, view.size);
                cell.size = qsizetype(keys[k].size()) - cell.keyAt;
                break;
            case BlobCell:
                cell.rank = 3;
                cell.bytes = view.bytes;
                cell.size = view.size;
                break;
            default:
                break;
            }
        }
        // Pointers are set once the column's keys are complete and can no longer move.
        for (SortCell &cell : cells[k])
            if (cell.keyAt >= 0)
                cell.bytes = keys[k].data() + cell.keyAt;
    }
    std::vector<int> order(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        order[size_t(r)] = r;
    // Indexes are sorted rather than rows, so each packed row moves only once.
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        for (size_t k = 0; k < m_sortKeys.size(); ++k) {
            const int c = compareCells(cells[k][size_t(x)], cells[k][size_t(y)]);
            if (c != 0)
                return m_sortKeys[k].second ? c > 0 : c < 0;
        }
        // Full ties fall back to serial, so equal rows keep their load order and the order stays
        // strict for std::sort.
        return m_rows[x].serial < m_rows[y].serial;
    });
    std::vector<Row> sorted;
    sorted.reserve(size_t(rows));
    for (int r : order)
        sorted.push_back(std::move(m_rows[r]));
    m_rows = std::move(sorted);
}

// ---------------------------------------------------------------- Query, Table

void Query::clearSql()
{
    // The rows belong to the old text, so the dataset closes first.
    close();
    m_sql.clear();
    m_params.clear();
    m_unitFields.clear();
}

void Query::addSql(const QString &line)
{
    // Any change to the text closes the dataset, which must then be opened again.
    close();
    m_sql << line;
}

void Query::setSql(const QStringList &lines)
{
    clearSql();
    m_sql = lines;
}

void Query::setUnitFields(const QStringList &names)
{
    // Amount columns are marked during load, so a change takes effect only after a reload.
    close();
    m_unitFields = names;
}

void Query::bindValue(const QString &name, const QVariant &value)
{
    // Bindings last until clearSql and are used by the next load or execSQL; binding alone reloads
    // nothing.
    m_params.insert(name, value);
}

QString Query::selectText() const
{
    return m_sql.join(QLatin1Char('\n'));
}

void Query::execSQL()
{
    // Runs the text with the same bindings, stepping to the end and discarding any rows; nothing
    // is loaded into the list or enlisted.
    Statement st(*connection(), selectText());
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        st.bind(it.key(), it.value());
    while (st.step()) {
    }
}

QString Table::selectText() const
{
    // A plain select of one table, which load extends with the rowid, so a Table can be edited.
    return QStringLiteral("select * from %1").arg(tableName);
}
