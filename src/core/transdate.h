#pragma once
// The lunar date of the main window's status bar: a Gregorian date, its lunar date and
// the texts built from them, over the packed tables of lunar years 1900..2100.

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

constexpr int MinLunarYear = 1900;
constexpr int MaxLunarYear = 2100;

int GetLeapMonth(int year);
// Month length in the low 16 bits, the leap month's length in the high 16 bits.
int GetLunarMonthDays(int year, int month);
int GetLunarYearDays(int year);
int GetSolarTermIndex(const QDate &date);

// Packed from the one lunar year table: bit 15 is the first month and a leap month takes the
// bit after its base month (set = 30 days); leap months two years a byte, the even year high.
extern const std::array<std::uint16_t, MaxLunarYear - MinLunarYear + 1> LunarMonthDaysTable;
extern const std::array<std::uint8_t, (MaxLunarYear - MinLunarYear + 2) / 2> LunarLeapMonthTable;

struct TLunarDate {
    int lYear = 0;
    int lMonth = 0;
    int lDay = 0;
    bool FlagLeapMonth = false;
    int MaxMonthDays = 0;
    QString cYear, cMonth, cDay, AnimalYear, SolarTerm, FeastOfLunar;

    int GetMonthDays(int year, int month) const;
};

struct _Lunar_DateSeparator {
    QString sYear = QStringLiteral("年");
    QString sMonth = QStringLiteral("月");
    QString sDay = QStringLiteral("日");
    QString sLeapMonth = QStringLiteral("闰");
};

class TTransDate
{
public:
    TTransDate();

    QDate Date() const { return m_date; }
    void setDate(const QDate &date);
    const TLunarDate &LunarDate() const { return m_lunar; }

    bool ISO8601 = false;
    _Lunar_DateSeparator LunarDateSeparator;
    int Week = 0;
    int MaxMonthDays = 0;
    QString Constellation;
    QString Feast;

    // False for a date outside 1900-01-31 .. 2101-01-28; the object is then left as it was.
    static bool DateToLunarDate(TLunarDate &lunar, const QDate &date);
    static QDate LunarDateToDate(const TLunarDate &lunar);
    QString LunarDateToStr() const;

private:
    void computeFeast();

    QDate m_date;
    TLunarDate m_lunar;
};
