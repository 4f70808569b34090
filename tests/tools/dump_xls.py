#!/usr/bin/python3
"""Prints as JSON what Debian's xlrd reads in the first sheet of an .xls file: every text and
number cell as {"row", "column", "value"}."""

import json
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1], ragged_rows=True)
    sheet = book.sheet_by_index(0)
    cells = []
    for row in range(sheet.nrows):
        for column in range(sheet.row_len(row)):
            cell = sheet.cell(row, column)
            if cell.ctype in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER):
                cells.append({"row": row, "column": column, "value": cell.value})
    json.dump({"cells": cells}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
