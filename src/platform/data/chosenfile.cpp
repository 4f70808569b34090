/*
 * Opens a backup the user chose and vets it before any of it is copied. The constructor opens the
 * path only when it is a regular file, refuses it when a non-empty or non-regular journal or WAL
 * lies beside it, then reads the first page to learn the page size and compares the file's page
 * count with the count the header records. Callers then call read() until it returns 0; m_done,
 * the offset reached so far, carries page numbering from one call to the next.
 */
#include "platform/data/chosenfile.h"

#include "platform/data/cipher.h"
#include "platform/data/dberror.h"
#include "platform/data/unsound.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sqlcipher/sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

// The most pages the engine addresses in one file.
constexpr qint64 kMaxPages = 1073741823;

// Every message starts with the path in native separators, so the user sees which file it is
// about.
QString named(const QString &path, const QString &text)
{
    return QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(path), text);
}

snapshot::Unsound notRegular(const QString &path, const QString &what)
{
    return snapshot::Unsound(named(path, QStringLiteral("是一个%1，不是备份文件").arg(what)));
}

#ifdef Q_OS_UNIX

// What a file that is no regular file is, as the user is told.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("文件夹");
    if (S_ISFIFO(mode))
        return QStringLiteral("命名管道（FIFO）");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("设备");
    if (S_ISSOCK(mode))
        return QStringLiteral("套接字");
    if (S_ISLNK(mode))
        return QStringLiteral("符号链接");
    return QStringLiteral("特殊文件");
}

DbError systemError(const QString &path, int error)
{
    return DbError(named(path, QString::fromLocal8Bit(strerror(error))));
}

// Opens path when it is a regular file. Nothing is opened before that is known, and the open
// waits for no writer, so a pipe put in its place meanwhile is refused too.
void openRegular(QFile &file, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // stat follows links; when it fails with ENOENT but lstat succeeds, the path itself is a link
    // whose target is missing.
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        struct stat link;
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0)
            throw snapshot::Unsound(named(path, QStringLiteral("是一个指向不存在的文件的链接")));
        if (error == ENOENT || error == ENOTDIR)
            throw snapshot::Unsound(named(path, QStringLiteral("文件不存在")));
        if (error == ELOOP)
            throw snapshot::Unsound(named(path, QStringLiteral("是一个循环指向自己的链接")));
        throw systemError(path, error);
    }
    if (!S_ISREG(info.st_mode))
        throw notRegular(path, kindOf(info.st_mode));
    // O_NONBLOCK keeps a FIFO swapped in after the stat from blocking the open while it waits for
    // a writer; O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw systemError(path, errno);
    // The descriptor is checked again, since the path may have changed between stat and open.
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw systemError(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw notRegular(path, kindOf(info.st_mode));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Blocking mode was restored just above; with AutoCloseHandle QFile closes fd from here on, so
    // fd is closed by hand only when this open fails.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw DbError(named(path, file.errorString()));
    }
}

// What lies at beside, the place of a journal or log, when it makes the backup refused:
// anything but an empty regular file. Empty when nothing is there.
QString companion(const QString &beside)
{
    struct stat info;
    // lstat reports a link at the journal's place as a link, even when its target is gone.
    if (::lstat(QFile::encodeName(beside).constData(), &info) != 0)
        return {};
    if (S_ISREG(info.st_mode))
        return info.st_size == 0 ? QString() : QStringLiteral("日志文件");
    return QStringLiteral("作为日志的") + kindOf(info.st_mode);
}

#else

void openRegular(QFile &file, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw snapshot::Unsound(named(path, QStringLiteral("文件不存在")));
    if (!info.isFile())
        throw notRegular(path, info.isDir() ? QStringLiteral("文件夹") : QStringLiteral("特殊文件"));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(named(path, file.errorString()));
}

QString companion(const QString &beside)
{
    const QFileInfo info(beside);
    // A dangling link does not exist for QFileInfo but is still a symlink, so it counts as a
    // journal.
    if (!info.exists() && !info.isSymLink())
        return {};
    return info.isFile() && !info.isSymLink() && info.size() == 0 ? QString() : QStringLiteral("日志文件");
}

#endif

} // namespace

ChosenFile::ChosenFile(const QString &path, const QByteArray &key) : m_path(path)
{
    openRegular(m_file, path);
    for (const char *suffix : {"-journal", "-wal"}) {
        const QString beside = path + QLatin1String(suffix);
        const QString what = companion(beside);
        if (!what.isEmpty())
            throw snapshot::Unsound(
                named(beside, QStringLiteral("备份文件旁有%1，不能恢复：本系统的备份不会留下日志，"
                                             "有日志的备份可能不完整")
                                  .arg(what)));
    }
    m_size = m_file.size();
    // For an empty file m_pageSize stays 0, and read() then returns 0 at once without checking any
    // page.
    if (m_size == 0)
        return;
    // 4096 bytes cover a first page of either size; the seek back lets read() start at byte 0.
    const QByteArray head = m_file.read(kCipherPageSize);
    if (head.isEmpty() || !m_file.seek(0))
        throw DbError(named(path, m_file.errorString()));
    m_pageSize = firstPageSize(head, key);
    // For example, 8192 bytes under 4096-byte pages make 2 pages; 8200 bytes leave 8 over and are
    // refused.
    if (m_pageSize == 0 || m_size % m_pageSize != 0 || m_size / m_pageSize > kMaxPages)
        throw snapshot::Unsound(named(path, snapshot::reason(SQLITE_NOTADB)));
    // Bytes behind the pages the database has are no part of it, however many they are.
    const qint64 pages = declaredPages(head, key, m_pageSize);
    // A declared count of 0 means the header gives none the engine trusts, so only the size check
    // applies.
    if (pages != 0 && pages != m_size / m_pageSize)
        throw snapshot::Unsound(named(path, QStringLiteral("%1（文件有%2页，数据库记载的是%3页）")
                                                .arg(snapshot::reason(SQLITE_CORRUPT))
                                                .arg(m_size / m_pageSize)
                                                .arg(pages)));
}

qint64 ChosenFile::read(char *data, qint64 max)
{
    // The cap at m_size ignores bytes appended after the constructor measured the file; reading 0
    // before m_done reaches m_size means the file got shorter.
    const qint64 n = m_file.read(data, std::min(max, m_size - m_done));
    if (n < 0 || (n == 0 && m_done < m_size))
        throw DbError(named(m_path, n < 0 ? m_file.errorString() : QStringLiteral("读取时文件变短了")));
    static const char zeros[kCipherPageSize] = {};
    for (qint64 at = 0; m_pageSize > 0 && at + m_pageSize <= n; at += m_pageSize) {
        // For example, with m_done 8192, at 4096 and 4096-byte pages, this is page 12288/4096+1 =
        // 4.
        const qint64 page = (m_done + at) / m_pageSize + 1;
        // The engine never writes its lock-byte page.
        if (page != lockBytePage(m_pageSize) && std::memcmp(data + at, zeros, size_t(m_pageSize)) == 0)
            throw snapshot::Unsound(
                named(m_path,
                      QStringLiteral("%1（第%2页全是零）").arg(snapshot::reason(SQLITE_CORRUPT)).arg(page)));
    }
    m_done += n;
    return n;
}
