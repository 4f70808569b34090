#pragma once
// What each stored column of the program's tables may hold, described once: the editors take
// their maximum lengths from here, the imports, batch windows and tree editors refuse what it
// refuses, and a restore admits a database only when every row keeps to it. So every backup
// the program makes restores, and whatever a restore admits every window can work on.

#include <QList>
#include <QString>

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
// Levels of a category or project tree below its fixed root. The tree views stop there.
inline constexpr int kMaxTreeDepth = 100;
// The largest row id and AUTOINCREMENT counter: a new row's id, one more, still counts
// exactly in every integer and double that carries it.
inline constexpr qint64 kLargestId = qint64(1) << 53;

struct ColumnRule {
    enum Kind {
        Text,    // text or null
        Amount,  // a number of at most 14 integer digits, or null
        Integer, // an integer within [minimum, maximum]; null (read as 0) only where 0 is
    };
    QString table;
    QString column;
    Kind kind = Text;
    int length = kTextLength; // Text: the most characters (UTF-16 units) an editor takes
    bool trimmed = false;     // Text: no white space at either end and no NUL (rows are found by it)
    bool unique = false;      // no two rows hold the same value, which the program keeps
    qint64 minimum = 0;       // Integer
    qint64 maximum = 0;       // Integer

    // The key under which it is described: table.column in lower case.
    QString key() const;
};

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
