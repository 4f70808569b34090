// Opening and refreshing the main grid's contract statement through a dataset bound to its
// model, against stepping the same statement raw through the engine, on copies of the
// shipped database filled with 100,000 and with 1,000,000 contracts; and the memory the
// rows hold, with the peak while a refresh reads them again.
//
// Usage: bench_dataset_open [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "benchdata.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dberror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <unistd.h>
#include <vector>

// Every allocation of the process passes through here, so that the bytes in use and their
// peak can be read around an operation (glibc's own allocator does the work).
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

namespace
{

std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};

void *counted(void *block)
{
    if (block) {
        const long long now = g_inUse += static_cast<long long>(malloc_usable_size(block));
        long long peak = g_peak.load();
        while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
        }
    }
    return block;
}

void uncount(void *block)
{
    if (block)
        g_inUse -= static_cast<long long>(malloc_usable_size(block));
}

} // namespace

extern "C" {
void *malloc(size_t size) noexcept
{
    return counted(__libc_malloc(size));
}
void *calloc(size_t count, size_t size) noexcept
{
    return counted(__libc_calloc(count, size));
}
void *realloc(void *block, size_t size) noexcept
{
    const size_t before = block ? malloc_usable_size(block) : 0;
    void *moved = __libc_realloc(block, size);
    if (moved || size == 0)
        g_inUse -= static_cast<long long>(before);
    return counted(moved);
}
void free(void *block) noexcept
{
    uncount(block);
    __libc_free(block);
}
void *memalign(size_t alignment, size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}
void *aligned_alloc(size_t alignment, size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void **block, size_t alignment, size_t size) noexcept
{
    *block = counted(__libc_memalign(alignment, size));
    return *block ? 0 : ENOMEM;
}
void *valloc(size_t size) noexcept
{
    return counted(__libc_memalign(size_t(sysconf(_SC_PAGESIZE)), size));
}
void *pvalloc(size_t size) noexcept
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return counted(__libc_memalign(page, (size + page - 1) / page * page));
}
}

namespace
{

const QStringList kGridSql = {
    QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
    QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
    QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,"),
    QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo order by id"),
};

struct Run {
    int contracts;
    int runs;
};

struct Result {
    double rawMs = 0, openMs = 0, refreshMs = 0;
    int rows = 0;
    qint64 checksum = 0;
    long long held = 0;        // bytes the open dataset keeps, as the allocator counts them
    long long openPeak = 0;    // above what was in use before the open
    long long refreshPeak = 0; // above what was in use before the dataset existed
    qint64 counted = 0;        // the dataset's own count of its bytes
    qint64 kept = 0;           // resident bytes above the start once the list is freed
};

Result measure(Connection &db, int runs)
{
    const QString rawSql = kGridSql.join(QLatin1Char('\n'));
    Result result;
    // The first pass fills the engine's page cache, so that every pass after it reads alike.
    result.checksum = bench::stepRaw(db.handle(), rawSql).checksum;
    std::vector<double> raw, open, refresh;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const bench::RawRun rawRun = bench::stepRaw(db.handle(), rawSql);
        raw.push_back(timer.nsecsElapsed() / 1e6);
        result.checksum += rawRun.checksum;

        const long long before = g_inUse.load();
        const qint64 residentBefore = bench::residentBytes();
        g_peak = before;
        {
            Query query(&db);
            query.setSql(kGridSql);
            DataSetModel model(&query);
            open.push_back(bench::msOf([&] { query.open(); }));
            bench::check(model.rowCount() == rawRun.rows, "the dataset holds every row");
            result.rows = model.rowCount();
            result.openPeak = g_peak.load() - before;
            result.held = g_inUse.load() - before;
            result.counted = query.memoryUsed();

            g_peak = g_inUse.load();
            refresh.push_back(bench::msOf([&] { query.refresh(); }));
            bench::check(model.rowCount() == rawRun.rows, "the refresh holds every row");
            result.refreshPeak = g_peak.load() - before;
        }
        result.kept = bench::residentBytes() - residentBefore;
    }
    result.rawMs = bench::median(raw);
    result.openMs = bench::median(open);
    result.refreshMs = bench::median(refresh);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Run plan[] = {{bench::sized(100000, 2000), bench::sized(5, 1)},
                        {bench::sized(1000000, 5000), bench::sized(3, 1)}};
    try {
        for (const Run &run : plan) {
            QTemporaryDir dir;
            const QString path = bench::copyShippedDatabase(dir, argc, argv);
            if (path.isEmpty())
                return 1;
            Connection db;
            bench::openDatabase(db, path);

            QElapsedTimer fillTimer;
            fillTimer.start();
            bench::fillContracts(db, run.contracts);
            std::printf("\n%d contracts filled in %.0f ms (%.1f MB file)\n", run.contracts,
                        fillTimer.nsecsElapsed() / 1e6, QFileInfo(path).size() / 1048576.0);

            const Result r = measure(db, run.runs);
            bench::check(r.rows == run.contracts, "every contract is read");
            const double mb = 1048576.0;
            std::printf("rows: %d (checksum %lld)\n", r.rows, static_cast<long long>(r.checksum));
            std::printf("raw ms: %.1f\n", r.rawMs);
            std::printf("open ms: %.1f (ratio %.2f)\n", r.openMs, r.openMs / r.rawMs);
            std::printf("refresh ms: %.1f (ratio %.2f)\n", r.refreshMs, r.refreshMs / r.rawMs);
            std::printf("held: %.1f MB, %lld bytes per row (the dataset counts %lld)\n", r.held / mb,
                        r.held / r.rows, static_cast<long long>(r.counted / r.rows));
            std::printf("open peak: %.1f MB (%.2f x held)\n", r.openPeak / mb, double(r.openPeak) / r.held);
            std::printf("refresh peak: %.1f MB (%.2f x held)\n", r.refreshPeak / mb,
                        double(r.refreshPeak) / r.held);
            std::printf("resident once the list is freed: %+.1f MB\n", r.kept / mb);
        }
        std::printf("\ntarget: open ratio <= 1.5; refresh peak <= 1.2 x held\n");
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
