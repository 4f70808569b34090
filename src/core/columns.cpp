/*
 * Holds the program's column rules for every table it uses. describe builds them once, table by
 * table, through the chained Describe writer, and ColumnRules keeps that list in a function-local
 * static. byKey indexes the list by lower-case "table.column". The lookups, the per-property
 * checks in KeepsText and RefusalOf, and HeldElsewhere's duplicate search all read these rules.
 * IsValidUtf8 checks raw bytes as UTF-8 and can report how many UTF-16 units they decode to.
 */
#include "core/columns.h"

#include "core/operatorpass.h"
#include "core/rights.h"
#include "platform/data/connection.h"

#include <QHash>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{

// Writes the rules of one table after another, in the schema's order.
class Describe
{
public:
    // The writer keeps a reference to the caller's list, which must outlive it; m_table, set by
    // table(), is stamped on every rule added after that call.
    explicit Describe(QList<ColumnRule> &rules) : m_rules(rules) {}

    Describe &table(const char *name)
    {
        m_table = QLatin1String(name);
        return *this;
    }
    // The row id, given by the engine with its counter or, in the trees, by the program as the
    // largest plus one; the engine keeps it unique as the table's key.
    Describe &id(bool counted = true)
    {
        // Ids run from 1 to one below kRowIdLimit; counted sets the rule's counter flag, which
        // properties() reports as Counter.
        integer("id", 1, kRowIdLimit - 1);
        m_rules.last().counter = counted;
        return *this;
    }
    Describe &text(std::initializer_list<const char *> names, int length = kTextLength)
    {
        for (const char *name : names)
            add(name, ColumnRule::Text).length = length;
        return *this;
    }
    // A memo is a text column with kLongTextLength.
    Describe &memo(std::initializer_list<const char *> names) { return text(names, kLongTextLength); }
    // A number that rows are found by: a contract's, or a record's under its contract.
    Describe &number(const char *name)
    {
        ColumnRule &rule = add(name, ColumnRule::Text);
        rule.trimmed = true;
        rule.nulFree = true;
        return *this;
    }
    // A key the user types and rows are found by: one row each, without quotes.
    Describe &key(const char *name)
    {
        // A key starts as a number, so it is also trimmed and NUL-free, and then becomes unique
        // and quote-free as well.
        number(name);
        m_rules.last().unique = true;
        m_rules.last().quoteFree = true;
        return *this;
    }
    // The last column described must hold a visible value.
    Describe &required()
    {
        // required and password change only the rule added last, so they must directly follow the
        // call that added their column; called before any column, they would touch an empty list.
        m_rules.last().required = true;
        return *this;
    }
    Describe &password()
    {
        m_rules.last().password = true;
        return *this;
    }
    // A name the imports refuse with a NUL, which a search would match wrongly.
    Describe &name(const char *column)
    {
        add(column, ColumnRule::Text).nulFree = true;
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
        // A flag is an integer limited to 0 or 1.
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

private:
    // The returned reference points into the list and may dangle after the next append, so callers
    // use it at once.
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

// Rules come out table by table in the order written below; baseset and ybqh get no id column.
QList<ColumnRule> describe()
{
    QList<ColumnRule> rules;
    Describe d(rules);
    // The four shared columns lrr, lrrq, xgr and xgrq, appended as plain text to several record
    // tables.
    const std::initializer_list<const char *> entered = {"lrr", "lrrq", "xgr", "xgrq"};

    // Only pactinfo's htbh is a key; the record tables below declare htbh as a plain number, so
    // many of their rows may share one contract number.
    d.table("pactinfo")
        .id()
        .key("htbh")
        .required()
        .name("htmc")
        .required()
        .text({"htfl", "sfklx"})
        .amount({"htje"});
    d.text({"money_type", "jsfs", "htqdrq", "htzt", "ssxm", "htxs", "htzxfs", "zrbm", "zrr", "htbd",
            "start_date", "end_date", "htjf", "htjf_fzr", "htyf", "htyf_fzr"});
    d.memo({"htzynr", "htycqk"}).text({"dzhtlj", "swhtwz"}).flag({"htsfgd"});
    d.text({"ywy", "htlrrq", "lrr", "xgr", "htxgrq", "bz", "zdy1", "zdy2", "zdy3", "zdy4", "zdy5", "zdy6"});

    // The record tables' own numbers, such as sfbh, are numbers rather than keys, so their rules
    // carry no Unique and HeldElsewhere never reports them as held.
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

    // The partner import leaves the number empty where the sheet has none.
    d.table("wldwzl")
        .id()
        .key("dwbh")
        .name("dwmc")
        .required()
        .text({"pyjm", "flmc"})
        .integer("lbid", 0, kRowIdLimit - 1);
    d.text({"lxr", "lxdh", "lxcz", "mobile", "lxdz", "dzyj", "yzbm", "khyh", "yhzh", "sh", "gsfr"});
    d.memo({"bz"});

    // Tree ids are not counted by the engine; pid may be negative, down to -kRowIdLimit, and
    // haschild is a flag.
    for (const auto &[tree, name] : NamedTrees) {
        // Names are unique in the whole tree: the window finds, renames and deletes by name.
        d.table(tree).id(false).key(name).required().text({"pyjm"});
        d.integer("pid", -kRowIdLimit, kRowIdLimit).flag({"haschild"});
    }

    d.table("moneytypeset").id().text({"moneytype"});
    d.table("htxsset").id().text({"xsmc"});
    d.table("htzxfsset").id().text({"htzxfs"});
    d.table("jsfsset").id().text({"jsfs"});
    d.table("departset").id().text({"departname", "pyjm"});
    d.table("zrrset").id().text({"zrr", "pyjm"});
    d.table("ywyset").id().text({"ywy", "pyjm"});
    d.table("htztset").id().text({"htzt"});

    // The password column gets kPasswordLength and the Password property; a flag is added only for
    // right items that name a column.
    d.table("operator").id().key("czy").required().text({"pass"}, kPasswordLength).password();
    for (const RightItem &item : RightItems)
        if (item.column)
            d.flag({item.column});

    // Only softname is required in baseset.
    d.table("baseset")
        .text({"softname"})
        .required()
        .text({"gs_name", "gs_fr", "gs_dh", "gs_dz", "backpath", "LastBackDate"});
    d.integer("wldwid_length", 1, 10).flag({"httx_alert"});
    // httx_days accepts the whole int range, negative values included.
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
    // Both parts are lower-cased, so lookups ignore case: ("PactInfo", "HTBH") and ("pactinfo",
    // "htbh") both give "pactinfo.htbh".
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

const QHash<QString, qsizetype> &byKey()
{
    // The index is built on first use; if two rules shared a key, QHash::insert would keep the
    // later position.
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

QList<ColumnProperty> ColumnRule::properties() const
{
    using P = ColumnProperty;
    // StorageClass is always first, whatever the kind.
    QList<P> kept{P::StorageClass};
    switch (kind) {
    case Text:
        kept << P::ValidText << P::Length;
        // The declared text flags are added in this fixed order; for example, pactinfo's htbh
        // yields StorageClass, ValidText, Length, Required, Trimmed, NulFree, QuoteFree and then
        // Unique.
        for (const auto &[property, declared] : {std::pair{P::Required, required},
                                                 {P::Trimmed, trimmed},
                                                 {P::NulFree, nulFree},
                                                 {P::QuoteFree, quoteFree},
                                                 {P::Password, password}})
            if (declared)
                kept << property;
        break;
    case Amount:
        kept << P::Range << P::Scale;
        break;
    case Integer:
        kept << P::Range;
        break;
    }
    // Unique and Counter are added for any kind.
    if (unique)
        kept << P::Unique;
    if (counter)
        kept << P::Counter;
    return kept;
}

const QStringList &ProgramTables()
{
    static const QStringList tables = [] {
        QStringList names;
        // Table names keep the order of their first rule, each listed once.
        for (const ColumnRule &rule : ColumnRules())
            if (!names.contains(rule.table))
                names << rule.table;
        return names;
    }();
    return tables;
}

const QList<ColumnRule> &ColumnRules()
{
    // The list is built on the first call only, and function-local static initialization runs once
    // even with concurrent callers.
    static const QList<ColumnRule> rules = describe();
    return rules;
}

QList<ColumnRule> ColumnRulesOf(const QString &table)
{
    QList<ColumnRule> rules;
    // A linear scan that ignores case; an unknown table gives an empty list.
    for (const ColumnRule &rule : ColumnRules())
        if (rule.table.compare(table, Qt::CaseInsensitive) == 0)
            rules << rule;
    return rules;
}

const ColumnRule &ColumnRuleOf(const QString &table, const QString &column)
{
    const auto at = byKey().constFind(keyOf(table, column));
    // An unknown table and column throws std::out_of_range carrying the lower-case key.
    if (at == byKey().cend())
        throw std::out_of_range(keyOf(table, column).toStdString());
    return ColumnRules()[*at];
}

int TextLimit(const QString &table, const QString &column)
{
    // Returns the declared length, such as kTextLength for plain text or kLongTextLength for a
    // memo, and throws like ColumnRuleOf for an unknown column.
    return ColumnRuleOf(table, column).length;
}

QString TooLongMessage(const QString &field, int limit)
{
    // For example, ("备注", 50) gives "备注超过了50个字符".
    return QStringLiteral("%1超过了%2个字符").arg(field).arg(limit);
}

bool IsBlankText(QStringView text)
{
    // Blank means every character is white space, a format character or a control character, so an
    // empty string is blank too.
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (!c.isSpace() && category != QChar::Other_Format && category != QChar::Other_Control)
            return false;
    }
    return true;
}

bool KeepsText(const ColumnRule &rule, ColumnProperty property, const QString &value)
{
    // Non-text columns pass every text check.
    if (rule.kind != ColumnRule::Text)
        return true;
    switch (property) {
    case ColumnProperty::ValidText:
        return value.isValidUtf16();
    case ColumnProperty::Length:
        // Length is measured against kStoredTextLength, the same for every text column; the
        // column's own length is used here only for passwords.
        return value.size() <= kStoredTextLength;
    case ColumnProperty::Required:
        return !rule.required || !IsBlankText(value);
    case ColumnProperty::Trimmed:
        return !rule.trimmed || value == value.trimmed();
    case ColumnProperty::NulFree:
        return !rule.nulFree || !value.contains(QChar(0));
    case ColumnProperty::QuoteFree:
        return !rule.quoteFree || !value.contains(QLatin1Char('\''));
    case ColumnProperty::Password: {
        if (!rule.password)
            return true;
        // What the operator window stores: a visible, storable password without blanks
        // at either end, which sign-in compares with the trimmed typed text, and which its
        // editors take.
        const QString password = SignInPassword(value);
        // The password must be non-blank, have no blanks at either end, fit the column's length
        // and pass IsStorablePassword.
        return !IsBlankText(password) && password == password.trimmed() && password.size() <= rule.length &&
               IsStorablePassword(password);
    }
    case ColumnProperty::StorageClass:
    case ColumnProperty::Range:
    case ColumnProperty::Scale:
    case ColumnProperty::Unique:
    case ColumnProperty::Counter:
        // These properties have nothing to check in the text itself.
        return true;
    }
    // Every enumerator returns above.
    Q_UNREACHABLE();
}

QString StoredText(const ColumnRule &rule, const QString &typed)
{
    // Only trimmed columns drop outer blanks: " HT01 " is stored as "HT01" there and kept as typed
    // elsewhere.
    return rule.trimmed ? typed.trimmed() : typed;
}

QString RefusalOf(const ColumnRule &rule, const QString &value, std::initializer_list<ColumnRefusal> refusals)
{
    // The first refusal whose property fails, in the order given, supplies the message; an empty
    // string means every check passed.
    for (const ColumnRefusal &refusal : refusals)
        if (!KeepsText(rule, refusal.property, value))
            return refusal.message;
    return {};
}

// Kept behind a pointer: a prepared statement and the rule's unique flag.
struct HeldElsewhere::Lookup {
    Statement find;
    bool unique;
};

// The table and column names are put into the SQL as text, and the value and the excluded id are
// bound as parameters 1 and 2 on each call.
HeldElsewhere::HeldElsewhere(Connection &connection, const ColumnRule &rule)
    : m_lookup(new Lookup{
          Statement(
              connection,
              QStringLiteral("select 1 from %1 where %2=? and id<>? limit 1").arg(rule.table, rule.column)),
          rule.unique})
{
}

HeldElsewhere::~HeldElsewhere() = default;

bool HeldElsewhere::operator()(const QString &value, qint64 except)
{
    // Columns that are not unique and empty values are never reported as held, and no query runs
    // for them.
    if (!m_lookup->unique || value.isEmpty())
        return false;
    Statement &find = m_lookup->find;
    find.reset();
    find.bind(1, value);
    // except is the id of the row being edited: asking for "HT01" with except 5 is true only if
    // some row other than id 5 holds "HT01".
    find.bind(2, except);
    // Reset at once: no read is left open between the question and the write.
    const bool held = find.step();
    // step() reports whether a row came back.
    find.reset();
    return held;
}

bool IsValidUtf8(const char *bytes, qsizetype size, qsizetype *units)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const auto *end = p + size;
    qsizetype count = 0;
    // count adds up UTF-16 units, not bytes or code points.
    while (p < end) {
        // Eight ASCII characters at a time.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            // The mask picks the top bit of each of the eight bytes; if none is set, all eight are
            // ASCII and count as eight units.
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                count += 8;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            ++count;
            continue;
        }
        // Most ideographs: three bytes whose second may be any continuation byte.
        if (lead >= 0xe1 && lead <= 0xef && lead != 0xed && end - p >= 3 && (p[1] & 0xc0) == 0x80 &&
            (p[2] & 0xc0) == 0x80) {
            p += 3;
            ++count;
            continue;
        }
        // The length of the sequence and the range of its second byte, which rules out overlong
        // forms, surrogates and code points past U+10FFFF.
        int length;
        unsigned char low = 0x80, high = 0xbf;
        // Lead bytes outside the ranges below, including stray continuation bytes, fail at once.
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else
            return false;
        // A truncated sequence or a second byte outside its range fails the whole check.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xbf)
                return false;
        p += length;
        // A four-byte sequence decodes to a surrogate pair, so it counts two units; shorter ones
        // count one.
        count += length == 4 ? 2 : 1;
    }
    // units is optional and written only on success, so it keeps its old value when false is
    // returned.
    if (units)
        *units = count;
    return true;
}
