#!/usr/bin/python3
"""Writes src/platform/lunar/lunaryears.inc: the lunar years 1900..2100 as the status bar and
the perpetual calendar count them, one 16-bit word a year in the form lunar.h describes (bits
15..4 set for the 30-day months 1..12, the low nibble the leap month, 15 there for none and a
30-day leap month in the year before).

Source: Debian's python3-ephem. A month starts on the day, in China time, of its new moon;
month 11 holds the winter solstice, and of a year from one month 11 to the next that has 13
months the first month without a principal term (the sun's apparent longitude at a multiple of
30 degrees) is the leap month. China time is UTC+8 from 1929 on and Beijing local mean time
(116°25' E) before, as scripts/gen_solar_term_days.py takes it.

Where the new moon falls within minutes of midnight the calendars in use part from an
ephemeris this coarse; MONTH_STARTS moves those months to the day the named source gives.
Months this close that follow the ephemeris, with the sources that agree with it:
  2089, month 8: 09-04, new moon at 23:57:13; ICU's Chinese calendar agrees.
  2097, month 7: 08-07, new moon at 23:59:18; ICU's Chinese calendar and the tables of the npm
                 package lunar-javascript 1.7.7 (tests/data/lunar_months.txt) start it there too.

Run by hand (apt-get install python3-ephem):
    /usr/bin/python3 scripts/gen_lunar_years.py
The build never runs it; its output is committed.
"""
import datetime
import math
import os

import ephem

FIRST_YEAR, LAST_YEAR = 1900, 2100
BEIJING_LONGITUDE = 116 + 25 / 60
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "platform", "lunar",
                      "lunaryears.inc")

# Day of the new moon by the ephemeris -> first day of the month in the calendar.
MONTH_STARTS = {
    # Month 4 of 1906: new moon at 23:52 Beijing mean time; the calendar of the year, as Debian's
    # `lunar` converter and ICU's Chinese calendar give it, starts the month a day later.
    datetime.date(1906, 4, 23): datetime.date(1906, 4, 24),
    # Month 9 of 2057: new moon at 23:59:50; ICU's Chinese calendar and lunar-javascript 1.7.7
    # start the month on 09-29.
    datetime.date(2057, 9, 28): datetime.date(2057, 9, 29),
}


def china_day(instant):
    year = ephem.Date(instant).datetime().year
    offset = 8 / 24 if year >= 1929 else BEIJING_LONGITUDE / 360
    return ephem.Date(instant + offset).datetime().date()


def sun_longitude(when):
    sun = ephem.Sun(when)
    apparent = ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=when)
    return float(ephem.Ecliptic(apparent, epoch=when).lon)


def principal_term_day(year, k):
    """The day of the k-th principal term of a Gregorian year (k = 0 is 大寒, 11 is 冬至)."""
    target = math.radians((300 + 30 * k) % 360)
    guess = ephem.Date(datetime.datetime(year, 1, 20)) + k * 365.2422 / 12

    def distance(when):
        return (sun_longitude(when) - target + math.pi) % (2 * math.pi) - math.pi

    return china_day(ephem.newton(distance, guess, guess + 0.01))


def month_starts():
    days = []
    moon = ephem.Date(datetime.datetime(FIRST_YEAR - 2, 11, 1))
    end = ephem.Date(datetime.datetime(LAST_YEAR + 2, 3, 1))
    while moon < end:
        moon = ephem.next_new_moon(moon)
        day = china_day(moon)
        days.append(MONTH_STARTS.get(day, day))
    return days


def lunar_months():
    """(first day, number, leap, days) of every month from month 11 of FIRST_YEAR - 2 on."""
    starts = month_starts()
    terms = sorted(principal_term_day(y, k) for y in range(FIRST_YEAR - 2, LAST_YEAR + 3)
                   for k in range(12))

    def holding(day):
        return max(i for i, s in enumerate(starts) if s <= day)

    def has_term(i):
        return any(starts[i] <= t < starts[i + 1] for t in terms)

    months = []
    for year in range(FIRST_YEAR - 2, LAST_YEAR + 1):
        first, last = holding(principal_term_day(year, 11)), holding(principal_term_day(year + 1, 11))
        leap = None
        if last - first == 13:
            leap = next(i for i in range(first + 1, last) if not has_term(i))
        number = 11
        for i in range(first, last):
            if i != first and i != leap:
                number = number % 12 + 1
            months.append((starts[i], number, i == leap, (starts[i + 1] - starts[i]).days))
    return months


def year_words():
    words, leap_days = {}, {}
    year = None
    for first, number, leap, days in lunar_months():
        if number == 1 and not leap:
            year = first.year
            words[year] = 0
        if year is None:
            continue
        if leap:
            words[year] |= number
            leap_days[year] = days
        elif days == 30:
            words[year] |= 1 << (16 - number)
    for year, days in leap_days.items():
        if days == 30:
            assert words[year + 1] & 0xF == 0, year
            words[year + 1] |= 0xF
    return words


def main():
    words = year_words()
    assert min(words) <= FIRST_YEAR and max(words) > LAST_YEAR
    lines = ["// Generated by scripts/gen_lunar_years.py from python3-ephem; do not edit.",
             "// One word per lunar year %d..%d, in the form lunar.h describes." % (FIRST_YEAR, LAST_YEAR)]
    for decade in range(FIRST_YEAR, LAST_YEAR + 1, 10):
        row = ["0x%04X" % words[y] for y in range(decade, min(decade + 10, LAST_YEAR + 1))]
        lines.append(", ".join(row) + ", // %d" % decade)
    with open(OUTPUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
