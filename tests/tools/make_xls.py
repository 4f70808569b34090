#!/usr/bin/python3
"""Writes an .xls file for the workbook and import tests: make_xls.py LAYOUT.json OUT.xls.

LAYOUT holds "cells", a list of [row, column, value] (a value is a text or a number), and
"writer": "xlwt" writes them through xlwt's Workbook; "records" writes the BIFF8 records here,
texts only, so that the shared string table is continued where the test wants: every record
holds at most "record" bytes (8224 unless given), and with "rich" or "phonetic" each text
carries formatting runs or phonetic data after its characters, continued as Excel does: a run
stays whole in one record, and the phonetic data of a text goes on in one more at most. Either
way xlwt's compound document holds the stream, padded to 4096 bytes; with "mini" a records
stream shorter than that goes, unpadded, into the mini stream of a compound document written
here, as small workbooks of other writers do. Needs Debian's python3-xlwt.
"""

import json
import struct
import sys

import xlwt
from xlwt.CompoundDoc import XlsDoc


def record(kind, data):
    return struct.pack("<HH", kind, len(data)) + data


def shared_string_records(texts, limit, rich, phonetic):
    """SST and its CONTINUE records. A text's header stays in one record; its characters go
    on in the next with a fresh option byte, one byte wide where they fit in Latin-1."""
    bodies = [bytearray(struct.pack("<II", len(texts), len(texts)))]

    def room():
        return limit - len(bodies[-1])

    def raw(data, unit=1):
        # Goes on in the next record without an option byte, split only between units.
        while data:
            if room() < unit:
                bodies.append(bytearray())
            take = min(room() // unit * unit, len(data))
            bodies[-1] += data[:take]
            data = data[take:]

    for text in texts:
        runs = b"".join(struct.pack("<HH", i, 0) for i in range(0, len(text), max(1, len(text) // 3)))
        ext = bytes(range(40)) if phonetic else b""
        wide = any(ord(ch) > 0xFF for ch in text)
        flags = (1 if wide else 0) | (8 if rich else 0) | (4 if phonetic else 0)
        header = struct.pack("<HB", len(text), flags)
        if rich:
            header += struct.pack("<H", len(runs) // 4)
        if phonetic:
            header += struct.pack("<I", len(ext))
        if room() < len(header):
            bodies.append(bytearray())
        bodies[-1] += header
        rest, first = text, True
        while rest:
            if not first:
                bodies.append(bytearray())
                wide = any(ord(ch) > 0xFF for ch in rest[: room() - 1])
                bodies[-1] += bytes([1 if wide else 0])
            first = False
            fit = room() // (2 if wide else 1)
            piece, rest = rest[:fit], rest[fit:]
            bodies[-1] += piece.encode("utf-16-le" if wide else "latin-1")
        raw(runs if rich else b"", 4)
        raw(ext)
    return record(0x00FC, bytes(bodies[0])) + b"".join(record(0x003C, bytes(b)) for b in bodies[1:])


def records_stream(cells, limit, rich, phonetic):
    texts = []
    for _, _, value in cells:
        if value not in texts:
            texts.append(value)
    bof = lambda kind: record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x0206))
    sheet_name = "合同"
    sheet = bof(0x0010)
    sheet += record(0x0200, struct.pack("<IIHHH", min(c[0] for c in cells), max(c[0] for c in cells) + 1,
                                        min(c[1] for c in cells), max(c[1] for c in cells) + 1, 0))
    for row, column, value in sorted(cells):
        sheet += record(0x00FD, struct.pack("<HHHI", row, column, 0, texts.index(value)))
    sheet += record(0x000A, b"")

    def globals_with(position):
        bound = struct.pack("<IBBBB", position, 0, 0, len(sheet_name), 1) + sheet_name.encode("utf-16-le")
        return (bof(0x0005) + record(0x0042, struct.pack("<H", 1200)) + record(0x0085, bound)
                + shared_string_records(texts, limit, rich, phonetic) + record(0x000A, b""))

    position = len(globals_with(0))
    return globals_with(position) + sheet


def xlwt_stream(cells, path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("合同")
    for row, column, value in cells:
        sheet.write(row, column, value)
    book.save(path)


def mini_compound(stream):
    """A version 3 compound document of 512-byte sectors: the allocation table, the directory,
    the mini table, then the mini stream, which holds the Workbook stream in 64-byte pieces."""
    assert len(stream) < 4096
    free, end, fat_sector, none = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
    pieces = (len(stream) + 63) // 64
    container = stream + b"\0" * (pieces * 64 - len(stream))
    sectors = (len(container) + 511) // 512
    fat = [fat_sector, end, end] + [3 + i + 1 for i in range(sectors - 1)] + [end]
    fat += [free] * (128 - len(fat))
    mini = [i + 1 for i in range(pieces - 1)] + [end]
    mini += [free] * (128 - len(mini))

    def entry(name, kind, child, start, size):
        encoded = (name + "\0").encode("utf-16-le") if name else b""
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
                + struct.pack("<III", none, none, child) + b"\0" * 16 + struct.pack("<I", 0)
                + b"\0" * 16 + struct.pack("<III", start, size, 0))

    directory = (entry("Root Entry", 5, 1, 3, len(container)) + entry("Workbook", 2, none, 0, len(stream))
                 + entry("", 0, none, end, 0) * 2)
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 2, 1, end, 0)
              + struct.pack("<I", 0) + struct.pack("<I", free) * 108)
    return (header + struct.pack("<128I", *fat) + directory + struct.pack("<128I", *mini)
            + container.ljust(sectors * 512, b"\0"))


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        layout = json.load(f)
    cells = layout["cells"]
    if layout.get("writer", "xlwt") == "xlwt":
        xlwt_stream(cells, sys.argv[2])
        return
    stream = records_stream(cells, layout.get("record", 8224), layout.get("rich", False), layout.get("phonetic", False))
    if layout.get("mini", False):
        with open(sys.argv[2], "wb") as f:
            f.write(mini_compound(stream))
    else:
        XlsDoc().save(sys.argv[2], stream)


if __name__ == "__main__":
    main()
