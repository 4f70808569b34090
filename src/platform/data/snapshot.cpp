#include "platform/data/snapshot.h"

#include "platform/data/chosenfile.h"
#include "platform/data/cipher.h"
#include "platform/data/dberror.h"
#include "platform/files/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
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
        break;
    }
    if (!db)
        return reason(rc);
    // A statement that reports a full disk as its own error, as the export of pages does.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    return message == QLatin1String(sqlite3_errstr(SQLITE_FULL)) ? reason(SQLITE_FULL) : message;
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

// A write of the file at path that failed for why.
DbError named(const QString &path, const QString &why)
{
    return DbError(QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(path), why));
}

// Reads the next bytes into data, at most max; 0 at the end. Throws DbError.
using Read = std::function<qint64(char *data, qint64 max)>;
// Writes size bytes of data; throws DbError.
using Write = std::function<void(const char *data, qint64 size)>;

// What read gives, total bytes in all, handed to write.
void copyBytes(const Read &read, qint64 total, const Write &write, const Progress &progress)
{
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
        for (qint64 at = 0; at < n; at += piece)
            write(buffer.constData() + at, std::min(piece, n - at));
        done += n;
        if (progress)
            progress(total > 0 ? int(100 * done / total) : 100);
    }
    if (progress)
        progress(100);
}

Write into(files::AtomicFile &out)
{
    return [&out](const char *data, qint64 size) {
        if (!out.write(data, size))
            throw named(out.target(), out.error());
    };
}

Read readFrom(QFile &in)
{
    return [&in](char *data, qint64 max) {
        const qint64 n = in.read(data, max);
        if (n < 0)
            throw fileError(in.fileName(), in);
        return n;
    };
}

// Opens out on target for a whole write; throws DbError.
void openWhole(files::AtomicFile &out)
{
    if (!out.open())
        throw named(out.target(), out.error());
}

void commitWhole(files::AtomicFile &out,
                 const std::function<bool(const QString &, QString &)> &checkCopy = {})
{
    if (!out.commit(checkCopy))
        throw named(out.target(), out.error());
}

// Waits until the file at path is on disk.
void syncFile([[maybe_unused]] const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        const QString reason = files::reason(error);
        if (fd >= 0)
            ::close(fd);
        throw named(path, reason);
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

// Writes the legacy file source with 4 KB pages into partial, an empty file.
void exportPages(const QString &source, const QString &partial, const QByteArray &key,
                 const Progress &progress)
{
    int pageSize = 0;
    const auto in = openChecked(source, key, SQLITE_OPEN_READWRITE, pageSize);
    const QString version = in->column("pragma user_version").value(0);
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
    return files::fileBehind(path);
}

namespace
{
// Every database file is written whole (files::AtomicFile) under its partial name beside the
// file target names, as open as model (or the target); what the engine left beside a partial
// of a killed process goes first, and a failure leaves nothing behind.
template <class Make> void throughPartial(const QString &target, const QString &model, Make make)
{
    const QString partial = partialName(files::fileBehind(target));
    removeFile(partial);
    files::AtomicFile out(target, {model, partial});
    try {
        openWhole(out);
        make(out);
        commitWhole(out);
    } catch (...) {
        removeFile(partial);
        throw;
    }
}
} // namespace

void removePartials(const QString &folder, const QString &pattern)
{
    const QDir dir(folder);
    // A restore stages a copy of its own under the partial's partial name.
    for (const QString &name :
         dir.entryList({partialName(pattern), partialName(partialName(pattern))}, QDir::Files))
        removeFile(dir.filePath(name));
    // A copy that went to another disk was written beside its target under a hidden name.
    files::removeLeftovers(folder, pattern);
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

namespace
{
// A complete check that found nothing wrong but indexes that disagree with their tables.
class IndexFault : public DbError
{
public:
    using DbError::DbError;
};

bool onlyIndexes(const QStringList &faults)
{
    static const QRegularExpression index(QStringLiteral("^(row \\d+ missing from|wrong # of entries in|"
                                                         "non-unique entry in) index "));
    return std::all_of(faults.begin(), faults.end(),
                       [](const QString &fault) { return index.match(fault).hasMatch(); });
}
} // namespace

int verify(const QString &path, const QByteArray &key, const QStringList &tables, const Check &check,
           const Progress &progress, bool complete)
{
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("〖%1〗文件不存在").arg(QDir::toNativeSeparators(path)));
    int pageSize = 0;
    const auto h = openChecked(path, key, SQLITE_OPEN_READONLY, pageSize);
    // Up to three readers at once: the engine's check reads the pages of the tables through
    // the cipher, the program's checks read the rows, and each page is checked on its own, the
    // free ones too.
    // The complete check looks every row up in each of its table's indexes: with the file in
    // the cache, no page is deciphered twice.
    if (complete)
        h->exec("pragma cache_size = -262144");
    auto checked = std::async(std::launch::async, [&h, complete] {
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
    const QStringList result = checked.get();
    const bool sound = result == QStringList{QStringLiteral("ok")};
    const QString unsound =
        QStringLiteral("〖%1〗完整性检查未通过：%2").arg(QDir::toNativeSeparators(path), result.value(0));
    // Where only indexes disagree with their tables, the rows are read soundly, and a fault
    // in them is the one to name.
    if (!sound && !onlyIndexes(result))
        throw DbError(unsound);
    const QString fault = fit.valid() ? fit.get() : QString();
    if (!fault.isEmpty())
        throw DbError(QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(path), fault));
    if (!sound)
        throw IndexFault(unsound);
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
    files::AtomicFile out(target, {database, staging});
    try {
        openWhole(out);
        clearBeside(staging);
        {
            leaveLog(source);
            const ReadLock lock(source);
            QFile in(database);
            if (!in.open(QIODevice::ReadOnly))
                throw fileError(database, in);
            copyBytes(readFrom(in), in.size(), into(out), part(progress, 0, 40));
        }
        out.release();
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
        // Where target lies on another disk, the copy written there is authenticated again.
        commitWhole(out, [&key, pageSize](const QString &copy, QString &why) {
            try {
                authenticate(copy, key, pageSize, {});
            } catch (const DbError &e) {
                why = e.message();
                return false;
            }
            return true;
        });
    } catch (...) {
        removeFile(staging);
        throw;
    }
}

namespace
{
// Indexes are derived from their tables: rebuilt, one that disagrees with its table is mended,
// and a unique one over values that repeat is refused.
void rebuildIndexes(const QString &path, const QByteArray &key)
{
    int pageSize = 0;
    const auto h = openChecked(path, key, SQLITE_OPEN_READWRITE, pageSize);
    // A copy killed midway is thrown away: it needs no journal.
    h->exec("pragma journal_mode = off; pragma synchronous = off; reindex");
}

// stage(); where flush is set, the copy goes to disk while it is checked (syncBeside()).
int stageCopy(const QString &source, files::AtomicFile &out, const QByteArray &key, const QStringList &tables,
              const Check &check, const Progress &progress, bool flush)
{
    ChosenFile chosen(source, key);
    const QString path = out.temporaryPath();
    clearBeside(path);
    copyBytes([&chosen](char *data, qint64 max) { return chosen.read(data, max); }, chosen.size(), into(out),
              part(progress, 0, 40));
    out.release();
    std::future<void> flushed;
    if (flush)
        flushed = syncBeside(path);
    int pageSize = 0;
    try {
        try {
            pageSize = verify(path, key, tables, check, part(progress, 40, 90), true);
        } catch (const IndexFault &) {
            rebuildIndexes(path, key);
            pageSize = verify(path, key, tables, check, part(progress, 40, 90), true);
        }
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
    int pageSize = 0;
    throughPartial(path, model, [&](files::AtomicFile &out) {
        pageSize = stageCopy(source, out, key, tables, check, progress, false);
    });
    return pageSize;
}

void restore(const QString &source, const QString &target, const QByteArray &key, const QStringList &tables,
             const Check &check, const Progress &progress, const Prepare &prepare)
{
    // Where the database is a link, the file it names takes the restored bytes, as open as it was.
    throughPartial(target, {}, [&](files::AtomicFile &out) {
        stageCopy(source, out, key, tables, check, part(progress, 0, 90), true);
        if (prepare)
            prepare(out.temporaryPath());
    });
    if (progress)
        progress(100);
}

void convert(const QString &source, const QString &target, const QByteArray &key, const QStringList &tables,
             const Progress &progress, const Prepare &prepare)
{
    throughPartial(target, source, [&](files::AtomicFile &out) {
        // The engine attaches only a file that exists: the empty temporary.
        out.release();
        const QString partial = out.temporaryPath();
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
        throw named(path, QStringLiteral("无法保留：") + files::reason(error));
    if (error) {
        // Made new, never through a link planted at its name.
        const int handle = files::createNew(path, files::permissionsOf(file));
        if (handle < 0)
            throw named(path, QStringLiteral("无法保留：") + files::reason(errno));
        QFile out;
        out.open(handle, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
        try {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                throw fileError(file, in);
            copyBytes(readFrom(in), in.size(),
                      [&](const char *data, qint64 size) {
                          errno = 0;
                          if (out.write(data, size) != size)
                              throw named(path, files::reason(errno));
                      },
                      {});
            out.close();
            syncFile(path);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
    }
    files::syncFolder(QFileInfo(path).absolutePath());
}

} // namespace snapshot
