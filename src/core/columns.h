#pragma once
// What each stored column of the program's tables may hold, described once: the editors take
// their maximum lengths from here, the imports, batch windows and tree editors refuse what it
// refuses, and a restore admits a database only when every row keeps to it. So every backup
// the program makes restores, and whatever a restore admits every window can work on.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <memory>

class Connection;

// A single-line text as an editor takes it: far beyond any name, number, address or path,
// and still shown whole by a line edit.
inline constexpr int kTextLength = 2000;
// A multi-line memo as an editor takes it: some ten pages, below a workbook cell's 32,767
// characters; a memo lays out even one unbroken line of it in about a tenth of a second (its
// layout grows with the square of such a line).
inline constexpr int kLongTextLength = 30000;
// The most characters any stored text may hold. Forms show a longer text in part and keep it
// whole; an older database's memo (its editors took up to 65,535 characters) stays within it.
inline constexpr int kStoredTextLength = 100000;
// An operator's password as its editors take it (a line edit's own limit). Its stored form, the
// Base64 of at most two bytes a character in code page 936, stays within kStoredTextLength.
inline constexpr int kPasswordLength = 32767;
static_assert((2 * kPasswordLength + 2) / 3 * 4 <= kStoredTextLength);
// Levels of a category or project tree below its fixed root. The tree views stop there.
inline constexpr int kMaxTreeDepth = 100;

// What a stored value must keep, each checked on its own: the restore names the one broken.
enum class ColumnProperty {
    StorageClass, // text as text, an amount as a number, an integer as an integer; or null
    ValidText,    // Text: reads back to the same bytes (valid UTF-8, no surrogate)
    Length,       // Text: at most kStoredTextLength characters
    Required,     // Text: never null and never blank (white space or invisible characters only)
    Trimmed,      // Text: no white space at either end
    NulFree,      // Text: no NUL, at which the engine's text matching stops
    QuoteFree,    // Text: no single quote, as the windows that write it refuse
    Password,     // Text: an enciphered password that sign-in can match
    Range,        // Amount: below Currency::Limit; Integer: within [minimum, maximum]
    Scale,        // Amount: Currency::Places decimals and Currency::MaxDigits digits at most
    Unique,       // no two rows of the table hold the same value (empty values aside)
    Counter,      // the row id: the table's AUTOINCREMENT counter is within [0, maximum] too
};

struct ColumnRule {
    enum Kind {
        Text,    // text or null
        Amount,  // a number as Currency::storedFault admits it, or null
        Integer, // an integer within [minimum, maximum]; null (read as 0) only where 0 is
    };
    QString table;
    QString column;
    Kind kind = Text;
    int length = kTextLength; // Text: the most characters (UTF-16 units) an editor takes; of a
                              // password, the most its editors take before it is enciphered
    bool required = false;    // Text: a writer demands a visible value
    bool trimmed = false;     // Text: no white space at either end (rows are found by it)
    bool quoteFree = false;   // Text: the windows that write it refuse a single quote
    bool password = false;    // Text: the stored form of an operator's password
    bool unique = false;      // no two rows hold the same non-empty value, which the program keeps
    bool counter = false;     // Integer: the row id of an AUTOINCREMENT table
    bool nulFree = false;     // Text: no NUL (numbers and names, which searches match)
    qint64 minimum = 0;       // Integer
    qint64 maximum = 0;       // Integer

    // The key under which it is described: table.column in lower case.
    QString key() const;
    // Every property a stored value of the column keeps, in the order the restore checks them.
    QList<ColumnProperty> properties() const;
};

// The category and project trees: each table and the column of its nodes' names, unique in the
// whole tree, by which the tree windows find a node.
struct NamedTree {
    const char *table;
    const char *name;
};
inline constexpr NamedTree NamedTrees[] = {{"htfl", "htfl_name"}, {"xmgl", "xm_name"}, {"dwfl", "fl_name"}};

// The program's tables in the schema's order: a file must hold them all to be taken for the
// program's database.
const QStringList &ProgramTables();
// Every column of the program's tables, table by table in the schema's order.
const QList<ColumnRule> &ColumnRules();
// The columns of one table in the schema's order; empty for a table the program lacks.
QList<ColumnRule> ColumnRulesOf(const QString &table);
// The rule of table.column (names in any case); throws std::out_of_range for a column the
// schema lacks.
const ColumnRule &ColumnRuleOf(const QString &table, const QString &column);

// The most characters an editor of table.column takes.
int TextLimit(const QString &table, const QString &column);

// What the user is told about a text longer than its field, named by field.
QString TooLongMessage(const QString &field, int limit);

// Whether text shows nothing: empty, or only white space and invisible characters (a zero-width
// space, a byte-order mark, a control character).
bool IsBlankText(QStringView text);
// Whether a text value keeps property of rule; a property the rule lacks is always kept. The
// text properties only: the writers ask it, and the restore for each stored text.
bool KeepsText(const ColumnRule &rule, ColumnProperty property, const QString &value);
// The text a writer stores of what was typed into rule's column: without white space at either
// end where the column keeps none.
QString StoredText(const ColumnRule &rule, const QString &typed);

// A property of a column, and what a writer tells the user of a value that breaks it.
struct ColumnRefusal {
    ColumnProperty property;
    QString message;
};
// Whether value may be stored in rule's column, asked by a writer before it writes: the message
// of the first of refusals (in the writer's order) whose property value breaks; empty when it
// breaks none. A property the rule lacks is never broken.
QString RefusalOf(const ColumnRule &rule, const QString &value,
                  std::initializer_list<ColumnRefusal> refusals);

// Whether another row already holds a value of a unique column, within the column's scope (the
// whole table; empty values aside, as the column keeps them). Prepared once, asked for each value.
class HeldElsewhere
{
public:
    HeldElsewhere(Connection &connection, const ColumnRule &rule);
    ~HeldElsewhere();
    // Whether a row other than the one of id except holds value; 0 excepts none.
    bool operator()(const QString &value, qint64 except = 0);

private:
    struct Lookup;
    std::unique_ptr<Lookup> m_lookup;
};

// Whether the UTF-8 bytes are valid text that reads back to the same bytes; units gets the
// number of UTF-16 units they decode to.
bool IsValidUtf8(const char *bytes, qsizetype size, qsizetype *units = nullptr);
