// The restore check of a backup holding 2 million category rows, 20 to a parent: its time, and
// the peak memory of a process that does nothing else, against the size of the file.
//
// Usage: bench_restore_trees            makes the backup, then checks it in a process of its own
//        bench_restore_trees <backup>   checks the backup and prints the figures

#include "benchdata.h"
#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace
{

const int kRows = bench::sized(2000000, 20000);

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int check(const QString &backup)
{
    // The administrator's password is read under the key phrase signing in sets.
    PassKeyPhrase = QStringLiteral("46153917");
    const long before = peakKilobytes();
    const double ms = bench::msOf([&] { CheckRestoreFile(backup); });
    const double fileMb = QFileInfo(backup).size() / 1048576.0;
    const double peakMb = peakKilobytes() / 1024.0;
    std::printf("file MB: %.1f\ncheck ms: %.0f\npeak MB: %.0f (%.0f before the check; %.1f x the file)\n",
                fileMb, ms, peakMb, before / 1024.0, peakMb / fileMb);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        return check(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir dir;
    const QString path = bench::copyShippedDatabase(dir, 1, argv);
    QString backup;
    try {
        Connection db;
        db.params << QStringLiteral("Database=") + path
                  << QStringLiteral("Password=") + QLatin1String(kDatabasePassword);
        db.open();
        db.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                               "insert into htfl (id, htfl_name, pyjm, pid, haschild) "
                               "select i, '合同分类'||i, 'HTFL'||i, i/20, 0 from n")
                    .arg(kRows));
        backup = BackupDatabase(db, dir.path(), QDate(2024, 5, 6).startOfDay());
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {backup});
    child.waitForFinished(-1);
    return child.exitCode();
}
