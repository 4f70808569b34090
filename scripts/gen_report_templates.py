#!/usr/bin/env python3
"""Writes the shipped report templates (dist/report/*.rmf) in the engine's XML format.

Run from the repository root; the output is committed. Lengths in millimetres."""
import os
from xml.sax.saxutils import escape, quoteattr

OUT = os.path.join(os.path.dirname(__file__), '..', 'dist', 'report')
L1 = 'RMDBDataSet1'
COMPANY = '[baseset."gs_name"]'
PAGES = '第 [PAGE#] 页 共 [TOTALPAGES] 页'


def memo(x, y, w, h, text, size=10.5, bold=False, align='left|vcenter', frame=0, fmt='', stretch=False,
         name='', font='宋体', wrap=False):
    attrs = dict(x=x, y=y, w=w, h=h, font=font, size=size, align=align)
    if name:
        attrs = dict(name=name, **attrs)
    if bold:
        attrs['bold'] = 1
    if stretch or wrap:
        attrs['wrap'] = 1
    if stretch:
        attrs['stretch'] = 1
    if fmt:
        attrs['format'] = fmt
    if frame:
        attrs['frame'] = frame
    a = ' '.join(f'{k}={quoteattr(str(v))}' for k, v in attrs.items())
    return f'    <memo {a}>{escape(text)}</memo>'


def line(x, y, w, h, width=0.4):
    return f'    <line x="{x}" y="{y}" w="{w}" h="{h}" linewidth="{width}"/>'


def band(kind, height, objects, dataset=''):
    ds = f' dataset="{dataset}"' if dataset else ''
    return f'  <band kind="{kind}" height="{height}"{ds}>\n' + '\n'.join(objects) + '\n  </band>'


def report(title, bands, landscape=False):
    orient = 'landscape' if landscape else 'portrait'
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<report version="1" title={quoteattr(title)}>\n'
            f'  <page size="A4" orientation="{orient}" left="15" top="12" right="15" bottom="12"/>\n'
            + '\n'.join(bands) + '\n</report>\n')


def heading(title, width):
    return [band('ReportTitle', 24, [
        memo(0, 0, width, 9, COMPANY, size=12, align='hcenter|vcenter'),
        memo(0, 9, width, 12, title, size=18, bold=True, align='hcenter|vcenter'),
        line(0, 22.5, width, 0)])]


def footer(width):
    return band('PageFooter', 10, [
        memo(0, 2, width / 2, 7, '打印日期：[DATE]', size=9),
        memo(width / 2, 2, width / 2, 7, PAGES, size=9, align='right|vcenter')])


# Fields of one contract as label/value pairs, two to a row.
CONTRACT = [('合同编号', 'htbh'), ('合同名称', 'htmc'), ('合同分类', 'htfl'), ('收付款类型', 'sfklx'),
            ('合同金额', 'htje'), ('货币类型', 'money_type'), ('结算方式', 'jsfs'), ('签订日期', 'htqdrq'),
            ('合同状态', 'htzt'), ('所属项目', 'ssxm'), ('合同形式', 'htxs'), ('执行方式', 'htzxfs'),
            ('责任部门', 'zrbm'), ('责任人', 'zrr'), ('开始日期', 'start_date'), ('结束日期', 'end_date'),
            ('甲方', 'htjf'), ('甲方负责人', 'htjf_fzr'), ('乙方', 'htyf'), ('乙方负责人', 'htyf_fzr'),
            ('业务员', 'ywy'), ('录入人', 'lrr')]


def contract_block(width):
    bands = []
    half = width / 2
    # A pair of fields a band: a value too long for one line wraps and pushes the pairs below down.
    for i in range(0, len(CONTRACT), 2):
        objs = []
        for j, (label, field) in enumerate(CONTRACT[i:i + 2]):
            x = j * half
            fmt = '#,##0.00' if field == 'htje' else ''
            objs.append(memo(x, 0, 28, 8, label, bold=True, frame=15, align='hcenter|vcenter'))
            objs.append(memo(x + 28, 0, half - 28, 8, f'[{L1}."{field}"]', frame=15, fmt=fmt))
        bands.append(band('MasterData', 8, objs, L1))
    # Long texts get a band each, so that a row grows with its text and pushes the rest down.
    for label, field in [('合同标的', 'htbd'), ('主要内容', 'htzynr'), ('备注', 'bz')]:
        bands.append(band('MasterData', 8, [
            memo(0, 0, 28, 8, label, bold=True, frame=15, align='hcenter|vcenter'),
            memo(28, 0, width - 28, 8, f'[{L1}."{field}"]', frame=15, stretch=True)], L1))
    return bands


# Numbers in the program's own pattern (HT-20261212-0001) need 31 mm at 9.5 pt.
RECORDS = {
    2: ('收付款记录', [('收付款编号', 'sfbh', 32), ('结算方式', 'jsfs', 25), ('发票金额', 'fpje', 30),
                       ('实际金额', 'sjje', 30), ('收付日期', 'sfrq', 25), ('备注', 'bz', 38)]),
    3: ('执行情况', [('日期', 'rq', 25), ('执行进度', 'zxjd', 30), ('执行情况说明', 'htzxqksm', 95),
                     ('责任人', 'zrr', 30)]),
    4: ('变更情况', [('变更编号', 'bgbh', 32), ('变更项目', 'bgxm', 28), ('变更前', 'bgq', 32),
                     ('变更后', 'bgh', 32), ('变更日期', 'bgrq', 25), ('批准人', 'pzr', 31)]),
    5: ('违约情况', [('违约编号', 'wybh', 32), ('对方当事人', 'dfdsr', 32), ('违约金额', 'wyje', 28),
                     ('违约原因', 'wyyy', 48), ('处理结果', 'cljg', 40)]),
    6: ('索赔情况', [('索赔编号', 'spbh', 32), ('索赔日期', 'sprq', 25), ('索赔方式', 'spfs', 27),
                     ('索赔金额', 'spje', 28), ('索赔原因', 'spyy', 68)]),
}
MONEY = {'fpje', 'sjje', 'htje', 'wyje', 'spje', 'je'}
# Numbers, dates and amounts keep to one line: a cell too narrow for one shrinks its text.
ONE_LINE = {'htbh', 'sfbh', 'bgbh', 'wybh', 'spbh', 'dwbh', 'tzbh', 'lxdh', 'mobile', 'htqdrq', 'sfrq', 'rq',
            'bgrq', 'sprq', 'wyksrq', 'kstx_date', 'jstx_date', 'start_date', 'end_date'}


def table_bands(link, caption, cols, header_kind, data_kind, x0=0):
    heads, cells = [], []
    x = x0
    for label, field, w in cols:
        money = field in MONEY
        heads.append(memo(x, 0, w, 8, label, bold=True, frame=15, align='hcenter|vcenter'))
        cells.append(memo(x, 0, w, 7, f'[{link}."{field}"]', size=9.5, frame=15,
                          align='right|vcenter' if money else 'left|vcenter',
                          fmt='#,##0.00' if money else '', stretch=not money and field not in ONE_LINE))
        x += w
    bands = []
    if caption:
        bands.append(band(header_kind, 18, [memo(x0, 2, 120, 8, caption, size=12, bold=True)] +
                          [h.replace('y="0"', 'y="10"') for h in heads]))
    else:
        bands.append(band(header_kind, 8, heads))
    bands.append(band(data_kind, 7, cells, link))
    return bands


def signatures(width):
    w = width / 3
    return band('ReportSummary', 30, [
        memo(0, 12, w, 8, '经办人：'), memo(w, 12, w, 8, '审核人：'), memo(2 * w, 12, w, 8, '日期：'),
        line(14, 19, w - 18, 0, 0.2), line(w + 14, 19, w - 18, 0, 0.2), line(2 * w + 10, 19, w - 14, 0, 0.2)])


def contract_document(title, kinds):
    width = 180
    # Every page says whose contract it is, also where a text or a table goes on.
    whose = band('PageHeader', 6, [memo(0, 0, width, 6, f'合同编号：[{L1}."htbh"]', size=9, align='right|vcenter')])
    bands = [whose] + heading(title, width) + contract_block(width)
    for k in kinds:
        caption, cols = RECORDS[k]
        link = f'RMDBDataSet{k}'
        bands += table_bands(link, caption, cols, 'DetailHeader', 'DetailData')
    bands += [signatures(width), footer(width)]
    return report(title, bands)


def contract_list():
    width = 267
    cols = [('合同编号', 'htbh', 32), ('合同名称', 'htmc', 50), ('合同分类', 'htfl', 25), ('签订日期', 'htqdrq', 22),
            ('合同金额', 'htje', 28), ('甲方', 'htjf', 38), ('乙方', 'htyf', 38), ('合同状态', 'htzt', 16),
            ('责任人', 'zrr', 18)]
    bands = heading('合同资料列表', width)
    bands += table_bands(L1, '', cols, 'ColumnHeader', 'MasterData')
    # Sums stand under the amount column.
    at = sum(w for _, _, w in cols[:4])
    bands.append(band('PageFooter', 18, [
        memo(0, 0, at, 7, '本页小计', bold=True, frame=15, align='right|vcenter'),
        memo(at, 0, 28, 7, f'[SUM({L1}."htje")]', frame=15, fmt='#,##0.00', align='right|vcenter'),
        memo(0, 9, width / 2, 7, '打印日期：[DATE]', size=9),
        memo(width / 2, 9, width / 2, 7, PAGES, size=9, align='right|vcenter')]))
    bands.append(band('ReportSummary', 8, [
        memo(0, 0, 60, 8, f'合同份数：[COUNT({L1})] 份', bold=True, frame=15),
        memo(60, 0, at - 60, 8, '合计', bold=True, frame=15, align='right|vcenter'),
        memo(at, 0, 28, 8, f'[SUM({L1}."htje")]', frame=15, fmt='#,##0.00', align='right|vcenter', bold=True)]))
    return report('合同资料列表', bands, landscape=True)


NUMERALS = '一二三四五六七八九十'


def contract_style(title, two):
    width = 180
    # The name, the number and each party a band of their own: a long one wraps and pushes the
    # rest down.
    bands = [band('ReportTitle', 9, [memo(0, 0, width, 9, COMPANY, size=12, align='hcenter|vcenter')]),
             band('MasterData', 16, [memo(0, 0, width, 14, f'[{L1}."htmc"]', size=20, bold=True,
                                          align='hcenter|vcenter', stretch=True)], L1),
             band('MasterData', 14, [memo(0, 0, width, 12, f'合同编号：[{L1}."htbh"]', align='right|vcenter')], L1)]
    parts = [('甲方（委托方）', 'htjf', 'htjf_fzr'), ('乙方（受托方）', 'htyf', 'htyf_fzr')]
    for k, (label, party, head) in enumerate(parts):
        bands.append(band('MasterData', 10 if k == 0 else 14, [
            memo(0, 0, width, 9, f'{label}：[{L1}."{party}"]    负责人：[{L1}."{head}"]', size=12)], L1))
    clauses = [('合同标的', 'htbd'), ('主要内容', 'htzynr'), ('合同金额', 'htje'), ('履行期限', None),
               ('结算方式', 'jsfs'), ('其他约定', 'bz')]
    if two:
        clauses = [clauses[2], clauses[0], clauses[3], clauses[1], clauses[4], clauses[5]]
    # A clause a band: its text wraps and pushes the clauses after it down.
    for numeral, (label, field) in zip(NUMERALS, clauses):
        fmt = ''
        if field is None:
            text = f'自 [{L1}."start_date"] 起至 [{L1}."end_date"] 止。'
        elif field == 'htje':
            text = f'币种：[{L1}."money_type"]，金额：[{L1}."htje"]。'
            fmt = '#,##0.00'
        else:
            text = f'[{L1}."{field}"]'
        bands.append(band('MasterData', 18, [
            memo(0, 0, width, 8, f'{numeral}、{label}', size=12, bold=True),
            memo(8, 8, width - 8, 8, text, size=12, fmt=fmt, stretch=True)], L1))
    signature = [memo(0, 6, 90, 9, '甲方（盖章）：', size=12), memo(90, 6, 90, 9, '乙方（盖章）：', size=12),
                 memo(0, 18, 90, 9, '代表人签字：', size=12), memo(90, 18, 90, 9, '代表人签字：', size=12),
                 memo(0, 30, 90, 9, f'签订日期：[{L1}."htqdrq"]', size=12, fmt='yyyy年M月d日'),
                 memo(90, 30, 90, 9, f'签订日期：[{L1}."htqdrq"]', size=12, fmt='yyyy年M月d日')]
    bands += [band('MasterData', 42, signature, L1), footer(width)]
    return report(title, bands)


LISTS = {
    'wldwzl': ('往来单位资料', True, [('单位编号', 'dwbh', 32), ('单位名称', 'dwmc', 50), ('分类', 'flmc', 22),
                                   ('联系人', 'lxr', 20), ('电话', 'lxdh', 30), ('手机', 'mobile', 25),
                                   ('地址', 'lxdz', 63), ('开户银行', 'khyh', 25)]),
    'tongzhi': ('通知列表', True, [('通知编号', 'tzbh', 32), ('通知名称', 'tzmc', 48), ('通知内容', 'tznr', 90),
                                ('通知人员', 'tzry', 30), ('重要程度', 'zycd', 20), ('开始提醒', 'kstx_date', 22),
                                ('结束提醒', 'jstx_date', 25)]),
    'htsfkmxinfo': ('合同收付款明细', True, [('合同编号', 'htbh', 32), ('合同名称', 'htmc', 53), ('收付款编号', 'sfbh', 32),
                                      ('结算方式', 'jsfs', 25), ('发票金额', 'fpje', 30), ('实际金额', 'sjje', 30),
                                      ('收付日期', 'sfrq', 25), ('备注', 'bz', 40)]),
    'htsfkhzinfo': ('合同收付款汇总（按合同编号）', True, [('合同编号', 'htbh', 32), ('合同名称', 'htmc', 60),
                                             ('合同金额', 'htje', 32), ('实际金额', 'sjzje', 32), ('所欠金额', 'sqje', 32),
                                             ('发票金额', 'fpzje', 32), ('未开票金额', 'wkpje', 32)]),
    'wldwsfkhzinfo': ('往来单位收付款汇总', True, [('合同甲方', 'htjf', 50), ('合同乙方', 'htyf', 50),
                                          ('合同金额', 'htje', 32), ('实际金额', 'sjzje', 32), ('所欠金额', 'sqje', 32),
                                          ('发票金额', 'fpzje', 32), ('未开票金额', 'wkpje', 32)]),
    'ywysfkhzinfo': ('业务员业绩汇总', True, [('业务员', 'ywy', 30), ('合同分类', 'htfl', 40), ('合同金额', 'htje', 32),
                                        ('实际金额', 'sjzje', 32), ('所欠金额', 'sqje', 32), ('发票金额', 'fpzje', 32),
                                        ('未开票金额', 'wkpje', 32)]),
    'htzxqkinfo': ('合同执行情况', True, [('合同编号', 'htbh', 32), ('合同名称', 'htmc', 53), ('日期', 'rq', 25),
                                    ('执行进度', 'zxjd', 30), ('执行情况说明', 'htzxqksm', 97), ('责任人', 'zrr', 30)]),
    'htbgqkinfo': ('合同变更情况', True, [('合同编号', 'htbh', 32), ('变更编号', 'bgbh', 32), ('变更项目', 'bgxm', 30),
                                    ('变更前', 'bgq', 43), ('变更后', 'bgh', 43), ('变更日期', 'bgrq', 25),
                                    ('批准人', 'pzr', 25), ('说明', 'bgsm', 37)]),
    'htwyqkinfo': ('合同违约情况', True, [('合同编号', 'htbh', 32), ('违约编号', 'wybh', 32), ('对方当事人', 'dfdsr', 40),
                                    ('违约金额', 'wyje', 30), ('违约原因', 'wyyy', 58), ('处理结果', 'cljg', 46),
                                    ('开始日期', 'wyksrq', 29)]),
    'htspqkinfo': ('合同索赔情况', True, [('合同编号', 'htbh', 32), ('索赔编号', 'spbh', 32), ('索赔日期', 'sprq', 25),
                                    ('索赔方式', 'spfs', 30), ('索赔金额', 'spje', 30), ('索赔原因', 'spyy', 68),
                                    ('索赔依据', 'spyj', 50)]),
}
MONEY |= {'sjzje', 'sqje', 'fpzje', 'wkpje'}


def list_document(title, landscape, cols):
    width = 267 if landscape else 180
    scale = width / sum(w for _, _, w in cols)
    cols = [(a, b, round(w * scale, 1)) for a, b, w in cols]
    bands = heading(title, width)
    bands += table_bands(L1, '', cols, 'ColumnHeader', 'MasterData')
    summary = [memo(0, 0, width, 8, f'共 [COUNT({L1})] 条记录', bold=True, frame=15, name='Meo_hj')]
    x = 0
    for _, field, w in cols:
        if field in MONEY:
            summary.append(memo(x, 8, w, 8, f'[SUM({L1}."{field}")]', frame=15, fmt='#,##0.00',
                                align='right|vcenter', bold=True))
        x += w
    bands.append(band('ReportSummary', 16 if len(summary) > 1 else 8, summary))
    bands.append(footer(width))
    return report(title, bands, landscape)


def main():
    os.makedirs(OUT, exist_ok=True)
    docs = {
        'CurrentHt': contract_document('合同详单', [2, 3, 4, 5, 6]),
        'CurrentHt_Sfkinfo': contract_document('合同及收付款记录', [2]),
        'CurrentHt_Zxqk': contract_document('合同及执行情况', [3]),
        'CurrentHt_Htbg': contract_document('合同及变更情况', [4]),
        'CurrentHt_Htwy': contract_document('合同及违约情况', [5]),
        'CurrentHt_Htsp': contract_document('合同及索赔情况', [6]),
        'AllHtInfo': contract_list(),
        'Htys1': contract_style('合同样式一', False),
        'Htys2': contract_style('合同样式二', True),
    }
    for name, (title, landscape, cols) in LISTS.items():
        docs[name] = list_document(title, landscape, cols)
    for name, text in docs.items():
        with open(os.path.join(OUT, name + '.rmf'), 'w', encoding='utf-8') as f:
            f.write(text)


if __name__ == '__main__':
    main()
