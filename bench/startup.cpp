// The start on registers of 100,000 and 1,000,000 contracts: the data module opened as the
// program opens it and the main window filled with every contract, set against the same start
// without the check of the rows, in the same run. A register whose rows passed the check at an
// earlier start is not read again (target: within 5%); the first start of a register from
// elsewhere, which reads every row, is told apart.
//
// Usage: bench_startup [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "benchdata.h"
#include "core/contentmend.h"
#include "frames/datamodule.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace
{

const std::vector<int> kSizes =
    bench::smokeRun() ? std::vector<int>{2000} : std::vector<int>{100000, 1000000};
const int kRuns = bench::sized(8, 1);

// One start, to the main window showing every contract; checked tells whether it checks the rows
// as the program does.
double start(bool checked)
{
    const double ms = bench::msOf([checked] {
        bench::openMainWindow(checked ? std::function<void(Connection &)>() : OpenProgramDatabase);
    });
    bench::closeMainWindow();
    return ms;
}

// Whether the rows of the register passed the check at a start; mark false first makes it a
// register as an earlier version leaves it.
bool checkedBefore(const QString &path, bool mark = true)
{
    Connection db;
    bench::openDatabase(db, path);
    if (!mark)
        db.exec(QStringLiteral("pragma application_id = 0"));
    return ContentsChecked(db);
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench env(argc, argv);
    if (!env.ready())
        return 1;
    try {
        for (const int contracts : kSizes) {
            {
                Connection db;
                bench::openDatabase(db, env.path);
                db.exec(QStringLiteral("delete from pactinfo"));
                bench::fillContracts(db, contracts);
            }
            std::printf("register: %d contracts, %.1f MB\n", contracts,
                        QFileInfo(env.path).size() / 1048576.0);
            bench::check(!checkedBefore(env.path, false), "a register from elsewhere");
            start(false); // warm-up: the file in the page cache
            const double first = start(true);
            bench::check(checkedBefore(env.path), "the first start checked the rows and found them sound");
            std::vector<double> without, with;
            // In turns, each first every other time: neither gains from what the other left.
            for (int i = 0; i < kRuns; ++i)
                for (const bool checked : {i % 2 == 0, i % 2 != 0})
                    (checked ? with : without).push_back(start(checked));
            const double plain = bench::median(without), checked = bench::median(with);
            std::printf("start without the check ms: %.1f\n", plain);
            std::printf("start of a register checked before ms: %.1f\n", checked);
            std::printf("ratio: %.3f (target <= 1.05)\n", checked / plain);
            std::printf("first start of a register from elsewhere ms: %.1f (%.2f x without the check)\n",
                        first, first / plain);
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
