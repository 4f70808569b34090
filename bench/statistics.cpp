// The statistics window on 100,000 contracts, grouped by each column in turn: its statement
// and the filling of both charts, against the raw grouped statement in the same run.
//
// Usage: bench_statistics [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "benchdata.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/ui/script.h"
#include "queries/contractstats.h"
#include "queries/httjfx.h"

#include <QApplication>
#include <QBarSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

const int kContracts = bench::sized(100000, 2000);
const int kRuns = bench::sized(3, 1);
constexpr double kTargetRatio = 2.0;

// The percentage uses integer division. For example, 2500 of 100000 gives 2500 * 100 / 100000 = 2.
// The column name goes in without quotes.
QString rawStatement(const QString &column, qint64 total, const QString &start, const QString &end)
{
    return QStringLiteral("select %1,count(%1) as SumHtsl,(count(%1)*100/%2) as htslbfb from pactinfo "
                          "where htqdrq between '%3' and '%4' group by %1")
        .arg(column)
        .arg(total)
        .arg(start, end);
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench env(argc, argv);
    if (!env.ready())
        return 1;
    // The end date used for the raw statements is this pinned day.
    env.script.pinnedToday = QDate(2025, 12, 31);
    int status = 0;
    try {
        {
            Connection db;
            bench::openDatabase(db, env.path);
            const double ms = bench::msOf([&] { bench::fillContracts(db, kContracts); });
            std::printf("filled %d contracts in %.0f ms\n", kContracts, ms);
        }
        bench::openMainWindow();
        Tfrmhttjfx window;
        window.show();
        // hj_htsl also becomes the divisor in the raw statement, so both sides compute the same
        // percentages.
        bench::check(window.hj_htsl == kContracts, "every contract counted");
        const QString start = QStringLiteral("2015-12-31"), end = QStringLiteral("2025-12-31");

        std::printf("medians of %d runs\n%-12s %8s %10s %10s %7s\n", kRuns, "column", "groups", "window ms",
                    "raw ms", "ratio");
        const QList<stats::Grouping> &groupings = stats::groupings();
        for (int g = 0; g < groupings.size(); ++g) {
            const QString raw = rawStatement(groupings[g].column, window.hj_htsl, start, end);
            std::vector<double> program, direct;
            bench::RawRun rawRun;
            for (int i = 0; i < kRuns; ++i) {
                program.push_back(bench::msOf([&] {
                    {
                        // The reset to -1 happens with signals blocked, so it triggers nothing.
                        // Setting g afterwards always counts as a change, even when g was already
                        // the current row.
                        const QSignalBlocker quiet(window.ListBox);
                        window.ListBox->setCurrentRow(-1);
                    }
                    window.ListBox->setCurrentRow(g);
                }));
                direct.push_back(bench::msOf([&] { rawRun = bench::stepRaw(DM->FDCon1->handle(), raw); }));
            }
            // The charts hold at most stats::ChartGroups slices and bars. If that limit were 10,
            // 30 groups would chart 10.
            const int charted = std::min(rawRun.rows, stats::ChartGroups);
            bench::check(window.Series1->count() == charted && window.Series2->count() == charted,
                         "a slice and a bar per charted group");
            const double ratio = bench::median(program) / bench::median(direct);
            std::printf("%-12s %8d %10.1f %10.1f %7.2f%s\n", qPrintable(groupings[g].column), rawRun.rows,
                        bench::median(program), bench::median(direct), ratio,
                        ratio <= kTargetRatio ? "" : "  MISSED");
            // Each grouping's line appears as soon as it finishes.
            std::fflush(stdout);
        }
        std::printf("target: ratio <= %.1f\n", kTargetRatio);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        status = 1;
    }
    return status;
}
