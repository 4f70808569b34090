#!/usr/bin/python3
"""Prints what openpyxl sees in the first sheet of an .xlsx file, as JSON, for the workbook
tests: every cell's value, bold, border sides, alignment and number format, the column widths
and the sheet names. Exits with 3 when openpyxl is missing."""

import datetime
import json
import sys

try:
    import openpyxl
except ImportError:
    sys.exit(3)


def value(cell):
    v = cell.value
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return {"date": v.isoformat()}
    return v


def main(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            border = cell.border
            cells.append({
                "row": cell.row - 1,
                "column": cell.column - 1,
                "value": value(cell),
                "bold": bool(cell.font.b),
                "borders": [side.style for side in (border.left, border.right, border.top, border.bottom)],
                "horizontal": cell.alignment.horizontal,
                "format": cell.number_format,
            })
    widths = {}
    for letter, dimension in sheet.column_dimensions.items():
        if dimension.width:
            for index in range(dimension.min, dimension.max + 1):
                widths[index - 1] = dimension.width
    json.dump({"sheets": book.sheetnames, "cells": cells, "widths": widths}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
