/*
 * Decides whether the text of a contract's file field may be handed to the desktop, returning the
 * message the user is shown or an empty string. The checks run in a fixed order and the first one
 * that fails gives the message. Text with a scheme, a network path or a relative path is refused
 * first. Then a path that does not exist, then a folder. Last, a program, found either by its
 * execute permission or by its suffix.
 */
#include "contracts/contractfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace
{

// Files the desktop runs instead of showing.
const QStringList ProgramSuffixes = {
    QStringLiteral("exe"), QStringLiteral("com"),    QStringLiteral("bat"), QStringLiteral("cmd"),
    QStringLiteral("pif"), QStringLiteral("scr"),    QStringLiteral("msi"), QStringLiteral("msp"),
    QStringLiteral("lnk"), QStringLiteral("url"),    QStringLiteral("vbs"), QStringLiteral("vbe"),
    QStringLiteral("js"),  QStringLiteral("jse"),    QStringLiteral("wsf"), QStringLiteral("wsh"),
    QStringLiteral("hta"), QStringLiteral("ps1"),    QStringLiteral("cpl"), QStringLiteral("reg"),
    QStringLiteral("jar"), QStringLiteral("msc"),    QStringLiteral("scf"), QStringLiteral("inf"),
    QStringLiteral("sh"),  QStringLiteral("desktop")};

// A scheme of two letters or more ("http:", "mailto:"); a single letter is a drive.
bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

} // namespace

QString ContractFileRefusal(const QString &path)
{
    // Every message shows the path in curly quotes. Below, fromNativeSeparators turns
    // "\\srv\doc.pdf" into "//srv/doc.pdf", so a network path is caught whichever separators it
    // uses.
    const QString quoted = QStringLiteral("“") + path + QStringLiteral("”");
    // A network path would make the desktop reach out to another machine.
    if (hasScheme(path) || QDir::fromNativeSeparators(path).startsWith(QLatin1String("//")) ||
        !QDir::isAbsolutePath(path))
        return QStringLiteral("电子合同文件栏内是") + quoted +
               QStringLiteral("，不是本机上文件的完整路径，不能打开。");
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("找不到电子合同文件") + quoted + QStringLiteral("！");
    // The path exists but is not a regular file, and the message calls it a folder.
    if (!file.isFile())
        return QStringLiteral("电子合同文件") + quoted + QStringLiteral("是文件夹，不是文件，不能打开。");
    // The suffix is compared without regard to case, so "Setup.EXE" matches. suffix() is the text
    // after the last dot, so "a.tar.sh" is checked as "sh".
    if (file.isExecutable() || ProgramSuffixes.contains(file.suffix(), Qt::CaseInsensitive))
        return QStringLiteral("电子合同文件") + quoted +
               QStringLiteral("是可以运行的程序，为安全起见不能打开。");
    // Empty means the path may be opened.
    return {};
}
