// maint_helper backup <database> <folder> | restore <database> <file> <safety copy> | open <database>
// Runs one backup, restore or opening (with its conversion) on its own, printing "progress N"
// lines, so that a test can kill it part way through.

#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    Connection db;
    db.params << QStringLiteral("Database=") + args[2]
              << QStringLiteral("Password=") + QLatin1String(kDatabasePassword);
    const auto progress = [](int percent) {
        std::printf("progress %d\n", percent);
        std::fflush(stdout);
    };
    try {
        if (args[1] == QLatin1String("open")) {
            OpenDatabase(db, args[2], progress);
            return 0;
        }
        db.open();
        if (args.size() < 4)
            return 2;
        if (args[1] == QLatin1String("backup"))
            BackupDatabase(db, args[3], QDateTime::currentDateTime(), progress);
        else if (args[1] == QLatin1String("restore") && args.size() == 5)
            RestoreDatabase(db, args[3], args[2], args[4], progress);
        else
            return 2;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
