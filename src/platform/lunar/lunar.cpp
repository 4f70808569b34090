/*
 * Converts between Gregorian dates, Julian day numbers and lunar dates using a packed per-year
 * table, and builds the stem-and-branch and Chinese texts. Small constexpr helpers decode the year
 * table. From them a compile-time array of lunar new-year Julian days is built, which
 * fromJulianDay searches and toJulianDay starts from. The public functions check the year range
 * and return 0 or an empty Date outside it, while the helpers in the unnamed namespace assume a
 * year already in range. Solar terms come from a second per-month byte table, turned into a civil
 * date and then a Julian day.
 */
#include "platform/lunar/lunar.h"

#include <algorithm>
#include <array>

namespace lunar
{

namespace
{

// Lunar years 1900..2100, in the form described in lunar.h.
constexpr std::uint16_t YearTable[LastYear - FirstYear + 1] = {
#include "lunaryears.inc"
};

constexpr bool inTable(int year)
{
    return year >= FirstYear && year <= LastYear;
}

// A low nibble of 15 names no leap month in this year; it only marks the previous year's leap
// month as 30 days, so it reads as 0 here.
constexpr int leapOf(int year)
{
    const int nibble = YearTable[year - FirstYear] & 0xF;
    return nibble == 15 ? 0 : nibble;
}

constexpr int leapDaysOf(int year)
{
    if (leapOf(year) == 0)
        return 0;
    // The length of a year's leap month is kept in the next year's nibble: 15 there means 30 days,
    // anything else 29. LastYear has no next entry and gets 29.
    return year < LastYear && (YearTable[year + 1 - FirstYear] & 0xF) == 15 ? 30 : 29;
}

constexpr int monthDaysOf(int year, int month)
{
    // Month 1 is bit 15 and month 12 is bit 4, so month m is bit 16 - m; e.g. month 3 shifts by
    // 13.
    return (YearTable[year - FirstYear] >> (16 - month)) & 1 ? 30 : 29;
}

constexpr int yearDaysOf(int year)
{
    int days = leapDaysOf(year);
    for (int m = 1; m <= 12; ++m)
        days += monthDaysOf(year, m);
    return days;
}

// Julian day of each lunar new year 1900..2101.
constexpr auto NewYears = [] {
    // One entry more than there are years: the last one holds the new year of LastYear + 1, which
    // bounds the table's final year.
    std::array<long, LastYear - FirstYear + 2> days{};
    days[0] = FirstJulianDay;
    for (int y = FirstYear; y <= LastYear; ++y)
        days[y - FirstYear + 1] = days[y - FirstYear] + yearDaysOf(y);
    return days;
}();

long floorDiv(long long a, long long b)
{
    // Division rounding toward minus infinity, where C++ truncates toward zero: for -7 / 2 the
    // quotient -3 is lowered to -4 because the remainder is nonzero and the signs differ.
    return long(a / b - ((a % b != 0) && ((a < 0) != (b < 0))));
}

// Gregorian civil date as a Julian day number (proleptic calendar).
long civilToJulianDay(int year, int month, int day)
{
    // Counts years from March, so that February and its leap day end the year. a is 1 for January
    // and February, which become months 10 and 11 of the year before; March becomes month 0.
    const int a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    // (153m + 2) / 5 is the number of days before month m of a March-based year, the 4-, 100- and
    // 400-year terms add the leap days, and -32045 aligns the count with Julian day numbers.
    return day + (153 * m + 2) / 5 + 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) - 32045;
}

} // namespace

const char *const Stems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const char *const Branches[12] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
const char *const Animals[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};
const char *const SolarTerms[24] = {"小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨",
                                    "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑",
                                    "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};
const char *const Numerals[11] = {"日", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

std::uint16_t yearInfo(int year)
{
    return inTable(year) ? YearTable[year - FirstYear] : 0;
}
int leapMonth(int year)
{
    return inTable(year) ? leapOf(year) : 0;
}
int leapMonthDays(int year)
{
    return inTable(year) ? leapDaysOf(year) : 0;
}
int monthDays(int year, int month)
{
    return inTable(year) && month >= 1 && month <= 12 ? monthDaysOf(year, month) : 0;
}
int yearDays(int year)
{
    return inTable(year) ? yearDaysOf(year) : 0;
}
long newYearJulianDay(int year)
{
    return year >= FirstYear && year <= LastYear + 1 ? NewYears[year - FirstYear] : 0;
}

Date fromJulianDay(long jd, long lastDay)
{
    // Days past lastDay, or at or beyond the new year that ends the table, have no lunar date; a
    // caller may pass a smaller lastDay to narrow the range.
    if (jd < FirstJulianDay || jd > lastDay || jd >= NewYears.back())
        return {};
    // upper_bound finds the first new year after jd, so the entry before it starts jd's year; e.g.
    // jd equal to FirstJulianDay gives next at index 1 and year FirstYear.
    const auto next = std::upper_bound(NewYears.begin(), NewYears.end(), jd);
    const int year = FirstYear + int(next - NewYears.begin()) - 1;
    int n = int(jd - *(next - 1));
    const int leap = leapOf(year);
    // Walks the months in order, with the leap month right after its base month, subtracting each
    // length until the remaining offset n falls inside one.
    for (int m = 1; m <= 12; ++m) {
        const int days = monthDaysOf(year, m);
        if (n < days)
            return {year, m, n + 1, false};
        n -= days;
        if (m == leap) {
            const int leapDays = leapDaysOf(year);
            if (n < leapDays)
                return {year, m, n + 1, true};
            n -= leapDays;
        }
    }
    return {}; // not reached: the year's days were counted above
}

long toJulianDay(const Date &date)
{
    if (!inTable(date.year) || date.month < 1 || date.month > 12 || date.day < 1)
        return 0;
    // A leap date exists only for the month the table names as this year's leap month.
    if (date.leap && leapOf(date.year) != date.month)
        return 0;
    const int length = date.leap ? leapDaysOf(date.year) : monthDaysOf(date.year, date.month);
    if (date.day > length)
        return 0;
    long jd = NewYears[date.year - FirstYear];
    const int leap = leapOf(date.year);
    // Each earlier month adds its own days, plus the leap month's days where the leap month
    // follows it.
    for (int m = 1; m < date.month; ++m)
        jd += monthDaysOf(date.year, m) + (m == leap ? leapDaysOf(date.year) : 0);
    // A leap month comes after its base month, so the base month's days are skipped as well.
    if (date.leap)
        jd += monthDaysOf(date.year, date.month);
    return jd + date.day - 1;
}

void julianDayToCivil(long jd, int &year, int &month, int &day)
{
    // This inverts civilToJulianDay. b counts 400-year cycles of 146097 days, d counts 4-year
    // cycles of 1461 days within one, and m is the month counted from March. m of 10 or 11 becomes
    // January or February of the next year.
    const long a = jd + 32044;
    const long b = (4 * a + 3) / 146097;
    const long c = a - 146097 * b / 4;
    const long d = (4 * c + 3) / 1461;
    const long e = c - 1461 * d / 4;
    const long m = (5 * e + 2) / 153;
    day = int(e - (153 * m + 2) / 5 + 1);
    month = int(m + 3 - 12 * (m / 10));
    year = int(100 * b + d - 4800 + m / 10);
}

const std::uint8_t SolarTermDayTable[(LastYear - FirstYear + 1) * 12] = {
#include "solartermdays.inc"
};

long solarTermJulianDay(int year, int n)
{
    if (!inTable(year) || n < 0 || n > 23)
        return 0;
    // Two terms fall in each Gregorian month: n 0 and 1 in January, up to 22 and 23 in December.
    const int month = n / 2 + 1;
    const int byte = SolarTermDayTable[(year - FirstYear) * 12 + month - 1];
    // Even n is the month's first term and odd n its second. A high nibble of 9 gives day 6, and a
    // low nibble of 6 gives day 21.
    const int day = n % 2 ? 15 + (byte & 0xF) : 15 - (byte >> 4);
    return civilToJulianDay(year, month, day);
}

int solarTermOn(long jd)
{
    int y, m, d;
    julianDayToCivil(jd, y, m, d);
    // Only the two terms of jd's own Gregorian month can fall on it.
    for (const int n : {2 * m - 2, 2 * m - 1})
        if (solarTermJulianDay(y, n) == jd)
            return n;
    return -1;
}

GanZhi ganZhi(long jd)
{
    int y, m, d;
    julianDayToCivil(jd, y, m, d);
    GanZhi gz;
    // The year number moves on at 立春, term 2, which falls in February. All of January, and
    // February days before that term, count toward the previous year.
    gz.year = m < 2 || (m == 2 && jd < solarTermJulianDay(y, 2)) ? y - 1865 : y - 1864;
    // The month number moves on at the first term of each Gregorian month, term 2m - 2.
    gz.month = y * 12 + m - 22789 + (jd >= solarTermJulianDay(y, 2 * m - 2) ? 1 : 0);
    // Day numbers count from 1900-01-01, offset by 10.
    gz.day = int(jd - julianDay1900) + 10;
    return gz;
}

std::string cyclical(int k)
{
    // Brings k into 0..59 for negative k as well; e.g. -1 becomes 59.
    k = ((k % 60) + 60) % 60;
    return std::string(Stems[k % 10]) + Branches[k % 12];
}

std::string animal(int k)
{
    return Animals[((k % 12) + 12) % 12];
}

std::string formatDay(int day)
{
    // Days 1..10 take the prefix 初, so 10 gives 初十. Days 11..19 take 十 and days 21..29 take 廿. A
    // day outside 1..30 gives an empty string.
    if (day >= 1 && day <= 10)
        return std::string("初") + Numerals[day];
    if (day >= 11 && day <= 19)
        return std::string("十") + Numerals[day - 10];
    if (day == 20)
        return "二十";
    if (day >= 21 && day <= 29)
        return std::string("廿") + Numerals[day - 20];
    if (day == 30)
        return "三十";
    return {};
}

std::string formatMonth(int month, bool leap)
{
    std::string name;
    if (month == 1)
        name = "正";
    else if (month >= 2 && month <= 10)
        name = Numerals[month];
    else if (month == 11)
        name = "十一";
    else if (month == 12)
        name = "腊";
    else
        return {};
    return (leap ? "闰" : "") + name + "月";
}

std::string formatYear(int year)
{
    // Each digit is written as a numeral, and a zero digit as 零; e.g. 2019 gives 二零一九年 and 2000
    // gives 二零零零年. Digits above the thousands are dropped.
    std::string text = Numerals[year / 1000 % 10];
    text += year % 1000 < 100 ? "零" : Numerals[year / 100 % 10];
    text += year % 100 < 10 ? "零" : Numerals[year / 10 % 10];
    text += year % 10 == 0 ? "零" : Numerals[year % 10];
    return text + "年";
}

std::string formatWeekDay(int w)
{
    // Numerals[0] is 日, so both 0 and 7 give 星期日, and negative w is normalised first.
    return std::string("星期") + Numerals[((w % 7) + 7) % 7];
}

} // namespace lunar
