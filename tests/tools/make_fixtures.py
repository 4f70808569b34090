#!/usr/bin/python3
"""Makes the workbooks under tests/data that the workbook tests read, and the fuzzers' seeds.

Run once with Debian's python3 (python3-xlwt and python3-openpyxl installed); the files are
committed, so the tests do not need xlwt. Hand-made .xlsx packages are written with zipfile so
that each shows one way of storing cells that other writers use.
"""

import datetime
import os
import zipfile

import openpyxl
import xlwt
from openpyxl.styles import Font

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
SEEDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "seeds")

MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
DOC_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
</Types>"""

ROOT_RELS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="{PKG_REL_NS}">
<Relationship Id="rId1" Type="{DOC_REL}/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""


def serial(day):
    return (day - datetime.date(1899, 12, 30)).days


def write_zip(name, parts):
    with zipfile.ZipFile(os.path.join(DATA, name), "w", zipfile.ZIP_DEFLATED) as package:
        for part, text in parts.items():
            package.writestr(part, text)


def xlwt_fixture():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("合同")
    bold = xlwt.easyxf("font: bold on")
    date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    stamp = xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM:SS")
    clock = xlwt.easyxf(num_format_str="HH:MM:SS")
    for column, caption in enumerate(["合同编号", "数量", "金额", "签订日期", "时间戳", "时刻", "公式", "电话", "比例"]):
        sheet.write(0, column, caption, bold)
    sheet.write(1, 0, "HT-2024-001")
    sheet.write(1, 1, 12)
    sheet.write(1, 2, 12.5)
    sheet.write(1, 3, datetime.date(2024, 3, 5), date)
    sheet.write(1, 4, datetime.datetime(2024, 3, 5, 18, 30, 15), stamp)
    sheet.write(1, 5, datetime.time(8, 5, 0), clock)
    sheet.write(1, 6, xlwt.Formula("1+1"))
    sheet.write(1, 7, 13800138000)
    sheet.write(1, 8, 0.1 + 0.2)
    sheet.write(2, 0, "")
    sheet.write(2, 1, -0.25)
    sheet.write(2, 2, "  前后空格  ")
    sheet.write(5, 8, "最后")
    other = book.add_sheet("第二页")
    other.write(0, 0, "不读这一页")
    book.save(os.path.join(DATA, "xlwt.xls"))


def openpyxl_fixture():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "合同"
    captions = ["合同名称", "数量", "金额", "有效", "签订日期", "时间戳", "中文日期", "空", "长文本"]
    for column, caption in enumerate(captions, start=1):
        sheet.cell(row=1, column=column, value=caption).font = Font(bold=True)
    sheet.cell(row=2, column=1, value="岚舟采购合同")
    sheet.cell(row=2, column=2, value=3)
    sheet.cell(row=2, column=3, value=1234567.89)
    sheet.cell(row=2, column=4, value=True)
    sheet.cell(row=2, column=5, value=datetime.date(2024, 2, 29))
    sheet.cell(row=2, column=6, value=datetime.datetime(2024, 2, 29, 9, 15, 0))
    chinese = sheet.cell(row=2, column=7, value=datetime.date(2023, 12, 31))
    chinese.number_format = 'yyyy"年"m"月"d"日"'
    sheet.cell(row=2, column=8, value=None)
    sheet.cell(row=2, column=9, value="甲" * 300)
    sheet.cell(row=3, column=4, value=False)
    sheet.cell(row=3, column=2, value="=B2*2")
    book.create_sheet("第二页").cell(row=1, column=1, value="不读这一页")
    book.save(os.path.join(DATA, "openpyxl.xlsx"))


def inline_fixture():
    """No shared strings, no styles: inline strings, cells and rows without positions."""
    workbook = f"""<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="{MAIN_NS}" xmlns:r="{REL_NS}"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>"""
    rels = f"""<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="{PKG_REL_NS}"><Relationship Id="rId1" Type="{DOC_REL}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>"""
    sheet = f"""<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="{MAIN_NS}"><dimension ref="B2:AB4"/><sheetData>
<row r="2"><c r="B2" t="inlineStr"><is><t>合同编号</t></is></c><c r="C2" t="inlineStr"><is><r><t>粗</t></r><r><rPr><b/></rPr><t xml:space="preserve"> 体</t></r></is></c><c t="inlineStr"><is><t>按位置</t></is></c></row>
<row><c r="B3"><v>12</v></c><c r="C3"><v>12.50</v></c><c r="D3" t="b"><v>1</v></c><c r="E3" t="b"><v>0</v></c></row>
<row r="4"><c r="B4" t="str"><f>"公式"&amp;"结果"</f><v>公式结果</v></c><c r="C4" t="e"><v>#DIV/0!</v></c><c r="D4" t="d"><v>2024-03-05T00:00:00</v></c><c r="E4"><v>1.5E+3</v></c><c r="F4"/><c r="G4" t="inlineStr"><is><t></t></is></c><c r="ab4"><v>-0.25</v></c></row>
</sheetData></worksheet>"""
    write_zip("inline.xlsx", {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": ROOT_RELS,
        "xl/workbook.xml": workbook,
        "xl/_rels/workbook.xml.rels": rels,
        "xl/worksheets/sheet1.xml": sheet,
    })


def shared_fixture():
    """Shared strings with rich text, phonetic runs and escapes; styles with built-in and custom
    date formats; the first sheet in workbook order is not the first part."""
    workbook = f"""<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="{MAIN_NS}" xmlns:r="{REL_NS}"><sheets>
<sheet name="首页" sheetId="2" r:id="rId2"/><sheet name="次页" sheetId="1" r:id="rId1"/>
</sheets></workbook>"""
    rels = f"""<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="{PKG_REL_NS}">
<Relationship Id="rId1" Type="{DOC_REL}/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="{DOC_REL}/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="{DOC_REL}/sharedStrings" Target="strings.xml"/>
<Relationship Id="rId4" Type="{DOC_REL}/styles" Target="styles.xml"/>
<Relationship Id="rId5" Type="{DOC_REL}/hyperlink" Target="http://example.invalid/" TargetMode="External"/>
</Relationships>"""
    strings = f"""<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="{MAIN_NS}" count="6" uniqueCount="6">
<si><t>合同名称</t></si>
<si><r><t>甲</t></r><r><rPr><b/></rPr><t>乙</t></r><rPh sb="0" eb="1"><t>ジャ</t></rPh></si>
<si><t>第一行_x000D__x000A_第二行</t></si>
<si><t>_x005F_x0041_</t></si>
<si><t xml:space="preserve">  前后空格  </t></si>
<si><t/></si>
</sst>"""
    formats = {
        164: r"yyyy\-mm\-dd;@",
        165: 'yyyy"年"m"月"d"日"',
        166: "[h]:mm:ss",
        167: '0.00" d"',
        168: "[Red]#,##0.00",
        169: "hh:mm",
        170: "yyyy/m/d h:mm",
        171: "mm:ss",
        172: "[$-804]m月",
    }
    xfs = [0, 14, 22, 18, 31, 164, 165, 166, 167, 168, 169, 170, 10, 171, 172]
    num_fmts = "".join(
        f'<numFmt numFmtId="{k}" formatCode="{v.replace(chr(34), "&quot;")}"/>' for k, v in formats.items())
    cell_xfs = "".join(f'<xf numFmtId="{i}" fontId="0" fillId="0" borderId="0" xfId="0"/>' for i in xfs)
    styles = f"""<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="{MAIN_NS}"><numFmts count="{len(formats)}">{num_fmts}</numFmts>
<fonts count="1"><font><sz val="11"/></font></fonts>
<cellStyleXfs count="2"><xf numFmtId="14"/><xf numFmtId="22"/></cellStyleXfs>
<cellXfs count="{len(xfs)}">{cell_xfs}</cellXfs></styleSheet>"""
    day = serial(datetime.date(2024, 3, 5))

    def cell(ref, value, style=None, kind=None):
        s = f' s="{style}"' if style is not None else ""
        t = f' t="{kind}"' if kind else ""
        return f'<c r="{ref}"{s}{t}><v>{value}</v></c>'

    row1 = "".join(cell(f"{c}1", i, kind="s") for i, c in enumerate("ABCDEF"))
    row2 = "".join([
        cell("A2", day, 1), cell("B2", day + 0.5, 2), cell("C2", 0.75, 3), cell("D2", day, 4),
        cell("E2", day, 5), cell("F2", day, 6), cell("G2", 0.5, 7), cell("H2", 3, 8),
        cell("I2", 1234.5, 9), cell("J2", 0.25, 10), cell("K2", day + 0.75, 11), cell("L2", 0.125, 12),
        cell("M2", 0.0625, 13), cell("N2", day, 14), cell("O2", day, 99),
    ])
    row3 = "".join([
        cell("A3", "0.30000000000000004"), cell("B3", 13800138000), cell("C3", "1E-3"),
        cell("D3", 60, 1), cell("E3", 59, 1), cell("F3", 61, 1), cell("G3", -1, 1), cell("H3", 3000000, 1),
        cell("I3", day + 0.99999999, 1),
    ])
    first = f"""<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="{MAIN_NS}"><sheetData>
<row r="1">{row1}</row><row r="2">{row2}</row><row r="3">{row3}</row>
</sheetData></worksheet>"""
    second = f"""<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="{MAIN_NS}"><sheetData><row r="1">{cell("A1", 5, kind="s")}</row></sheetData></worksheet>"""
    write_zip("shared.xlsx", {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": ROOT_RELS,
        "xl/workbook.xml": workbook,
        "xl/_rels/workbook.xml.rels": rels,
        "xl/strings.xml": strings,
        "xl/styles.xml": styles,
        "xl/worksheets/sheet1.xml": second,
        "xl/worksheets/sheet2.xml": first,
    })


def prefixed_fixture():
    """Prefixed element names, the 1904 date system, and no package relationships at all."""
    workbook = f"""<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="{MAIN_NS}" xmlns:rel="{REL_NS}"><x:workbookPr date1904="1"/>
<x:sheets><x:sheet name="S" sheetId="1" rel:id="rId7"/></x:sheets></x:workbook>"""
    rels = f"""<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="{PKG_REL_NS}"><Relationship Id="rId7" Type="{DOC_REL}/worksheet" Target="sheets/a.xml"/>
<Relationship Id="rId8" Type="{DOC_REL}/styles" Target="styles.xml"/></Relationships>"""
    styles = f"""<?xml version="1.0" encoding="UTF-8"?>
<x:styleSheet xmlns:x="{MAIN_NS}"><x:cellXfs count="2"><x:xf numFmtId="0"/><x:xf numFmtId="14"/></x:cellXfs></x:styleSheet>"""
    sheet = f"""<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="{MAIN_NS}"><x:sheetData>
<x:row r="1"><x:c r="A1" s="1"><x:v>0</x:v></x:c><x:c r="B1" s="1"><x:v>43890</x:v></x:c><x:c r="C1" t="inlineStr"><x:is><x:t>前缀</x:t></x:is></x:c></x:row>
</x:sheetData></x:worksheet>"""
    write_zip("prefixed1904.xlsx", {
        "xl/workbook.xml": workbook,
        "xl/_rels/workbook.xml.rels": rels,
        "xl/styles.xml": styles,
        "xl/sheets/a.xml": sheet,
    })


def seeds():
    """The fixtures as they are, and the .xlsx ones also as the part lists that the .xlsx fuzzer
    packs itself."""
    for name in os.listdir(DATA):
        kind = "xls" if name.endswith(".xls") else "xlsx"
        os.makedirs(os.path.join(SEEDS, kind), exist_ok=True)
        with open(os.path.join(DATA, name), "rb") as source:
            data = source.read()
        with open(os.path.join(SEEDS, kind, name), "wb") as seed:
            seed.write(data)
        if kind == "xlsx":
            with zipfile.ZipFile(os.path.join(DATA, name)) as package, \
                    open(os.path.join(SEEDS, kind, name + ".parts"), "wb") as seed:
                seed.write(b"\n".join(b"==> " + part.encode() + b"\n" + package.read(part)
                                       for part in package.namelist()
                                       if not part.startswith(("docProps/", "xl/theme/"))))


if __name__ == "__main__":
    os.makedirs(DATA, exist_ok=True)
    xlwt_fixture()
    openpyxl_fixture()
    inline_fixture()
    shared_fixture()
    prefixed_fixture()
    seeds()
