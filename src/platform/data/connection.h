#pragma once
// The one connection to the enciphered database file, with its transactions.

#include <QObject>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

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
    void commit();
    void rollback();

    // Runs one statement that returns no rows, with positional or named parameters.
    void exec(const QString &sql, const QVariantList &params = {});

    sqlite3 *handle() const;
    // The real columns of a table, lower case; cached until the connection closes.
    const QStringList &tableColumns(const QString &table);

private:
    QString param(const QString &name) const;
    sqlite3 *m_db = nullptr;
    QHash<QString, QStringList> m_columns;
};

// Several changes as one: starts a transaction unless one is active, commits on commit(),
// rolls back when left without committing (an exception on the way).
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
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
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    void check(int rc) const;
    Connection &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
};

// The text as an SQL string literal, quotes doubled.
QString sqlQuoted(const QString &text);
