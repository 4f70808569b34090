#include "platform/lunar/lunar.h"

#include <algorithm>
#include <array>

namespace lunar
{

namespace
{

// Lunar years 1900..2100, in the form described in lunar.h. The eighth month of 2089 starts
// on 09-04: the new moon falls at 23:57 China time.
constexpr std::uint16_t YearTable[LastYear - FirstYear + 1] = {
    0x4BD8, 0x4AE0, 0xA570, 0x54D5, 0xD260, 0xD950, 0x6554, 0x56AF, 0x9AD0, 0x55D2, // 1900
    0x4AE0, 0xA5B6, 0xA4D0, 0xD250, 0xD255, 0xB54F, 0xD6A0, 0xADA2, 0x95B0, 0x4977, // 1910
    0x497F, 0xA4B0, 0xB4B5, 0x6A50, 0x6D40, 0xAB54, 0x2B6F, 0x9570, 0x52F2, 0x4970, // 1920
    0x6566, 0xD4A0, 0xEA50, 0x6A95, 0x5ADF, 0x2B60, 0x86E3, 0x92EF, 0xC8D7, 0xC95F, // 1930
    0xD4A0, 0xD8A6, 0xB55F, 0x56A0, 0xA5B4, 0x25DF, 0x92D0, 0xD2B2, 0xA950, 0xB557, // 1940
    0x6CA0, 0xB550, 0x5355, 0x4DAF, 0xA5B0, 0x4573, 0x52BF, 0xA9A8, 0xE950, 0x6AA0, // 1950
    0xAEA6, 0xAB50, 0x4B60, 0xAAE4, 0xA570, 0x5260, 0xF263, 0xD950, 0x5B57, 0x56A0, // 1960
    0x96D0, 0x4DD5, 0x4AD0, 0xA4D0, 0xD4D4, 0xD250, 0xD558, 0xB540, 0xB6A0, 0x95A6, // 1970
    0x95BF, 0x49B0, 0xA974, 0xA4B0, 0xB27A, 0x6A50, 0x6D40, 0xAF46, 0xAB60, 0x9570, // 1980
    0x4AF5, 0x4970, 0x64B0, 0x74A3, 0xEA50, 0x6B58, 0x5AC0, 0xAB60, 0x96D5, 0x92E0, // 1990
    0xC960, 0xD954, 0xD4A0, 0xDA50, 0x7552, 0x56A0, 0xABB7, 0x25D0, 0x92D0, 0xCAB5, // 2000
    0xA950, 0xB4A0, 0xBAA4, 0xAD50, 0x55D9, 0x4BA0, 0xA5B0, 0x5176, 0x52BF, 0xA930, // 2010
    0x7954, 0x6AA0, 0xAD50, 0x5B52, 0x4B60, 0xA6E6, 0xA4E0, 0xD260, 0xEA65, 0xD530, // 2020
    0x5AA0, 0x76A3, 0x96D0, 0x4AFB, 0x4AD0, 0xA4D0, 0xD0B6, 0xD25F, 0xD520, 0xDD45, // 2030
    0xB5A0, 0x56D0, 0x55B2, 0x49B0, 0xA577, 0xA4B0, 0xAA50, 0xB255, 0x6D2F, 0xADA0, // 2040
    0x4B63, 0x937F, 0x49F8, 0x4970, 0x64B0, 0x68A6, 0xEA5F, 0x6B20, 0xA6C4, 0xAAEF, // 2050
    0x92E0, 0xD2E3, 0xC960, 0xD557, 0xD4A0, 0xDA50, 0x5D55, 0x56A0, 0xA6D0, 0x55D4, // 2060
    0x52D0, 0xA9B8, 0xA950, 0xB4A0, 0xB6A6, 0xAD50, 0x55A0, 0xABA4, 0xA5B0, 0x52B0, // 2070
    0xB273, 0x6930, 0x7337, 0x6AA0, 0xAD50, 0x4B55, 0x4B6F, 0xA570, 0x54E4, 0xD160, // 2080
    0xE968, 0xD520, 0xDAA0, 0x6AA6, 0x56DF, 0x4AE0, 0xA9D4, 0xA4D0, 0xD150, 0xF252, // 2090
    0xD520,                                                                         // 2100
};

constexpr bool inTable(int year)
{
    return year >= FirstYear && year <= LastYear;
}

constexpr int leapOf(int year)
{
    const int nibble = YearTable[year - FirstYear] & 0xF;
    return nibble == 15 ? 0 : nibble;
}

constexpr int leapDaysOf(int year)
{
    if (leapOf(year) == 0)
        return 0;
    return year < LastYear && (YearTable[year + 1 - FirstYear] & 0xF) == 15 ? 30 : 29;
}

constexpr int monthDaysOf(int year, int month)
{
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
    std::array<long, LastYear - FirstYear + 2> days{};
    days[0] = FirstJulianDay;
    for (int y = FirstYear; y <= LastYear; ++y)
        days[y - FirstYear + 1] = days[y - FirstYear] + yearDaysOf(y);
    return days;
}();

long floorDiv(long long a, long long b)
{
    return long(a / b - ((a % b != 0) && ((a < 0) != (b < 0))));
}

// Gregorian civil date as a Julian day number (proleptic calendar).
long civilToJulianDay(int year, int month, int day)
{
    const int a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const int m = month + 12 * a - 3;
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
    if (jd < FirstJulianDay || jd > lastDay || jd >= NewYears.back())
        return {};
    const auto next = std::upper_bound(NewYears.begin(), NewYears.end(), jd);
    const int year = FirstYear + int(next - NewYears.begin()) - 1;
    int n = int(jd - *(next - 1));
    const int leap = leapOf(year);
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
    if (date.leap && leapOf(date.year) != date.month)
        return 0;
    const int length = date.leap ? leapDaysOf(date.year) : monthDaysOf(date.year, date.month);
    if (date.day > length)
        return 0;
    long jd = NewYears[date.year - FirstYear];
    const int leap = leapOf(date.year);
    for (int m = 1; m < date.month; ++m)
        jd += monthDaysOf(date.year, m) + (m == leap ? leapDaysOf(date.year) : 0);
    if (date.leap)
        jd += monthDaysOf(date.year, date.month);
    return jd + date.day - 1;
}

void julianDayToCivil(long jd, int &year, int &month, int &day)
{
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
    const int month = n / 2 + 1;
    const int byte = SolarTermDayTable[(year - FirstYear) * 12 + month - 1];
    const int day = n % 2 ? 15 + (byte & 0xF) : 15 - (byte >> 4);
    return civilToJulianDay(year, month, day);
}

int solarTermOn(long jd)
{
    int y, m, d;
    julianDayToCivil(jd, y, m, d);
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
    gz.year = m < 2 || (m == 2 && jd < solarTermJulianDay(y, 2)) ? y - 1865 : y - 1864;
    gz.month = y * 12 + m - 22789 + (jd >= solarTermJulianDay(y, 2 * m - 2) ? 1 : 0);
    gz.day = int(jd - julianDay1900) + 10;
    return gz;
}

std::string cyclical(int k)
{
    k = ((k % 60) + 60) % 60;
    return std::string(Stems[k % 10]) + Branches[k % 12];
}

std::string animal(int k)
{
    return Animals[((k % 12) + 12) % 12];
}

std::string formatDay(int day)
{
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
    std::string text = Numerals[year / 1000 % 10];
    text += year % 1000 < 100 ? "零" : Numerals[year / 100 % 10];
    text += year % 100 < 10 ? "零" : Numerals[year / 10 % 10];
    text += year % 10 == 0 ? "零" : Numerals[year % 10];
    return text + "年";
}

std::string formatWeekDay(int w)
{
    return std::string("星期") + Numerals[((w % 7) + 7) % 7];
}

} // namespace lunar
