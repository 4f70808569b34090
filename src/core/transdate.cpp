/*
 * Packs the lunar library's month lengths and leap months for 1900..2100 into compact tables at
 * static initialization, answers month, leap and year lengths from them, and converts dates
 * through the library. TTransDate::setDate fills the lunar date, weekday, constellation and
 * Gregorian feasts. The constructor calls it with today, and since m_date starts invalid, every
 * field gets computed.
 */
#include "transdate.h"

#include "platform/lunar/festivals.h"
#include "platform/lunar/lunar.h"

namespace
{

// Bits are used from 15 downward, one per month, and the leap month takes the bit right after its
// base month: with leap month 4, months 1..4 use bits 15..12, the leap month bit 11 and month 5
// bit 10.
const std::array<std::uint16_t, MaxLunarYear - MinLunarYear + 1> packMonthDays()
{
    std::array<std::uint16_t, MaxLunarYear - MinLunarYear + 1> table{};
    for (int y = MinLunarYear; y <= MaxLunarYear; ++y) {
        int bit = 15;
        std::uint16_t word = 0;
        for (int m = 1; m <= 12; ++m) {
            if (lunar::monthDays(y, m) == 30)
                word |= 1u << bit;
            --bit;
            if (m == lunar::leapMonth(y)) {
                if (lunar::leapMonthDays(y) == 30)
                    word |= 1u << bit;
                --bit;
            }
        }
        table[y - MinLunarYear] = word;
    }
    return table;
}

// Offset 0 (1900) goes in the high nibble of byte 0 and offset 1 (1901) in its low nibble. A
// nibble holds the leap month number, and 0 means none, as GetLunarMonthDays reads it.
const std::array<std::uint8_t, (MaxLunarYear - MinLunarYear + 2) / 2> packLeapMonths()
{
    std::array<std::uint8_t, (MaxLunarYear - MinLunarYear + 2) / 2> table{};
    for (int y = MinLunarYear; y <= MaxLunarYear; ++y) {
        const int offset = y - MinLunarYear;
        table[offset / 2] |= std::uint8_t(lunar::leapMonth(y) << (offset % 2 ? 0 : 4));
    }
    return table;
}

// The day before the lunar new year of MaxLunarYear + 1, which is the last day the tables cover.
long lastDayJulian()
{
    return lunar::newYearJulianDay(MaxLunarYear + 1) - 1;
}

const char *const ConstellationNames[12] = {"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座",
                                            "天秤座", "天蝎座", "射手座", "摩羯座", "水瓶座", "双鱼座"};
// First month * 100 + day of each sign from 白羊座 on.
constexpr int ConstellationStarts[12] = {321, 420, 521, 621, 723, 823, 923, 1023, 1122, 1222, 120, 219};

QString constellationOf(const QDate &date)
{
    const int md = date.month() * 100 + date.day();
    for (int i = 0; i < 12; ++i) {
        const int from = ConstellationStarts[i], to = ConstellationStarts[(i + 1) % 12];
        // A sign whose start is later than the next sign's start wraps the year: 摩羯座 runs
        // 1222..119, so 5 January (105) matches through md < 120.
        if (from < to ? md >= from && md < to : md >= from || md < to)
            return QString::fromUtf8(ConstellationNames[i]);
    }
    return {};
}

// Month, occurrence 1..4 and weekday 1 = Monday .. 7 = Sunday.
struct WeekdayFeast {
    int month, nth, weekday;
    const char *text;
};
const WeekdayFeast WeekdayFeasts[17] = {
    {1, 3, 1, "马丁·路德·金纪念日"},
    {2, 3, 1, "美国总统日"},
    {3, 2, 1, "英联邦日"},
    {3, 2, 4, "世界肾脏日"},
    {5, 1, 2, "世界哮喘日"},
    {5, 2, 6, "世界候鸟日"},
    {5, 2, 7, "母亲节"},
    {5, 3, 7, "全国助残日"},
    {6, 3, 7, "父亲节"},
    {7, 1, 6, "国际合作社日"},
    {9, 1, 1, "美加劳动节"},
    {9, 3, 2, "国际和平日"},
    {9, 3, 6, "全民国防教育日"},
    {9, 4, 7, "世界河流日"},
    {10, 1, 1, "世界人居日"},
    {10, 2, 3, "国际减灾日"},
    {10, 2, 4, "世界视觉日"},
};
struct LastWeekdayFeast {
    int month, weekday;
    const char *text;
};
const LastWeekdayFeast LastWeekdayFeasts[3] = {
    {1, 7, "世界防治麻风病日"}, {5, 1, "美国阵亡将士纪念日"}, {9, 7, "国际聋人节"}};

} // namespace

const std::array<std::uint16_t, MaxLunarYear - MinLunarYear + 1> LunarMonthDaysTable = packMonthDays();
const std::array<std::uint8_t, (MaxLunarYear - MinLunarYear + 2) / 2> LunarLeapMonthTable = packLeapMonths();

int GetLeapMonth(int year)
{
    if (year < MinLunarYear || year > MaxLunarYear)
        return 0;
    const int offset = year - MinLunarYear;
    return (LunarLeapMonthTable[offset / 2] >> (offset % 2 ? 0 : 4)) & 0xF;
}

int GetLunarMonthDays(int year, int month)
{
    if (year < MinLunarYear || year > MaxLunarYear)
        return 30;
    const int leap = GetLeapMonth(year);
    const std::uint16_t word = LunarMonthDaysTable[year - MinLunarYear];
    // Months after the leap month sit one bit lower.
    const int bit = 16 - month - (leap != 0 && month > leap ? 1 : 0);
    int days = (word >> bit) & 1 ? 30 : 29;
    if (month == leap)
        days |= ((word >> (bit - 1)) & 1 ? 30 : 29) << 16;
    return days;
}

int GetLunarYearDays(int year)
{
    if (year < MinLunarYear || year > MaxLunarYear)
        return 0;
    int days = 0;
    for (int m = 1; m <= 12; ++m) {
        const int both = GetLunarMonthDays(year, m);
        // Adds each base month and, where the high half is set, its leap month, so a leap year
        // sums thirteen months.
        days += (both & 0xFFFF) + (both >> 16);
    }
    return days;
}

int GetSolarTermIndex(const QDate &date)
{
    return date.isValid() ? lunar::solarTermOn(date.toJulianDay()) : -1;
}

int TLunarDate::GetMonthDays(int year, int month) const
{
    const int both = GetLunarMonthDays(year, month);
    // Gives the leap length only when the flag is set and the month really has a leap; otherwise
    // it gives the base length.
    return FlagLeapMonth && (both >> 16) ? both >> 16 : both & 0xFFFF;
}

TTransDate::TTransDate()
{
    setDate(QDate::currentDate());
}

bool TTransDate::DateToLunarDate(TLunarDate &lunarDate, const QDate &date)
{
    const lunar::Date l = lunar::fromJulianDay(date.toJulianDay(), lastDayJulian());
    if (!l.valid())
        return false;
    lunarDate.lYear = l.year;
    lunarDate.lMonth = l.month;
    lunarDate.lDay = l.day;
    lunarDate.FlagLeapMonth = l.leap;
    lunarDate.MaxMonthDays = lunarDate.GetMonthDays(l.year, l.month);
    const int s = int(date.toJulianDay() - lunar::julianDay1900);
    lunarDate.cDay = QString::fromStdString(lunar::cyclical(s + 10));
    lunarDate.cMonth = QString::fromStdString(lunar::cyclical((l.year - 1900 + 1) * 12 + l.month + 1));
    lunarDate.cYear = QString::fromUtf8(lunar::Stems[(l.year + 6) % 10]) +
                      QString::fromUtf8(lunar::Branches[(l.year + 8) % 12]);
    lunarDate.AnimalYear = QString::fromUtf8(lunar::Animals[(l.year + 8) % 12]);
    const int term = GetSolarTermIndex(date);
    lunarDate.SolarTerm = term >= 0 ? QString::fromUtf8(lunar::SolarTerms[term]) : QString();
    // Cleared first so a date without a festival keeps no text from before. The first observance
    // matching month and day wins, and entries with day 0 never match.
    lunarDate.FeastOfLunar.clear();
    // A leap month repeats its base month's number, not its festivals.
    for (const lunar::Observance &o : lunar::LunarObservances)
        if (!l.leap && o.day != 0 && o.month == l.month && o.day == l.day) {
            lunarDate.FeastOfLunar = QString::fromUtf8(o.text);
            break;
        }
    // Checked after the list so the last day of month 12 is 除夕 whatever the list gave; 清明 then
    // overrides both.
    if (l.month == 12 && l.day == lunarDate.MaxMonthDays)
        lunarDate.FeastOfLunar = QStringLiteral("除夕");
    if (lunarDate.SolarTerm == QStringLiteral("清明"))
        lunarDate.FeastOfLunar = QStringLiteral("清明节");
    return true;
}

QDate TTransDate::LunarDateToDate(const TLunarDate &lunarDate)
{
    if (lunarDate.lYear < MinLunarYear || lunarDate.lYear > MaxLunarYear)
        return {};
    const long jd =
        lunar::toJulianDay({lunarDate.lYear, lunarDate.lMonth, lunarDate.lDay, lunarDate.FlagLeapMonth});
    // A Julian day of 0 from the library is taken as no such lunar date and gives an invalid
    // QDate.
    return jd ? QDate::fromJulianDay(jd) : QDate();
}

void TTransDate::setDate(const QDate &date)
{
    // An invalid date changes nothing, and the same date is not recomputed.
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    // A date outside the tables leaves a default TLunarDate, whose lYear of 0 makes LunarDateToStr
    // empty.
    if (!DateToLunarDate(m_lunar, date))
        m_lunar = TLunarDate();
    MaxMonthDays = date.daysInMonth();
    // Without ISO8601, Sunday is 1: Sunday gives 7 % 7 + 1 = 1 and Monday gives 1 % 7 + 1 = 2.
    Week = ISO8601 ? date.dayOfWeek() : date.dayOfWeek() % 7 + 1;
    Constellation = constellationOf(date);
    computeFeast();
}

void TTransDate::computeFeast()
{
    const QDate &d = m_date;
    Feast.clear();
    // Which occurrence of its weekday the day is within the month: day 15 gives 14 / 7 + 1 = 3.
    const int nth = (d.day() - 1) / 7 + 1;
    if (d.month() == 11 && d.dayOfWeek() == 4 && nth == 4)
        Feast += QStringLiteral("感恩节(United States) Thanksgiving Day ");
    for (const WeekdayFeast &f : WeekdayFeasts)
        if (f.month == d.month() && f.nth == nth && f.weekday == d.dayOfWeek())
            Feast += QString::fromUtf8(f.text) + QLatin1Char(' ');
    // A day in the last seven of the month is the last of its weekday: in May, that is days
    // 25..31.
    for (const LastWeekdayFeast &f : LastWeekdayFeasts)
        if (f.month == d.month() && d.day() > d.daysInMonth() - 7 && f.weekday == d.dayOfWeek())
            Feast += QString::fromUtf8(f.text) + QLatin1Char(' ');
    // Only the first solar observance in the status-bar list is added, with no space after it.
    for (const lunar::Observance &o : lunar::SolarObservances)
        if ((o.lists & lunar::StatusBarList) && o.month == d.month() && o.day == d.day()) {
            Feast += QString::fromUtf8(o.text);
            break;
        }
}

QString TTransDate::LunarDateToStr() const
{
    if (m_lunar.lYear == 0)
        return {};
    const _Lunar_DateSeparator &s = LunarDateSeparator;
    // Example: year 2000, month 3, day 8 with no leap gives "2000年 3月 8日"; a leap month puts 闰
    // before the month number.
    return QString::number(m_lunar.lYear) + s.sYear + QLatin1Char(' ') +
           (m_lunar.FlagLeapMonth ? s.sLeapMonth : QString()) + QString::number(m_lunar.lMonth) + s.sMonth +
           QLatin1Char(' ') + QString::number(m_lunar.lDay) + s.sDay;
}
