#pragma once
// Contracts made up from a fixed seed, and timing helpers shared by the benchmarks.

#include "platform/ui/script.h"

#include <QApplication>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <vector>

class Connection;
struct sqlite3;

namespace bench
{

class Generator
{
public:
    explicit Generator(unsigned seed) : m_rng(seed) {}

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    const QString &pick(const QStringList &list) { return list.at(between(0, int(list.size()) - 1)); }

    QString hanzi(int count);
    QString person();
    QString company();
    QString contractName();
    QDate date() { return QDate(2015, 1, 1).addDays(between(0, 3650)); }
    static QString text(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

private:
    std::mt19937 m_rng;
};

// Draws from the filler's generator, so a different one changes every later value too.
using CategoryFn = std::function<QString(Generator &)>;

// count contracts into pactinfo in one transaction; without category, one of a flat list.
void fillContracts(Connection &db, int count, const CategoryFn &category = {});

struct RawRun {
    qint64 checksum = 0;
    int rows = 0;
};

// Prepares sql, binds bound to its one parameter unless null, and reads every column of
// every row as its type says; the checksum keeps the reads from being optimised away.
RawRun stepRaw(sqlite3 *db, const QString &sql, const QString &bound = {});
// The same with one text for each parameter, in order.
RawRun stepRaw(sqlite3 *db, const QString &sql, const QStringList &bound);

// A smoke run, asked for with BENCH_SMALL set to anything but 0, only shows that a benchmark
// runs to its end and prints its figures: sizes and runs shrink to a few seconds' work.
bool smokeRun();
// full, or small in a smoke run.
int sized(int full, int small);

double median(std::vector<double> v);

// Milliseconds fn takes.
double msOf(const std::function<void()> &fn);

// The process's resident memory in bytes: now, and at its peak since resetPeakResident().
qint64 residentBytes();
qint64 peakResidentBytes();
void resetPeakResident();

// Stops the benchmark when what it measured is not what it meant to measure.
void check(bool ok, const char *what);

// Copies the shipped database of the build (or the file argv[1] names) into dir and returns
// the copy's path; empty, with a message, when that fails.
QString copyShippedDatabase(const QTemporaryDir &dir, int argc, char **argv);

// What a window benchmark stands on: an offscreen application, a copy of the shipped database
// in a temporary folder that stands for the executable's, and a ui script over that folder.
class WindowBench
{
public:
    WindowBench(int &argc, char **argv);
    bool ready() const { return !path.isEmpty(); }

private:
    bool m_offscreen;
    QApplication m_app;

public:
    QTemporaryDir dir;
    const QString path;
    ui::Script script;
};

// Opens the enciphered file as the data module does.
void openDatabase(Connection &db, const QString &path);

// The data module and the main window over the application folder of the ui script, the
// administrator signed in without the sign-in window, the tree and grid columns loaded. The
// data module opens its database as the program does, or through openData where it is given.
void openMainWindow(const std::function<void(Connection &)> &openData = {});
// Deletes the main window and the data module.
void closeMainWindow();

} // namespace bench
