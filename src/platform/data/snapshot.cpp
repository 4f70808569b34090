#include "platform/data/snapshot.h"

#include "platform/data/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <filesystem>
#include <sqlcipher/sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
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
        return QStringLiteral("不是数据库文件、已损坏或加密密码不同");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开或创建文件（文件夹不存在或没有权限）");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    default:
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
}

// A connection that closes itself.
class Handle
{
public:
    Handle(const QString &path, const QByteArray &key, int flags) : m_path(path)
    {
        // The engine takes file names in UTF-8 on every system.
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_key(m_db, key.constData(), int(key.size()));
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

    // The first column of every row of sql, as text.
    QStringList column(const char *sql) const
    {
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr));
        QStringList values;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        check(rc);
        return values;
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
};

void removeFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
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

void replace(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    if (error)
        throw DbError(QStringLiteral("〖%1〗无法替换：%2")
                          .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(error.message())));
    syncFolder(QFileInfo(to).absolutePath());
}

void copyPages(sqlite3 *source, const Handle &target, const Progress &progress)
{
    sqlite3_backup *backup = sqlite3_backup_init(target.db(), "main", source, "main");
    if (!backup)
        target.check(sqlite3_errcode(target.db()));
    int rc;
    int last = -1;
    while (true) {
        rc = sqlite3_backup_step(backup, 1024);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            QThread::msleep(20);
            continue;
        }
        if (rc != SQLITE_OK)
            break;
        const int total = sqlite3_backup_pagecount(backup);
        const int percent = total > 0 ? int(100LL * (total - sqlite3_backup_remaining(backup)) / total) : 100;
        if (progress && percent != last)
            progress(percent);
        last = percent;
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        target.check(rc);
    if (progress && last != 100)
        progress(100);
}

} // namespace

QString partialName(const QString &target)
{
    return target + QStringLiteral(".part");
}

void removePartials(const QString &folder, const QString &pattern)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({partialName(pattern)}, QDir::Files))
        removeFile(dir.filePath(name));
}

void verify(const QString &path, const QByteArray &key, const QStringList &tables, const Check &check)
{
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("〖%1〗文件不存在").arg(QDir::toNativeSeparators(path)));
    const Handle h(path, key, SQLITE_OPEN_READONLY);
    // Every page is deciphered on its way in; a cache spares deciphering pages twice.
    h.check(sqlite3_exec(h.db(), "pragma cache_size=-65536", nullptr, nullptr, nullptr));
    const QStringList integrity = h.column("pragma integrity_check");
    if (integrity != QStringList{QStringLiteral("ok")})
        throw DbError(QStringLiteral("〖%1〗完整性检查未通过：%2")
                          .arg(QDir::toNativeSeparators(path), integrity.value(0)));
    QStringList present = h.column("select lower(name) from sqlite_master where type='table'");
    for (const QString &table : tables)
        if (!present.contains(table.toLower()))
            throw DbError(QStringLiteral("〖%1〗缺少数据表 %2").arg(QDir::toNativeSeparators(path), table));
    if (!check)
        return;
    try {
        check(h.db());
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(path), e.message()));
    }
}

void write(sqlite3 *source, const QString &target, const QByteArray &key, const QStringList &tables,
           const Progress &progress, const Prepare &prepare)
{
    const QString partial = partialName(target);
    removeFile(partial);
    try {
        {
            const Handle out(partial, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            // The partial file is thrown away on any failure: it needs no journal.
            out.check(sqlite3_exec(out.db(), "pragma journal_mode=off", nullptr, nullptr, nullptr));
            copyPages(source, out, progress);
        }
        verify(partial, key, tables);
        if (prepare)
            prepare(partial);
        replace(partial, target);
    } catch (...) {
        removeFile(partial);
        throw;
    }
}

void writeFromFile(const QString &sourcePath, const QString &target, const QByteArray &key,
                   const QStringList &tables, const Progress &progress, const Prepare &prepare)
{
    const Handle in(sourcePath, key, SQLITE_OPEN_READONLY);
    in.check(sqlite3_exec(in.db(), "select count(*) from sqlite_master", nullptr, nullptr, nullptr));
    write(in.db(), target, key, tables, progress, prepare);
}

} // namespace snapshot
