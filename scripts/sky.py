"""The sun and the clock shared by the generators of the lunar tables (python3-ephem).

A solar term is the instant at which the sun's apparent geocentric ecliptic longitude (of date)
reaches 285 + 15n degrees (n = 0 is 小寒); days are counted in China time, UTC+8, from 1929 on
and in Beijing local mean time (116°25' E) before.
"""
import datetime
import math
import os

import ephem

FIRST_YEAR, LAST_YEAR = 1900, 2100
BEIJING_LONGITUDE = 116 + 25 / 60
LUNAR_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "platform", "lunar")


def sun_longitude(when):
    sun = ephem.Sun(when)
    apparent = ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=when)
    return float(ephem.Ecliptic(apparent, epoch=when).lon)


def term_instant(year, n):
    """The n-th term of a Gregorian year as an ephem date (UT)."""
    target = math.radians((285 + 15 * n) % 360)
    guess = ephem.Date(datetime.datetime(year, 1, 6)) + n * 365.2422 / 24

    def distance(when):
        return (sun_longitude(when) - target + math.pi) % (2 * math.pi) - math.pi

    return ephem.Date(ephem.newton(distance, guess, guess + 0.01))


def china_time(instant):
    """An ephem date as the clock in China read it that year."""
    year = ephem.Date(instant).datetime().year
    offset = 8 / 24 if year >= 1929 else BEIJING_LONGITUDE / 360
    return ephem.Date(instant + offset).datetime()
