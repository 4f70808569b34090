#include "core/columns.h"

#include "core/rights.h"

#include <QHash>
#include <limits>
#include <stdexcept>

namespace
{

// Writes the rules of one table after another, in the schema's order.
class Describe
{
public:
    explicit Describe(QList<ColumnRule> &rules) : m_rules(rules) {}

    Describe &table(const char *name)
    {
        m_table = QLatin1String(name);
        return *this;
    }
    // The row id, given by the engine or, in the trees, by the program; the engine keeps it
    // unique as the table's key.
    Describe &id() { return integer("id", 1, kLargestId); }
    Describe &text(std::initializer_list<const char *> names, int length = kTextLength)
    {
        for (const char *name : names)
            add(name, ColumnRule::Text).length = length;
        return *this;
    }
    Describe &memo(std::initializer_list<const char *> names) { return text(names, kLongTextLength); }
    // A number that rows are found by: a contract's, or a record's under its contract.
    Describe &number(const char *name, bool unique = false)
    {
        ColumnRule &rule = add(name, ColumnRule::Text);
        rule.trimmed = true;
        rule.unique = unique;
        return *this;
    }
    Describe &amount(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            add(name, ColumnRule::Amount);
        return *this;
    }
    Describe &flag(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            integer(name, 0, 1);
        return *this;
    }
    Describe &integer(const char *name, qint64 minimum, qint64 maximum)
    {
        ColumnRule &rule = add(name, ColumnRule::Integer);
        rule.minimum = minimum;
        rule.maximum = maximum;
        return *this;
    }
    Describe &unique(const char *name)
    {
        add(name, ColumnRule::Text).unique = true;
        return *this;
    }

private:
    ColumnRule &add(const char *name, ColumnRule::Kind kind)
    {
        ColumnRule rule;
        rule.table = m_table;
        rule.column = QLatin1String(name);
        rule.kind = kind;
        m_rules.append(rule);
        return m_rules.last();
    }

    QList<ColumnRule> &m_rules;
    QString m_table;
};

// A width or position on the screen, as Qt bounds a widget's size.
constexpr qint64 ScreenSize = 16777215;

QList<ColumnRule> describe()
{
    QList<ColumnRule> rules;
    Describe d(rules);
    const std::initializer_list<const char *> entered = {"lrr", "lrrq", "xgr", "xgrq"};

    d.table("pactinfo").id().number("htbh", true);
    d.text({"htmc", "htfl", "sfklx"}).amount({"htje"});
    d.text({"money_type", "jsfs", "htqdrq", "htzt", "ssxm", "htxs", "htzxfs", "zrbm", "zrr", "htbd",
            "start_date", "end_date", "htjf", "htjf_fzr", "htyf", "htyf_fzr"});
    d.memo({"htzynr", "htycqk"}).text({"dzhtlj", "swhtwz"}).flag({"htsfgd"});
    d.text({"ywy", "htlrrq", "lrr", "xgr", "htxgrq", "bz", "zdy1", "zdy2", "zdy3", "zdy4", "zdy5", "zdy6"});

    d.table("sfkjl").id().number("htbh").number("sfbh").text({"jsfs"}).amount({"fpje", "sjje"});
    d.text({"sfrq"}).text(entered).text({"bz"});

    d.table("htzxqk").id().number("htbh").text({"rq"}).memo({"htzxqksm"}).text({"zxjd", "zrr"}).text(entered);

    d.table("htbgqk").id().number("htbh").number("bgbh").text({"bgxm"}).memo({"bgq", "bgh"});
    d.text({"sqrq", "sqr"}).memo({"bgsm"}).text({"bgrq", "pzr", "pzrq", "bz"}).text(entered);

    d.table("htwyqk").id().number("htbh").number("wybh").text({"dfdsr", "htjd"}).amount({"wyje"});
    d.text({"wyyy", "clcx"}).memo({"cljg"}).text({"wyksrq", "wyjsrq", "bz"}).text(entered);

    d.table("htspqk").id().number("htbh").number("spbh").text({"sprq", "spyj"}).memo({"spyy"});
    d.text({"spfs"}).amount({"spje"}).text({"bz"}).text(entered);

    d.table("tongzhi").id().text({"tzbh", "tzmc"}).memo({"tznr"});
    d.text({"tzry", "zycd", "tznb", "kstx_date", "jstx_date", "bz", "lrrq", "lrr", "xgrq", "xgr"});

    d.table("wldwzl").id().text({"dwbh", "dwmc", "pyjm", "flmc"}).integer("lbid", 0, kLargestId);
    d.text({"lxr", "lxdh", "lxcz", "mobile", "lxdz", "dzyj", "yzbm", "khyh", "yhzh", "sh", "gsfr"});
    d.memo({"bz"});

    for (const auto &[tree, name] :
         {std::pair{"htfl", "htfl_name"}, {"xmgl", "xm_name"}, {"dwfl", "fl_name"}})
        d.table(tree).id().text({name, "pyjm"}).integer("pid", -kLargestId, kLargestId).flag({"haschild"});

    d.table("moneytypeset").id().text({"moneytype"});
    d.table("htxsset").id().text({"xsmc"});
    d.table("htzxfsset").id().text({"htzxfs"});
    d.table("jsfsset").id().text({"jsfs"});
    d.table("departset").id().text({"departname", "pyjm"});
    d.table("zrrset").id().text({"zrr", "pyjm"});
    d.table("ywyset").id().text({"ywy", "pyjm"});
    d.table("htztset").id().text({"htzt"});

    // The stored password is the Base64 of what the longest password takes: 32,767 characters
    // of two bytes each in code page 936.
    d.table("operator").id().unique("czy").text({"pass"}, kStoredTextLength);
    for (const RightItem &item : RightItems)
        if (item.column)
            d.flag({item.column});

    d.table("baseset").text({"softname", "gs_name", "gs_fr", "gs_dh", "gs_dz", "backpath", "LastBackDate"});
    d.integer("wldwid_length", 1, 10).flag({"httx_alert"});
    d.integer("httx_days", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    d.integer("main_treeview_width", 0, ScreenSize);
    d.flag({"HTID_Add", "HtbgID_Add", "SFKID_Add", "HtwyID_Add", "HtspID_Add", "TZID_Add"});

    d.table("fieldshow").id().text({"field_name", "f_name"}).flag({"is_show"});
    d.integer("f_width", 0, ScreenSize).integer("index_id", 0, ScreenSize).text({"table_name"});

    d.table("zdsz").id().text({"zd", "old_name", "new_name"});
    d.table("ybqh").text({"province", "city", "tel_id", "post_id"});
    return rules;
}

QString keyOf(const QString &table, const QString &column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

const QHash<QString, qsizetype> &byKey()
{
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> keys;
        const QList<ColumnRule> &rules = ColumnRules();
        for (qsizetype i = 0; i < rules.size(); ++i)
            keys.insert(rules[i].key(), i);
        return keys;
    }();
    return index;
}

} // namespace

QString ColumnRule::key() const
{
    return keyOf(table, column);
}

const QList<ColumnRule> &ColumnRules()
{
    static const QList<ColumnRule> rules = describe();
    return rules;
}

QList<ColumnRule> ColumnRulesOf(const QString &table)
{
    QList<ColumnRule> rules;
    for (const ColumnRule &rule : ColumnRules())
        if (rule.table.compare(table, Qt::CaseInsensitive) == 0)
            rules << rule;
    return rules;
}

const ColumnRule &ColumnRuleOf(const QString &table, const QString &column)
{
    const auto at = byKey().constFind(keyOf(table, column));
    if (at == byKey().cend())
        throw std::out_of_range(keyOf(table, column).toStdString());
    return ColumnRules()[*at];
}

int TextLimit(const QString &table, const QString &column)
{
    return ColumnRuleOf(table, column).length;
}

QString TooLongMessage(const QString &field, int limit)
{
    return QStringLiteral("%1超过了%2个字符").arg(field).arg(limit);
}
