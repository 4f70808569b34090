#pragma once
// The one connection to the enciphered database file, with its transactions.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <vector>

class DataSet;
struct sqlite3;
struct sqlite3_stmt;

// Row ids stay below 2^53, where every integer and double that carries one counts exactly; a
// restore admits no more, so no writer goes past it.
inline constexpr qint64 kRowIdLimit = qint64(1) << 53;

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // "DriverID=SQLite", "Database=<path>", "Password=<key>".
    QStringList params;

    // Opens an existing file only: a missing file is an error, never a new empty database.
    void open();
    void close();
    bool connected() const { return m_db != nullptr; }

    bool inTransaction() const;
    void startTransaction();
    // A commit that fails rolls the transaction back: the engine may keep it open after a
    // busy commit, and nothing may stay half-written behind an error.
    void commit();
    // Also puts every dataset that read or wrote rows in the transaction back to the file.
    void rollback();

    // Savepoints inside the running transaction, innermost last.
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();
    int savepointDepth() const { return int(m_savepoints.size()); }

    // Files a dataset's read or write inside the running transaction under a new step, so
    // that a rollback can take it back.
    qint64 enlist(DataSet *dataSet);

    // Runs one statement that returns no rows, with positional or named parameters.
    void exec(const QString &sql, const QVariantList &params = {});

    sqlite3 *handle() const;
    // The real columns of a table, lower case; cached until the connection closes.
    const QStringList &tableColumns(const QString &table);
    // How many more rows the table takes before a row id would reach kRowIdLimit: one more
    // than the larger of its AUTOINCREMENT counter and its largest row id is the next.
    qint64 rowIdsLeft(const QString &table);

private:
    friend class Statement;
    QString param(const QString &name) const;
    // The engine rolls a transaction back by itself after some failures (a full disk).
    void statementFailed();
    void restoreDataSets(qint64 mark);
    void forgetDataSets();
    sqlite3 *m_db = nullptr;
    QHash<QString, QStringList> m_columns;
    std::vector<QPointer<DataSet>> m_enlisted;
    std::vector<qint64> m_savepoints; // the step each one began at
    qint64 m_step = 0;
    bool m_restoring = false;
};

// Several changes as one: starts a transaction, or a savepoint inside the caller's one,
// commits or releases it on commit(), and rolls back only its own work when left without
// committing (an exception on the way). A helper thus never commits its caller's work.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    bool running() const;
    Connection &m_connection;
    int m_level; // 0 for the transaction itself, else the depth of its savepoint
    bool m_done = false;
};

// A prepared statement; throws DbError with the engine's message on failure.
class Statement {
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int position, const QVariant &value); // 1-based
    void bind(const QString &name, const QVariant &value);
    void bindAll(const QVariantList &positional);
    bool step(); // true while a row is there
    // Ready to run again with new bindings.
    void reset();
    qint64 columnInteger(int column) const; // 0-based, of the current row
    QString columnText(int column) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    void check(int rc) const;
    Connection &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
};

// The text as an SQL string literal, quotes doubled.
QString sqlQuoted(const QString &text);

// A pattern that finds the text anywhere, its %, _ and \ taken as themselves; the statement
// says "like :x escape '\'".
QString likeContaining(const QString &text);
