#pragma once
// The Chinese lunar calendar for 1900..2100: conversion both ways, month lengths, leap
// months, solar terms, stems and branches and the texts built from them. Plain C++ over
// Julian day numbers so that the status bar, the calendar control and the tests share it.

#include <cstdint>
#include <string>

namespace lunar
{

constexpr int FirstYear = 1900;
constexpr int LastYear = 2100;
// Lunar 1900-01-01 is Gregorian 1900-01-31.
constexpr long FirstJulianDay = 2415051;

// A lunar date; all zero when there is none.
struct Date {
    int year = 0;
    int month = 0; // 1..12; for a leap month the number of its base month
    int day = 0;
    bool leap = false;
    bool valid() const { return year != 0; }
    bool operator==(const Date &) const = default;
};

// The year table: bits 15..4 are months 1..12 (set = 30 days), the low nibble the leap
// month; 15 there means no leap month and a 30-day leap month in the year before.
std::uint16_t yearInfo(int year);
int leapMonth(int year);     // 0 when none or outside the table
int leapMonthDays(int year); // 0, 29 or 30
int monthDays(int year, int month);
int yearDays(int year);
// Julian day of lunar new year; year may be LastYear + 1 for the end of the table.
long newYearJulianDay(int year);

// The lunar date of a Julian day, or none outside 1900-01-31 .. lastDay.
Date fromJulianDay(long jd, long lastDay = newYearJulianDay(LastYear + 1) - 1);
// The Julian day of a lunar date, or 0 when the date does not exist in the table.
long toJulianDay(const Date &date);

// A Julian day number as a Gregorian civil date (proleptic calendar).
void julianDayToCivil(long jd, int &year, int &month, int &day);
constexpr long julianDay1900 = 2415021; // 1900-01-01

// The day of each solar term of Gregorian years 1900..2100, computed from the sun's apparent
// longitude in China time: 12 bytes a year, one a month, (15 - day of its first term) << 4 |
// (day of its second term - 15).
extern const std::uint8_t SolarTermDayTable[(LastYear - FirstYear + 1) * 12];
// The Julian day of solar term n (0 = 小寒 .. 23 = 冬至) of Gregorian year, or 0 outside the table.
long solarTermJulianDay(int year, int n);
// The term that falls on a Julian day, or -1.
int solarTermOn(long jd);

// Stem-and-branch numbers: k names stem k mod 10 and branch k mod 12.
struct GanZhi {
    int year = 0, month = 0, day = 0;
};
// Year and month move on together at the start of the day of their term (立春 for the year).
GanZhi ganZhi(long jd); // Gregorian years from 1900

// Texts (UTF-8).
extern const char *const Stems[10];
extern const char *const Branches[12];
extern const char *const Animals[12];
extern const char *const SolarTerms[24];
extern const char *const Numerals[11]; // 日 一 .. 十
std::string cyclical(int k);
std::string animal(int k);
std::string formatDay(int day);                // 初一 .. 三十
std::string formatMonth(int month, bool leap); // 正月, 闰四月, 腊月
std::string formatYear(int year);              // 二零一九年
std::string formatWeekDay(int w);              // 星期日 for 0 and 7

} // namespace lunar
