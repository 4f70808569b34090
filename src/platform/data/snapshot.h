#pragma once
// Whole-database copies. A copy is written beside its target, checked, then renamed over the
// target, so the target is always either the old file or the new one, whole. The bytes of an
// open database are copied while a read transaction holds it, so no writer changes them.

#include "platform/data/unsound.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;

namespace snapshot
{

// Percent of the work done so far.
using Progress = std::function<void(int percent)>;

// Further checks of a database opened read-only; throws DbError saying what is wrong.
using Check = std::function<void(sqlite3 *db)>;

// Work on a copy, given by its path, before it replaces its target (an upgrade, what
// must be done last); throwing leaves the target as it was.
using Prepare = std::function<void(const QString &copy)>;

// Opens path read-only under key and checks it: every page authenticates under the key, also
// where no table reaches, quick_check is ok (with complete, integrity_check: every index
// agrees with its table), every one of tables is there and check passes. Returns the file's
// cipher page size (4 KB, or the legacy 1 KB). Throws DbError naming path and what is wrong.
int verify(const QString &path, const QByteArray &key, const QStringList &tables, const Check &check = {},
           const Progress &progress = {}, bool complete = false);

// Copies the file source, read alone as a ChosenFile, to path, with 4 KB pages, and checks
// that copy completely as verify() does: what is checked is what is written. Indexes are
// derived from their tables: where one disagrees with its table, which the backup's check does
// not see, the copy's indexes are rebuilt and it is checked again. The engine opens
// the copy only, with nothing beside it; the copy is no more open than the file at model, where
// there is one. Returns source's cipher page size. Throws Unsound naming source when it is no
// sound database or a check fails, DbError when it cannot be read or the copy cannot be written.
int stage(const QString &source, const QString &path, const QByteArray &key, const QStringList &tables,
          const Check &check = {}, const Progress &progress = {}, const QString &model = {});

// Whether path opens under key only with the legacy 1 KB cipher pages.
bool hasLegacyPages(const QString &path, const QByteArray &key);

// A copy of the open database source written to target: its bytes into a temporary file
// beside source (a path the engine takes, where target's folder may be deeper than the
// engine's paths reach), prepared and checked as verify() does, then moved over target. The copy is
// as open as source's file. On failure target is as it was and no temporary file is left.
void write(sqlite3 *source, const QString &target, const QByteArray &key, const QStringList &tables,
           const Check &check, const Progress &progress = {}, const Prepare &prepare = {});

// The database source staged (stage()) beside target, prepared, renamed over target. Where
// target is a link, the file it names is replaced and keeps its permissions.
void restore(const QString &source, const QString &target, const QByteArray &key, const QStringList &tables,
             const Check &check = {}, const Progress &progress = {}, const Prepare &prepare = {});

// A file with legacy 1 KB pages rewritten with 4 KB pages under the same key in place of
// target: exported, checked as verify() does with the same rows in every table, prepared,
// renamed over target (the file it names, where it is a link).
void convert(const QString &source, const QString &target, const QByteArray &key, const QStringList &tables,
             const Progress &progress = {}, const Prepare &prepare = {});

// Makes path a second name of the file at existing (the file it names, where it is a link), or
// a copy of it, as open as it, where the file system has no second names; throws DbError.
void keepCopy(const QString &existing, const QString &path);

// The temporary name a copy for target is written under.
QString partialName(const QString &target);

// The file the link at path names, through every link; path itself where it is no link.
QString fileBehind(const QString &path);

// Removes from folder the temporary copies, and their journals, that a killed process left for
// targets whose names match the wildcard pattern.
void removePartials(const QString &folder, const QString &pattern);

} // namespace snapshot
