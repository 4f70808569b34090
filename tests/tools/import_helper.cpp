// import_helper <database> <workbook>
// Imports the contracts of a workbook on its own, printing "progress N" every 500 rows, so
// that a test can kill it part way through.

#include "contracts/ht_in_excel.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    Connection db;
    db.params << QStringLiteral("Database=") + args[1]
              << QStringLiteral("Password=") + QLatin1String(kDatabasePassword);
    try {
        db.open();
        const wb::Sheet sheet = wb::Sheet::read(args[2]);
        WriteImport(ContractImport(), sheet, db, [](int row) {
            if (row % 500 == 0) {
                std::printf("progress %d\n", row);
                std::fflush(stdout);
            }
            return true;
        });
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
