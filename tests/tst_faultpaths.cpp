// Every kind of fault the content check names, put into a live register: the start mends it
// without loss and says so, or names the window that reaches the row, and that window mends it;
// either way the backup is then made and restores. What no window reaches and no mend may
// change is admitted by the check, the backup and the restore alike.
#include "clerkwalks.h"
#include "maintfixture.h"

// Lets Walk serve as a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(Walk)

class TestFaultPaths : public QObject
{
    Q_OBJECT

private slots:
    void everyFaultHasAPath_data();
    void everyFaultHasAPath();
};

namespace
{

// Appends one row in the column order set in everyFaultHasAPath_data: sql, told, walk, readBack,
// expected. Among the parameters, walk comes last so that it can default to a callable that does
// nothing, which fits faults the start mends on its own.
void addCase(
    const QByteArray &name, const QByteArray &sql, const QString &told, const QString &readBack,
    const QString &expected, const Walk &walk = [] {})
{
    QTest::newRow(name.constData()) << sql << told << walk << readBack << expected;
}

// The suffix of a told line when a row has been moved to the top level.
const QString Moved = QStringLiteral("，已移到最上一级");

} // namespace

void TestFaultPaths::everyFaultHasAPath_data()
{
    QTest::addColumn<QByteArray>("sql");   // run on the live register
    QTest::addColumn<QString>("told");     // a line of the start's box; empty: no box
    QTest::addColumn<Walk>("walk");        // what the clerk does then
    QTest::addColumn<QString>("readBack"); // after the start and the walk
    QTest::addColumn<QString>("expected");

    // A repeated tree name: the later row takes a suffix no row holds; its children stay below
    // it, and partners, which name their category by id too, follow it.
    addCase("two contract categories of one name, each with a child",
            "insert into htfl (id, htfl_name, pid, haschild) values (1, '工程', 0, 1), (2, '工程', 0, 1), "
            "(3, '土建', 1, 0), (4, '安装', 2, 0)",
            QStringLiteral("合同分类“工程”的合同分类名称与另一个合同分类相同，已改名为“工程（2）”"),
            QStringLiteral("select group_concat(htfl_name||pid) from htfl"),
            QStringLiteral("工程0,工程（2）0,土建1,安装2"));
    // Row 1 and row 3 sit at the top and row 2 sits below row 1, and all three share a name. The
    // read-back shows row 2 as 工程（2） and row 3 as 工程（3）, with their parents unchanged. Only the
    // line for row 3 is looked for in the box.
    addCase("three projects of one name",
            "insert into xmgl (id, xm_name, pid) values (1, '工程', 0), (2, '工程', 1), (3, '工程', 0)",
            QStringLiteral("项目“工程”的项目分类名称与另一个项目相同，已改名为“工程（3）”"),
            QStringLiteral("select group_concat(xm_name||pid) from xmgl"),
            QStringLiteral("工程0,工程（2）1,工程（3）0"));
    // 客户（2） is already held by row 3, so row 2 takes 客户（3）. The partner with lbid 2 gets the new
    // name in flmc and keeps lbid 2.
    addCase("two partner categories of one name, a partner in each",
            "insert into dwfl (id, fl_name, pid) values (1, '客户', 0), (2, '客户', 0), (3, '客户（2）', 0); "
            "insert into wldwzl (dwbh, dwmc, flmc, lbid) values ('P-1', '甲', '客户', 1), "
            "('P-2', '乙', '客户', 2)",
            QStringLiteral("往来单位分类“客户”的单位分类名称与另一个往来单位分类相同，已改名为“客户（3）”"
                           "（属于它的往来单位随之改正）"),
            QStringLiteral("select (select group_concat(fl_name) from dwfl)||'|'||"
                           "(select group_concat(flmc||lbid) from wldwzl)"),
            QStringLiteral("客户,客户（3）,客户（2）|客户1,客户（3）2"));

    // Row 1's parent 9 does not exist, so row 1 moves to the top (pid 0), while row 2 stays below
    // it: "0,1".
    addCase("contract category whose parent is no row",
            "insert into htfl (id, htfl_name, pid) values (1, '工程', 9), (2, '土建', 1)",
            QStringLiteral("合同分类“工程”的上级不存在") + Moved,
            QStringLiteral("select group_concat(pid) from htfl"), QStringLiteral("0,1"));
    // The same mend applies to a project and, in the next case, to a partner category: the lone
    // row's pid becomes 0.
    addCase("project whose parent is no row", "insert into xmgl (id, xm_name, pid) values (1, '工程', 9)",
            QStringLiteral("项目“工程”的上级不存在") + Moved,
            QStringLiteral("select group_concat(pid) from xmgl"), QStringLiteral("0"));
    addCase("partner category whose parent is no row",
            "insert into dwfl (id, fl_name, pid) values (1, '客户', 9)",
            QStringLiteral("往来单位分类“客户”的上级不存在") + Moved,
            QStringLiteral("select group_concat(pid) from dwfl"), QStringLiteral("0"));

    // No tree window shows a row's parent or has-children flag: the start stores a parent given
    // in another form as the number it names, moves a row of no such parent up, and sets the
    // flag from the rows below.
    addCase(
        "contract category whose parent is text naming a row",
        "insert into htfl (id, htfl_name, pid, haschild) values (1, '工程', 0, 1), (2, '土建', cast('1' as "
        "blob), 0)",
        QStringLiteral(
            "合同分类“土建”的上级：“1”不是 -9007199254740992 到 9007199254740992 之间的整数，已改为整数1"),
        QStringLiteral("select group_concat(typeof(pid)||pid) from htfl"),
        QStringLiteral("integer0,integer1"));
    // 'x' names no number, so the row is treated as having no parent; it moves to the top and its
    // pid is stored as integer 0.
    addCase(
        "project whose parent is no number", "insert into xmgl (id, xm_name, pid) values (1, '工程', 'x')",
        QStringLiteral("项目“工程”的上级：“x”不是 -9007199254740992 到 9007199254740992 之间的整数") + Moved,
        QStringLiteral("select group_concat(typeof(pid)||pid) from xmgl"), QStringLiteral("integer0"));
    // Row 2 hangs below row 1, so the flag 5 becomes 1, while row 2, with nothing below it, keeps
    // 0.
    addCase("partner category of a has-children flag neither 0 nor 1",
            "insert into dwfl (id, fl_name, pid, haschild) values (1, '客户', 0, 5), (2, '甲', 1, 0)",
            QStringLiteral("往来单位分类“客户”的有无下级：“5”不是 0 到 1 之间的整数，已按它有无下级改正"),
            QStringLiteral("select group_concat(haschild) from dwfl"), QStringLiteral("1,0"));

    // Rows in a circle are drawn by no view: the row where the circle is met moves up, once
    // for each circle, so one start mends them all.
    addCase("contract category its own parent",
            "insert into htfl (id, htfl_name, pid) values (1, '工程', 1), (2, '土建', 1)",
            QStringLiteral("合同分类“工程”的上级关系形成循环") + Moved,
            QStringLiteral("select group_concat(pid) from htfl"), QStringLiteral("0,1"));
    // Two circles are seeded, 1↔2 and 3→4→5→3. Rows 1 and 3 get pid 0, and rows 2, 4 and 5 keep
    // theirs, giving "0,1,0,5,3". Only the line naming 丙 is looked for.
    addCase("two circles of projects",
            "insert into xmgl (id, xm_name, pid) values (1, '甲', 2), (2, '乙', 1), (3, '丙', 4), "
            "(4, '丁', 5), (5, '戊', 3)",
            QStringLiteral("项目“丙”的上级关系形成循环") + Moved,
            QStringLiteral("select group_concat(pid) from xmgl"), QStringLiteral("0,1,0,5,3"));
    // Rows 2 and 3 point at each other. Row 2 moves up, row 3 stays below it and row 1 is
    // untouched: "0,0,2".
    addCase("partner categories in a circle below a sound one",
            "insert into dwfl (id, fl_name, pid) values (1, '客户', 0), (2, '甲', 3), (3, '乙', 2)",
            QStringLiteral("往来单位分类“甲”的上级关系形成循环") + Moved,
            QStringLiteral("select group_concat(pid) from dwfl"), QStringLiteral("0,0,2"));
    // The views stop at the deepest level: the first row below it moves up with what hangs
    // from it.
    addCase("projects 102 levels deep",
            "with recursive n(i) as (select 1 union all select i+1 from n where i<102) "
            "insert into xmgl (id, xm_name, pid) select i, '项目'||i, i-1 from n",
            QStringLiteral("项目“项目101”的层次超过了100级") + Moved,
            QStringLiteral("select group_concat(pid) from xmgl where id>99"), QStringLiteral("99,0,101"));

    // An amount finer than the program keeps becomes the one every window shows.
    const struct {
        // Each entry seeds the amount 2.00006 into a different table. The loop below expects it
        // stored rounded to four decimals, as 2.0001.
        const char *name, *table, *column, *sql, *told;
    } amounts[] = {
        {"contract amount", "pactinfo", "htje",
         "insert into pactinfo (htbh, htmc, htje) values ('HT-1', '甲', 2.00006)",
         "合同“HT-1”（甲）的合同金额"},
        {"invoiced amount", "sfkjl", "fpje",
         "insert into sfkjl (htbh, sfbh, fpje) values ('HT-1', 'SF-1', 2.00006)",
         "合同“HT-1”的收付款记录“SF-1”的发票金额"},
        {"paid amount", "sfkjl", "sjje",
         "insert into sfkjl (htbh, sfbh, sjje) values ('HT-1', 'SF-1', 2.00006)",
         "合同“HT-1”的收付款记录“SF-1”的实际金额"},
        {"breach amount", "htwyqk", "wyje",
         "insert into htwyqk (htbh, wybh, wyje) values ('HT-1', 'WY-1', 2.00006)",
         "合同“HT-1”的违约记录“WY-1”的违约金额"},
        {"claim amount", "htspqk", "spje",
         "insert into htspqk (htbh, spbh, spje) values ('HT-1', 'SP-1', 2.00006)",
         "合同“HT-1”的索赔记录“SP-1”的索赔金额"},
    };
    // The told line is the entry's prefix plus the shared rounding message. The read-back casts
    // the column to text, so the stored value compares as the string "2.0001".
    for (const auto &amount : amounts)
        addCase(amount.name, amount.sql,
                QString::fromUtf8(amount.told) +
                    QStringLiteral("：金额“2.00006”的小数超过了4位，已改为本系统显示和计算所用的“2.0001”"),
                QStringLiteral("select cast(%1 as text) from %2")
                    .arg(QLatin1String(amount.column), QLatin1String(amount.table)),
                QStringLiteral("2.0001"));

    // Blanks at the ends of a number go where no other row holds the trimmed number.
    addCase("blanks at the ends of a contract number and its records'",
            "insert into pactinfo (htbh, htmc) values ('HT-1 ', '甲'); "
            "insert into htbgqk (htbh, bgbh) values ('HT-1 ', 'BG-1')",
            QStringLiteral("合同“HT-1 ”（甲）的合同编号：“HT-1 ”前后有空白或含有空字符，已去掉前后的空白"
                           "（它的收付款、执行、变更、违约和索赔记录随之改正）"),
            QStringLiteral("select (select htbh from pactinfo)||'|'||(select htbh from htbgqk)"),
            QStringLiteral("HT-1|HT-1"));
    // Each entry names a record table whose number column receives " N-1", which has a leading
    // blank, under contract HT-1.
    const struct {
        const char *name, *table, *column, *told;
    } numbers[] = {
        {"receipt number", "sfkjl", "sfbh", "合同“HT-1”的收付款记录“ N-1”的收付编号"},
        {"change number", "htbgqk", "bgbh", "合同“HT-1”的变更记录“ N-1”的变更编号"},
        {"breach number", "htwyqk", "wybh", "合同“HT-1”的违约记录“ N-1”的违约编号"},
        {"claim number", "htspqk", "spbh", "合同“HT-1”的索赔记录“ N-1”的索赔编号"},
    };
    // The read-back appends '|' to the number, so "N-1|" shows that the leading blank is gone and
    // that no trailing blank was left.
    for (const auto &number : numbers)
        addCase(number.name,
                QStringLiteral("insert into pactinfo (htbh, htmc) values ('HT-1', '甲'); "
                               "insert into %1 (htbh, %2) values ('HT-1', ' N-1')")
                    .arg(QLatin1String(number.table), QLatin1String(number.column))
                    .toUtf8(),
                QString::fromUtf8(number.told) +
                    QStringLiteral("：“ N-1”前后有空白或含有空字符，已去掉前后的空白"),
                QStringLiteral("select %1||'|' from %2")
                    .arg(QLatin1String(number.column), QLatin1String(number.table)),
                QStringLiteral("N-1|"));

    // No window shows a record whose contract number has blanks no contract has; trimmed, it
    // would belong to the contract that has the number without them. It stays as it is.
    addCase("receipt of no contract beside a contract without the blanks",
            "insert into pactinfo (htbh, htmc) values ('E', '甲'); "
            "insert into sfkjl (htbh, sfbh) values ('E ', 'SF-1'); insert into htzxqk (htbh) values (' E')",
            QString(), QStringLiteral("select (select htbh from sfkjl)||'|'||(select htbh from htzxqk)"),
            QStringLiteral("E | E"));
    // Records a deleted contract left behind: no window shows them, so their texts stay as they
    // are, one trimmed onto another's number or not.
    addCase("records of a deleted contract with texts no window can mend",
            "insert into sfkjl (htbh, sfbh, jsfs) values ('D', 'S-X ', char(8203)), ('D', 'S-X', ' 现金'); "
            "insert into htzxqk (htbh, zxjd, zrr) values ('D', char(39, 0), ' 甲 ')",
            QString(),
            QStringLiteral("select (select group_concat(sfbh||jsfs, '|') from sfkjl)||'|'||"
                           "(select hex(zxjd)||zrr from htzxqk)"),
            QStringLiteral("S-X \u200b|S-X 现金|2700 甲 "));

    // A blank name, which no mend can choose: the tree window reaches the node and renames it.
    const struct {
        const char *name;
        // The tree whose window renameNode opens for the case.
        NameTree tree;
        const char *sql, *told, *readBack;
    } blankNames[] = {
        {"contract category of a blank name", NameTree::Htfl,
         "insert into htfl (id, htfl_name, pid) values (1, char(8203), 0)",
         "合同分类“\u200b”的合同分类名称：“\u200b”为空白，本系统要求填写（在“合同分类设置”中改正）",
         "select htfl_name from htfl"},
        {"project of a blank name", NameTree::Xmgl,
         "insert into xmgl (id, xm_name, pid) values (1, char(8203), 0)",
         "项目“\u200b”的项目分类名称：“\u200b”为空白，本系统要求填写（在“项目管理”中改正）",
         "select xm_name from xmgl"},
        {"partner category of a blank name", NameTree::Dwfl,
         "insert into dwfl (id, fl_name, pid) values (1, char(8203), 0)",
         "往来单位分类“\u200b”的单位分类名称：“\u200b”为空白，本系统要求填写（在“往来单位分类”中改正）",
         "select fl_name from dwfl"},
    };
    // The walk renames, in the given tree, the node named by the blank character. Every case
    // expects 土建 after it.
    for (const auto &blank : blankNames)
        addCase(blank.name, blank.sql, QString::fromUtf8(blank.told), QString::fromLatin1(blank.readBack),
                QStringLiteral("土建"), renameNode(blank.tree, QStringLiteral("\u200b")));
    // The rows the program keeps for itself, which no window adds or removes: a missing one is
    // put back as shipped, one of no use goes, a counter out of range follows its table.
    const QString shipped = QStringLiteral("，已按本系统初始的设置补上");
    // With baseset emptied, the start inserts one row, and that row's wldwid_length must read back
    // as an integer.
    addCase("settings row missing", "delete from baseset", QStringLiteral("缺少系统设置") + shipped,
            QStringLiteral("select count(*)||typeof(wldwid_length) from baseset"),
            QStringLiteral("1integer"));
    // One row remains, and its width reads 4 rather than the 6 of the inserted row.
    addCase("settings row twice", "insert into baseset (softname, wldwid_length) values ('另一个', 6)",
            QStringLiteral("系统设置有2份，应只有一份，已删除不用的另外1份"),
            QStringLiteral("select count(*)||wldwid_length from baseset"), QStringLiteral("14"));
    // The restored zdy3 row takes as its new_name the caption 工期 that fieldshow holds for it.
    addCase("custom field row missing, its caption given",
            "delete from zdsz where zd='zdy3'; update fieldshow set f_name='工期' where field_name='zdy3'",
            QStringLiteral("缺少自定义字段“自定义3”的设置") + shipped,
            QStringLiteral("select old_name||new_name from zdsz where zd='zdy3'"),
            QStringLiteral("自定义3工期"));
    // The row whose zd is no valid text is deleted and zdy4's row is put back, taking the caption
    // 工期 from fieldshow; six rows remain.
    addCase("custom field row of a field of no text",
            "update zdsz set zd=cast(x'e6' as text), new_name='工期' where zd='zdy4'; "
            "update fieldshow set f_name='工期' where field_name='zdy4'",
            QStringLiteral("自定义字段“自定义4”的字段：含有无效的文字编码（不是有效的 UTF-8 "
                           "文本），已删除（它不属于任何自定义字段）"),
            QStringLiteral("select (select count(*) from zdsz)||(select old_name||new_name from zdsz where "
                           "zd='zdy4')"),
            QStringLiteral("6自定义4工期"));
    // The restored column takes the largest index_id, which is the last place in the grid.
    addCase(
        "grid field row missing", "delete from fieldshow where field_name='htje'",
        QStringLiteral("合同表格缺少“合同金额”一栏") + shipped,
        QStringLiteral("select f_name||typeof(index_id)||(index_id=(select max(index_id) from fieldshow)) "
                       "from fieldshow where field_name='htje'"),
        QStringLiteral("合同金额integer1"));
    addCase(
        "grid field row of no field",
        "insert into fieldshow (id, field_name, f_name, table_name) values (90, 'nothing', '无', 'pactinfo')",
        QStringLiteral("合同表格的“无”一栏不属于任何合同字段，已删除"),
        QStringLiteral("select count(*) from fieldshow where id=90"), QStringLiteral("0"));
    // A grid column whose field or table is refused belongs to no field: it goes, and its field's
    // column is put back as shipped.
    for (const char *column : {"field_name", "table_name"})
        addCase(QByteArray("grid field row of a refused ") + column,
                QStringLiteral("update fieldshow set %1=cast(x'e6' as text) where field_name='htje'")
                    .arg(QLatin1String(column))
                    .toUtf8(),
                QStringLiteral("合同表格的“合同金额”一栏不属于任何合同字段，已删除"),
                QStringLiteral("select count(*)||f_name||table_name from fieldshow where field_name='htje'"),
                QStringLiteral("1合同金额pactinfo"));
    // Of the two columns for htbh, the added one (id 90, captioned 编号) goes, and the shipped
    // caption stays.
    addCase(
        "grid field row repeated",
        "insert into fieldshow (id, field_name, f_name, table_name) values (90, 'htbh', '编号', 'pactinfo')",
        QStringLiteral("合同表格的“编号”一栏重复，已删除"),
        QStringLiteral("select group_concat(f_name) from fieldshow where field_name='htbh'"),
        QStringLiteral("合同编号"));
    // Both a zero and a null count as a missing right, and each is restored to 1.
    addCase("administrator without a right", "update operator set tj_htzxqk=0, sjwh_sjbf=null where id=1",
            QStringLiteral("操作员“系统管理员”缺少权限，已恢复其全部权限"),
            QStringLiteral("select tj_htzxqk||sjwh_sjbf from operator where id=1"), QStringLiteral("11"));
    addCase("counter of no table", "insert into sqlite_sequence (name, seq) values ('nothing', 5)",
            QStringLiteral("编号计数器“nothing”不属于任何数据表，已删除（没有数据表使用它）"),
            QStringLiteral("select count(*) from sqlite_sequence where name='nothing'"), QStringLiteral("0"));
    // departset then holds one row, so the counter of -1 becomes 1.
    addCase("counter out of range",
            "insert into departset (departname) values ('市场部'); "
            "update sqlite_sequence set seq=-1 where name='departset'",
            QStringLiteral("责任部门的编号计数器超出范围，已改为现有的最大编号"),
            QStringLiteral("select seq from sqlite_sequence where name='departset'"), QStringLiteral("1"));

    // The status and the two partners are seeded so that the contract's status and parties name
    // existing rows. The walk then sets the name to 土建 in the contract window.
    addCase("contract of a blank name",
            "insert into htztset (htzt) values ('执行中'); insert into wldwzl (dwmc, pyjm) values ('甲方', "
            "'JF'), "
            "('乙方', 'YF'); insert into pactinfo (htbh, htmc, sfklx, htjf, htyf, htzt) values "
            "('HT-1', char(8203), '收款', '甲方', '乙方', '执行中')",
            QStringLiteral("合同“HT-1”的合同名称：“\u200b”为空白，本系统要求填写（在“修改合同信息”中改正）"),
            QStringLiteral("select htmc from pactinfo"), QStringLiteral("土建"),
            editContract(QStringLiteral("Edthtmc"), QStringLiteral("土建")));
    // Bytes that are no text, which no mend can read: the code table's window rewrites them.
    const struct {
        const char *table, *column, *told;
    } codes[] = {
        {"moneytypeset", "moneytype", "货币类型“\ufffd”的货币类型：%1（在“货币类型设置”中改正）"},
        {"htxsset", "xsmc", "合同形式“\ufffd”的合同形式名称：%1（在“合同形式设置”中改正）"},
        {"htzxfsset", "htzxfs", "执行方式“\ufffd”的合同执行方式：%1（在“执行方式设置”中改正）"},
        {"jsfsset", "jsfs", "结算方式“\ufffd”的结算方式：%1（在“结算方式设置”中改正）"},
        {"departset", "departname", "责任部门“\ufffd”的部门名称：%1（在“责任部门设置”中改正）"},
        {"zrrset", "zrr", "责任人“\ufffd”的责任人：%1（在“责任人设置”中改正）"},
        {"ywyset", "ywy", "业务员“\ufffd”的业务员：%1（在“业务员设置”中改正）"},
        {"htztset", "htzt", "合同状态“\ufffd”的合同状态：%1（在“合同状态设置”中改正）"},
    };
    for (const auto &code : codes) {
        const QString table = QLatin1String(code.table), column = QLatin1String(code.column);
        // The inserted value is a single byte that the check refuses as text. renameCode opens the
        // table's window, and afterwards the value must read 甲.
        addCase(
            QByteArray(code.table) + " value of no text",
            QStringLiteral("insert into %1 (%2) values (cast(x'e6' as text))").arg(table, column).toUtf8(),
            QString::fromUtf8(code.told).arg(QStringLiteral("含有无效的文字编码（不是有效的 UTF-8 文本）")),
            QStringLiteral("select %1 from %2").arg(column, table), QStringLiteral("甲"), renameCode(table));
    }
    // Run first in every record case, so that the record belongs to a contract the main window
    // lists.
    const QByteArray contract = "insert into pactinfo (htbh, htmc, htje) values ('HT-1', '一号合同', 100); ";
    const struct {
        // tab: the index of the main window's record tab, passed to editRecord.
        int tab;
        const char *name, *table, *column, *control, *sql, *told;
    } records[] = {
        {0, "sfkjl", "sfkjl", "bz", "Edtbz",
         "insert into sfkjl (htbh, sfbh, fpje, sjje, sfrq, lrrq, bz) values "
         "('HT-1', 'SF-1', 1, 1, '2024-01-02', '2024-01-02', cast(x'e6' as text))",
         "合同“HT-1”的收付款记录“SF-1”的备注：%1（在“主窗口中该合同的收付款记录”中改正）"},
        {1, "zxqk", "htzxqk", "zxjd", "Edtzxjd",
         "insert into htzxqk (htbh, rq, lrrq, zxjd) values "
         "('HT-1', '2024-01-05', '2024-01-02', cast(x'e6' as text))",
         "合同“HT-1”的执行记录（2024-01-05）的执行进度：%1（在“主窗口中该合同的执行记录”中改正）"},
        {2, "htbg", "htbgqk", "bz", "Edtbz",
         "insert into htbgqk (htbh, bgbh, bgxm, bgq, bgh, sqrq, bgrq, lrrq, bz) values "
         "('HT-1', 'BG-1', '合同标的', '旧', '新', '2024-01-02', '2024-01-05', '2024-01-02', cast(x'e6' as "
         "text))",
         "合同“HT-1”的变更记录“BG-1”的备注：%1（在“主窗口中该合同的变更记录”中改正）"},
        {3, "htwy", "htwyqk", "bz", "Edtbz",
         "insert into htwyqk (htbh, wybh, wyyy, wyksrq, lrrq, bz) values "
         "('HT-1', 'WY-1', '延期', '2024-01-05', '2024-01-02', cast(x'e6' as text))",
         "合同“HT-1”的违约记录“WY-1”的备注：%1（在“主窗口中该合同的违约记录”中改正）"},
        {4, "htsp", "htspqk", "bz", "Edtbz",
         "insert into htspqk (htbh, spbh, spyy, sprq, lrrq, bz) values "
         "('HT-1', 'SP-1', '损失', '2024-01-05', '2024-01-02', cast(x'e6' as text))",
         "合同“HT-1”的索赔记录“SP-1”的备注：%1（在“主窗口中该合同的索赔记录”中改正）"},
    };
    // editRecord receives the tab, the record's name and the control to edit. The execution record
    // is named by its date in told because it carries no number.
    for (const auto &record : records)
        addCase(
            QByteArray(record.table) + " text of no text", contract + record.sql,
            QString::fromUtf8(record.told).arg(QStringLiteral("含有无效的文字编码（不是有效的 UTF-8 文本）")),
            QStringLiteral("select %1 from %2")
                .arg(QLatin1String(record.column), QLatin1String(record.table)),
            QStringLiteral("甲"),
            editRecord(record.tab, QLatin1String(record.name), QLatin1String(record.control)));
    // A width of 0 is refused; after setNumberWidth, the stored width reads 4.
    addCase("settings of a partner number no digits wide", "update baseset set wldwid_length=0",
            QStringLiteral("系统设置的单位编号位数：“0”不是 1 到 10 之间的整数（在“系统参数设置”中改正）"),
            QStringLiteral("select wldwid_length from baseset"), QStringLiteral("4"), setNumberWidth);
    addCase("software name blank", "update baseset set softname=char(8203)",
            QStringLiteral("系统设置的软件名称：“\u200b”为空白，本系统要求填写（在“系统参数设置”中改正）"),
            QStringLiteral("select softname from baseset"), QStringLiteral("合同台账"), nameSoftware);
    // The settings no window shows as they are, the grid's columns and the custom fields' first
    // captions the program ships: a value the check refuses is put back as shipped. The backup writes its
    // folder and time again, so of them only the kind of value is read back.
    const struct {
        // where selects the row, "1" for the single settings row and a field match for the others.
        // readBack is an expression, so backpath and LastBackDate are checked only by their
        // typeof.
        const char *table, *column, *where, *bad, *told, *readBack, *after;
    } settings[] = {
        {"baseset", "backpath", "1", "cast(x'e6' as text)",
         "系统设置的备份路径：含有无效的文字编码（不是有效的 UTF-8 文本）", "typeof(backpath)", "text"},
        {"baseset", "LastBackDate", "1", "x'00'", "系统设置的最后备份时间：不是文本", "typeof(LastBackDate)",
         "text"},
        {"baseset", "httx_days", "1", "'三十'",
         "系统设置的合同提醒天数：“三十”不是 -2147483648 到 2147483647 之间的整数", "httx_days", "30"},
        {"baseset", "httx_alert", "1", "2", "系统设置的启动时显示合同提醒：“2”不是 0 到 1 之间的整数",
         "httx_alert", "1"},
        {"baseset", "main_treeview_width", "1", "99999999",
         "系统设置的合同分类树宽度：“99999999”不是 0 到 16777215 之间的整数", "main_treeview_width", "230"},
        {"baseset", "HTID_Add", "1", "-1", "系统设置的合同编号自动：“-1”不是 0 到 1 之间的整数", "HTID_Add",
         "1"},
        {"baseset", "HtbgID_Add", "1", "2", "系统设置的变更编号自动：“2”不是 0 到 1 之间的整数", "HtbgID_Add",
         "1"},
        {"baseset", "SFKID_Add", "1", "'是'", "系统设置的收付编号自动：“是”不是 0 到 1 之间的整数",
         "SFKID_Add", "1"},
        {"baseset", "HtwyID_Add", "1", "0.5", "系统设置的违约编号自动：“0.5”不是 0 到 1 之间的整数",
         "HtwyID_Add", "1"},
        {"baseset", "HtspID_Add", "1", "7", "系统设置的索赔编号自动：“7”不是 0 到 1 之间的整数", "HtspID_Add",
         "1"},
        {"baseset", "TZID_Add", "1", "x'01'", "系统设置的通知编号自动：“\u0001”不是 0 到 1 之间的整数",
         "TZID_Add", "1"},
        {"fieldshow", "f_name", "field_name='htje'", "cast(x'e6' as text)",
         "表格显示字段“\ufffd”的显示名称：含有无效的文字编码（不是有效的 UTF-8 文本）", "f_name", "合同金额"},
        {"fieldshow", "f_width", "field_name='htje'", "-5",
         "表格显示字段“合同金额”的宽度：“-5”不是 0 到 16777215 之间的整数", "f_width", "70"},
        {"fieldshow", "index_id", "field_name='htje'", "'末'",
         "表格显示字段“合同金额”的位置：“末”不是 0 到 16777215 之间的整数", "index_id", "4"},
        {"fieldshow", "is_show", "field_name='htje'", "2",
         "表格显示字段“合同金额”的是否显示：“2”不是 0 到 1 之间的整数", "is_show", "1"},
        {"zdsz", "old_name", "zd='zdy2'", "cast(x'e6' as text)",
         "自定义字段“\ufffd”的原字段名称：含有无效的文字编码（不是有效的 UTF-8 文本）", "old_name",
         "自定义2"},
    };
    for (const auto &setting : settings) {
        const QString table = QLatin1String(setting.table), where = QLatin1String(setting.where);
        // No walk is given: the start puts each value back itself, and told gains the suffix
        // saying it was restored.
        addCase(QByteArray(setting.table) + ' ' + setting.column + " refused",
                QStringLiteral("update %1 set %2=%3 where %4")
                    .arg(table, QLatin1String(setting.column), QString::fromUtf8(setting.bad), where)
                    .toUtf8(),
                QString::fromUtf8(setting.told) + QStringLiteral("，已恢复为本系统原来的设置"),
                QStringLiteral("select cast(%1 as text) from %2 where %3")
                    .arg(QLatin1String(setting.readBack), table, where),
                QString::fromUtf8(setting.after));
    }
    // This case and the next three need the clerk: the walk opens the named window and enters the
    // value the read-back expects.
    addCase("company name of no text", "update baseset set gs_name=cast(x'e6' as text)",
            QStringLiteral(
                "系统设置的公司名称：含有无效的文字编码（不是有效的 UTF-8 文本）（在“公司信息修改”中改正）"),
            QStringLiteral("select gs_name from baseset"), QStringLiteral("岚舟"), nameCompany);
    addCase("notice name of no text",
            "insert into tongzhi (tzbh, tzmc, kstx_date, jstx_date, lrrq) values "
            "('TZ-1', cast(x'e6' as text), '2024-05-01', '2024-05-31', '2024-05-01')",
            QStringLiteral("通知“TZ-1”（\ufffd）的通知名称：含有无效的文字编码（不是有效的 UTF-8 "
                           "文本）（在“通知管理”中改正）"),
            QStringLiteral("select tzmc from tongzhi"), QStringLiteral("会议"), nameNotice);
    addCase("custom field caption of no text", "update zdsz set new_name=cast(x'e6' as text) where zd='zdy1'",
            QStringLiteral("自定义字段“自定义1”的现字段名称：含有无效的文字编码（不是有效的 UTF-8 "
                           "文本）（在“自定义字段设置”中"
                           "改正）"),
            QStringLiteral("select new_name from zdsz where zd='zdy1'"), QStringLiteral("工期"),
            nameCustomField);
    // ybqh is emptied first so that the read-back returns only this row.
    addCase("area code of no text",
            "delete from ybqh; insert into ybqh (province, city, tel_id, post_id) values "
            "('广东', '深圳市', cast(x'e6' as text), '518000')",
            QStringLiteral("邮编区号“深圳市”（广东）的区号：含有无效的文字编码（不是有效的 UTF-8 "
                           "文本）（在“邮编区号查询”中改正）"),
            QStringLiteral("select tel_id from ybqh"), QStringLiteral("0755"), setAreaCode);
    // A repeated number or name, which only the clerk can tell apart: the window of one of the
    // rows gives it another.
    addCase(
        "two contracts of one number",
        "insert into htztset (htzt) values ('执行中'); insert into wldwzl (dwmc, pyjm) values ('甲方', "
        "'JF'), "
        "('乙方', 'YF'); insert into pactinfo (htbh, htmc, sfklx, htjf, htyf, htzt) values "
        "('HT-1', '甲', '收款', '甲方', '乙方', '执行中'), ('HT-1', '乙', '收款', '甲方', '乙方', '执行中')",
        QStringLiteral("合同“HT-1”（乙）的合同编号与另一个合同相同（在“修改合同信息”中改正）"),
        QStringLiteral("select group_concat(htbh) from (select htbh from pactinfo order by htbh)"),
        QStringLiteral("HT-1,HT-2"), editContract(QStringLiteral("Edthtbh"), QStringLiteral("HT-2")));
    // The second partner is the one the told line names. The walk sets Edtdwbh to P-2, and the
    // sorted read-back shows P-1,P-2.
    addCase("two partners of one number",
            "insert into wldwzl (dwbh, dwmc) values ('P-1', '甲'), ('P-1', '乙')",
            QStringLiteral("往来单位“乙”（P-1）的单位编号与另一个往来单位相同（在“往来单位资料管理”中改正）"),
            QStringLiteral("select group_concat(dwbh) from (select dwbh from wldwzl order by dwbh)"),
            QStringLiteral("P-1,P-2"), editPartner(QStringLiteral("Edtdwbh"), QStringLiteral("P-2")));
    // Two rows with the same operator name are added, each copying the first operator's password.
    // After deleteOperator, one row of that name remains.
    addCase("two operators of one name",
            "insert into operator (czy, pass) select '张三', pass from operator where id=1; "
            "insert into operator (czy, pass) select '张三', pass from operator where id=1",
            QStringLiteral("操作员“张三”的名称与另一个操作员相同（在“添加或删除操作员”中改正）"),
            QStringLiteral("select count(*) from operator where czy='张三'"), QStringLiteral("1"),
            deleteOperator);
    // A right neither granted nor refused shows as granted: granted again, it is stored as such.
    addCase("operator's right neither granted nor refused",
            "insert into operator (czy, pass, tj_htsl) select '张三', pass, 2 from operator where id=1",
            QStringLiteral(
                "操作员“张三”的权限“合同数量统计分析”：“2”不是 0 到 1 之间的整数（在“操作员及权限设置”中"
                "改正）"),
            QStringLiteral("select tj_htsl from operator where czy='张三'"), QStringLiteral("1"),
            grantRights);
    // Added again by the operator signed in, he is given every right by the next start.
    addCase("administrator missing", "delete from operator where czy='系统管理员'",
            QStringLiteral("没有可以登录的操作员“系统管理员”（在“添加或删除操作员”中改正）"),
            QStringLiteral("select count(*)||sjwh_sjbf from operator where czy='系统管理员'"),
            QStringLiteral("11"), addAdministrator);
    // The row has no password, so it cannot sign in; after addOperatorAgain, exactly one row of
    // that name has a password.
    addCase("operator without a password", "insert into operator (czy) values ('张三')",
            QStringLiteral(
                "操作员“张三”的口令：口令不是本系统保存的口令，无法登录（在“添加或删除操作员”中改正）"),
            QStringLiteral("select count(*) from operator where czy='张三' and pass is not null"),
            QStringLiteral("1"), addOperatorAgain);
    addCase("partner of a blank name", "insert into wldwzl (dwbh, dwmc) values ('0001', char(8203))",
            QStringLiteral("往来单位“\u200b”（0001）的单位名称：“\u200b”为空白，本系统要求填写（在“往来单位资"
                           "料管理”中改正）"),
            QStringLiteral("select dwmc from wldwzl"), QStringLiteral("土建公司"),
            editPartner(QStringLiteral("Edtdwmc"), QStringLiteral("土建公司")));
}

void TestFaultPaths::everyFaultHasAPath()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, told);
    QFETCH(Walk, walk);
    QFETCH(QString, readBack);
    QFETCH(QString, expected);
    Fixture f;
    // sqlite3_exec runs every statement in the string directly on the handle, so a case's sql may
    // hold several statements separated by ';'.
    QCOMPARE(sqlite3_exec(DM->FDCon1->handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Only rows from elsewhere are read at the start: such as an earlier version left them.
    f.env.asAnEarlierVersionLeftIt();

    // Cleared so that the counts below cover only the boxes raised by this start.
    f.env.script.boxes.clear();
    // The start must succeed even with the fault in place.
    QVERIFY(f.env.openDataModule());
    // An empty told means the fault is admitted silently, and no box at all may appear.
    if (told.isEmpty()) {
        QCOMPARE(f.env.script.boxes.size(), 0);
    } else {
        // Exactly one box may appear. told must match one whole line of it, and the box may hold
        // other lines.
        QCOMPARE(f.env.script.boxes.size(), 1);
        const QStringList lines = f.env.script.lastBox().text.split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(told), qPrintable(f.env.script.lastBox().text));
    }
    // The clerk's part; for faults the start mended itself, this does nothing.
    walk();
    // Started again, the program leaves nothing to the clerk.
    f.env.script.boxes.clear();
    // A second start must raise no box saying the data cannot be backed up before a correction.
    QVERIFY(f.env.openDataModule());
    for (const ui::BoxRecord &box : f.env.script.boxes)
        QVERIFY2(!box.text.contains(QStringLiteral("改正之前无法备份数据")), qPrintable(box.text));
    // The mended value, read from the live register.
    QCOMPARE(f.env.scalar(readBack), expected);

    // An empty string means nothing stands in the way of a restore.
    QCOMPARE(RestoreObstacle(*DM->FDCon1), QString());
    f.env.script.boxes.clear();
    const QString folder = f.folder(QStringLiteral("bak"));
    // The success box must name the backup file, the folder plus DayName, in native separators.
    f.backupInto(folder);
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("数据已成功备份为〖%1〗文件！").arg(QDir::toNativeSeparators(folder + DayName)));
    // Checking the new file as a restore source must give 4096, the same result in every case.
    QCOMPARE(CheckRestoreFile(folder + DayName), 4096);
    // The same read-back run on the backup file must give the same value, so the mend reached the
    // copy too.
    QCOMPARE(valueIn(folder + DayName, readBack), expected);
}

QTEST_MAIN(TestFaultPaths)
#include "tst_faultpaths.moc"
