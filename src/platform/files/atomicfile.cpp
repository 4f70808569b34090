/*
 * Writes a file so that a reader finds either its old content or the new content whole: AtomicFile
 * creates a hidden temporary beside the target, takes the bytes, syncs and closes it, renames it
 * over the target and syncs the folder. Calls go open(), write() as often as needed, optionally
 * release() so that another writer fills temporaryPath(), then commit(). Every failure goes
 * through giveUp(), which closes and removes the temporary and records words ending in whether the
 * target was kept; the destructor removes a temporary never committed. Helpers give error words,
 * follow links, read permissions and clear temporaries a killed process left.
 */
#include "platform/files/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace files
{

namespace
{

// ".NAME.htgl-save-XXXXXX" beside NAME: hidden, and a name no other program makes.
const QString Marker = QStringLiteral(".htgl-save-");
// Six characters drawn from 62 letters and digits.
constexpr int SuffixLength = 6;
// What the database engine leaves beside a file it writes.
const QString Companions = QStringLiteral("(-journal|-wal|-shm)?");

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromFsPath(const std::filesystem::path &path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

// The longest name a file in folder may have, in the units the system counts.
int nameLimit([[maybe_unused]] const QString &folder)
{
#ifndef Q_OS_WIN
    // NAME_MAX of that folder's file system; where the system gives none, 255.
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit > 0)
        return int(limit);
#endif
    return 255;
}

int nameLength(const QString &name)
{
#ifdef Q_OS_WIN
    return int(name.size());
#else
    // Bytes of the name as the file system stores it; UTF-16 units on Windows.
    return int(QFile::encodeName(name).size());
#endif
}

// NAME of a temporary of target in folder, shortened by whole characters so that the
// temporary's name stays within what the folder takes.
QString temporaryStem(const QString &folder, QString name)
{
    // With a limit of 255, the leading dot and marker take 12 and the suffix 6, leaving 237 for
    // the name.
    const int room = nameLimit(folder) - nameLength(QLatin1Char('.') + Marker) - SuffixLength;
    while (!name.isEmpty() && nameLength(name) > room)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    return name;
}

// The temporaries of targets whose names match target ('*' for any characters); of any target
// where it is empty.
QRegularExpression leftoverPattern(const QString &folder, const QString &target)
{
    QString name = QStringLiteral(".+");
    if (!target.isEmpty())
        name = QRegularExpression::escape(temporaryStem(folder, target))
                   .replace(QLatin1String("\\*"), QLatin1String(".*"));
    // Also matches the engine's -journal, -wal and -shm files beside a temporary.
    return QRegularExpression(QStringLiteral("^\\.%1%2[A-Za-z0-9]{%3}%4$")
                                  .arg(name, QRegularExpression::escape(Marker))
                                  .arg(SuffixLength)
                                  .arg(Companions));
}

QString randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < SuffixLength; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

bool closeHandle(int handle)
{
#ifdef Q_OS_WIN
    return ::_close(handle) == 0;
#else
    return ::close(handle) == 0;
#endif
}

} // namespace

QString reason(const std::error_code &error)
{
    using std::errc;
    static const std::pair<errc, const char *> Reasons[] = {
        {errc::no_space_on_device, "磁盘空间不足"},
        {errc::file_too_large, "磁盘空间不足"},
        {errc::permission_denied, "没有写入的权限"},
        {errc::operation_not_permitted, "没有写入的权限"},
        {errc::read_only_file_system, "磁盘是只读的"},
        {errc::io_error, "写入磁盘时出错"},
        {errc::no_such_file_or_directory, "文件夹不存在"},
        {errc::is_a_directory, "已有同名的文件夹"},
        {errc::filename_too_long, "文件名太长"},
        {errc::device_or_resource_busy, "文件正被其他程序使用"},
        {errc::text_file_busy, "文件正被其他程序使用"},
        {errc::too_many_symbolic_link_levels, "链接层层相指，找不到文件"},
        {errc::not_a_directory, "路径中有一项不是文件夹"},
        {errc::cross_device_link, "不在同一个磁盘上"},
        {errc::file_exists, "已有同名的文件"},
        {errc::too_many_files_open, "打开的文件太多"},
        {errc::too_many_files_open_in_system, "打开的文件太多"},
        {errc::not_enough_memory, "内存不足"},
    };
    // Compared as conditions, so that a Win32 code finds its errno's words.
    for (const auto &[code, words] : Reasons)
        if (error == code)
            return QString::fromUtf8(words);
#ifdef EDQUOT
    // Where the platform has a quota error, exceeding a quota reads as no space.
    if (error.default_error_condition() == std::error_condition(EDQUOT, std::generic_category()))
        return QStringLiteral("磁盘空间不足");
#endif
    return QStringLiteral("读写文件时出错（错误代码 %1）").arg(error.value());
}

QString reason(int errorNumber)
{
    // An errno of 0 reads as EIO, so a failure that set none still gets words.
    return reason(std::error_code(errorNumber ? errorNumber : EIO, std::generic_category()));
}

int permissionsOf(const QString &path)
{
    std::error_code error;
    // -1 where the path is missing or its status cannot be read; else the bits under perms::mask,
    // 07777.
    const auto status = std::filesystem::status(fsPath(path), error);
    if (error || !std::filesystem::exists(status))
        return -1;
    return int(status.permissions() & std::filesystem::perms::mask);
}

void syncFolder([[maybe_unused]] const QString &folder)
{
#ifndef Q_OS_WIN
    // Syncs the folder so that the rename itself survives a crash; failures are not reported.
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
#endif
}

QString fileBehind(const QString &path)
{
    std::filesystem::path at = fsPath(QFileInfo(path).absoluteFilePath());
    // As many links as the system itself follows; past that the path stays a link, and what
    // is written there is refused.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, error)))
            break;
        const std::filesystem::path named = std::filesystem::read_symlink(at, error);
        if (error)
            break;
        // A relative link is resolved against the link's own folder.
        at = named.is_absolute() ? named : at.parent_path() / named;
    }
    // cleanPath drops the '.' and '..' a relative link may bring.
    return QDir::cleanPath(fromFsPath(at));
}

int createNew(const QString &path, int mode)
{
#ifdef Q_OS_WIN
    // On Windows mode is not applied; the file is made readable and writable.
    const int handle =
        ::_wopen(reinterpret_cast<const wchar_t *>(path.utf16()),
                 _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               mode_t(mode < 0 ? 0666 : mode));
    // The umask may have taken from the new file what it is to have.
    if (handle >= 0 && mode >= 0 && ::fchmod(handle, mode_t(mode)) != 0) {
        // errno is kept across close and unlink so the caller sees the fchmod error.
        const int error = errno;
        ::close(handle);
        ::unlink(QFile::encodeName(path).constData());
        errno = error;
        return -1;
    }
#endif
    return handle;
}

AtomicFile::AtomicFile(const QString &target) : AtomicFile(target, Options{}) {}

AtomicFile::AtomicFile(const QString &target, const Options &options)
    : m_target(QFileInfo(target).absoluteFilePath()), m_model(options.model), m_fixed(options.temporary)
{
}

AtomicFile::~AtomicFile()
{
    if (m_handle >= 0)
        closeHandle(m_handle);
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

bool AtomicFile::create(const QString &path)
{
    m_handle = createNew(path, m_mode);
    if (m_handle < 0)
        return false;
    m_temporary = path;
    return true;
}

bool AtomicFile::open()
{
    // Where the target is a link, the file it names takes the new content and the link stays.
    m_target = fileBehind(m_target);
    const QFileInfo target(m_target);
    const QString folder = target.absolutePath();
    // Still a link after fileBehind means more than 40 levels or a link that could not be read.
    if (target.isSymLink())
        return giveUp(ELOOP);
    if (target.isDir())
        return giveUp(EISDIR);
    const int targetMode = permissionsOf(m_target);
    // The owner, root included, is kept from overwriting a file marked read-only.
    if (targetMode >= 0 && (targetMode & 0222) == 0)
        return giveUp(QStringLiteral("文件是只读的"));
#ifndef Q_OS_WIN
    // Where the file exists, access() asks whether this user may write it.
    if (targetMode >= 0 && ::access(QFile::encodeName(m_target).constData(), W_OK) != 0)
        return giveUp(errno);
#endif
    if (!QFileInfo(folder).isDir())
        return giveUp(ENOENT);
    const int modelMode = m_model.isEmpty() ? -1 : permissionsOf(m_model);
    // The new file's mode comes from model where it exists, else from the target, else -1 for
    // createNew's default.
    m_mode = modelMode >= 0 ? modelMode : targetMode;

    if (!m_fixed.isEmpty()) {
        // A file left there, or a link another user planted, is removed, never written through.
        std::error_code ignored;
        std::filesystem::remove(fsPath(m_fixed), ignored);
        if (create(m_fixed))
            return true;
        const int error = errno;
        if (error == EEXIST)
            return giveUp(
                QStringLiteral("临时文件〖%1〗已存在，无法删除").arg(QDir::toNativeSeparators(m_fixed)));
        return giveUp(error);
    }
    // Leftovers of this target from a killed process are cleared before a new temporary is made.
    removeLeftovers(folder, target.fileName());
    const QString stem = temporaryStem(folder, target.fileName());
    // A name already taken is tried again with a new suffix, up to 100 times; any other error ends
    // the attempt.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (create(QDir(folder).filePath(QLatin1Char('.') + stem + Marker + randomSuffix())))
            return true;
        if (errno != EEXIST)
            return giveUp(errno);
    }
    return giveUp(EEXIST);
}

bool AtomicFile::write(const QByteArray &data)
{
    return write(data.constData(), data.size());
}

bool AtomicFile::write(const char *data, qint64 size)
{
    // write() may take less than asked, so the loop goes on from where it stopped; on Windows a
    // piece is at most 1 GiB, as _write counts in unsigned.
    while (size > 0) {
#ifdef Q_OS_WIN
        const qint64 n = ::_write(m_handle, data, unsigned(std::min<qint64>(size, 1 << 30)));
#else
        const qint64 n = ::write(m_handle, data, size_t(size));
#endif
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is taken as a full disk.
        if (n <= 0)
            return giveUp(n < 0 ? errno : ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

// Closes the handle but keeps the temporary, so it can be filled under temporaryPath() and still
// committed.
void AtomicFile::release()
{
    if (m_handle >= 0)
        closeHandle(m_handle);
    m_handle = -1;
}

bool AtomicFile::commit(const std::function<bool(const QString &, QString &)> &checkCopy)
{
    // Nothing to commit when open() failed, was never called, or a failure already removed the
    // temporary.
    if (m_temporary.isEmpty())
        return giveUp(QStringLiteral("没有可保存的内容"));
    // What another writer filled is opened again to sync it.
    if (m_handle < 0) {
#ifdef Q_OS_WIN
        m_handle = ::_wopen(reinterpret_cast<const wchar_t *>(m_temporary.utf16()), _O_RDWR | _O_BINARY);
#else
        m_handle = ::open(QFile::encodeName(m_temporary).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
#endif
        if (m_handle < 0)
            return giveUp(errno);
    }
    // Synced and closed before the rename, so the target's name never points at content not yet on
    // disk.
    if (!syncToDisk(m_handle))
        return giveUp(errno);
    const bool closed = closeHandle(m_handle);
    m_handle = -1;
    if (!closed)
        return giveUp(errno);
    std::error_code error;
    std::filesystem::rename(fsPath(m_temporary), fsPath(m_target), error);
    // A rename across file systems cannot be done, so the content is copied beside the target
    // instead.
    if (error == std::errc::cross_device_link)
        return copyBeside(checkCopy);
    if (error)
        return giveUp(reason(error));
    m_committed = true;
    // Syncing the folder makes the new directory entry durable too.
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

bool AtomicFile::copyBeside(const std::function<bool(const QString &, QString &)> &checkCopy)
{
    // Copies the temporary in 1 MiB pieces through a second AtomicFile aimed at the same target;
    // checkCopy sees that copy at its temporaryPath() before it is committed.
    QFile from(m_temporary);
    if (!from.open(QIODevice::ReadOnly))
        return giveUp(EIO);
    AtomicFile beside(m_target, Options{m_temporary, {}});
    if (!beside.open())
        return giveUp(beside.error());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 n = from.read(buffer.data(), buffer.size());
        if (n < 0)
            return giveUp(QStringLiteral("临时文件无法读取"));
        if (n == 0)
            break;
        if (!beside.write(buffer.constData(), n))
            return giveUp(beside.error());
    }
    beside.release();
    QString why;
    // checkCopy gets the copy's path and, on refusal, fills why with what the user is told.
    if (checkCopy && !checkCopy(beside.temporaryPath(), why))
        return giveUp(why);
    if (!beside.commit())
        return giveUp(beside.error());
    from.close();
    // The first temporary is removed only once the copy has replaced the target.
    QFile::remove(m_temporary);
    m_temporary.clear();
    m_committed = true;
    return true;
}

bool AtomicFile::giveUp(int errorNumber)
{
    return giveUp(reason(errorNumber));
}

bool AtomicFile::giveUp(const QString &reason)
{
    // Every failure path ends here: handle closed, temporary removed, words recorded.
    release();
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_temporary.clear();
    m_error = reason;
    // Words of a write given up further down already say what became of the target.
    if (!m_error.endsWith(QStringLiteral("。")))
        m_error +=
            QFileInfo::exists(m_target) ? QStringLiteral("。原来的文件保持不变。") : QStringLiteral("。");
    return false;
}

QString saveWhole(const QString &path, const QByteArray &data)
{
    // Empty words on success, else what went wrong.
    AtomicFile file(path);
    if (file.open() && file.write(data) && file.commit())
        return {};
    return file.error();
}

void removeLeftovers(const QString &folder, const QString &target)
{
    const QRegularExpression pattern = leftoverPattern(folder, target);
    const QDir dir(folder);
    // Hidden is needed since every temporary's name starts with a dot.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (pattern.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

} // namespace files
