/*
 * Checks and decodes 15- and 18-character ID numbers and turns their six-digit region codes into
 * names. ParseIDNum checks length and characters, takes the birth date and sex digit from fixed
 * positions and, for 18 characters, compares the last character with GetIDCheckChar. Region names
 * come from the process-wide RegionCodeTrans table. LoadRegionCodeTrans fills it from a
 * comma-separated file and sorts it by code, so TransRegionCode can binary-search it for the
 * province, prefecture and county levels of a code.
 */
#include "tools/ascidnum.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

// Filled only through LoadRegionCodeTrans and read by RegionCodeToStr.
TRegionCodeTransArray RegionCodeTrans;

namespace
{

// One weight for each of the first 17 characters; GetIDCheckChar indexes CheckChars by the
// weighted sum modulo 11, which is why CheckChars holds 11 characters.
const int CheckWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
const char CheckChars[] = "10X98765432";

// Names that stand for "the districts", "the counties" or "the directly governed counties" of a
// level, never for a place.
bool isPlaceholderName(const QString &name)
{
    // TransRegionCode drops these names. The endsWith test catches the "directly governed
    // counties" entry whatever province name comes before it.
    return name == QStringLiteral("市辖区") || name == QStringLiteral("县") || name == QStringLiteral("市") ||
           name.endsWith(QStringLiteral("直辖县级行政区划"));
}

} // namespace

bool IsDigitChar(QChar c)
{
    // Accepts only ASCII 0 to 9, so digits from other scripts, which QChar::isDigit would accept,
    // make a number invalid.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAllDigits(const QString &text)
{
    // Empty text is not all digits, so empty numbers and region codes fail every check built on
    // this.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!IsDigitChar(c))
            return false;
    return true;
}

QChar GetIDCheckChar(const QString &idNum)
{
    // The returned space never equals a digit or an upper-case X, so a comparison in ParseIDNum
    // against it always fails.
    if (idNum.size() != 18 || !IsAllDigits(idNum.left(17)))
        return QLatin1Char(' ');
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (idNum[i].unicode() - '0') * CheckWeights[i];
    // A weighted sum with remainder 2 gives CheckChars[2], which is 'X'.
    return QLatin1Char(CheckChars[sum % 11]);
}

bool ParseIDNum(const QString &idNum, TIDNumInfo &info, const QDate &today)
{
    // Reset first, so fields from an earlier call never survive. On a false return, info may still
    // hold the fields set before the failing check.
    info = TIDNumInfo();
    int year, month, day;
    QChar sexDigit;
    if (idNum.size() == 15) {
        if (!IsAllDigits(idNum))
            return false;
        info.IDNumType = idnum15;
        info.ChecksumRst = csNoChecksum;
        // Fifteen-character numbers carry a two-digit year that is always read as 19xx. For
        // example, characters 6 to 11 reading "850312" give 1985, month 3, day 12.
        year = 1900 + idNum.mid(6, 2).toInt();
        month = idNum.mid(8, 2).toInt();
        day = idNum.mid(10, 2).toInt();
        sexDigit = idNum[14];
    } else if (idNum.size() == 18) {
        const QChar last = idNum[17];
        // The last character of an 18-character number may be a digit or an X in either case.
        if (!IsAllDigits(idNum.left(17)) || !(IsDigitChar(last) || last.toUpper() == QLatin1Char('X')))
            return false;
        info.IDNumType = idnum18;
        year = idNum.mid(6, 4).toInt();
        month = idNum.mid(10, 2).toInt();
        day = idNum.mid(12, 2).toInt();
        sexDigit = idNum[16];
    } else {
        return false;
    }
    info.RegionCode = idNum.left(6);
    // A year of "0000" and dates such as the 30th of February are rejected. A birth date after the
    // caller's today is rejected as well.
    if (year < 1 || !QDate::isValid(year, month, day) || QDate(year, month, day) > today)
        return false;
    info.BirthDay = QDate(year, month, day);
    // An odd sex digit means male and an even one female, so '3' gives sexMale and '4' gives
    // sexFemale.
    info.Sex = (sexDigit.unicode() - '0') % 2 ? sexMale : sexFemale;
    // A 15-character number has no check character, so it succeeds with csNoChecksum.
    if (info.IDNumType == idnum15)
        return true;
    // Upper-casing lets a lower-case 'x' match. A mismatch returns false, so csChecksumError is
    // never set here.
    if (GetIDCheckChar(idNum) != idNum[17].toUpper())
        return false;
    info.ChecksumRst = csChecksumCorrect;
    return true;
}

QString TransRegionCode(const QString &regionCode, const TRegionCodeTransArray &table)
{
    if (regionCode.size() != 6 || !IsAllDigits(regionCode) || table.isEmpty())
        return QString();
    // Binary search by numeric value; the loader sorts the table by code.
    auto FindRegionStr = [&table](const QString &code) {
        // Compares codes as numbers, the same key the loader sorts by.
        const int value = code.toInt();
        int low = 0, high = int(table.size()) - 1;
        while (low <= high) {
            const int middle = (low + high) / 2;
            const int entry = table[middle].RegionCode.toInt();
            if (value == entry)
                return table[middle].RegionStr;
            if (value < entry)
                high = middle - 1;
            else
                low = middle + 1;
        }
        return QString();
    };
    const TSepRegionCode sep{regionCode.mid(0, 2), regionCode.mid(2, 2), regionCode.mid(4, 2)};
    // Province codes of 10 or less are rejected before any look-up.
    if (sep.ProvinceCode.toInt() <= 10)
        return QString();
    const QString zero = QStringLiteral("00");
    // The province is looked up as its two digits followed by 0000. For "110101" the look-ups are
    // 110000, then 110100, then 110101.
    const QString province = FindRegionStr(sep.ProvinceCode + zero + zero);
    if (province.isEmpty())
        return QString();
    // A code ending in 00 names its level itself: no look-up repeats it.
    QStringList names{province};
    const auto append = [&names](const QString &name) {
        // Empty, placeholder and repeated names are skipped. If 110100 names a placeholder,
        // "110101" yields the province name followed directly by the county name.
        if (!name.isEmpty() && !isPlaceholderName(name) && !names.contains(name))
            names << name;
    };
    if (sep.CityCode != zero)
        append(FindRegionStr(sep.ProvinceCode + sep.CityCode + zero));
    if (sep.CountyCode != zero)
        append(FindRegionStr(regionCode));
    // The names are joined with no separator.
    return names.join(QString());
}

QString RegionCodeToStr(const QString &regionCode)
{
    return TransRegionCode(regionCode, RegionCodeTrans);
}

bool GetIDNumRegionStr(TIDNumInfo &info)
{
    const QString name = RegionCodeToStr(info.RegionCode);
    // When no name is found, RegionStr keeps whatever it held before.
    if (name.isEmpty())
        return false;
    info.RegionStr = name;
    return true;
}

int SplitStrToArray(const QString &text, QChar separator, TStrArray &items)
{
    items.clear();
    // Without this check, split would turn empty text into one empty item instead of none.
    if (text.isEmpty())
        return 0;
    // Items are not trimmed, so a space after the comma stays part of the name.
    items = text.split(separator);
    return int(items.size());
}

bool LoadRegionCodeTransFile(const QString &fileName, TRegionCodeTransArray &table)
{
    table.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // A byte-order mark picks the encoding; without one, the system's local encoding is used.
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(data);
    QStringDecoder decoder(bom ? *bom : QStringConverter::System);
    const QString text = decoder.decode(data);
    // Accepts Windows, old Mac and Unix line endings, even mixed in one file.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    TStrArray items;
    for (const QString &line : text.split(lineBreak)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only lines with exactly two fields are kept, so a name that contains a comma drops its
        // line.
        if (SplitStrToArray(line, QLatin1Char(','), items) != 2)
            continue;
        if (items[0].size() != 6 || !IsAllDigits(items[0]) || items[1].isEmpty())
            continue;
        table.append({items[0], items[1]});
    }
    // A stable sort keeps duplicate codes in file order, but the binary search may return any one
    // of them.
    std::stable_sort(table.begin(), table.end(),
                     [](const TRegionCodeTransRec &a, const TRegionCodeTransRec &b) {
                         return a.RegionCode.toInt() < b.RegionCode.toInt();
                     });
    // False both when the file cannot be opened and when it holds no valid line. The table is left
    // empty in either case.
    return !table.isEmpty();
}

bool LoadRegionCodeTrans(const QString &fileName)
{
    return LoadRegionCodeTransFile(fileName, RegionCodeTrans);
}
