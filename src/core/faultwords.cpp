/*
 * Turns a fault from the content check into a sentence a clerk can act on. It finds the table's
 * Record, reads the faulty row's number and name from the database as they are now, and looks up
 * the field's caption. It then picks a phrase by the fault's kind. Faults in the rows the program
 * keeps for itself go through keptInWords instead. FaultToMend adds the window where the fault is
 * mended, taken from a per-field override or from the Record. A table with no Record falls back to
 * the check's own message.
 */
#include "core/faultwords.h"

#include "core/columns.h"
#include "core/rights.h"
#include "platform/data/connection.h"

#include <QHash>
#include <algorithm>
#include <iterator>

namespace
{

// How the rows of a table are known to a clerk.
struct Record {
    // The SQL table name, which recordOf matches exactly and case-sensitively.
    const char *table;
    const char *kind;        // the kind of record
    // When null, no quoted number is added: an htzxqk row is told only by its kind and its rq
    // column in parentheses.
    const char *number;      // the column a record is known by, or none
    const char *name;        // a column told beside it, or none
    const char *window;      // where it is mended
    // When set, recordName reads htbh from this record's own table and row, and puts the
    // contract's number before the kind.
    bool ofContract = false; // known under its contract's number
};

// A table missing from this list makes recordOf return null, and FaultInWords then returns the
// check's own message for it.
constexpr Record Records[] = {
    {"pactinfo", "合同", "htbh", "htmc", "修改合同信息"},
    {"sfkjl", "收付款记录", "sfbh", nullptr, "主窗口中该合同的收付款记录", true},
    {"htzxqk", "执行记录", nullptr, "rq", "主窗口中该合同的执行记录", true},
    {"htbgqk", "变更记录", "bgbh", nullptr, "主窗口中该合同的变更记录", true},
    {"htwyqk", "违约记录", "wybh", nullptr, "主窗口中该合同的违约记录", true},
    {"htspqk", "索赔记录", "spbh", nullptr, "主窗口中该合同的索赔记录", true},
    {"tongzhi", "通知", "tzbh", "tzmc", "通知管理"},
    {"wldwzl", "往来单位", "dwmc", "dwbh", "往来单位资料管理"},
    {"htfl", "合同分类", "htfl_name", nullptr, "合同分类设置"},
    {"xmgl", "项目", "xm_name", nullptr, "项目管理"},
    {"dwfl", "往来单位分类", "fl_name", nullptr, "往来单位分类"},
    {"moneytypeset", "货币类型", "moneytype", nullptr, "货币类型设置"},
    {"htxsset", "合同形式", "xsmc", nullptr, "合同形式设置"},
    {"htzxfsset", "执行方式", "htzxfs", nullptr, "执行方式设置"},
    {"jsfsset", "结算方式", "jsfs", nullptr, "结算方式设置"},
    {"departset", "责任部门", "departname", nullptr, "责任部门设置"},
    {"zrrset", "责任人", "zrr", nullptr, "责任人设置"},
    {"ywyset", "业务员", "ywy", nullptr, "业务员设置"},
    {"htztset", "合同状态", "htzt", nullptr, "合同状态设置"},
    {"operator", "操作员", "czy", nullptr, "操作员及权限设置"},
    {"baseset", "系统设置", nullptr, nullptr, "系统参数设置"},
    {"fieldshow", "表格显示字段", "f_name", nullptr, "表格显示字段设置"},
    {"zdsz", "自定义字段", "old_name", nullptr, "自定义字段设置"},
    {"ybqh", "邮编区号", "city", "province", "邮编区号查询"},
};

// Linear search over the static array; the pointer it returns stays valid for the whole run.
const Record *recordOf(const QString &table)
{
    const auto at = std::find_if(std::begin(Records), std::end(Records),
                                 [&](const Record &r) { return table == QLatin1String(r.table); });
    return at == std::end(Records) ? nullptr : at;
}

// The captions the windows show, by table.column; a column of every table by its name alone.
const QHash<QString, QString> &captions()
{
    // Built once, on the first call. Keys are "table.column". The add("") entries give ".column"
    // keys, which captionOf uses as the fallback for any table.
    static const QHash<QString, QString> all = [] {
        QHash<QString, QString> c;
        const auto add = [&c](const char *table,
                              std::initializer_list<std::pair<const char *, const char *>> list) {
            // QHash::insert replaces an existing key, so a later entry with the same key wins, and
            // the rights loop below runs last.
            for (const auto &[column, caption] : list)
                c.insert(QLatin1String(table) + QLatin1Char('.') + QLatin1String(column),
                         QString::fromUtf8(caption));
        };
        // Columns that many tables share. They are found only when no table-specific caption
        // exists.
        add("", {{"id", "内部编号"},
                 {"htbh", "合同编号"},
                 {"lrr", "录入人"},
                 {"lrrq", "录入日期"},
                 {"xgr", "修改人"},
                 {"xgrq", "修改日期"},
                 {"bz", "备注"},
                 {"jsfs", "结算方式"},
                 {"pyjm", "拼音简码"},
                 {"pid", "上级"},
                 {"haschild", "有无下级"}});
        add("pactinfo", {{"htmc", "合同名称"},       {"htfl", "合同分类"},       {"sfklx", "收付类型"},
                         {"htje", "合同金额"},       {"money_type", "货币类型"}, {"htqdrq", "签订日期"},
                         {"htzt", "合同状态"},       {"ssxm", "所属项目"},       {"htxs", "合同形式"},
                         {"htzxfs", "执行方式"},     {"zrbm", "责任部门"},       {"zrr", "责任人"},
                         {"htbd", "合同标的"},       {"start_date", "开始日期"}, {"end_date", "结束日期"},
                         {"htjf", "合同甲方"},       {"htjf_fzr", "甲方负责人"}, {"htyf", "合同乙方"},
                         {"htyf_fzr", "乙方负责人"}, {"htzynr", "合同主要内容"}, {"htycqk", "合同异常情况"},
                         {"dzhtlj", "电子合同路径"}, {"swhtwz", "实物合同位置"}, {"htsfgd", "合同归档"},
                         {"ywy", "业务员"},          {"htlrrq", "录入日期"},     {"htxgrq", "修改日期"},
                         {"zdy1", "自定义1"},        {"zdy2", "自定义2"},        {"zdy3", "自定义3"},
                         {"zdy4", "自定义4"},        {"zdy5", "自定义5"},        {"zdy6", "自定义6"}});
        add("sfkjl",
            {{"sfbh", "收付编号"}, {"fpje", "发票金额"}, {"sjje", "实际金额"}, {"sfrq", "收付日期"}});
        add("htzxqk", {{"rq", "执行日期"},
                       {"htzxqksm", "合同执行情况说明"},
                       {"zxjd", "执行进度"},
                       {"zrr", "执行责任人"}});
        add("htbgqk", {{"bgbh", "变更编号"},
                       {"bgxm", "变更项目"},
                       {"bgq", "变更前"},
                       {"bgh", "变更后"},
                       {"sqrq", "申请日期"},
                       {"sqr", "申请人"},
                       {"bgsm", "变更说明"},
                       {"bgrq", "变更日期"},
                       {"pzr", "批准人"},
                       {"pzrq", "批准日期"}});
        add("htwyqk", {{"wybh", "违约编号"},
                       {"dfdsr", "对方当事人"},
                       {"htjd", "合同阶段"},
                       {"wyje", "违约金额"},
                       {"wyyy", "违约原因"},
                       {"clcx", "处理程序"},
                       {"cljg", "处理结果"},
                       {"wyksrq", "违约开始日期"},
                       {"wyjsrq", "违约结束日期"}});
        add("htspqk", {{"spbh", "索赔编号"},
                       {"sprq", "索赔日期"},
                       {"spyj", "索赔依据"},
                       {"spyy", "索赔原因"},
                       {"spfs", "索赔方式"},
                       {"spje", "索赔金额"}});
        add("tongzhi", {{"tzbh", "通知编号"},
                        {"tzmc", "通知名称"},
                        {"tznr", "通知内容"},
                        {"tzry", "通知人员"},
                        {"zycd", "重要程度"},
                        {"tznb", "通知类别"},
                        {"kstx_date", "开始提醒时间"},
                        {"jstx_date", "结束提醒时间"},
                        {"lrrq", "录入日期"},
                        {"xgrq", "修改日期"}});
        add("wldwzl", {{"dwbh", "单位编号"},
                       {"dwmc", "单位名称"},
                       {"flmc", "单位分类"},
                       {"lbid", "单位分类"},
                       {"lxr", "联系人"},
                       {"lxdh", "联系电话"},
                       {"lxcz", "传真"},
                       {"mobile", "手机"},
                       {"lxdz", "联系地址"},
                       {"dzyj", "电子邮件"},
                       {"yzbm", "邮政编码"},
                       {"khyh", "开户银行"},
                       {"yhzh", "银行帐号"},
                       {"sh", "税号"},
                       {"gsfr", "公司法人"}});
        add("htfl", {{"htfl_name", "合同分类名称"}});
        add("xmgl", {{"xm_name", "项目分类名称"}});
        add("dwfl", {{"fl_name", "单位分类名称"}});
        add("moneytypeset", {{"moneytype", "货币类型"}});
        add("htxsset", {{"xsmc", "合同形式名称"}});
        add("htzxfsset", {{"htzxfs", "合同执行方式"}});
        add("departset", {{"departname", "部门名称"}});
        add("zrrset", {{"zrr", "责任人"}});
        add("ywyset", {{"ywy", "业务员"}});
        add("htztset", {{"htzt", "合同状态"}});
        add("operator", {{"czy", "名称"}, {"pass", "口令"}});
        add("baseset", {{"softname", "软件名称"},
                        {"gs_name", "公司名称"},
                        {"gs_fr", "法人代表"},
                        {"gs_dh", "联系电话"},
                        {"gs_dz", "公司地址"},
                        {"backpath", "备份路径"},
                        {"LastBackDate", "最后备份时间"},
                        {"wldwid_length", "单位编号位数"},
                        {"httx_alert", "启动时显示合同提醒"},
                        {"httx_days", "合同提醒天数"},
                        {"main_treeview_width", "合同分类树宽度"},
                        {"HTID_Add", "合同编号自动"},
                        {"HtbgID_Add", "变更编号自动"},
                        {"SFKID_Add", "收付编号自动"},
                        {"HtwyID_Add", "违约编号自动"},
                        {"HtspID_Add", "索赔编号自动"},
                        {"TZID_Add", "通知编号自动"}});
        add("fieldshow", {{"field_name", "字段"},
                          {"f_name", "显示名称"},
                          {"is_show", "是否显示"},
                          {"f_width", "宽度"},
                          {"index_id", "位置"},
                          {"table_name", "所属表格"}});
        add("zdsz", {{"zd", "字段"}, {"old_name", "原字段名称"}, {"new_name", "现字段名称"}});
        add("ybqh", {{"province", "省份"}, {"city", "城市"}, {"tel_id", "区号"}, {"post_id", "邮编"}});
        // Each right that has a column gets the caption of the right wrapped in quotes under
        // operator.column. Rights with no column are skipped.
        for (const RightItem &item : RightItems)
            if (item.column)
                c.insert(QStringLiteral("operator.") + QLatin1String(item.column),
                         QStringLiteral("权限“%1”").arg(QString::fromUtf8(item.caption)));
        return c;
    }();
    return all;
}

// Binds params in order and returns the first column of the first row as text, or an empty string
// when the query yields no row.
QString text(Connection &db, const QString &sql, const QVariantList &params)
{
    Statement read(db, sql);
    read.bindAll(params);
    return read.step() ? read.columnText(0) : QString();
}

// A custom field of a contract goes by the caption the clerk gave it.
QString captionOf(Connection &db, const QString &table, const QString &column)
{
    // Only pactinfo's zdy columns take the caption the clerk gave in zdsz.new_name. A blank or
    // whitespace-only caption falls through to the shipped captions.
    if (table == QLatin1String("pactinfo") && column.startsWith(QLatin1String("zdy"))) {
        const QString given = text(db, QStringLiteral("select new_name from zdsz where zd=?"), {column});
        if (!given.trimmed().isEmpty())
            return given;
    }
    const QHash<QString, QString> &all = captions();
    // The lookup order is table.column, then .column, then the raw column name. For example, sfkjl
    // and htbh finds no "sfkjl.htbh", so it takes ".htbh" and gives 合同编号; an unknown column is
    // shown by its own name.
    return all.value(table + QLatin1Char('.') + column, all.value(QLatin1Char('.') + column, column));
}

QString quoted(const QString &value)
{
    // Cuts the value to its first 40 UTF-16 code units before quoting, so a long number or name
    // appears shortened.
    return QStringLiteral("“%1”").arg(value.left(40));
}

// The record of row as a clerk knows it: 合同“HT-1”（名称）, 合同“HT-1”的收付款记录“SF-1”.
QString recordName(Connection &db, const Record &record, qint64 row)
{
    // The column and table names go into the SQL text directly from the static Records, and only
    // the rowid is bound. A null column name gives an empty string without running a query.
    const auto column = [&](const char *name) {
        return name ? text(db,
                           QStringLiteral("select %1 from %2 where rowid=?")
                               .arg(QLatin1String(name), QLatin1String(record.table)),
                           {row})
                    : QString();
    };
    // The pieces are added in order: the contract prefix, then the kind, then the quoted number,
    // then the name in parentheses.
    QString words;
    if (record.ofContract)
        words = QStringLiteral("合同%1的").arg(quoted(column("htbh")));
    words += QString::fromUtf8(record.kind);
    if (record.number)
        words += quoted(column(record.number));
    // The name column is added in full-width parentheses, cut to 40, and skipped when IsBlankText
    // holds. A pactinfo row with htbh HT-1 and a blank htmc gives 合同“HT-1”.
    if (const QString beside = column(record.name); !IsBlankText(beside))
        words += QStringLiteral("（%1）").arg(beside.left(40));
    return words;
}

// A row the program keeps for itself, as the clerk knows what it holds.
QString keptInWords(Connection &db, const ContentFault &fault)
{
    // Faults on zdsz and fieldshow carry a pactinfo column in fault.column, so their captions are
    // always looked up as contract fields.
    const auto captionOfField = [&db](const QString &field) {
        return quoted(captionOf(db, QStringLiteral("pactinfo"), field));
    };
    // For baseset, row carries a count instead of a row id. A value above 0 is how many settings
    // rows exist, so 3 gives 系统设置有3份; 0 means the row is missing.
    if (fault.table == QLatin1String("baseset"))
        return fault.row > 0 ? QStringLiteral("系统设置有%1份，应只有一份").arg(fault.row)
                             : QStringLiteral("缺少系统设置");
    if (fault.table == QLatin1String("zdsz"))
        return QStringLiteral("缺少自定义字段%1的设置").arg(captionOfField(fault.column));
    // Row 0 means the grid lacks the column named by fault.column. Otherwise row is a fieldshow
    // id, and an empty column means the grid column belongs to no field, while a non-empty one
    // means it is a duplicate.
    if (fault.table == QLatin1String("fieldshow")) {
        if (fault.row == 0)
            return QStringLiteral("合同表格缺少%1一栏").arg(captionOfField(fault.column));
        const QString shown =
            quoted(text(db, QStringLiteral("select f_name from fieldshow where id=?"), {fault.row}));
        return fault.column.isEmpty() ? QStringLiteral("合同表格的%1一栏不属于任何合同字段").arg(shown)
                                      : QStringLiteral("合同表格的%1一栏重复").arg(shown);
    }
    // The row is the operator's id, and the operator is named by czy.
    if (fault.table == QLatin1String("operator"))
        return QStringLiteral("操作员%1缺少权限")
            .arg(quoted(text(db, QStringLiteral("select czy from operator where id=?"), {fault.row})));
    // Any other kept fault is read as a row of sqlite_sequence, with row as its rowid.
    const QString counted =
        text(db, QStringLiteral("select name from sqlite_sequence where rowid=?"), {fault.row});
    if (fault.column == QLatin1String("name"))
        return QStringLiteral("编号计数器%1不属于任何数据表").arg(quoted(counted));
    // An out-of-range counter is named by the Record kind of its table when one exists, otherwise
    // by the raw table name.
    const Record *record = recordOf(counted);
    return QStringLiteral("%1的编号计数器超出范围").arg(record ? QString::fromUtf8(record->kind) : counted);
}

} // namespace

// Kept faults are checked first, so they need no Record. Other faults on a known table return why
// without naming the row. Every remaining kind reads the row's name and the field's caption from
// the live database.
QString FaultInWords(Connection &db, const ContentFault &fault)
{
    if (fault.kind == ContentFault::Kept)
        return keptInWords(db, fault);
    const Record *record = recordOf(fault.table);
    if (!record)
        return fault.message;
    if (fault.kind == ContentFault::Other)
        return fault.why;
    const QString name = recordName(db, *record, fault.row);
    const QString caption = captionOf(db, fault.table, fault.column);
    switch (fault.kind) {
    // For example, a htfl row whose htfl_name repeats gives 合同分类“X”的合同分类名称与另一个合同分类相同.
    case ContentFault::Repeated:
        return QStringLiteral("%1的%2与另一个%3相同").arg(name, caption, QString::fromUtf8(record->kind));
    case ContentFault::Orphan:
        return name + QStringLiteral("的上级不存在");
    // The check's reason is appended directly to the record's name, with no field caption.
    case ContentFault::Shape:
        return name + fault.why;
    // Any remaining kind reads as record, caption, then the check's reason after a full-width
    // colon.
    default:
        return QStringLiteral("%1的%2：%3").arg(name, caption, fault.why);
    }
}

// Unknown tables and kept faults get no window, because no Record gives one for them. Kept faults
// are mended by MendKeptRow instead.
QString FaultToMend(Connection &db, const ContentFault &fault)
{
    const Record *record = recordOf(fault.table);
    if (!record || fault.kind == ContentFault::Kept)
        return FaultInWords(db, fault);
    // Fields a window of their own writes. Operators are not renamed, and no one signs in with a
    // password the program did not store, so no one can change it: the operator is deleted and
    // added again.
    static const QHash<QString, QString> elsewhere = {
        {QStringLiteral("operator.czy"), QStringLiteral("添加或删除操作员")},
        {QStringLiteral("operator.pass"), QStringLiteral("添加或删除操作员")},
        {QStringLiteral("baseset.gs_name"), QStringLiteral("公司信息修改")},
        {QStringLiteral("baseset.gs_fr"), QStringLiteral("公司信息修改")},
        {QStringLiteral("baseset.gs_dh"), QStringLiteral("公司信息修改")},
        {QStringLiteral("baseset.gs_dz"), QStringLiteral("公司信息修改")},
    };
    // A per-field override keyed by table.column wins. Otherwise the Record's window is used, so
    // operator.czy points to 添加或删除操作员 rather than 操作员及权限设置.
    const QString window =
        elsewhere.value(fault.table + QLatin1Char('.') + fault.column, QString::fromUtf8(record->window));
    return FaultInWords(db, fault) + QStringLiteral("（在“%1”中改正）").arg(window);
}
