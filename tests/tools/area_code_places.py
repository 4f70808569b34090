#!/usr/bin/python3
"""Reads telephone area codes, one a line ("0558"), and prints for each the place that Debian's
python3-phonenumbers gives for a fixed-line number in it ("安徽省阜阳市"), or an empty line
when it knows no such area. Exits with 3 when python3-phonenumbers is missing."""
import sys

try:
    import phonenumbers
    from phonenumbers import geocoder
except ImportError:
    sys.exit(3)

for line in sys.stdin:
    area = line.strip()[1:]
    place = ""
    for local in ("2345678", "23456789"):  # seven or eight digits, by area
        number = phonenumbers.parse("+86" + area + local)
        if phonenumbers.is_valid_number(number):
            place = geocoder.description_for_number(number, "zh")
            break
    print(place)
