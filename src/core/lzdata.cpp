/*
 * Holds the program-wide state: the data module DM, the hook it calls when built, the signed-in
 * operator, and flags that tell a window how it was opened. OpenDatabase connects to an SQLite
 * file, converting a legacy file when the first open fails. It then upgrades the schema and
 * removes partial copies left by a killed restore or backup. TDM builds one Connection and many
 * queries and a table on it, then calls OpenDataModule with that connection. OpenDataModule must
 * therefore be assigned before a TDM is constructed.
 */
#include "core/lzdata.h"

#include "core/dbmaintenance.h"
#include "core/schemaupgrade.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"

#include <QFileInfo>

// Stays null until a TDM is created and assigned here; QuickLocate and other callers go through
// it.
TDM *DM = nullptr;
// Invoked from DataModuleCreate. Calling it while empty throws std::bad_function_call.
std::function<void(Connection &)> OpenDataModule;

QString CurrentOperator;
QString PassKeyPhrase;
bool ResumeFromLock = false;
QString EditNodeName;

bool HtglAddMode = false, HtglCopyMode = false, HtglViewMode = false;
bool SfkjlAddMode = false, ZxqkAddMode = false, HtbgAddMode = false, HtwyAddMode = false, HtspAddMode = false;
bool HtflAddMode = false, XmglAddMode = false, DwflAddMode = false;
bool WldwzlAddMode = false;
bool MoneytypeAddMode = false, HtxsAddMode = false, ZxfsAddMode = false, JsfsAddMode = false,
     DepartAddMode = false, ZrrAddMode = false, YwyAddMode = false, HtztAddMode = false;
bool TzAddMode = false;
bool YbqhAddMode = false;
bool HtflPickForHtgl = false, HtflPickForBatch = false, HtflPickForBgq = false, HtflPickForBgh = false;
bool XmglPickForHtgl = false, XmglPickForBgq = false, XmglPickForBgh = false;
bool DwflPickForDwzl = false;
bool WldwzlPickMode = false, WldwzlPickJf = false, WldwzlPickForBgq = false, WldwzlPickForHtgl = false;
bool HtxsPickMode = false, ZxfsPickMode = false, JsfsPickMode = false, MoneytypePickMode = false,
     DepartPickMode = false, ZrrPickMode = false, YwyPickMode = false;
bool HtsfkhzSearchMode = false, WldwsfkhzSearchMode = false, YwysfkhzSearchMode = false;

void OpenDatabase(Connection &connection, const QString &path, const snapshot::Progress &conversion,
                  const QDateTime &now)
{
    // The params are cleared before closing, so the reopen below starts from exactly the driver,
    // path and password.
    connection.params.clear();
    connection.close();
    // A restore killed part way left its copy beside the database, as large as the database.
    const QFileInfo file(snapshot::fileBehind(path));
    snapshot::removePartials(file.absolutePath(), file.fileName());
    connection.params << QStringLiteral("DriverID=SQLite") << QStringLiteral("Database=") + path
                      << QStringLiteral("Password=") + QString::fromLatin1(kDatabasePassword);
    // When the open throws, the file is converted only if it has legacy pages, and then opened
    // once more. A second failure propagates, and any other failure is rethrown unchanged.
    try {
        connection.open();
    } catch (const DbError &) {
        if (!snapshot::hasLegacyPages(path, QByteArray(kDatabasePassword)))
            throw;
        ConvertLegacyDatabase(path, LegacyCopyName(path, now), conversion);
        connection.open();
    }
    // Runs after every successful open and before baseset is read below.
    UpgradeSchema(connection);
    // A backup killed part way left its copy in the folder the backup window last wrote down.
    Statement folder(connection, QStringLiteral("select backpath from baseset"));
    // Only the first baseset row's backpath is used. An empty path or one that is not a directory
    // skips the cleanup.
    if (folder.step()) {
        const QString backups = folder.columnText(0);
        if (!backups.isEmpty() && QFileInfo(backups).isDir())
            snapshot::removePartials(backups, QStringLiteral("lzdeal*.bak"));
    }
}

// Every query and the table share FDCon1 and are children of this object. DataModuleCreate runs
// last, after all of them exist.
TDM::TDM(QObject *parent) : QObject(parent)
{
    FDCon1 = new Connection(this);
    auto query = [this] { return new Query(FDCon1, this); };
    FDQuery1 = query();
    FDQuery8 = query();
    FDQuery9 = query();
    Fdqy_temp = query();
    FDTable1 = new Table(FDCon1, this);
    Fdqy_sfkjl = query();
    Fdqy_zxqk = query();
    Fdqy_htbg = query();
    Fdqy_htwy = query();
    Fdqy_htsp = query();
    Fdqy_dqprint = query();
    Fdqy_print_sfk = query();
    Fdqy_print_zxqk = query();
    Fdqy_print_htbg = query();
    Fdqy_print_htwy = query();
    Fdqy_print_htsp = query();
    Fdqy_httx_1 = query();
    Fdqy_httx_2 = query();
    Fdqy_httx_3 = query();
    Fdqy_httx_4 = query();
    Fdqy_httx_5 = query();
    DataModuleCreate();
}

TDM::~TDM()
{
    DataModuleDestroy();
}

void TDM::DataModuleCreate()
{
    OpenDataModule(*FDCon1);
}

void TDM::DataModuleDestroy()
{
    // Closes only a connection that is still open, so destroying a TDM whose open failed does
    // nothing further.
    if (FDCon1->connected())
        FDCon1->close();
}
