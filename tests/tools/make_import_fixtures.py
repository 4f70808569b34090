#!/usr/bin/python3
"""Makes the workbooks under tests/data/import that the import tests read.

Run with Debian's python3 (python3-openpyxl and python3-xlwt); the files are committed.
Amounts are stored as numbers and dates as serial numbers under a date format, as a
spreadsheet program stores what a user types, with some text dates and grouped amounts too.
"""

import datetime
import os

import openpyxl
import xlwt

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "import")

CONTRACT_HEADER = ["合同编号", "合同名称", "收付类型", "金额", "合同状态", "甲方", "乙方", "合同归档",
                   "签订日期", "录入日期", "录入人", "自定义1", "备注"]

D = datetime.date
T = datetime.datetime


def contract(number, name="供货合同", amount=1000, archived="是", signed=D(2024, 3, 5), entered=D(2024, 3, 6),
             extra=""):
    return [number, name, "收款", amount, "执行中", "甲公司", "乙公司", archived, signed, entered, "管理员",
            extra, ""]


def xlsx(name, header, rows, amount_format=None):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sheet1"
    sheet.append(header)
    for row in rows:
        sheet.append(row)
    for row in sheet.iter_rows(min_row=2):
        for cell in row:
            if isinstance(cell.value, datetime.datetime):
                cell.number_format = "yyyy-mm-dd h:mm:ss"
            elif isinstance(cell.value, datetime.date):
                cell.number_format = "yyyy-mm-dd"
            elif amount_format and isinstance(cell.value, (int, float)):
                cell.number_format = amount_format
    book.save(os.path.join(OUT, name))


def xls(name, header, rows):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    dates = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    times = xlwt.easyxf(num_format_str="yyyy-mm-dd h:mm:ss")
    for c, text in enumerate(header):
        sheet.write(0, c, text)
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row):
            if isinstance(value, datetime.datetime):
                sheet.write(r, c, value, times)
            elif isinstance(value, datetime.date):
                sheet.write(r, c, value, dates)
            elif value is not None:
                sheet.write(r, c, value)
    book.save(os.path.join(OUT, name))


def main():
    os.makedirs(OUT, exist_ok=True)
    good = [
        contract("HT-001", amount=1234.5),
        contract("HT-002", amount=88, archived="否", signed="2024/1/9", extra="红"),
        contract("HT-003", amount="2,500.75", signed="2024-2-29"),
        contract("HT-004", amount=0.25, signed=None),
    ]
    xlsx("contracts_good.xlsx", CONTRACT_HEADER, good, amount_format="#,##0.00")
    xls("contracts_good.xls", CONTRACT_HEADER, good)

    # Date cells under a date-and-time format, as a program exports when it was entered.
    stamped = [
        contract("HT-011", signed=T(2024, 3, 5, 9, 30), entered=T(2024, 3, 6, 17, 45, 10)),
        contract("HT-012", signed=T(2024, 2, 29), entered=T(2024, 1, 9, 0, 0, 1)),
    ]
    xlsx("contracts_datetimes.xlsx", CONTRACT_HEADER, stamped)
    xls("contracts_datetimes.xls", CONTRACT_HEADER, stamped)

    # A misspelt amount header: the check pass has nothing to check, the writing stops.
    wrong = list(CONTRACT_HEADER)
    wrong[3] = "合同 金额"
    xlsx("contracts_badheader.xlsx", wrong, [contract("HT-101"), contract("HT-102")])

    xlsx("contracts_badamount.xlsx", CONTRACT_HEADER,
         [contract("HT-201"), contract("HT-202", amount="12元"), contract("HT-203")])
    xlsx("contracts_bigamount.xlsx", CONTRACT_HEADER,
         [contract("HT-301"), contract("HT-302", amount=1e15)])
    xlsx("contracts_badentered.xlsx", CONTRACT_HEADER,
         [contract("HT-401"), contract("HT-402"), contract("HT-403", entered="2024-13-01")])
    xlsx("contracts_badsigned.xlsx", CONTRACT_HEADER,
         [contract("HT-501", signed="下月")])
    # A bad amount in row 3 and an empty name in row 4: the name column stands further left.
    xlsx("contracts_order.xlsx", CONTRACT_HEADER,
         [contract("HT-601"), contract("HT-602", amount="x"), contract("HT-603", name="")])
    xlsx("contracts_duplicate.xlsx", CONTRACT_HEADER,
         [contract("HT-701"), contract("HT-EXIST"), contract("HT-703")])
    xlsx("contracts_quote.xlsx", CONTRACT_HEADER, [contract("HT-'1")])
    xlsx("contracts_twice.xlsx", CONTRACT_HEADER, [contract("HT-801"), contract("HT-802"), contract("HT-801")])
    xlsx("contracts_nonumber.xlsx", CONTRACT_HEADER, [contract("HT-811"), contract("")])
    # Without the number column; without the name column, where a quote in a number stands
    # further left: a missing column is told before any row.
    xlsx("contracts_nonumbercolumn.xlsx", CONTRACT_HEADER[1:], [contract("HT-821")[1:]])
    xlsx("contracts_nonamecolumn.xlsx", CONTRACT_HEADER[:1] + CONTRACT_HEADER[2:],
         [(lambda row: row[:1] + row[2:])(contract("HT-'831"))])
    xlsx("contracts_empty.xlsx", CONTRACT_HEADER, [])
    xlsx("contracts_halfway.xlsx", CONTRACT_HEADER,
         [contract("HT-901"), contract("HT-902"), contract("HT-FAIL"), contract("HT-904")])

    partner_header = ["编号", "单位名称", "单位分类", "联系人", "电话", "银行帐号", "备注"]
    partners = [
        ["DW-01", "北京长城公司", "客户", "张三", "010-1234", "6222 0001", ""],
        ["DW-02", "上海海运", "没有的分类", "", "", "", "无"],
        ["", "无名商行", "", "", "", "", ""],
    ]
    xlsx("partners_good.xlsx", partner_header, partners)
    xls("partners_good.xls", partner_header, partners)
    xlsx("partners_duplicate.xlsx", partner_header, [partners[0], ["DW-EXIST", "重复单位", "", "", "", "", ""]])
    xlsx("partners_noname.xlsx", partner_header, [partners[0], ["DW-03", "", "", "", "", "", ""]])
    xlsx("partners_nonamecolumn.xlsx", partner_header[:1] + partner_header[2:], [["DW-04", "", "", "", "", ""]])
    # Empty numbers are no repeats of each other.
    xlsx("partners_twice.xlsx", partner_header,
         [partners[0], partners[2], ["", "又一商行", "", "", "", "", ""], ["DW-01", "长城分公司", "", "", "", "", ""]])
    with open(os.path.join(OUT, "not_a_workbook.xlsx"), "w") as junk:
        junk.write("plain text, no workbook")


main()
