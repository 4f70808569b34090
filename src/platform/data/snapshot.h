#pragma once
// Whole-database copies made through the engine, never byte copies of a file that may be
// mid-write. A copy is written beside its target, checked, then renamed over the target,
// so the target is always either the old file or the new one, whole.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;

namespace snapshot
{

// Percent of the pages copied so far.
using Progress = std::function<void(int percent)>;

// Further checks of a database opened read-only; throws DbError saying what is wrong.
using Check = std::function<void(sqlite3 *db)>;

// Work on a checked copy, given by its path, before it replaces its target (an upgrade, what
// must be done last); throwing leaves the target as it was.
using Prepare = std::function<void(const QString &copy)>;

// Opens path read-only under key and checks it: the key fits, integrity_check is ok, every
// one of tables is there and check passes. Throws DbError naming path and what is wrong.
void verify(const QString &path, const QByteArray &key, const QStringList &tables, const Check &check = {});

// A consistent copy of the open database source (same key) written to target: into a
// temporary file in target's folder, checked as verify() does, prepared, then renamed over
// target. On failure target is as it was and the temporary file is gone.
void write(sqlite3 *source, const QString &target, const QByteArray &key, const QStringList &tables,
           const Progress &progress = {}, const Prepare &prepare = {});

// The same from a database file that is not open.
void writeFromFile(const QString &sourcePath, const QString &target, const QByteArray &key,
                   const QStringList &tables, const Progress &progress = {}, const Prepare &prepare = {});

// The temporary name a copy for target is written under.
QString partialName(const QString &target);

// Removes from folder the temporary copies that a killed process left for targets whose
// names match the wildcard pattern.
void removePartials(const QString &folder, const QString &pattern);

} // namespace snapshot
