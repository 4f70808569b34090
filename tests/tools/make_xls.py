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
here, as small workbooks of other writers do; with "embedded" the Workbook stream goes into a
compound document written here beside the five other streams of a workbook embedded as an
object. Needs Debian's python3-xlwt.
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


def xlwt_stream(cells):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("合同")
    for row, column, value in cells:
        sheet.write(row, column, value)
    return book.get_biff_data()


def padded(data, unit):
    return data + b"\0" * (-len(data) % unit)


def compound(streams):
    """A version 3 compound document of 512-byte sectors holding the named streams: the
    allocation table, the directory, the mini table, the mini stream (every stream shorter than
    4096 bytes, in 64-byte pieces), then the longer streams. The root's first child is the first
    stream and each stream is the left sibling of the one before, so that the root's tree has
    more empty sibling links than entries, as some writers leave it."""
    free, end, fat_sector, none = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF

    small = [data for _, data in streams if len(data) < 4096]
    container = b"".join(padded(data, 64) for data in small)
    mini, mini_starts = [], []
    for data in small:
        count = (len(data) + 63) // 64
        mini_starts.append(len(mini) if count else end)
        mini += [len(mini) + i + 1 for i in range(count - 1)] + ([end] if count else [])
    directory_sectors = (len(streams) + 1 + 3) // 4
    mini_sectors = max(1, (len(mini) * 4 + 511) // 512)
    chains = [(len(padded(container, 512)) + 511) // 512]
    chains += [(len(data) + 511) // 512 for _, data in streams if len(data) >= 4096]
    fat_sectors = 1
    while fat_sectors * 128 < fat_sectors + directory_sectors + mini_sectors + sum(chains):
        fat_sectors += 1
    assert fat_sectors <= 109

    fat = [fat_sector] * fat_sectors
    starts = []
    for count in [directory_sectors, mini_sectors] + chains:
        starts.append(len(fat) if count else end)
        fat += [len(fat) + i + 1 for i in range(count - 1)] + ([end] if count else [])
    fat += [free] * (fat_sectors * 128 - len(fat))
    mini += [free] * (mini_sectors * 128 - len(mini))

    def entry(name, kind, left, child, start, size):
        encoded = (name + "\0").encode("utf-16-le") if name else b""
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
                + struct.pack("<III", left, none, child) + b"\0" * 16 + struct.pack("<I", 0)
                + b"\0" * 16 + struct.pack("<III", start, size, 0))

    directory = entry("Root Entry", 5, none, 1, starts[2] if container else end, len(container))
    small_starts, large_starts = iter(mini_starts), iter(starts[3:])
    for i, (name, data) in enumerate(streams):
        start = next(small_starts) if len(data) < 4096 else next(large_starts)
        directory += entry(name, 2, i + 2 if i + 1 < len(streams) else none, none, start, len(data))
    directory += entry("", 0, none, none, end, 0) * (directory_sectors * 4 - len(streams) - 1)
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, fat_sectors, starts[0], 0, 4096, starts[1], mini_sectors, end, 0)
              + struct.pack("<109I", *(list(range(fat_sectors)) + [free] * (109 - fat_sectors))))
    return (header + struct.pack("<%dI" % len(fat), *fat) + directory + struct.pack("<%dI" % len(mini), *mini)
            + padded(container, 512) + b"".join(padded(data, 512) for _, data in streams if len(data) >= 4096))


def embedded_object_streams(workbook):
    """The streams of a workbook that is an embedded object: its summaries and the object's
    own streams beside the Workbook, six in all, the largest name first as a compound document
    sorts them."""
    summary = struct.pack("<HHI16sI", 0xFFFE, 0, 0x00020006, b"\0" * 16, 0)
    return [("\x05DocumentSummaryInformation", summary.ljust(236, b"\0")),
            ("\x05SummaryInformation", summary.ljust(200, b"\0")),
            ("Workbook", workbook),
            ("\x03ObjInfo", struct.pack("<HHH", 0, 3, 4)),
            ("\x01CompObj", struct.pack("<HHIIi16s", 1, 0xFFFE, 0x0A03, 0, -1, b"\0" * 16) + b"\0" * 16),
            ("\x01Ole", struct.pack("<IIII", 0x02000001, 0, 0, 0) + b"\0" * 4)]


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        layout = json.load(f)
    cells = layout["cells"]
    if layout.get("writer", "xlwt") == "xlwt":
        stream = xlwt_stream(cells)
    else:
        stream = records_stream(cells, layout.get("record", 8224), layout.get("rich", False),
                                layout.get("phonetic", False))
    if layout.get("embedded", False):
        streams = embedded_object_streams(stream)
    elif layout.get("mini", False):
        streams = [("Workbook", stream)]
    else:
        XlsDoc().save(sys.argv[2], stream)
        return
    with open(sys.argv[2], "wb") as f:
        f.write(compound(streams))


if __name__ == "__main__":
    main()
