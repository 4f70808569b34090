#pragma once
// The data module and the process-wide state that windows hand each other.
// GUI thread only.

#include "platform/data/snapshot.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

class Connection;
class Query;
class Table;

// Owns the one connection and every dataset that more than one window uses. Creating it
// opens the database; when that fails the user is told and the application is ended.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    void DataModuleCreate();
    void DataModuleDestroy();

    Connection *FDCon1;
    Query *FDQuery1;
    Query *FDQuery8;
    Query *FDQuery9;
    Query *Fdqy_temp;
    Table *FDTable1;
    Query *Fdqy_sfkjl, *Fdqy_zxqk, *Fdqy_htbg, *Fdqy_htwy, *Fdqy_htsp;
    Query *Fdqy_dqprint;
    Query *Fdqy_print_sfk, *Fdqy_print_zxqk, *Fdqy_print_htbg, *Fdqy_print_htwy, *Fdqy_print_htsp;
    Query *Fdqy_httx_1, *Fdqy_httx_2, *Fdqy_httx_3, *Fdqy_httx_4, *Fdqy_httx_5;
};

// The password under which lzdeal.mdb is enciphered.
inline constexpr char kDatabasePassword[] = "qzroutk_517";
inline constexpr char kDatabaseFileName[] = "lzdeal.mdb";

// Opens the database file at path on connection as the program does at start-up: under the
// program's key, refusing a file or folder it may not write, converted once from legacy 1 KB
// cipher pages (reporting conversion's progress) and brought up to this version; the partial
// copy a killed restore left beside it goes first. Throws DbError.
// now stamps the name of the legacy file's copy.
void OpenDatabase(Connection &connection, const QString &path, const snapshot::Progress &conversion = {},
                  const QDateTime &now = QDateTime::currentDateTime());

// How creating the data module opens the database on its connection; set by the program
// before DM is created, since it tells the user of a missing file or a failure and shows
// the progress of a conversion.
extern std::function<void(Connection &)> OpenDataModule;

extern TDM *DM;

extern QString CurrentOperator;
extern QString PassKeyPhrase;
extern bool ResumeFromLock;
extern QString EditNodeName;

extern bool HtglAddMode, HtglCopyMode, HtglViewMode;
extern bool SfkjlAddMode, ZxqkAddMode, HtbgAddMode, HtwyAddMode, HtspAddMode;
extern bool HtflAddMode, XmglAddMode, DwflAddMode;
extern bool WldwzlAddMode;
extern bool MoneytypeAddMode, HtxsAddMode, ZxfsAddMode, JsfsAddMode, DepartAddMode, ZrrAddMode, YwyAddMode,
    HtztAddMode;
extern bool TzAddMode;
extern bool YbqhAddMode;
extern bool HtflPickForHtgl, HtflPickForBatch, HtflPickForBgq, HtflPickForBgh;
extern bool XmglPickForHtgl, XmglPickForBgq, XmglPickForBgh;
extern bool DwflPickForDwzl;
extern bool WldwzlPickMode, WldwzlPickJf, WldwzlPickForBgq, WldwzlPickForHtgl;
extern bool HtxsPickMode, ZxfsPickMode, JsfsPickMode, MoneytypePickMode, DepartPickMode, ZrrPickMode,
    YwyPickMode;
extern bool HtsfkhzSearchMode, WldwsfkhzSearchMode, YwysfkhzSearchMode;
