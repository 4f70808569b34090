#include "platform/data/snapshot.h"

#include "platform/data/chosenfile.h"
#include "platform/data/cipher.h"
#include "platform/data/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <sqlcipher/sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace snapshot
{

namespace
{

QString reasonOf(sqlite3 *db, int rc)
{
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
        return reason(rc);
    default:
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : reason(rc);
    }
}

// A connection that closes itself.
class Handle
{
public:
    Handle(const QString &path, const QByteArray &key, int flags, int pageSize = kCipherPageSize)
        : m_path(path)
    {
        // The engine takes file names in UTF-8 on every system. A handle stays on the thread that
        // opened it, so the engine need not lock around each call.
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK)
            rc = keyDatabase(m_db, key, pageSize);
        check(rc);
    }
    ~Handle() { sqlite3_close_v2(m_db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    sqlite3 *db() const { return m_db; }

    void check(int rc) const
    {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw DbError(
                QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(m_path), reasonOf(m_db, rc)));
    }

    void exec(const QByteArray &sql) const
    {
        check(sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr));
    }

    // The first column of every row of sql, as text.
    QStringList column(const QByteArray &sql) const
    {
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr));
        QStringList values;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        check(rc);
        return values;
    }

    // The number of rows of every table, by name.
    QMap<QString, QString> rowCounts() const
    {
        QMap<QString, QString> counts;
        for (const QString &table :
             column("select name from sqlite_master where type='table' order by name")) {
            QString quoted = table;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            counts.insert(table, column("select count(*) from \"" + quoted.toUtf8() + '"').value(0));
        }
        return counts;
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
};

// Maps a step's 0..100 onto its share [from, to] of the whole.
Progress part(const Progress &progress, int from, int to)
{
    if (!progress)
        return {};
    return [progress, from, to](int percent) { progress(from + (to - from) * percent / 100); };
}

// A handle on path under key that has read its schema, with the page size that fits.
std::unique_ptr<Handle> openChecked(const QString &path, const QByteArray &key, int flags, int &pageSize)
{
    for (int size : {kCipherPageSize, kLegacyCipherPageSize}) {
        auto h = std::make_unique<Handle>(path, key, flags, size);
        const int rc = sqlite3_exec(h->db(), "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            pageSize = size;
            return h;
        }
        if ((rc & 0xff) != SQLITE_NOTADB || size == kLegacyCipherPageSize)
            h->check(rc);
    }
    Q_UNREACHABLE();
}

// The files beside a database that the engine reads with it: its rollback journal, its
// write-ahead log and the log's index.
const char *const Companions[] = {"-journal", "-wal", "-shm"};

void removeFile(const QString &path)
{
    QFile::remove(path);
    for (const char *suffix : Companions)
        QFile::remove(path + QLatin1String(suffix));
}

// Nothing may lie beside a file the engine is to open but what it writes there itself: it
// would play a journal left there, and a journal can make it delete any file it names.
void clearBeside(const QString &path)
{
    for (const char *suffix : Companions) {
        const std::filesystem::path beside((path + QLatin1String(suffix)).toStdU16String());
        std::error_code error;
        std::filesystem::remove(beside, error);
        if (std::filesystem::exists(std::filesystem::symlink_status(beside, error)))
            throw DbError(QStringLiteral("〖%1〗无法删除，数据库引擎会把它当作日志")
                              .arg(QDir::toNativeSeparators(path + QLatin1String(suffix))));
    }
}

// Makes a rename in folder survive a power cut.
void syncFolder([[maybe_unused]] const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// Renames from over to; false when they lie on different file systems.
bool renameOver(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    if (error == std::errc::cross_device_link)
        return false;
    if (error)
        throw DbError(QStringLiteral("〖%1〗无法替换：%2")
                          .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(error.message())));
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

void replace(const QString &from, const QString &to)
{
    if (!renameOver(from, to))
        throw DbError(QStringLiteral("〖%1〗无法替换：不在同一个磁盘上").arg(QDir::toNativeSeparators(to)));
}

// A message about the file at from, told of the file at to.
QString renamed(const QString &message, const QString &from, const QString &to)
{
    const QString prefix = QStringLiteral("〖%1〗").arg(QDir::toNativeSeparators(from));
    if (!message.startsWith(prefix))
        return message;
    return QStringLiteral("〖%1〗").arg(QDir::toNativeSeparators(to)) + message.mid(prefix.size());
}

DbError fileError(const QString &path, const QFile &file)
{
    return DbError(QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

// A file that cannot be written, told as a full disk where that is the cause.
DbError writeError(const QString &path, const QFile &file, int error)
{
    bool full = error == ENOSPC || error == EFBIG || file.error() == QFileDevice::ResourceError;
#ifdef EDQUOT
    full = full || error == EDQUOT;
#endif
    if (!full)
        return fileError(path, file);
    return DbError(
        QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(path), reasonOf(nullptr, SQLITE_FULL)));
}

// Opens out, on path, for writing, new or emptied, with the permissions of the file at model
// where there is one. They are set before any byte is written, so no one who may not read the
// model ever reads the copy.
void openLike(QFile &out, const QString &path, const QString &model)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (!model.isEmpty() && ::stat(QFile::encodeName(model).constData(), &info) == 0) {
        const mode_t mode = info.st_mode & 0777;
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        // The umask may have taken from a new file what the model has; an old file keeps its own.
        if (fd < 0 || ::fchmod(fd, mode) != 0) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            throw DbError(QStringLiteral("〖%1〗%2")
                              .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(error))));
        }
        if (!out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw fileError(path, out);
        }
        return;
    }
#endif
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw fileError(path, out);
}

// Reads the next bytes into data, at most max; 0 at the end. Throws DbError.
using Read = std::function<qint64(char *data, qint64 max)>;

// What read gives, total bytes in all, written to the file at to, which is made as open as the
// file at model (openLike()); syncFile() waits until they are on disk.
void copyBytes(const Read &read, qint64 total, const QString &to, const QString &model,
               const Progress &progress)
{
    QFile out(to);
    // Unbuffered, so that a failed write leaves its cause in errno.
    openLike(out, to, model);
    QByteArray buffer(4 << 20, Qt::Uninitialized);
    // Linux gives a write() to a new file pages of its cache as large as the write spans, and
    // where few such are free it must first assemble them: writes of 1 MB can then take ten
    // times as long as the same bytes in writes of 32 KB.
    constexpr qint64 piece = 32 << 10;
    qint64 done = 0;
    while (true) {
        const qint64 n = read(buffer.data(), buffer.size());
        if (n == 0)
            break;
        for (qint64 at = 0; at < n; at += piece) {
            const qint64 size = std::min(piece, n - at);
            errno = 0;
            if (out.write(buffer.constData() + at, size) != size || !out.flush())
                throw writeError(to, out, errno);
        }
        done += n;
        if (progress)
            progress(total > 0 ? int(100 * done / total) : 100);
    }
    if (progress)
        progress(100);
}

void copyBytes(const QString &from, const QString &to, const Progress &progress)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw fileError(from, in);
    const auto read = [&](char *data, qint64 max) {
        const qint64 n = in.read(data, max);
        if (n < 0)
            throw fileError(from, in);
        return n;
    };
    copyBytes(read, in.size(), to, from, progress);
}

// Waits until the file at path is on disk.
void syncFile([[maybe_unused]] const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        const QString reason = error == ENOSPC || error == EDQUOT ? reasonOf(nullptr, SQLITE_FULL)
                                                                  : QString::fromLocal8Bit(strerror(error));
        if (fd >= 0)
            ::close(fd);
        throw DbError(QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(path), reason));
    }
    ::close(fd);
#endif
}

// syncFile() on a thread of its own: the disk writes the file while it is checked, and a sync
// after the check has little left to wait for.
std::future<void> syncBeside(const QString &path)
{
    return std::async(std::launch::async, [path] { syncFile(path); });
}

// No writer can change an open database while this holds it for reading.
class ReadLock
{
public:
    explicit ReadLock(sqlite3 *db) : m_db(db)
    {
        // Inside a transaction the file may hold pages that are not committed.
        if (sqlite3_get_autocommit(db) == 0)
            throw DbError(QStringLiteral("事务进行中，不能复制数据库文件"));
        const int rc =
            sqlite3_exec(db, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason = reasonOf(db, rc);
            sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
            throw DbError(reason);
        }
    }
    ~ReadLock() { sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr); }
    ReadLock(const ReadLock &) = delete;
    ReadLock &operator=(const ReadLock &) = delete;

private:
    sqlite3 *m_db;
};

QString journalMode(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db, "pragma journal_mode", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return mode;
}

// Rows committed into a write-ahead log are not in the file yet; leaving the log's mode
// writes them there.
void leaveLog(sqlite3 *db)
{
    if (journalMode(db).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return;
    sqlite3_exec(db, "pragma journal_mode = delete", nullptr, nullptr, nullptr);
    if (journalMode(db).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("数据库处于预写日志模式，无法完整复制：%1")
                          .arg(reasonOf(db, sqlite3_errcode(db))));
}

QString fileOf(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_db_filename(db, "main"));
}

// Every page of the file at path as the engine wrote it: one damaged anywhere, also where no
// table reaches, makes the file damaged.
void authenticate(const QString &path, const QByteArray &key, int pageSize, const Progress &progress)
{
    if (firstDamagedPage(path, key, pageSize, progress) != 0)
        throw DbError(QStringLiteral("〖%1〗%2")
                          .arg(QDir::toNativeSeparators(path), reasonOf(nullptr, SQLITE_CORRUPT)));
}

struct ExportProgress {
    QString partial;
    qint64 expected;
    Progress progress;
};

// The engine calls this now and then while it exports: the new file's growth is the measure.
int reportExport(void *data)
{
    const auto *state = static_cast<const ExportProgress *>(data);
    const qint64 size = QFileInfo(state->partial).size();
    state->progress(int(std::min<qint64>(99, 100 * size / std::max<qint64>(1, state->expected))));
    return 0;
}

// Writes the legacy file source with 4 KB pages into partial, which must not exist.
void exportPages(const QString &source, const QString &partial, const QByteArray &key,
                 const Progress &progress)
{
    int pageSize = 0;
    const auto in = openChecked(source, key, SQLITE_OPEN_READWRITE, pageSize);
    const QString version = in->column("pragma user_version").value(0);
    {
        // The engine attaches only a file that exists.
        QFile out(partial);
        openLike(out, partial, source);
    }
    sqlite3_stmt *attach = nullptr;
    in->check(sqlite3_prepare_v2(in->db(), "attach ?1 as converted key ?2", -1, &attach, nullptr));
    const QByteArray path = partial.toUtf8();
    sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(attach, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    in->check(rc);
    // A file killed half-way is thrown away: it needs no journal.
    in->exec("pragma converted.cipher_page_size = " + QByteArray::number(kCipherPageSize) +
             "; pragma converted.journal_mode = off");
    // The size of the old pages' contents is about what the new file grows to.
    ExportProgress state{partial, QFileInfo(source).size() * 4 / 5, progress};
    if (progress)
        sqlite3_progress_handler(in->db(), 100000, reportExport, &state);
    in->exec("select sqlcipher_export('converted'); pragma converted.user_version = " + version.toUtf8());
    sqlite3_progress_handler(in->db(), 0, nullptr, nullptr);
    in->exec("detach converted");
}

} // namespace

QString partialName(const QString &target)
{
    return target + QStringLiteral(".part");
}

QString fileBehind(const QString &path)
{
    const std::filesystem::path link(path.toStdU16String());
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(link, error)))
        return path;
    const std::filesystem::path named = std::filesystem::canonical(link, error);
    return error ? path : QString::fromStdU16String(named.u16string());
}

namespace
{
// Every file is written beside its target under a partial name and renamed over it only when
// whole; a failure leaves no partial file behind.
template <class Make> void throughPartial(const QString &target, Make make)
{
    const QString partial = partialName(target);
    removeFile(partial);
    try {
        make(partial);
        replace(partial, target);
    } catch (...) {
        removeFile(partial);
        throw;
    }
}

// Puts the checked copy at from in target's place. Where target lies on another file system
// the copy is copied beside it, its pages authenticated under key, and renamed over it.
void moveInto(const QString &from, const QString &target, const QByteArray &key, int pageSize)
{
    if (renameOver(from, target))
        return;
    throughPartial(target, [&](const QString &partial) {
        copyBytes(from, partial, {});
        authenticate(partial, key, pageSize, {});
        syncFile(partial);
    });
    QFile::remove(from);
}
} // namespace

void removePartials(const QString &folder, const QString &pattern)
{
    const QDir dir(folder);
    // A restore stages a copy of its own under the partial's partial name.
    for (const QString &name :
         dir.entryList({partialName(pattern), partialName(partialName(pattern))}, QDir::Files))
        removeFile(dir.filePath(name));
}

namespace
{
// What is wrong with the tables or rows of the database open on h; empty when nothing is.
QString rowsFault(const Handle &h, const QStringList &tables, const Check &check)
{
    const QStringList present = h.column("select name from sqlite_master where type='table'");
    for (const QString &table : tables)
        if (!present.contains(table))
            return QStringLiteral("缺少数据表 %1").arg(table);
    try {
        if (check)
            check(h.db());
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}
} // namespace

int verify(const QString &path, const QByteArray &key, const QStringList &tables, const Check &check,
           const Progress &progress, bool complete)
{
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("〖%1〗文件不存在").arg(QDir::toNativeSeparators(path)));
    int pageSize = 0;
    const auto h = openChecked(path, key, SQLITE_OPEN_READONLY, pageSize);
    // The complete check looks every row up in each of its table's indexes: with the file in
    // the cache, no page is deciphered twice.
    if (complete)
        h->exec("pragma cache_size = -262144");
    // Up to three readers at once: the engine's check reads the pages of the tables through
    // the cipher, the program's checks read the rows, and each page is checked on its own, the
    // free ones too.
    auto sound = std::async(std::launch::async, [&h, complete] {
        return h->column(complete ? "pragma integrity_check" : "pragma quick_check");
    });
    std::unique_ptr<Handle> rows;
    std::future<QString> fit;
    if (check || !tables.isEmpty()) {
        rows = openChecked(path, key, SQLITE_OPEN_READONLY, pageSize);
        fit = std::async(std::launch::async,
                         [&rows, &tables, &check] { return rowsFault(*rows, tables, check); });
    }
    authenticate(path, key, pageSize, part(progress, 0, 90));
    const QStringList result = sound.get();
    if (result != QStringList{QStringLiteral("ok")})
        throw DbError(QStringLiteral("〖%1〗完整性检查未通过：%2")
                          .arg(QDir::toNativeSeparators(path), result.value(0)));
    const QString fault = fit.valid() ? fit.get() : QString();
    if (!fault.isEmpty())
        throw DbError(QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(path), fault));
    if (progress)
        progress(100);
    return pageSize;
}

bool hasLegacyPages(const QString &path, const QByteArray &key)
{
    // The engine would take an empty file for a new database, and a cut one for a short one.
    const qint64 size = QFileInfo(path).size();
    if (size == 0 || size % kLegacyCipherPageSize != 0)
        return false;
    try {
        const Handle h(path, key, SQLITE_OPEN_READONLY, kLegacyCipherPageSize);
        return sqlite3_exec(h.db(), "select count(*) from sqlite_master", nullptr, nullptr, nullptr) ==
               SQLITE_OK;
    } catch (const DbError &) {
        return false;
    }
}

void write(sqlite3 *source, const QString &target, const QByteArray &key, const QStringList &tables,
           const Check &check, const Progress &progress, const Prepare &prepare)
{
    const QString database = fileOf(source);
    // The engine opens no path much longer than 500 bytes, and the backup folder may be deeper:
    // the copy is checked beside the database, which the engine opens, then moved into place.
    const QString staging = partialName(database);
    removeFile(staging);
    try {
        clearBeside(staging);
        {
            leaveLog(source);
            const ReadLock lock(source);
            copyBytes(database, staging, part(progress, 0, 40));
        }
        if (prepare)
            prepare(staging);
        // A copy of the open database: its pages as they were, each one whole, its tables sound
        // and its rows what a restore admits.
        std::future<void> synced = syncBeside(staging);
        int pageSize = 0;
        try {
            pageSize = verify(staging, key, tables, check, part(progress, 40, 100));
        } catch (const DbError &e) {
            // The copy holds the database's own bytes: what is wrong with it is the database's.
            throw DbError(renamed(e.message(), staging, database));
        }
        synced.get();
        moveInto(staging, target, key, pageSize);
    } catch (...) {
        removeFile(staging);
        throw;
    }
}

namespace
{
// stage(); where flush is set, the copy goes to disk while it is checked (syncBeside()).
int stageCopy(const QString &source, const QString &path, const QByteArray &key, const QStringList &tables,
              const Check &check, const Progress &progress, const QString &model, bool flush)
{
    ChosenFile chosen(source, key);
    clearBeside(path);
    copyBytes([&chosen](char *data, qint64 max) { return chosen.read(data, max); }, chosen.size(), path,
              model, part(progress, 0, 40));
    std::future<void> flushed;
    if (flush)
        flushed = syncBeside(path);
    int pageSize = 0;
    try {
        pageSize = verify(path, key, tables, check, part(progress, 40, 90), true);
    } catch (const DbError &e) {
        throw Unsound(renamed(e.message(), path, source));
    }
    if (flushed.valid())
        flushed.get();
    // Its rows were checked; the conversion keeps every one of them.
    if (pageSize == kLegacyCipherPageSize)
        convert(path, path, key, tables, part(progress, 90, 100));
    return pageSize;
}
} // namespace

int stage(const QString &source, const QString &path, const QByteArray &key, const QStringList &tables,
          const Check &check, const Progress &progress, const QString &model)
{
    return stageCopy(source, path, key, tables, check, progress, model, false);
}

void restore(const QString &source, const QString &target, const QByteArray &key, const QStringList &tables,
             const Check &check, const Progress &progress, const Prepare &prepare)
{
    // Where the database is a link, the file it names takes the restored bytes, as open as it was.
    const QString file = fileBehind(target);
    throughPartial(file, [&](const QString &partial) {
        stageCopy(source, partial, key, tables, check, part(progress, 0, 90), file, true);
        if (prepare)
            prepare(partial);
        syncFile(partial);
    });
    if (progress)
        progress(100);
}

void convert(const QString &source, const QString &target, const QByteArray &key, const QStringList &tables,
             const Progress &progress, const Prepare &prepare)
{
    throughPartial(fileBehind(target), [&](const QString &partial) {
        QMap<QString, QString> rows;
        {
            int pageSize = 0;
            rows = openChecked(source, key, SQLITE_OPEN_READONLY, pageSize)->rowCounts();
        }
        exportPages(source, partial, key, part(progress, 0, 60));
        const auto sameRows = [&rows, &partial, &key](sqlite3 *) {
            int pageSize = 0;
            if (openChecked(partial, key, SQLITE_OPEN_READONLY, pageSize)->rowCounts() != rows)
                throw DbError(QStringLiteral("转换后的数据行数与原来的不同"));
        };
        if (verify(partial, key, tables, sameRows, part(progress, 60, 95)) != kCipherPageSize)
            throw DbError(QStringLiteral("〖%1〗页面大小没有转换").arg(QDir::toNativeSeparators(partial)));
        if (prepare)
            prepare(partial);
    });
    if (progress)
        progress(100);
}

void keepCopy(const QString &existing, const QString &path)
{
    // A second name of a link would be a link, not the bytes.
    const QString file = fileBehind(existing);
    const std::filesystem::path from(file.toStdU16String()), to(path.toStdU16String());
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (error == std::errc::file_exists)
        throw DbError(QStringLiteral("〖%1〗无法保留：%2")
                          .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(error.message())));
    if (error) {
        try {
            copyBytes(file, path, {});
            syncFile(path);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
    }
    syncFolder(QFileInfo(path).absolutePath());
}

} // namespace snapshot
