/*
 * Decides whether the desktop has a program for a file by reading the freedesktop.org files
 * itself. typesOf gives the file's MIME type with its aliases and ancestors, and desktopEntries
 * reads every desktop entry through readEntry and readGroups. desktopHasOpener first looks for a
 * usable entry whose MimeType lists one of those types, then for an id named in a mimeapps.list.
 * Nothing is cached: each call reads all the files again.
 */
#include "platform/ui/desktopopeners.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <algorithm>

namespace ui
{

namespace
{

// usable is false when the entry says Hidden=true or its TryExec program cannot be found.
struct DesktopEntry {
    QStringList mimeTypes;
    bool usable = true;
};

// A [group] of key=value lines, as desktop entries and mimeapps.list write them.
QHash<QString, QHash<QString, QString>> readGroups(const QString &path)
{
    QHash<QString, QHash<QString, QString>> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QString group;
    // Lines before any [group] go to the group with the empty name; a repeated key keeps its last
    // value.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A line such as "Exec = foo" gives the key "Exec" and the value "foo". A line starting
        // with '#' or '=' is skipped.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            group = line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf(QLatin1Char('='));
                 eq > 0 && !line.startsWith(QLatin1Char('#')))
            groups[group].insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return groups;
}

bool executableExists(const QString &program)
{
    // An absolute TryExec is checked where it lies; a bare name is looked up on the search path.
    if (QFileInfo(program).isAbsolute())
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

DesktopEntry readEntry(const QString &path)
{
    const QHash<QString, QString> keys = readGroups(path).value(QStringLiteral("Desktop Entry"));
    DesktopEntry entry;
    // "text/csv;text/plain;" gives two types, because the empty part after the last ';' is
    // dropped.
    entry.mimeTypes = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString tryExec = keys.value(QStringLiteral("TryExec"));
    entry.usable = keys.value(QStringLiteral("Hidden")) != QLatin1String("true") &&
                   (tryExec.isEmpty() || executableExists(tryExec));
    return entry;
}

// By desktop id: the path below applications/ with '-' for '/'. The first folder wins.
QHash<QString, DesktopEntry> desktopEntries(const QStringList &applicationDirs)
{
    QHash<QString, DesktopEntry> entries;
    for (const QString &dir : applicationDirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // For example, kde/foo.desktop below dir gets the id "kde-foo.desktop".
            const QString id = QDir(dir).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            // An id found in an earlier folder is never replaced, so the earlier folder wins.
            if (!entries.contains(id))
                entries.insert(id, readEntry(path));
        }
    }
    return entries;
}

QStringList typesOf(const QString &file)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    // The type's own name comes first, then its aliases, then every type it derives from.
    QStringList types = QStringList{type.name()} + type.aliases() + type.allAncestors();
    // Every file is a stream of bytes; a program for those opens nothing in particular.
    types.removeAll(QStringLiteral("application/octet-stream"));
    return types;
}

} // namespace

bool desktopHasOpener(const QString &file, const QStringList &applicationDirs, const QStringList &configDirs)
{
    const QStringList types = typesOf(file);
    const QHash<QString, DesktopEntry> entries = desktopEntries(applicationDirs);
    // First pass: a usable entry that lists any of the types is enough.
    for (const DesktopEntry &entry : entries)
        if (entry.usable && std::any_of(types.begin(), types.end(),
                                        [&](const QString &type) { return entry.mimeTypes.contains(type); }))
            return true;
    // A mimeapps.list may give a type a program whose entry does not list it.
    const auto installed = [&](const QString &id) {
        return entries.contains(id) && entries.value(id).usable;
    };
    // configDirs are searched before applicationDirs. Both groups count, and so does any of the
    // types.
    for (const QString &dir : configDirs + applicationDirs) {
        const auto groups = readGroups(QDir(dir).filePath(QStringLiteral("mimeapps.list")));
        for (const QString &group :
             {QStringLiteral("Default Applications"), QStringLiteral("Added Associations")})
            for (const QString &type : types) {
                const QStringList ids =
                    groups.value(group).value(type).split(QLatin1Char(';'), Qt::SkipEmptyParts);
                // An id with no entry, or whose entry is hidden or has no TryExec program, does
                // not count.
                if (std::any_of(ids.begin(), ids.end(), installed))
                    return true;
            }
    }
    return false;
}

} // namespace ui
