// The first sheet of an .xls file through FreeXL.
//
// FreeXL believes the lengths and counts in a file, and a forged .xls makes it read past its
// buffers or allocate what its dimension records claim. So on Unix it runs in a child process,
// held to a memory and CPU budget, that sends the cells back through a pipe: a child that
// crashes, hangs, runs out of its budget or sends nonsense makes the file unreadable, never the
// program. Without fork it runs in this process.
//
// The child writes 'C' row:u32 column:u16 type:u8 and then an i32, an f64 or a u32 length and
// UTF-8 bytes for each cell; 'F' stage:i32 code:i32 when it fails; 'D' when it is done.

#include "platform/workbook/readers.h"

#include <QFile>
#include <QtGlobal>

#include <freexl.h>

#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#endif

namespace wb::detail
{

namespace
{

// The largest sheet an .xls file holds.
constexpr unsigned kXlsRows = 65536;
constexpr unsigned kXlsColumns = 256;

enum XlsStage : qint32 {
    Open,
    NoWorkbook,
    Protected,
    NoSheet,
    NoFirstSheet,
    NoDimensions,
    BadDimensions,
    BadCell
};

// Gives the sink each cell of the first sheet that holds a value; the sink's failure() does not
// return. The caller owns the handle, so that the child can leave it to _exit.
template <typename Sink> void scanXls(const char *path, const void *&handle, Sink &sink)
{
    const int opened = freexl_open(path, &handle);
    if (opened != FREEXL_OK)
        sink.failure(Open, opened);
    // FreeXL reports success without a workbook when its parsing gave up, out of memory too.
    if (!handle)
        sink.failure(NoWorkbook, 0);
    unsigned info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        sink.failure(Protected, 0);
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        sink.failure(NoSheet, 0);
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        sink.failure(NoFirstSheet, 0);
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        sink.failure(NoDimensions, 0);
    if (rows > kXlsRows || columns > kXlsColumns)
        sink.failure(BadDimensions, 0);

    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            const int got = freexl_get_cell_value(handle, row, column, &value);
            if (got != FREEXL_OK)
                sink.failure(BadCell, got);
            if (value.type == FREEXL_CELL_INT)
                sink.integer(quint32(row), quint16(column), qint32(value.value.int_value));
            else if (value.type == FREEXL_CELL_DOUBLE)
                sink.number(quint32(row), quint16(column), value.value.double_value);
            else if (value.type >= FREEXL_CELL_TEXT && value.type <= FREEXL_CELL_TIME &&
                     value.value.text_value)
                sink.text(quint32(row), quint16(column), value.value.text_value,
                          std::strlen(value.value.text_value));
        }
    }
}

QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("其中没有工作簿，或文件设有打开密码");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("文字编码无法识别");
    default:
        return QStringLiteral("文件已损坏，错误代码%1").arg(code);
    }
}

// Turns what FreeXL gives into the text of the sheet's cells, and its failures into errors.
class XlsTexts
{
public:
    XlsTexts(const QString &path, Cells &cells) : m_path(path), m_cells(cells) {}

    void integer(quint32 row, quint16 column, qint32 value)
    {
        m_cells.add(row, column, QString::number(value));
    }
    void number(quint32 row, quint16 column, double value) { m_cells.add(row, column, numberText(value)); }
    void text(quint32 row, quint16 column, const char *utf8, size_t length)
    {
        m_cells.add(row, column, QString::fromUtf8(utf8, qsizetype(length)));
    }
    [[noreturn]] void failure(qint32 stage, qint32 code) const
    {
        switch (stage) {
        case Open:
            if (code == FREEXL_FILE_NOT_FOUND)
                fail(m_path, QStringLiteral("文件不存在或无法打开。"));
            notExcel(m_path, freexlReason(code));
        case NoWorkbook:
            notExcel(m_path, QStringLiteral("文件已损坏，或读取所需的内存超出限制"));
        case Protected:
            fail(m_path, QStringLiteral("文件设有密码保护，请先取消密码。"));
        case NoSheet:
            notExcel(m_path, QStringLiteral("其中没有工作表"));
        case NoFirstSheet:
            notExcel(m_path, QStringLiteral("无法打开第一个工作表"));
        case NoDimensions:
            notExcel(m_path, QStringLiteral("无法读取工作表的大小"));
        case BadDimensions:
            notExcel(m_path, QStringLiteral("工作表的大小不合理"));
        default:
            notExcel(m_path, freexlReason(code));
        }
    }

private:
    const QString &m_path;
    Cells &m_cells;
};

#ifdef Q_OS_UNIX

constexpr int kXlsSeconds = 30;
// Room for kMaxCells cells and their text; a forged dimension record makes FreeXL ask for up
// to 256 MB at once for a sheet of a few rows.
constexpr rlim_t kXlsMemory = 192u << 20;

// The child's budget on top of the address space it was forked with, which is large under a
// sanitizer; where that size cannot be read only the CPU is limited. The CPU limit also ends a
// child whose parent is gone; a crash leaves no core.
void limitChild()
{
    rlim_t mapped = 0;
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char text[64] = {};
        if (::read(fd, text, sizeof text - 1) > 0)
            mapped = std::strtoull(text, nullptr, 10) * rlim_t(::sysconf(_SC_PAGESIZE));
        ::close(fd);
    }
    if (mapped > 0) {
        const rlimit memory{mapped + kXlsMemory, mapped + kXlsMemory};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    const rlimit cpu{kXlsSeconds, kXlsSeconds};
    ::setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
}

// The child's sink: the cells go into the pipe.
class PipeWriter
{
public:
    explicit PipeWriter(int fd) : m_fd(fd) {}

    void integer(quint32 row, quint16 column, qint32 value)
    {
        cell(row, column, FREEXL_CELL_INT);
        put(value);
    }
    void number(quint32 row, quint16 column, double value)
    {
        cell(row, column, FREEXL_CELL_DOUBLE);
        put(value);
    }
    void text(quint32 row, quint16 column, const char *utf8, size_t length)
    {
        cell(row, column, FREEXL_CELL_TEXT);
        put(quint32(length));
        put(utf8, length);
    }
    [[noreturn]] void done()
    {
        put('D');
        flush();
        _exit(0);
    }
    [[noreturn]] void failure(qint32 stage, qint32 code)
    {
        put('F');
        put(stage);
        put(code);
        flush();
        _exit(0);
    }

private:
    void cell(quint32 row, quint16 column, quint8 type)
    {
        put('C');
        put(row);
        put(column);
        put(type);
    }
    template <typename T> void put(T value) { put(&value, sizeof value); }
    void put(const void *data, size_t size)
    {
        m_buffer.append(static_cast<const char *>(data), size);
        if (m_buffer.size() >= 65536)
            flush();
    }
    void flush()
    {
        const char *data = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                _exit(1);
            data += written;
            left -= size_t(written);
        }
        m_buffer.clear();
    }

    int m_fd;
    std::string m_buffer;
};

// Runs in the child: only FreeXL, plain memory and the pipe.
[[noreturn]] void scanInChild(const char *path, int fd)
{
    PipeWriter out(fd);
    const void *handle = nullptr;
    scanXls(path, handle, out);
    out.done();
}

// What the child sent, read with every length checked.
class XlsMessages
{
public:
    explicit XlsMessages(const QByteArray &data) : m_data(data) {}
    template <typename T> bool get(T &value)
    {
        if (m_data.size() - m_at < qsizetype(sizeof value))
            return false;
        std::memcpy(&value, m_data.constData() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool bytes(quint32 length, const char *&value)
    {
        if (m_data.size() - m_at < qsizetype(length))
            return false;
        value = m_data.constData() + m_at;
        m_at += length;
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_at = 0;
};

#endif

} // namespace

#ifdef Q_OS_UNIX

void readXls(const QString &path, Cells &cells)
{
    const QByteArray name = QFile::encodeName(path);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        fail(path, QStringLiteral("无法启动读取过程。"));
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        limitChild();
        scanInChild(name.constData(), ends[1]);
    }
    ::close(ends[1]);
    struct Reaper {
        pid_t child;
        int fd;
        int status = 0;
        bool reaped = false;
        void reap()
        {
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            reaped = true;
        }
        ~Reaper()
        {
            ::close(fd);
            if (child > 0 && !reaped) {
                ::kill(child, SIGKILL);
                reap();
            }
        }
    } reaper{child, ends[0]};
    if (child < 0)
        fail(path, QStringLiteral("无法启动读取过程。"));

    QByteArray data;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kXlsSeconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{reaper.fd, POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, int(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0)
            notExcel(path, QStringLiteral("读取超时，文件可能已损坏"));
        char chunk[65536];
        const ssize_t got = ::read(reaper.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (data.size() + got > kMaxTotalBytes)
            fail(path, QStringLiteral("内容太大。"));
        data.append(chunk, qsizetype(got));
    }
    reaper.reap();

    XlsTexts texts(path, cells);
    XlsMessages messages(data);
    for (;;) {
        char tag = 0;
        if (!messages.get(tag))
            break;
        if (tag == 'D' && WIFEXITED(reaper.status) && WEXITSTATUS(reaper.status) == 0)
            return;
        if (tag == 'F') {
            qint32 stage = 0, code = 0;
            if (messages.get(stage) && messages.get(code))
                texts.failure(stage, code);
            break;
        }
        quint32 row = 0, length = 0;
        quint16 column = 0;
        quint8 type = 0;
        if (tag != 'C' || !messages.get(row) || !messages.get(column) || !messages.get(type) ||
            row >= kXlsRows || column >= kXlsColumns)
            break;
        if (type == FREEXL_CELL_INT) {
            qint32 number = 0;
            if (!messages.get(number))
                break;
            texts.integer(row, column, number);
        } else if (type == FREEXL_CELL_DOUBLE) {
            double number = 0;
            if (!messages.get(number))
                break;
            texts.number(row, column, number);
        } else {
            const char *utf8 = nullptr;
            if (!messages.get(length) || !messages.bytes(length, utf8))
                break;
            texts.text(row, column, utf8, length);
        }
    }
    notExcel(path, QStringLiteral("文件已损坏，无法读取"));
}

#else

void readXls(const QString &path, Cells &cells)
{
    // The handle is closed however the reading ends, an error thrown from a cell included.
    struct Book {
        const void *handle = nullptr;
        ~Book()
        {
            if (handle)
                freexl_close(handle);
        }
    } book;
    XlsTexts texts(path, cells);
    scanXls(QFile::encodeName(path).constData(), book.handle, texts);
}

#endif

} // namespace wb::detail
