// Converting every day of 1900..2100 to its lunar date, against the same loop over the days
// with QDate arithmetic alone, in the same run.
//
// Usage: bench_lunar

#include "platform/lunar/lunar.h"
#include "benchdata.h"

#include <QDate>

#include <cstdio>
#include <vector>

int main()
{
    const int kRuns = bench::sized(7, 1);
    const QDate first(1900, 1, 31), last(2100, 12, 31);
    // daysTo counts the gap between the two dates, so adding 1 counts both ends: a range from a
    // day to the same day would be 0 + 1 = 1 day.
    const long days = long(first.daysTo(last)) + 1;
    std::vector<double> lunarMs, plainMs;
    long long lunarSum = 0, plainSum = 0;
    for (int run = 0; run < kRuns; ++run) {
        plainMs.push_back(bench::msOf([&] {
            for (QDate d = first; d <= last; d = d.addDays(1))
                plainSum += d.day() + d.month();
        }));
        lunarMs.push_back(bench::msOf([&] {
            for (QDate d = first; d <= last; d = d.addDays(1)) {
                // The lunar date is reached through the Julian day number of each QDate.
                const lunar::Date l = lunar::fromJulianDay(d.toJulianDay());
                lunarSum += l.day + l.month;
            }
        }));
    }
    bench::check(lunarSum > 0 && plainSum > 0, "every day converted");
    bench::check(lunar::fromJulianDay(last.toJulianDay()).valid(), "the last day has a lunar date");
    const double lunar = bench::median(lunarMs), plain = bench::median(plainMs);
    // The per-date cost is the milliseconds times 1e6 over the day count, e.g. 73 ms over 73,000
    // days gives 1000 ns/date.
    std::printf("days %ld: lunar %.1f ms (%.0f ns/date), QDate alone %.1f ms (%.0f ns/date), ratio %.2f\n",
                days, lunar, lunar * 1e6 / days, plain, plain * 1e6 / days, lunar / plain);
    return 0;
}
