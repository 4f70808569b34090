// Opening the main grid's contract statement through a dataset bound to its model, against
// stepping the same statement raw through the engine, on a copy of the shipped database
// filled with 100,000 contracts.
//
// Usage: bench_dataset_open [path/to/lzdeal.mdb]   (default: the one beside the executable)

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

#include <cstdio>
#include <vector>

namespace
{

constexpr int kContracts = 100000;
constexpr int kRuns = 5;

const QStringList kGridSql = {
    QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
    QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
    QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,"),
    QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo order by id"),
};

struct DataSetRun {
    double ms = 0;
    int rows = 0;
    qint64 memory = 0;
};

DataSetRun openDataSet(Connection &db)
{
    Query query(&db);
    query.setSql(kGridSql);
    DataSetModel model(&query);
    QElapsedTimer timer;
    timer.start();
    query.open();
    const int rows = model.rowCount();
    const double ms = timer.nsecsElapsed() / 1e6;
    return {ms, rows, query.memoryUsed()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = bench::copyShippedDatabase(dir, argc, argv);
    if (path.isEmpty())
        return 1;

    try {
        Connection db;
        bench::openDatabase(db, path);

        QElapsedTimer fillTimer;
        fillTimer.start();
        bench::fillContracts(db, kContracts);
        std::printf("filled %d contracts in %.0f ms (%.1f MB file)\n", kContracts,
                    fillTimer.nsecsElapsed() / 1e6, QFileInfo(path).size() / 1048576.0);

        const QString rawSql = kGridSql.join(QLatin1Char('\n'));
        bench::RawRun rawRun = bench::stepRaw(db.handle(), rawSql); // warm-up
        qint64 sink = rawRun.checksum;
        DataSetRun last = openDataSet(db); // warm-up
        std::vector<double> raw, ds;
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer timer;
            timer.start();
            rawRun = bench::stepRaw(db.handle(), rawSql);
            raw.push_back(timer.nsecsElapsed() / 1e6);
            sink += rawRun.checksum;
            last = openDataSet(db);
            ds.push_back(last.ms);
        }
        if (rawRun.rows != last.rows || last.rows != kContracts) {
            std::fprintf(stderr, "row counts differ: raw %d, dataset %d\n", rawRun.rows, last.rows);
            return 1;
        }

        const double rawMs = bench::median(raw), dsMs = bench::median(ds);
        std::printf("rows: %d (checksum %lld)\n", last.rows, static_cast<long long>(sink));
        std::printf("raw ms: %.1f\n", rawMs);
        std::printf("dataset ms: %.1f\n", dsMs);
        std::printf("ratio: %.2f\n", dsMs / rawMs);
        std::printf("memory per row: %lld bytes\n", static_cast<long long>(last.memory / last.rows));
        std::printf("target: ratio <= 1.5\n");
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
