#pragma once
// The data module and the process-wide state that windows hand each other.
// GUI thread only.

#include <QString>

class TDM;

// The password under which lzdeal.mdb is enciphered.
inline constexpr char kDatabasePassword[] = "qzroutk_517";
inline constexpr char kDatabaseFileName[] = "lzdeal.mdb";

extern TDM *DM;

extern QString CurrentOperator;
extern QString PassKeyPhrase;
extern bool ResumeFromLock;
extern QString SearchWhereStr;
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
