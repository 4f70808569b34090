#pragma once
// Resident ID-card numbers of 15 and 18 characters: validation, decoding and the names of
// their region codes, read from "regioncode.dat". No widgets here.

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

enum TSex { sexUnknown, sexMale, sexFemale };
enum TIDNumType { idnum15, idnum18 };
enum TChecksumRst { csNoChecksum, csChecksumError, csChecksumCorrect };

struct TIDNumInfo {
    TIDNumType IDNumType = idnum15;
    QString RegionCode;
    QString RegionStr;
    QDate BirthDay;
    TSex Sex = sexUnknown;
    TChecksumRst ChecksumRst = csNoChecksum;
};

struct TRegionCodeTransRec {
    QString RegionCode; // six digits
    QString RegionStr;
};
using TRegionCodeTransArray = QList<TRegionCodeTransRec>;

struct TSepRegionCode {
    QString ProvinceCode, CityCode, CountyCode;
};

using TStrArray = QStringList;

// The region table of the process; each load replaces it.
extern TRegionCodeTransArray RegionCodeTrans;

bool IsDigitChar(QChar c);
bool IsAllDigits(const QString &text);
// The ISO 7064 MOD 11-2 check character of an 18-character number; a space otherwise.
QChar GetIDCheckChar(const QString &idNum);
// Fails for a malformed number, an impossible birth date or one after today.
bool ParseIDNum(const QString &idNum, TIDNumInfo &info, const QDate &today);
// Province, prefecture and county names joined, each once, without the placeholders that stand
// for "the districts" or "the directly governed counties"; empty when the province is not
// found. The table must be in ascending order of its codes.
QString TransRegionCode(const QString &regionCode, const TRegionCodeTransArray &table);
QString RegionCodeToStr(const QString &regionCode);
bool GetIDNumRegionStr(TIDNumInfo &info);
int SplitStrToArray(const QString &text, QChar separator, TStrArray &items);
// Reads a region file and sorts it by code, as the look-up is a binary search.
bool LoadRegionCodeTransFile(const QString &fileName, TRegionCodeTransArray &table);
bool LoadRegionCodeTrans(const QString &fileName);
