#pragma once
// Appending the rows of the first sheet of a workbook to one table: the columns are told apart
// by their header texts, every row is checked before anything is written, and every row is then
// written in one transaction. The contract and partner imports are descriptions of it.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>

class Connection;

namespace wb
{
class Sheet;
}

struct ImportColumn {
    enum Kind {
        Text,   // trimmed text; empty when absent
        Amount, // a currency value; refused when absent or not an amount
        Date,   // "yyyy-MM-dd" when a date, otherwise null
        YesNo,  // 1 for "是", otherwise 0
        Hook,   // read by the description's row hook only
    };
    // A sheet without a required column is refused before its rows are checked.
    enum Need { Optional, Required };
    QStringList headers;
    const char *column;
    Kind kind;
    Need need = Optional;
};

struct ImportCheck {
    // NoQuote, NoNul and NotInDatabase put the column's own rule (QuoteFree, NulFree, Unique in
    // the column table) in the import's words. NotRepeated passes over empty values; its ending
    // names the earlier row as %1.
    enum Rule { NoQuote, NoNul, NotInDatabase, NotRepeated, NotEmpty, IsAmount, IsYesNo, IsDate };
    QStringList headers; // those of one of the description's columns
    Rule rule;
    const char *ending; // after "要导入的EXCEL数据中，第" and the row number
};

struct ImportDescription {
    const char *table;
    QList<ImportColumn> columns;
    QList<ImportCheck> checks;
    const char *templateFile; // beside the executable
    // Adds what the description writes beyond its columns; cells holds the trimmed text of
    // every column found, by column name.
    std::function<void(Connection &, const QHash<QString, QString> &cells, QVariantMap &values)> rowHook = {};
};

// A fault found in the workbook or while writing it; the text is what the user is told.
class ImportError : public std::runtime_error
{
public:
    explicit ImportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The message of the first fault: a missing required column, else the topmost faulty row of
// the leftmost faulty column (a text longer than its column holds, TextLimit, is a fault of
// every text column); empty when every row passes. Nothing is written.
QString CheckImport(const ImportDescription &description, const wb::Sheet &sheet, Connection &connection);

// Writes every record row in one transaction (a savepoint inside the caller's) and returns
// how many; progress gets each sheet row index written and returns false to cancel. A
// failure or a cancel throws and leaves the database as it was.
int WriteImport(const ImportDescription &description, const wb::Sheet &sheet, Connection &connection,
                const std::function<bool(int)> &progress = {});

// The text of an amount as a spreadsheet shows it ("1,234.50" too) as the stored value;
// nothing when it is no amount. outOfRange tells an amount too large to keep.
std::optional<QVariant> ImportAmount(const QString &text, bool *outOfRange = nullptr);
// A date as a spreadsheet shows it or as typed ("2024-1-5", "2024/01/05", "2024-01-05 17:45:10")
// as "yyyy-MM-dd".
QString ImportDate(const QString &text);
