#include "platform/files/atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace files
{

namespace
{

// ".NAME.htgl-save-XXXXXX" beside NAME: hidden, and a name no other program makes.
const QString Marker = QStringLiteral(".htgl-save-");
constexpr int SuffixLength = 6;

QRegularExpression leftoverPattern(const QString &target = {})
{
    const QString name = target.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(target);
    return QRegularExpression(QStringLiteral("^\\.%1%2[A-Za-z0-9]{%3}$")
                                  .arg(name, QRegularExpression::escape(Marker))
                                  .arg(SuffixLength));
}

QString randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < SuffixLength; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

QString reasonOf(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入的权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case EIO:
        return QStringLiteral("写入磁盘时出错");
    case ENOENT:
        return QStringLiteral("文件夹不存在");
    case EISDIR:
        return QStringLiteral("已有同名的文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EBUSY:
        return QStringLiteral("文件正被其他程序使用");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

// The rename itself reaches the disk only with its folder.
void syncFolder([[maybe_unused]] const QString &folder)
{
#ifndef Q_OS_WIN
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
#endif
}

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

AtomicFile::AtomicFile(const QString &target) : m_target(QFileInfo(target).absoluteFilePath()) {}

AtomicFile::~AtomicFile()
{
    m_file.close();
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

bool AtomicFile::open()
{
    const QFileInfo target(m_target);
    const QDir folder = target.absoluteDir();
    removeLeftovers(folder.absolutePath(), target.fileName());
    // A new file gets the permissions of any new file, a replaced one keeps its own.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = folder.filePath(QLatin1Char('.') + target.fileName() + Marker + randomSuffix());
        m_file.setFileName(m_temporary);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (target.exists())
                m_file.setPermissions(target.permissions());
            return true;
        }
        const int errorNumber = errno;
        if (!QFileInfo::exists(m_temporary)) {
            m_temporary.clear();
            return giveUp(errorNumber);
        }
    }
    m_temporary.clear();
    return giveUp(EEXIST);
}

bool AtomicFile::write(const QByteArray &data)
{
    errno = 0;
    if (m_file.write(data) == data.size())
        return true;
    return giveUp(errno ? errno : EIO);
}

void AtomicFile::release()
{
    m_file.close();
}

bool AtomicFile::commit()
{
    if (m_temporary.isEmpty())
        return giveUp(QStringLiteral("没有可保存的内容"));
    // What another writer filled is opened again to sync it.
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return giveUp(errno);
    if (!syncToDisk(m_file.handle()))
        return giveUp(errno);
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return giveUp(errno ? errno : EIO);
    std::error_code error;
    std::filesystem::rename(fsPath(m_temporary), fsPath(m_target), error);
    if (error)
        return giveUp(error.value());
    m_committed = true;
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

bool AtomicFile::giveUp(int errorNumber)
{
    return giveUp(reasonOf(errorNumber ? errorNumber : EIO));
}

bool AtomicFile::giveUp(const QString &reason)
{
    m_file.close();
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_temporary.clear();
    m_error = QFileInfo::exists(m_target) ? QStringLiteral("%1。原来的文件保持不变。").arg(reason)
                                          : reason + QStringLiteral("。");
    return false;
}

QString saveWhole(const QString &path, const QByteArray &data)
{
    AtomicFile file(path);
    if (file.open() && file.write(data) && file.commit())
        return {};
    return file.error();
}

void removeLeftovers(const QString &folder, const QString &target)
{
    const QRegularExpression pattern = leftoverPattern(target);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (pattern.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

} // namespace files
