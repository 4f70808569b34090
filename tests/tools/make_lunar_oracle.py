#!/usr/bin/python3
"""Runs Debian's `lunar` converter on every day 1901-01-01..2049-12-31 and writes
tests/data/lunar_oracle.qz: one line per day "yyyymmdd year month day leap jie",
where jie is the month number of the four-pillar reckoning (it moves on at the
first solar term of each Gregorian month). The file is zlib data behind a 4-byte
big-endian length, the form qUncompress reads. Needs: apt-get install lunar."""
import datetime
import os
import re
import struct
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor

LUNAR_RE = re.compile(r"^Lunar : (\d+)\.(\d+)(Leap)?\.(\d+)\.", re.M)
PILLARS_RE = re.compile(r"according to 'Four Column Calculation':\n.*\n.*\n\s*\(JiaZi Cycle\)\s*(\d+)\.(\d+)\.")


def one(day):
    out = subprocess.run(["lunar", str(day.year), str(day.month), str(day.day)],
                         capture_output=True, text=True, check=True,
                         env=dict(os.environ, LANG="C", LC_ALL="C")).stdout
    m = LUNAR_RE.search(out)
    p = PILLARS_RE.search(out)
    if not m or not p:
        sys.exit(f"unexpected output for {day}:\n{out}")
    return "%s %s %s %s %d %s" % (day.strftime("%Y%m%d"), m.group(1), m.group(2), m.group(4),
                                 1 if m.group(3) else 0, p.group(2))


def main():
    first, last = datetime.date(1901, 1, 1), datetime.date(2049, 12, 31)
    days = [first + datetime.timedelta(n) for n in range((last - first).days + 1)]
    with ThreadPoolExecutor(max_workers=4) as pool:
        lines = list(pool.map(one, days, chunksize=256))
    data = ("\n".join(lines) + "\n").encode()
    target = os.path.join(os.path.dirname(__file__), "..", "data", "lunar_oracle.qz")
    with open(target, "wb") as f:
        f.write(struct.pack(">I", len(data)) + zlib.compress(data, 9))


if __name__ == "__main__":
    main()
